#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "richtext/support/DVGraphics.h"
#include "richtext/support/DrawLines.h"

class TDVRectItemInfo;

namespace ResourceStrings {
inline constexpr const char* SDVInternalPrintingError = "Internal printing error";
} // namespace ResourceStrings

// One part of an item printed across pages; Height in device pixels.
class TDVMultiDrawItemPart {
public:
    virtual ~TDVMultiDrawItemPart() = default;
    int32_t Height = 0;
};

// A printed piece that may continue over page breaks; it owns its parts.
class TDVMultiDrawItemInfo : public TDVDrawLineInfo {
    QVX_CLASS(TDVMultiDrawItemInfo, TDVDrawLineInfo)
public:
    TDVMultiDrawItemInfo() = default;

    std::vector<std::unique_ptr<TDVMultiDrawItemPart>> PartsList;
};

// A part of a picture or control printed across pages: ImgTop and ImgHeight in screen pixels of the
// image, Height in device pixels.
class TDVImagePrintPart : public TDVMultiDrawItemPart {
public:
    int32_t ImgTop = 0;
    int32_t ImgHeight = 0;
};

// The printed piece of a picture or control that may be split across pages: parts are at least the
// item's MinHeightOnPage high.
class TDVMultiImagePrintInfo : public TDVMultiDrawItemInfo {
    QVX_CLASS(TDVMultiImagePrintInfo, TDVMultiDrawItemInfo)
public:
    // Item must outlive the piece; sad converts between device and screen pixels.
    TDVMultiImagePrintInfo(TDVRectItemInfo* AItem, const TDVScreenAndDevice& Asad);

    TDVImagePrintPart* Part(int32_t Index) const;
    // One part covering the whole image.
    bool InitSplit() override;
    // Whether the first part may end Y device pixels into the image.
    bool CanSplitFirst(int32_t Y) override;
    // Ends the last part Y device pixels into it and adds a part for the rest, when both halves are
    // tall enough; "Internal printing error" without parts.
    bool SplitAt(int32_t Y) override;

private:
    int32_t ImageHeight() const;
    int32_t ToScreenY(int32_t Y) const;
    int32_t ToDeviceY(int32_t Y) const;

    TDVRectItemInfo* FItem;
    TDVScreenAndDevice Fsad;
};

// ImgTop of part PartIndex when PrintInfo is a split picture or control; 0 otherwise.
int32_t ImagePrintPartTop(TDVDrawLineInfo* PrintInfo, int32_t PartIndex);
