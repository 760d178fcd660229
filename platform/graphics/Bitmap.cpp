/*
 * Reads and writes Windows device-independent bitmaps and keeps a TBitmap's pixels in a QImage.
 * DecodeDIB parses an info header, optional colour masks, a colour table and rows stored bottom-up
 * or top-down, and returns a QImage with its pixel format. Its icon mode halves the height and
 * applies the AND mask. EncodeDIB does the reverse with a 40-byte header. TBitmap keeps FImage and
 * FPixelFormat in step through Reformat, SetImage and the loaders. Every route to the pixels first
 * calls ReleaseCanvas, and ReplacePixels attaches any canvas to the new image.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;
// The BMP file header is 14 bytes, and the info header that EncodeDIB writes is 40 bytes.
constexpr int32_t FileHeaderSize = 14;
constexpr int32_t InfoHeaderSize = 40;

// One colour channel described by a bit mask of a BI_BITFIELDS bitmap.
struct TChannel {
    uint32_t Mask = 0;
    // Shift is the position of the mask's lowest set bit, and Bits is the number of set bits.
    int Shift = 0;
    int Bits = 0;

    static TChannel From(uint32_t Mask)
    {
        TChannel channel;
        channel.Mask = Mask;
        if (Mask != 0) {
            channel.Shift = std::countr_zero(Mask);
            channel.Bits = std::popcount(Mask);
        }
        return channel;
    }
    // A mask is usable only if its set bits form one run: 0x0FF0 shifted right by 4 gives 0xFF,
    // which equals 2^8-1, while 0x0F0F fails. The 64-bit shift allows Bits to be 32.
    bool Contiguous() const { return Mask == 0 || (Mask >> Shift) == ((uint64_t{1} << Bits) - 1); }
    uint8_t Extract(uint32_t Pixel) const
    {
        if (Bits == 0)
            return 0;
        const uint32_t value = (Pixel & Mask) >> Shift;
        // Channels of 8 bits or more keep their top 8 bits. Narrower ones are scaled so that the
        // highest value maps to 255: in a 5-bit channel, 31 gives 255 and 16 gives 131.
        if (Bits >= 8)
            return static_cast<uint8_t>(value >> (Bits - 8));
        return static_cast<uint8_t>(value * 255 / ((1u << Bits) - 1));
    }
};

QVector<QRgb> FixedPalette(TPixelFormat Format)
{
    // These 16 colours open every palette larger than 1 bit, and a 4-bit palette uses them alone.
    static const std::array<QRgb, 16> classic = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    QVector<QRgb> palette;
    if (Format == pf1bit)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (QRgb colour : classic)
        palette.push_back(colour);
    if (Format == pf4bit)
        return palette;
    // An 8-bit palette adds a 6×6×6 colour cube in steps of 51 (0 to 255), which is 216 entries,
    // and fills the last 24 with the greys 10, 20, … 240.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int gray = 1; palette.size() < 256; ++gray)
        palette.push_back(qRgb(gray * 10, gray * 10, gray * 10));
    return palette;
}

int PaletteSizeOf(TPixelFormat Format)
{
    switch (Format) {
    case pf1bit:
        return 2;
    case pf4bit:
        return 16;
    case pf8bit:
        return 256;
    default:
        return 0;
    }
}

int BitCountOf(TPixelFormat Format)
{
    switch (Format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    default:
        return 32;
    }
}

int64_t StrideOf(int64_t Width, int BitCount)
{
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits make 72 bits, rounded up to 96
    // bits, which is 12 bytes.
    return ((Width * BitCount + 31) / 32) * 4;
}

TColor ToColor(QRgb Rgb)
{
    // TColor holds red in the low byte, then green, then blue.
    return static_cast<TColor>(qRed(Rgb) | (qGreen(Rgb) << 8) | (qBlue(Rgb) << 16));
}

QRgb ToRgb(TColor Color)
{
    const auto rgb = static_cast<uint32_t>(ColorToRGB(Color));
    // The channels are unpacked in the same order that ToColor packs them.
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QImage Allocate(int32_t Width, int32_t Height, QImage::Format Format, const char* What)
{
    QImage image(Width, Height, Format);
    // QImage returns a null image when its pixels cannot be allocated, and that is reported as an
    // invalid graphic.
    if (image.isNull())
        RaiseInvalidGraphic(What, "out of memory");
    return image;
}

} // namespace

QImage::Format ImageFormatOf(TPixelFormat Format)
{
    // The 1-, 4- and 8-bit formats all use one 8-bit index per pixel in memory; their bit count
    // matters only when the image is written out.
    switch (Format) {
    case pf1bit:
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_RGB32;
    }
}

bool DIBHeaderSize(std::string_view Bytes, int32_t& Width, int32_t& Height)
{
    const size_t fileHeader = FileHeaderSize;
    // The input may be a whole BMP file, whose 14-byte header is skipped, or a bare info header.
    // Only enough bytes for the width and height are required.
    const size_t at = Bytes.size() > fileHeader && Bytes.starts_with("BM") ? fileHeader : 0;
    if (Bytes.size() < at + 16)
        return false;
    const uint32_t headerSize = ReadLittleEndian32(Bytes, at);
    int64_t width = 0, height = 0;
    // A 12-byte core header has 16-bit size fields, and info headers of 40 to 124 bytes have
    // 32-bit ones. Any other header size leaves the width at 0, and the call fails.
    if (headerSize == 12) {
        width = ReadLittleEndian16(Bytes, at + 4);
        height = ReadLittleEndian16(Bytes, at + 6);
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = static_cast<int32_t>(ReadLittleEndian32(Bytes, at + 4));
        // A negative height stands for rows from the top down.
        height = std::abs(int64_t{static_cast<int32_t>(ReadLittleEndian32(Bytes, at + 8))});
    }
    // The absolute value of INT32_MIN is 2^31, which the last test refuses.
    if (width <= 0 || height <= 0 || height > INT32_MAX)
        return false;
    Width = static_cast<int32_t>(width);
    Height = static_cast<int32_t>(height);
    return true;
}

namespace BitmapDetail {

TDecodedDIB DecodeDIB(std::string_view Data, size_t InfoOffset, int64_t PixelOffset, bool IconForm,
                      const char* What)
{
    const int64_t size = static_cast<int64_t>(Data.size());
    // Reads are checked against the data size in 64-bit arithmetic, so a large offset cannot wrap
    // around.
    if (static_cast<int64_t>(InfoOffset) + 4 > size)
        RaiseInvalidGraphic(What, "truncated header");
    const uint32_t headerSize = ReadLittleEndian32(Data, InfoOffset);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > 124))
        RaiseInvalidGraphic(What, "unknown header size");
    if (static_cast<int64_t>(InfoOffset) + headerSize > size)
        RaiseInvalidGraphic(What, "truncated header");

    int64_t width, height;
    uint16_t bitCount;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
    if (core) {
        width = ReadLittleEndian16(Data, InfoOffset + 4);
        height = ReadLittleEndian16(Data, InfoOffset + 6);
        bitCount = ReadLittleEndian16(Data, InfoOffset + 10);
    } else {
        width = static_cast<int32_t>(ReadLittleEndian32(Data, InfoOffset + 4));
        height = static_cast<int32_t>(ReadLittleEndian32(Data, InfoOffset + 8));
        bitCount = ReadLittleEndian16(Data, InfoOffset + 14);
        compression = ReadLittleEndian32(Data, InfoOffset + 16);
        colorsUsed = ReadLittleEndian32(Data, InfoOffset + 32);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // An icon stores its colour rows and its AND-mask rows together, so the header's height is
    // twice the height of the image.
    if (IconForm)
        height /= 2;
    if (width <= 0 || height <= 0)
        RaiseInvalidGraphic(What, "empty or negative size");
    CheckImageSize(What, width, height);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        RaiseInvalidGraphic(What, "unsupported number of bits per pixel");
    if (compression == BI_RLE8 || compression == BI_RLE4)
        RaiseInvalidGraphic(What, "run-length compressed bitmaps are not supported");
    const bool bitFields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression != BI_RGB && !bitFields)
        RaiseInvalidGraphic(What, "unsupported compression");
    if (bitFields && bitCount != 16 && bitCount != 32)
        RaiseInvalidGraphic(What, "bit fields need 16 or 32 bits per pixel");

    int64_t position = static_cast<int64_t>(InfoOffset) + headerSize;
    TChannel red, green, blue, alpha;
    if (bitFields) {
        const int maskCount = compression == BI_ALPHABITFIELDS ? 4 : 3;
        int64_t maskAt = position;
        // A header of at least 52 bytes (56 when an alpha mask is needed) holds the masks itself,
        // starting at offset 40. After a shorter header the masks follow it, so the colour table
        // starts after them.
        if (headerSize >= 40 + 4 * static_cast<uint32_t>(maskCount))
            maskAt = static_cast<int64_t>(InfoOffset) + 40;
        else
            position += 4 * maskCount;
        if (maskAt + 4 * maskCount > size)
            RaiseInvalidGraphic(What, "truncated colour masks");
        red = TChannel::From(ReadLittleEndian32(Data, maskAt));
        green = TChannel::From(ReadLittleEndian32(Data, maskAt + 4));
        blue = TChannel::From(ReadLittleEndian32(Data, maskAt + 8));
        // A header of 56 bytes or more always carries an alpha mask, even with BI_BITFIELDS.
        if (maskCount == 4 || headerSize >= 56)
            alpha = TChannel::From(ReadLittleEndian32(Data, maskAt + 12));
        // A 16-bit pixel can use only the low 16 bits of a mask.
        const uint32_t limit = bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        for (const TChannel* channel : {&red, &green, &blue, &alpha})
            if (!channel->Contiguous() || (channel->Mask & ~limit) != 0)
                RaiseInvalidGraphic(What, "invalid colour masks");
        // Colour masks that overlap, or that select no colour at all, cannot be decoded.
        if ((red.Mask & green.Mask) || (red.Mask & blue.Mask) || (green.Mask & blue.Mask) ||
            red.Mask + green.Mask + blue.Mask == 0)
            RaiseInvalidGraphic(What, "invalid colour masks");
    } else if (bitCount == 16) {
        // Without masks, 16-bit pixels are 5-5-5, and 32-bit pixels are 8-8-8 with the top byte
        // unused, except in icons, which read the top byte as alpha.
        red = TChannel::From(0x7C00);
        green = TChannel::From(0x03E0);
        blue = TChannel::From(0x001F);
    } else if (bitCount == 32) {
        red = TChannel::From(0xFF0000);
        green = TChannel::From(0xFF00);
        blue = TChannel::From(0xFF);
        if (IconForm)
            alpha = TChannel::From(0xFF000000);
    }

    // The colour table; palette formats always get a full one so no index can point past it.
    const int entrySize = core ? 3 : 4;
    // For depths above 8 bits, a non-zero colour count still gives a table, which is skipped to
    // reach the pixels.
    int64_t tableCount = colorsUsed;
    if (bitCount <= 8) {
        const int64_t full = int64_t{1} << bitCount;
        if (tableCount == 0)
            tableCount = full;
        if (tableCount > full)
            RaiseInvalidGraphic(What, "colour table larger than the pixel format allows");
    }
    if (tableCount * entrySize > size - position)
        RaiseInvalidGraphic(What, "truncated colour table");
    QVector<QRgb> palette;
    if (bitCount <= 8) {
        // Entries that the file leaves out stay black, so a 4-bit file with 5 colours gets 11
        // black entries.
        palette.resize(1 << bitCount, qRgb(0, 0, 0));
        for (int64_t i = 0; i < tableCount; ++i) {
            // Entries are stored blue, green, red, followed by a reserved byte except in core
            // headers.
            const size_t at = static_cast<size_t>(position + i * entrySize);
            palette[static_cast<int>(i)] =
                qRgb(static_cast<uint8_t>(Data[at + 2]), static_cast<uint8_t>(Data[at + 1]),
                     static_cast<uint8_t>(Data[at]));
        }
    }
    position += tableCount * entrySize;

    // A non-zero offset taken from the file header replaces the computed position; 0 keeps the
    // position right after the colour table.
    if (PixelOffset != 0) {
        if (PixelOffset < 0 || PixelOffset > size)
            RaiseInvalidGraphic(What, "pixel data offset outside the data");
        position = PixelOffset;
    }
    const int64_t stride = StrideOf(width, bitCount);
    // maskStride is the row size of the 1-bit AND mask. It is computed for every bitmap but used
    // only in icon form.
    const int64_t maskStride = StrideOf(width, 1);
    // All pixel rows must be present. The test compares against the bytes remaining after
    // position, so it cannot overflow.
    if (stride * height > size - position)
        RaiseInvalidGraphic(What, "truncated pixel data");
    const int64_t maskStart = position + stride * height;
    // An icon without room for its AND mask is accepted only if the data ends exactly after its
    // pixels, and its pixels then count as unmasked.
    const bool hasMask = IconForm && maskStride * height <= size - maskStart;
    if (IconForm && !hasMask && maskStart != size)
        RaiseInvalidGraphic(What, "truncated mask");

    TDecodedDIB result;
    result.BitCount = bitCount;
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    auto sourceRow = [&](int32_t Y) {
        // Rows are stored bottom row first unless the header's height was negative.
        const int64_t fileRow = topDown ? Y : h - 1 - Y;
        return reinterpret_cast<const uint8_t*>(Data.data() + position + fileRow * stride);
    };

    if (bitCount <= 8) {
        QImage image = Allocate(w, h, QImage::Format_Indexed8, What);
        image.setColorTable(palette);
        // perByte is 8, 2 or 1 pixels per byte.
        const int perByte = 8 / bitCount;
        const uint8_t pixelMask = static_cast<uint8_t>((1u << bitCount) - 1);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* in = sourceRow(y);
            uint8_t* out = image.scanLine(y);
            for (int32_t x = 0; x < w; ++x) {
                // Pixels are packed from the high bits down: at 4 bits, pixel 0 is the high nibble
                // (shift 4) and pixel 1 is the low nibble (shift 0).
                const int shift = 8 - bitCount * (x % perByte + 1);
                out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & pixelMask);
            }
        }
        result.Image = std::move(image);
        result.Format = bitCount == 1 ? pf1bit : bitCount == 4 ? pf4bit : pf8bit;
    } else if (bitCount == 24) {
        QImage image = Allocate(w, h, QImage::Format_BGR888, What);
        // QImage's BGR888 layout matches the byte order of a 24-bit file, so rows are copied
        // whole.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), sourceRow(y), static_cast<size_t>(w) * 3);
        result.Image = std::move(image);
        result.Format = pf24bit;
    } else if (bitCount == 16 && !IconForm && alpha.Mask == 0 &&
               ((red.Mask == 0x7C00 && green.Mask == 0x03E0 && blue.Mask == 0x001F) ||
                (red.Mask == 0xF800 && green.Mask == 0x07E0 && blue.Mask == 0x001F))) {
        // Only the two mask layouts that match a QImage 16-bit format are copied raw; any other
        // 16-bit layout, and any 16-bit icon, goes through the 32-bit path.
        const bool is555 = red.Mask == 0x7C00;
        QImage image = Allocate(w, h, is555 ? QImage::Format_RGB555 : QImage::Format_RGB16, What);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), sourceRow(y), static_cast<size_t>(w) * 2);
        result.Image = std::move(image);
        result.Format = is555 ? pf15bit : pf16bit;
    } else {
        // Any other layout becomes 32-bit pixels, with alpha only for icons.
        const bool withAlpha = IconForm && alpha.Mask != 0;
        QImage image = Allocate(w, h, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, What);
        // bitCount is 16 or 32 here, because 1 to 8 bits and 24 bits were handled above.
        const int bytesPerPixel = bitCount / 8;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* in = sourceRow(y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = in + static_cast<ptrdiff_t>(x) * bytesPerPixel;
                const uint32_t pixel =
                    bytesPerPixel == 2
                        ? static_cast<uint32_t>(p[0] | (p[1] << 8))
                        : static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
                out[x] = qRgba(red.Extract(pixel), green.Extract(pixel), blue.Extract(pixel),
                               withAlpha ? alpha.Extract(pixel) : 255);
            }
        }
        result.Image = std::move(image);
        result.Format = pf32bit;
    }

    if (IconForm) {
        // Icons always end up as ARGB32, whatever their bit depth.
        QImage image = result.Image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            RaiseInvalidGraphic(What, "out of memory");
        // Icons with an alpha channel that is all zero rely on the AND mask alone.
        bool anyAlpha = false;
        // Only a 32-bit icon with an alpha mask is decoded as ARGB32. In every other format the
        // pixels count as having no alpha, and the AND mask decides.
        if (result.Image.format() == QImage::Format_ARGB32)
            for (int32_t y = 0; y < h && !anyAlpha; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int32_t x = 0; x < w && !anyAlpha; ++x)
                    anyAlpha = qAlpha(row[x]) != 0;
            }
        if (!anyAlpha) {
            for (int32_t y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                const int64_t fileRow = topDown ? y : h - 1 - y;
                const auto* mask =
                    reinterpret_cast<const uint8_t*>(Data.data() + maskStart + fileRow * maskStride);
                for (int32_t x = 0; x < w; ++x) {
                    // An AND-mask bit of 1 makes the pixel transparent, and every other pixel is
                    // forced opaque. Bit 7 of each mask byte is the leftmost of its 8 pixels.
                    const bool clear = hasMask && ((mask[x / 8] >> (7 - x % 8)) & 1);
                    row[x] = clear ? qRgba(0, 0, 0, 0) : (row[x] | 0xFF000000u);
                }
            }
        }
        result.Image = std::move(image);
        result.Format = pf32bit;
    }
    return result;
}

std::string EncodeDIB(const QImage& Source, TPixelFormat Format, bool IconForm)
{
    const int32_t width = Source.width();
    const int32_t height = Source.height();
    // Icons are always written as 32-bit ARGB, with an AND mask after the pixels.
    const int bitCount = IconForm ? 32 : BitCountOf(Format);
    const bool indexed = !IconForm && bitCount <= 8;
    const bool fields565 = !IconForm && Format == pf16bit;
    const int64_t stride = StrideOf(width, bitCount);
    const int64_t maskStride = StrideOf(width, 1);
    // imageBytes is the image-size field of the header and also the exact length of the pixel
    // data, plus the mask for icons, appended below.
    const int64_t imageBytes = stride * height + (IconForm ? maskStride * height : 0);

    QImage image;
    // An image that is already indexed keeps its own colour table; any other image is mapped onto
    // the format's fixed palette.
    if (indexed)
        image = Source.format() == QImage::Format_Indexed8
                    ? Source
                    : Source.convertToFormat(QImage::Format_Indexed8, FixedPalette(Format));
    else if (IconForm)
        image = Source.convertToFormat(QImage::Format_ARGB32);
    else
        image = Source.convertToFormat(ImageFormatOf(Format == pfCustom ? pf32bit : Format));

    std::string out;
    out.reserve(static_cast<size_t>(InfoHeaderSize + 12 + 1024 + imageBytes));
    AppendLittleEndian32(out, InfoHeaderSize);
    AppendLittleEndian32(out, static_cast<uint32_t>(width));
    // An icon's height also counts the AND-mask rows, as DecodeDIB expects.
    AppendLittleEndian32(out, static_cast<uint32_t>(IconForm ? height * 2 : height));
    AppendLittleEndian16(out, 1);
    AppendLittleEndian16(out, static_cast<uint16_t>(bitCount));
    // Only 5-6-5 needs explicit masks; 5-5-5 is the layout DecodeDIB assumes for a 16-bit BI_RGB
    // bitmap.
    AppendLittleEndian32(out, fields565 ? BI_BITFIELDS : BI_RGB);
    AppendLittleEndian32(out, static_cast<uint32_t>(imageBytes));
    // These four zeros are the two resolutions and the two colour counts. A colour count of 0
    // means a full table, and a full table is always written below.
    AppendLittleEndian32(out, 0);
    AppendLittleEndian32(out, 0);
    AppendLittleEndian32(out, 0);
    AppendLittleEndian32(out, 0);
    if (fields565) {
        AppendLittleEndian32(out, 0xF800);
        AppendLittleEndian32(out, 0x07E0);
        AppendLittleEndian32(out, 0x001F);
    }
    if (indexed) {
        QVector<QRgb> table = image.colorTable();
        // The table is always written in full: a 2-colour image saved as pf4bit gets 14 black
        // padding entries.
        const int entries = 1 << bitCount;
        for (int i = 0; i < entries; ++i) {
            const QRgb rgb = i < table.size() ? table[i] : qRgb(0, 0, 0);
            out.push_back(static_cast<char>(qBlue(rgb)));
            out.push_back(static_cast<char>(qGreen(rgb)));
            out.push_back(static_cast<char>(qRed(rgb)));
            out.push_back(0);
        }
    }
    const size_t pixelsAt = out.size();
    // The buffer is zero-filled, so row padding, packed pixels and mask bits all start clear
    // before they are ORed in.
    out.resize(pixelsAt + static_cast<size_t>(imageBytes), '\0');
    for (int32_t y = 0; y < height; ++y) {
        // Rows are written bottom row first, as a positive height in the header requires.
        auto* row = reinterpret_cast<uint8_t*>(out.data() + pixelsAt + (height - 1 - y) * stride);
        const uint8_t* in = image.constScanLine(y);
        if (indexed) {
            const uint8_t valueMask = static_cast<uint8_t>((1u << bitCount) - 1);
            const int perByte = 8 / bitCount;
            for (int32_t x = 0; x < width; ++x)
                row[x / perByte] |=
                    static_cast<uint8_t>((in[x] & valueMask) << (8 - bitCount * (x % perByte + 1)));
        } else {
            // Non-indexed images were converted to the QImage format whose row bytes are the
            // file's pixel bytes, so each row is copied directly.
            std::memcpy(row, in, static_cast<size_t>(width) * (bitCount / 8));
        }
    }
    if (IconForm) {
        const size_t maskAt = pixelsAt + static_cast<size_t>(stride * height);
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint8_t*>(out.data() + maskAt + (height - 1 - y) * maskStride);
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int32_t x = 0; x < width; ++x)
                if (qAlpha(in[x]) == 0)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

} // namespace BitmapDetail

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t Width, int32_t Height)
{
    SetSize(Width, Height);
}

TBitmap::~TBitmap() = default;

bool TBitmap::Empty() const
{
    return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0;
}

void TBitmap::SetWidth(int32_t Value)
{
    SetSize(Value, Height());
}

void TBitmap::SetHeight(int32_t Value)
{
    SetSize(Width(), Value);
}

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight)
{
    // An unchanged size returns before Changed, so no change event fires.
    if (AWidth == Width() && AHeight == Height())
        return;
    Reformat(AWidth, AHeight, FPixelFormat);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    // pfCustom names no layout that an image can be converted to.
    if (Value == pfCustom)
        throw EInvalidGraphicOperation(ResourceStrings::SInvalidPixelFormat);
    if (Value == FPixelFormat)
        return;
    Reformat(Width(), Height(), Value);
    Changed();
}

// Resizes (keeping the top-left pixels, new ones white) and converts to the pixel format.
void TBitmap::Reformat(int32_t width, int32_t Height, TPixelFormat Format)
{
    // A width or height of zero is allowed and leaves the bitmap with an empty image.
    if (width < 0 || Height < 0 || width > GraphicLimits::MaxDimension ||
        Height > GraphicLimits::MaxDimension)
        throw EInvalidGraphicOperation(ResourceStrings::SInvalidImageSize);
    ReleaseCanvas();
    QImage image;
    if (width > 0 && Height > 0) {
        const bool sameSize = FImage.width() == width && FImage.height() == Height;
        const QImage::Format target = ImageFormatOf(Format);
        auto resized = [&] {
            // The old pixels are copied row by row into a white RGB32 image, clipped to the
            // smaller of the old and new sizes, so a bitmap that grows gets white on its right and
            // bottom.
            QImage base(width, Height, QImage::Format_RGB32);
            if (base.isNull())
                throw EOutOfResources(ResourceStrings::SOutOfResources);
            base.fill(Qt::white);
            if (!FImage.isNull()) {
                // The old image is converted once, so each row copy moves 4 bytes per pixel
                // whatever the old format was.
                const QImage old = FImage.convertToFormat(QImage::Format_RGB32);
                const int32_t rows = std::min(Height, old.height());
                const auto bytes = static_cast<size_t>(std::min(width, old.width())) * 4;
                for (int32_t y = 0; y < rows; ++y)
                    std::memcpy(base.scanLine(y), old.constScanLine(y), bytes);
            }
            return base;
        };
        if (target == QImage::Format_Indexed8) {
            // An indexed image of the same size keeps its indexes when the new palette is at least
            // as large as the old one; setColorCount then extends the table to the format's size.
            if (sameSize && FImage.format() == QImage::Format_Indexed8 &&
                PaletteSizeOf(Format) >= FImage.colorCount()) {
                image = FImage.copy();
                image.setColorCount(PaletteSizeOf(Format));
            } else {
                // Any other image is converted to the format's fixed palette, after being resized
                // first if its size changes.
                image = (sameSize ? FImage.convertToFormat(QImage::Format_RGB32) : resized())
                            .convertToFormat(QImage::Format_Indexed8, FixedPalette(Format),
                                             Qt::ThresholdDither | Qt::AvoidDither);
            }
        } else {
            image = sameSize ? FImage.convertToFormat(target) : resized().convertToFormat(target);
        }
        if (image.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    // FPixelFormat is set after the pixels are replaced, so that it describes the new image.
    ReplacePixels(std::move(image));
    FPixelFormat = Format;
}

void TBitmap::ReplacePixels(QImage Image)
{
    ReleaseCanvas();
    FImage = std::move(Image);
    // The canvas learns the new size of its surface.
    if (FCanvas)
        FCanvas->AttachImage(&FImage);
}

void TBitmap::ReleaseCanvas() const
{
    if (FCanvas)
        FCanvas->Release();
}

const QImage& TBitmap::Image() const
{
    ReleaseCanvas();
    return FImage;
}

QImage& TBitmap::Image()
{
    ReleaseCanvas();
    return FImage;
}

uint8_t* TBitmap::ScanLine(int32_t Row)
{
    // Rows are in memory order, with row 0 at the top, unlike the bottom-up rows of a file.
    if (Row < 0 || Row >= Height())
        throw EInvalidGraphicOperation(ResourceStrings::SScanLine);
    ReleaseCanvas();
    return FImage.scanLine(Row);
}

const uint8_t* TBitmap::ScanLine(int32_t Row) const
{
    if (Row < 0 || Row >= Height())
        throw EInvalidGraphicOperation(ResourceStrings::SScanLine);
    ReleaseCanvas();
    return FImage.constScanLine(Row);
}

int32_t TBitmap::BytesPerScanLine() const
{
    // Computes the row size as it would be in a file, from the pixel format's bit count rather
    // than QImage's line length: a 4-bit bitmap 10 pixels wide gives 8 bytes, although its image
    // holds one byte per pixel.
    return static_cast<int32_t>(StrideOf(Width(), BitCountOf(FPixelFormat)));
}

TCanvas& TBitmap::Canvas()
{
    // Painting needs a non-indexed image, so a palette bitmap is converted to pfDevice first.
    if (FImage.format() == QImage::Format_Indexed8) {
        Reformat(Width(), Height(), pfDevice);
    }
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>(&FImage);
        // Drawing through the canvas raises this bitmap's change event.
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return *FCanvas;
}

TColor TBitmap::Pixel(int32_t X, int32_t Y) const
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return clNone;
    return ToColor(Image().pixel(X, Y));
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed || Empty())
        return FTransparentColor;
    // In auto mode the transparent colour is the bottom-left pixel.
    return Pixel(0, Height() - 1);
}

void TBitmap::SetTransparentColor(TColor Value)
{
    // clDefault selects auto mode, and any other colour selects fixed mode. The same colour in the
    // same mode is not a change.
    if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed))
        return;
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode)
        return;
    if (Value == tmAuto)
        FTransparentColor = clDefault;
    else
        FTransparentColor = TransparentColor();
    FTransparentMode = Value;
    Changed();
}

int32_t TBitmap::PaletteCount() const
{
    return FImage.format() == QImage::Format_Indexed8 ? FImage.colorCount() : 0;
}

TColor TBitmap::PaletteColor(int32_t Index) const
{
    if (Index < 0 || Index >= PaletteCount())
        throw EInvalidGraphicOperation(ResourceStrings::SInvalidPixelFormat);
    return ToColor(FImage.color(Index));
}

void TBitmap::SetPaletteColor(int32_t Index, TColor Color)
{
    if (Index < 0 || Index >= PaletteCount())
        throw EInvalidGraphicOperation(ResourceStrings::SInvalidPixelFormat);
    FImage.setColor(Index, ToRgb(Color));
    Changed();
}

void TBitmap::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        ReplacePixels(QImage());
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        // Assigning a bitmap to itself returns at once, instead of replacing its image with a copy
        // of itself.
        if (bitmap == this)
            return;
        // copy() gives this bitmap its own pixels, so drawing on one bitmap leaves the other
        // unchanged.
        ReplacePixels(bitmap->Image().copy());
        FPixelFormat = bitmap->FPixelFormat;
        FTransparentMode = bitmap->FTransparentMode;
        FTransparentColor = bitmap->FTransparentColor;
        SetTransparent(bitmap->Transparent());
        Changed();
        return;
    }
    // Other graphic types are handled by the base class.
    TGraphic::Assign(Source);
}

void TBitmap::SetImage(const QImage& Image)
{
    // A null or zero-sized image clears the bitmap.
    if (Image.isNull() || Image.width() == 0 || Image.height() == 0) {
        ReplacePixels(QImage());
        Changed();
        return;
    }
    // The size limits are checked before any copy is made.
    CheckImageSize(ResourceStrings::SInvalidBitmap, Image.width(), Image.height());
    TPixelFormat format = pfDevice;
    QImage copy;
    switch (Image.format()) {
    case QImage::Format_BGR888:
        format = pf24bit;
        copy = Image.copy();
        break;
    case QImage::Format_RGB555:
        format = pf15bit;
        copy = Image.copy();
        break;
    case QImage::Format_RGB16:
        format = pf16bit;
        copy = Image.copy();
        break;
    case QImage::Format_Indexed8:
        // The colour count chooses the smallest palette format: 3 to 16 colours become pf4bit, and
        // the table is then padded to 16 entries.
        format = Image.colorCount() <= 2 ? pf1bit : Image.colorCount() <= 16 ? pf4bit : pf8bit;
        copy = Image.copy();
        copy.setColorCount(PaletteSizeOf(format));
        break;
    default:
        // Every other format, including formats with alpha, becomes RGB32 with pfDevice, and the
        // alpha is dropped.
        copy = Image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    if (copy.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    ReplacePixels(std::move(copy));
    FPixelFormat = format;
    Changed();
}

void TBitmap::LoadFromStream(TStream& Stream)
{
    const std::string bytes = ReadGraphicBytes(Stream, ResourceStrings::SInvalidBitmap);
    // An empty stream clears the bitmap instead of failing.
    if (bytes.empty()) {
        Assign(nullptr);
        return;
    }
    const char* what = ResourceStrings::SInvalidBitmap;
    if (bytes.size() < FileHeaderSize)
        RaiseInvalidGraphic(what, "truncated header");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        RaiseInvalidGraphic(what, "no BMP signature");
    // A pixel offset of 0 means the pixels follow the colour table, as some writers leave it.
    const uint32_t offset = ReadLittleEndian32(bytes, 10);
    // The info header follows the 14-byte file header, and false selects the plain bitmap form
    // rather than the icon form.
    BitmapDetail::TDecodedDIB dib = BitmapDetail::DecodeDIB(bytes, FileHeaderSize, offset, false, what);
    ReplacePixels(std::move(dib.Image));
    FPixelFormat = dib.Format;
    Changed();
}

void TBitmap::LoadFromDIB(std::string_view Bytes)
{
    if (static_cast<int64_t>(Bytes.size()) > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(ResourceStrings::SInvalidBitmap, "too large");
    // A bare DIB has no file header, so an offset of 0 places the pixels right after the colour
    // table.
    BitmapDetail::TDecodedDIB dib =
        BitmapDetail::DecodeDIB(Bytes, 0, 0, false, ResourceStrings::SInvalidBitmap);
    ReplacePixels(std::move(dib.Image));
    FPixelFormat = dib.Format;
    Changed();
}

std::string TBitmap::SaveToDIB() const
{
    if (Empty())
        return {};
    return BitmapDetail::EncodeDIB(Image(), FPixelFormat, false);
}

void TBitmap::SaveToStream(TStream& Stream) const
{
    if (Empty())
        return;
    const std::string dib = SaveToDIB();
    // Recomputes the pixel offset from the DIB: the header, 12 mask bytes for BI_BITFIELDS, and a
    // full colour table for palette formats, as EncodeDIB wrote them. A pf8bit bitmap gives 14 +
    // 40 + 1024 = 1078.
    const uint32_t headerSize = ReadLittleEndian32(dib, 0);
    uint32_t pixelsAt = FileHeaderSize + headerSize;
    if (ReadLittleEndian32(dib, 16) == BI_BITFIELDS)
        pixelsAt += 12;
    pixelsAt += static_cast<uint32_t>(PaletteSizeOf(FPixelFormat) * 4);
    std::string header;
    header += "BM";
    // The file size counts the 14 header bytes plus the whole DIB; the two 16-bit fields after it
    // are written as zero.
    AppendLittleEndian32(header, static_cast<uint32_t>(FileHeaderSize + dib.size()));
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    AppendLittleEndian32(header, pixelsAt);
    Stream.WriteString(header);
    Stream.WriteString(dib);
}

QImage TBitmap::DrawImage() const
{
    if (Empty())
        return {};
    // A bitmap that is not transparent is drawn fully opaque.
    if (!Transparent())
        return Image().convertToFormat(QImage::Format_RGB32);
    QImage image = Image().convertToFormat(QImage::Format_ARGB32);
    // Pixels that match the key colour in RGB, whatever their alpha, become fully transparent.
    const QRgb key = ToRgb(TransparentColor()) & 0xFFFFFF;
    for (int32_t y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return image;
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    if (Empty())
        return;
    // DrawImage supplies the pixels to draw: opaque RGB32, or ARGB32 with the transparent colour
    // removed.
    DrawImageOnCanvas(Canvas, Rect, DrawImage());
}
