#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Palette.h"

#include <memory>
#include <string>
#include <vector>

class TBitmap;

enum TJPEGPixelFormat { jf24Bit, jf8Bit };

// A JPEG picture. It keeps the compressed bytes it was loaded from, so saving writes them unchanged;
// pixels are decoded on demand. Assigning a bitmap stores the pixels and compresses them at the
// CompressionQuality when the bytes are first needed.
class TJPEGImage : public TGraphic {
    QVX_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    // A JPEG picture cannot be resized in place.
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;

    // 1..100; used when the picture is compressed next.
    int32_t CompressionQuality() const { return FCompressionQuality; }
    void SetCompressionQuality(int32_t Value);

    // The decoded pixels: 24-bit, or 8-bit in the colours of the palette (without one, in up to 256
    // colours of their own). Changing either decodes the picture anew; the compressed bytes stay.
    TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat Value);
    // Up to 256 colours; entries beyond that cannot be indexed by a pixel and are left out.
    const std::vector<TColor>& Palette() const { return FPalette; }
    void SetPalette(const TLogPalette& Value);

    // Compresses the pixels now (after an assigned bitmap or a quality change).
    void Compress();
    // The compressed bytes (compressing first when needed).
    const std::string& Data() const;
    // The decoded pixels as a 24-bit bitmap.
    const TBitmap& Bitmap() const;

    // TBitmap and TJPEGImage can be assigned; a TJPEGImage can be assigned to a TBitmap.
    void Assign(TPersistent* Source) override;

    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Decode() const;
    std::unique_ptr<TBitmap> DecodeBitmap(const std::string& Data) const;
    // The next Bitmap() decodes again, in the current pixel format and palette.
    void Redecode();

    mutable std::string FData;
    mutable std::unique_ptr<TBitmap> FBitmap;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FCompressionQuality = 90;
    TJPEGPixelFormat FPixelFormat = jf24Bit;
    std::vector<TColor> FPalette;
};

// Decoding and encoding with libjpeg, usable without a TJPEGImage.
namespace JpegCodec {
struct THeader {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 0;
    bool Arithmetic = false;
};
// Reads the header only; raises EInvalidGraphic for data that is not a JPEG picture or is too large.
THeader ReadHeader(const std::string& Data);
// Decodes to 24-bit pixels (QImage::Format_BGR888); grayscale pictures come out gray.
QImage Decode(const std::string& Data);
// Encodes the pixels of an image of any format at quality 1..100.
std::string Encode(const QImage& Image, int32_t Quality);
} // namespace JpegCodec
