/*
 * Writes pictures and image-list images as files beside an HTML page and returns their
 * page-relative, percent-encoded names. PictureFile chooses the bytes and extension. WriteFile
 * numbers candidate names from the prefix, and TryCreate creates each one exclusively, moving on
 * when the name is taken. SavePicture caches by graphic address and SaveImage by list, index and
 * colour, so repeated requests within one TDVHTMLImages reuse the first file; a failed write
 * removes its cache entry and rethrows.
 */
#include "richtext/core/HTMLImages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Files.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Png.h"
#include "platform/graphics/UndecodedPicture.h"
#include "richtext/support/DocViewError.h"

namespace {

void FillBackground(TBitmap& Bitmap, TColor BackColor)
{
    // clNone is filled as white, so transparent parts of the drawn image come out white rather
    // than as unfilled pixels.
    Bitmap.Canvas().Brush().SetColor(BackColor == clNone ? clWhite : BackColor);
    Bitmap.Canvas().FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
}

std::string PngBytes(TBitmap& Bitmap)
{
    TPngImage Png;
    Png.Assign(&Bitmap);
    return Png.Data();
}

// JPEG and PNG pictures keep their bytes (a PNG its exact pixels and transparency); others are drawn
// on BackColor and written as PNG, which loses nothing of them.
TDVHTMLImages::TFile PictureFile(const TGraphic& Graphic, TColor BackColor)
{
    if (const auto* Jpeg = dynamic_cast<const TJPEGImage*>(&Graphic))
        return {Jpeg->Data(), ".jpg"};
    if (const auto* Png = dynamic_cast<const TPngImage*>(&Graphic))
        return {Png->Data(), ".png"};
    // A photo kept undecoded (beyond the budget, or damaged) is written as it was read, not drawn.
    if (const auto* Kept = dynamic_cast<const TUndecodedPicture*>(&Graphic);
        Kept && (Kept->GraphicClass() == "TJPEGImage" || Kept->GraphicClass() == "TPngImage"))
        return {Kept->Bytes(), Kept->GraphicClass() == "TJPEGImage" ? ".jpg" : ".png"};
    // Both dimensions are at least 1, so a graphic of zero size still gives a 1x1 PNG of the
    // background colour.
    TBitmap Bitmap(std::max(Graphic.Width(), 1), std::max(Graphic.Height(), 1));
    FillBackground(Bitmap, BackColor);
    Bitmap.Canvas().Draw(0, 0, Graphic);
    return {PngBytes(Bitmap), ".png"};
}

} // namespace

std::unique_ptr<TBitmap> ImageListImage(const TCustomImageList& Images, int32_t Index, TColor BackColor)
{
    // The same minimum of 1 applies to an image list reporting zero size.
    auto Bitmap = std::make_unique<TBitmap>(std::max(Images.Width(), 1), std::max(Images.Height(), 1));
    FillBackground(*Bitmap, BackColor);
    Images.Draw(Bitmap->Canvas(), 0, 0, Index);
    return Bitmap;
}

std::string PercentEncode(std::string_view Text, const std::function<bool(uint8_t)>& Encoded)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string Out;
    Out.reserve(Text.size());
    for (char Ch : Text) {
        const auto Byte = static_cast<uint8_t>(Ch);
        // Each chosen byte becomes '%' and its two hex digits, high nibble first. For example, a
        // space (0x20) becomes "%20".
        if (Encoded(Byte)) {
            Out += '%';
            Out += Digits[Byte >> 4];
            Out += Digits[Byte & 0x0F];
        } else {
            Out += Ch;
        }
    }
    return Out;
}

std::string PercentEncodePath(std::string_view Path)
{
    return PercentEncode(Path, [](uint8_t Byte) {
        // The Byte < 128 test keeps isalnum from accepting locale-dependent high bytes. Byte != 0
        // is needed because strchr also matches the string's terminating zero. For example, "a
        // b.png" becomes "a%20b.png".
        return !(Byte < 128 && std::isalnum(Byte)) && !(Byte != 0 && std::strchr("-._~/", Byte));
    });
}

TDVHTMLImages::TDVHTMLImages(std::string Folder, std::string Prefix, bool ReplaceWritable)
    : FFolder(Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(Folder)),
      FPrefix(std::move(Prefix)), FReplaceWritable(ReplaceWritable)
{
}

std::string TDVHTMLImages::SavePicture(const TGraphic& Graphic, TColor BackColor)
{
    // The first call for a graphic inserts an empty entry and writes the file; later calls with
    // the same address return that location.
    auto [It, New] = FPictures.try_emplace(&Graphic);
    if (New) {
        try {
            It->second = WriteFile(PictureFile(Graphic, BackColor));
        } catch (...) {
            // The placeholder is erased so a later call retries instead of returning an empty
            // location.
            FPictures.erase(It);
            throw;
        }
    }
    return It->second;
}

std::string TDVHTMLImages::SaveImage(const TCustomImageList& Images, int32_t Index, TColor BackColor)
{
    // The colour is part of the key because the image is drawn on it.
    auto [It, New] = FImages.try_emplace({&Images, Index, BackColor});
    if (New) {
        try {
            It->second = WriteFile({PngBytes(*ImageListImage(Images, Index, BackColor)), ".png"});
        } catch (...) {
            FImages.erase(It);
            throw;
        }
    }
    return It->second;
}

bool TDVHTMLImages::TryCreate(const std::string& FileName, const std::string& Bytes)
{
    // O_EXCL makes the call fail on any existing name, so an existing file is never opened for
    // writing here.
    const int Handle = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Handle < 0) {
        // Only a name in use sends the writer on to the next one.
        if (errno != EEXIST)
            throw EDocViewError("Can't create the picture file \"" + FileName +
                                "\": " + std::strerror(errno));
        // With ReplaceWritable, an existing file reported writable is replaced through
        // AtomicWriteFile and that result is returned. A false result, or any other existing name,
        // sends WriteFile on to the next number.
        if (FReplaceWritable && FileExists(FileName) && CheckAccess(FileName) == TFileAccess::Writable)
            return AtomicWriteFile(FileName, Bytes);
        return false;
    }
    size_t Done = 0;
    // Short writes continue from where they stopped, and EINTR is retried. An error or a zero-byte
    // write ends the loop, and the size check below catches it.
    while (Done < Bytes.size()) {
        const ssize_t Written = ::write(Handle, Bytes.data() + Done, Bytes.size() - Done);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            break;
        Done += static_cast<size_t>(Written);
    }
    // A failed close counts as a failure too.
    const bool Ok = ::close(Handle) == 0 && Done == Bytes.size();
    if (!Ok)
        ::unlink(FileName.c_str());
    if (!Ok)
        throw EDocViewError("Can't write the picture file \"" + FileName + "\"");
    return true;
}

std::string TDVHTMLImages::WriteFile(const TFile& File)
{
    // FCounter persists across calls, and a taken name still consumes its number. For example,
    // with prefix "img": "img1.png", then "img2.jpg". No more than MaxFileNumber numbers are tried
    // over this object's lifetime.
    while (FCounter < MaxFileNumber) {
        const std::string Name = FPrefix + std::to_string(++FCounter) + File.Extension;
        if (TryCreate(FFolder + Name, File.Bytes))
            return PercentEncodePath(Name);
    }
    throw EDocViewError("Can't find a free name for a picture beside the page in \"" + FFolder + "\"");
}
