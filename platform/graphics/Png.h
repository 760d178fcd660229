#pragma once

#include "platform/graphics/Graphic.h"

#include <QImage>

#include <memory>
#include <string>

class TBitmap;

// A PNG picture. It keeps the bytes it was loaded from, so saving writes them unchanged; the pixels
// are decoded at load (so damaged data is reported there) through the toolkit's image reader, after the
// size the file declares has passed the picture size caps. Assigning a bitmap stores its pixels and
// encodes them when the bytes are first needed.
class TPngImage : public TGraphic {
    QVX_CLASS(TPngImage, TGraphic)
public:
    TPngImage();
    ~TPngImage() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    // A PNG picture cannot be resized in place.
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;

    // The PNG bytes (encoding assigned pixels first when needed).
    const std::string& Data() const;
    // The decoded pixels.
    const TBitmap& Bitmap() const;

    // TBitmap and TPngImage can be assigned; a TPngImage can be assigned to a TBitmap.
    void Assign(TPersistent* Source) override;

    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    mutable std::string FData;
    std::unique_ptr<TBitmap> FBitmap;
};

// Decoding and encoding without a TPngImage.
namespace PngCodec {
// Decodes PNG bytes; raises EInvalidGraphic for data that is not a PNG picture, is damaged, or declares
// a size beyond the picture size caps (checked before anything is decoded).
QImage Decode(const std::string& Data);
// The PNG bytes of an image.
std::string Encode(const QImage& Image);
} // namespace PngCodec
