#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"

class TCustomImageList;
class TGraphic;

// The image of an image list drawn on BackColor (white for clNone), in the list's size.
std::unique_ptr<TBitmap> ImageListImage(const TCustomImageList& Images, int32_t Index, TColor BackColor);

// Pictures written as files beside an HTML page, each picture once: JPEG and PNG pictures as they
// are, every other picture and image-list image as PNG. File names are the prefix, a number and
// ".jpg" or ".png"; a file is created only under a name nobody uses, so an existing file is never
// replaced or written through, unless ReplaceWritable is set, which replaces an existing regular
// writable file by writing a new one and renaming it into place. After MaxFileNumber names the save
// fails. Locations are page-relative and percent-encoded, ready for an attribute.
class TDVHTMLImages {
public:
    static constexpr int32_t MaxFileNumber = 100000;

    TDVHTMLImages(std::string Folder, std::string Prefix, bool ReplaceWritable);

    // A JPEG or PNG picture is written unchanged; others are drawn on BackColor (white for clNone)
    // first. Raises EDocViewError when no file could be written.
    std::string SavePicture(const TGraphic& Graphic, TColor BackColor);
    std::string SaveImage(const TCustomImageList& Images, int32_t Index, TColor BackColor);

    const std::string& Folder() const { return FFolder; }

    // A file's bytes and its extension (with the dot).
    struct TFile {
        std::string Bytes;
        std::string Extension;
    };

private:
    std::string WriteFile(const TFile& File);
    bool TryCreate(const std::string& FileName, const std::string& Bytes);

    std::string FFolder;
    std::string FPrefix;
    bool FReplaceWritable;
    int32_t FCounter = 0;
    std::map<const TGraphic*, std::string> FPictures;
    std::map<std::tuple<const TCustomImageList*, int32_t, TColor>, std::string> FImages;
};

// The bytes for which Encoded answers true as "%" and two upper-case hexadecimal digits.
std::string PercentEncode(std::string_view Text, const std::function<bool(uint8_t)>& Encoded);
// A file name as a URL path: bytes other than letters, digits, "-", ".", "_", "~" and "/" as %XX.
std::string PercentEncodePath(std::string_view Path);
