#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Graphic.h"

// A picture kept as the bytes it was read from, without its pixels: one beyond its document's picture
// budget, or one that could not be decoded. It is drawn as the neutral frame and saved as its bytes,
// unchanged, so that nothing of it is lost. GraphicClass names the class that would read the bytes
// ("TJPEGImage", "TPngImage", "TBitmap", "TMetafile").
class TUndecodedPicture : public TGraphic {
    QVX_CLASS(TUndecodedPicture, TGraphic)
public:
    TUndecodedPicture() = default;
    // Width and Height: the picture's own size when known, else the size it is shown at.
    TUndecodedPicture(std::string GraphicClass, std::string Bytes, int32_t Width, int32_t Height);

    const std::string& GraphicClass() const { return FGraphicClass; }
    const std::string& Bytes() const { return FBytes; }

    bool Empty() const override { return FBytes.empty(); }
    int32_t Width() const override { return FWidth; }
    int32_t Height() const override { return FHeight; }
    void SetWidth(int32_t Value) override { FWidth = Value; }
    void SetHeight(int32_t Value) override { FHeight = Value; }

    // Another undecoded picture can be assigned.
    void Assign(TPersistent* Source) override;
    // Loading takes the bytes as they are.
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override { DrawPlaceholderFrame(Canvas, Rect); }

private:
    std::string FGraphicClass;
    std::string FBytes;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
