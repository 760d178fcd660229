#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Graphic.h"

#include <QImage>

#include <memory>
#include <string_view>
#include <vector>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// A device-independent bitmap held in a QImage, so the canvas paints straight on its pixels.
//
// Scan lines have the layout of the pixel format as a BMP file stores it (24 bits: blue, green, red;
// 32 bits and the device format: blue, green, red, unused; 15 and 16 bits: one little-endian word),
// top row first, except that the palette formats keep one byte (the palette index) per pixel.
class TBitmap : public TGraphic {
    QVX_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(int32_t Width, int32_t Height);
    ~TBitmap() override;

    bool Empty() const override;
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;
    void SetSize(int32_t AWidth, int32_t AHeight) override;

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels; the palette formats get a fixed palette (black and white, the 16 classic
    // colours, or those plus a colour cube).
    void SetPixelFormat(TPixelFormat Value);

    // The row's first byte; raises EInvalidGraphicOperation for a row outside the bitmap.
    uint8_t* ScanLine(int32_t Row);
    const uint8_t* ScanLine(int32_t Row) const;
    // Bytes of one row in the BMP file form (padded to 4 bytes).
    int32_t BytesPerScanLine() const;

    // A canvas over the pixels. A palette bitmap becomes a device-format bitmap first, because the
    // canvas paints only on direct colours.
    TCanvas& Canvas();

    // The colour of the pixel, or clNone outside the bitmap.
    TColor Pixel(int32_t X, int32_t Y) const;

    // Pixels of TransparentColor are not drawn when Transparent is set. In tmAuto mode the colour is
    // that of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    // The palette of a 1-, 4- or 8-bit bitmap (empty otherwise).
    int32_t PaletteCount() const;
    TColor PaletteColor(int32_t Index) const;
    void SetPaletteColor(int32_t Index, TColor Color);

    void Assign(TPersistent* Source) override;

    // The BMP file: the 14-byte file header, then the bitmap info and the pixels.
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    // The same without the 14-byte file header (the packed form RTF and the clipboard carry).
    void LoadFromDIB(std::string_view Bytes);
    std::string SaveToDIB() const;

    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

    // The pixels at the Qt edge (the canvas's painter is ended first, so a copy taken now is not
    // painted on later). After changing them through Image() call Modify().
    const QImage& Image() const;
    QImage& Image();
    // Takes the pixels of an image (in any format; stored as 32-bit device pixels unless it already
    // has one of the bitmap formats).
    void SetImage(const QImage& Image);
    void Modify() { Changed(); }

    // The pixels as they are drawn: opaque colours, with the transparent colour cleared when
    // Transparent is set.
    QImage DrawImage() const;

private:
    void Reformat(int32_t Width, int32_t Height, TPixelFormat Format);
    void ReleaseCanvas() const;
    void ReplacePixels(QImage Image);

    QImage FImage;
    TPixelFormat FPixelFormat = pfDevice;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    std::unique_ptr<TCanvas> FCanvas;
};

// The QImage format that stores a pixel format.
QImage::Format ImageFormatOf(TPixelFormat Format);

// The size in pixels a device-independent bitmap's info header gives, behind a BMP file header when
// the bytes start with one; the pixels are not read. False when there is no header of a known size
// or the size is not above 0.
bool DIBHeaderSize(std::string_view Bytes, int32_t& Width, int32_t& Height);

// Decoding of packed DIBs, shared with the icon reader.
namespace BitmapDetail {
struct TDecodedDIB {
    QImage Image;
    TPixelFormat Format = pfDevice;
    int32_t BitCount = 0;
};
// Decodes the DIB whose info header starts at infoOffset of data. pixelOffset is where the pixels start
// (0: right after the colour table). iconForm: the DIB of an icon, whose height counts the AND mask
// rows too; the result is then 32-bit with alpha. Raises EInvalidGraphic (what: the message head).
TDecodedDIB DecodeDIB(std::string_view Data, size_t InfoOffset, int64_t PixelOffset, bool IconForm,
                      const char* What);
// A packed DIB of the image: 32-bit BI_RGB, bottom-up rows; for an icon followed by the AND mask
// (1 where alpha is 0) and with the height doubled.
std::string EncodeDIB(const QImage& Image, TPixelFormat Format, bool IconForm);
} // namespace BitmapDetail
