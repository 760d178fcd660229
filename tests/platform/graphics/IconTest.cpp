/*
 * Tests TIcon on ICO and CUR files built in memory. MakeIconFile writes a 6-byte header (reserved
 * word, type, count) and a 16-byte directory entry per image, then the image bytes in entry order;
 * Sample and FourBitIconDib supply that image data. The tests cover a save/load round trip, the
 * choice among several images, a 4-bit palette image with its mask, PNG entries, a cursor's hot
 * spot, conversion from a transparent bitmap, and rejection of malformed files without losing the
 * loaded icon.
 */
#include "platform/graphics/Icon.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "tests/platform/graphics/GraphicBytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One image of a file: the size and depth written into its directory entry, and its encoded bytes.
struct TEntry {
    int Width;
    int Height;
    uint16_t Depth; // as the directory states it
    std::string Bytes;
};

// An ICO (type 1) or CUR (type 2) file; for a cursor planes and depth hold the hot spot.
std::string MakeIconFile(const std::vector<TEntry>& entries, uint16_t type = 1, uint16_t hotX = 0,
                         uint16_t hotY = 0)
{
    std::string out;
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, type);
    AppendLittleEndian16(out, static_cast<uint16_t>(entries.size()));
    // Image data starts after the header and all entries: with one entry, at 6 + 16 = 22. Each
    // later image follows the previous one.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const TEntry& entry : entries) {
        // Only the low byte is written, so a width of 256 would become 0.
        out.push_back(static_cast<char>(entry.Width & 0xFF));
        out.push_back(static_cast<char>(entry.Height & 0xFF));
        // The two bytes after width and height are left zero.
        out.push_back(0);
        out.push_back(0);
        // For an icon these two words are planes (1) and the stated depth; for a cursor they hold
        // the hot spot's x and y.
        AppendLittleEndian16(out, type == 2 ? hotX : 1);
        AppendLittleEndian16(out, type == 2 ? hotY : entry.Depth);
        // The entry's byte length, then its offset from the file start.
        AppendLittleEndian32(out, static_cast<uint32_t>(entry.Bytes.size()));
        AppendLittleEndian32(out, offset);
        offset += static_cast<uint32_t>(entry.Bytes.size());
    }
    for (const TEntry& entry : entries)
        out += entry.Bytes;
    return out;
}

// A square image: opaque red with a transparent top-left pixel and a half-transparent one beside it.
QImage Sample(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 255, 128));
    return image;
}

// A 4-bit DIB of an icon (height doubled) whose AND mask clears the left column.
std::string FourBitIconDib()
{
    std::string dib;
    AppendLittleEndian32(dib, 40);
    // Width 8, height 16: twice the 8 rows, as the DIB holds the colour rows followed by the mask
    // rows. Then 1 plane and 4 bits per pixel.
    AppendLittleEndian32(dib, 8);
    AppendLittleEndian32(dib, 16);
    AppendLittleEndian16(dib, 1);
    AppendLittleEndian16(dib, 4);
    // Six zero words fill the rest of the 40-byte header.
    for (int i = 0; i < 6; ++i)
        AppendLittleEndian32(dib, 0);
    // A 16-entry palette, all black except entry 2.
    for (int i = 0; i < 16; ++i)
        AppendLittleEndian32(dib, i == 2 ? 0x00008000u : 0u); // entry 2: green
    dib += std::string(8 * 4, '\x22');                        // 8 rows of 4 bytes: every pixel index 2
    // A mask row of 8 one-bit pixels is padded to 4 bytes; 0x80 sets the first bit, which is the
    // leftmost pixel.
    for (int row = 0; row < 8; ++row)
        dib += std::string("\x80\x00\x00\x00", 4); // mask rows: leftmost pixel transparent
    return dib;
}

} // namespace

TEST(Icon, RoundTripKeepsPixelsAndTransparency)
{
    TIcon icon;
    icon.SetImage(Sample(16));
    const std::string bytes = Save(icon);
    TIcon loaded;
    LoadInto(loaded, bytes);
    ASSERT_EQ(loaded.Width(), 16);
    ASSERT_EQ(loaded.Height(), 16);
    EXPECT_EQ(loaded.Image().pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(loaded.Image().pixel(1, 0), qRgba(0, 0, 255, 128));
    EXPECT_EQ(loaded.Image().pixel(5, 5), qRgba(255, 0, 0, 255));
    EXPECT_FALSE(loaded.IsCursor());
    // A loaded icon saves the bytes it came from.
    EXPECT_EQ(Save(loaded), bytes);
}

TEST(Icon, ShowsTheLargestThenDeepestImage)
{
    const std::string small = BitmapDetail::EncodeDIB(Sample(16), pf32bit, true);
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(qRgba(0, 0, 255, 255));
    const std::string large = BitmapDetail::EncodeDIB(blue, pf32bit, true);
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(qRgba(0, 255, 0, 255));
    const std::string largeShallow = BitmapDetail::EncodeDIB(green, pf32bit, true);

    TIcon icon;
    // The directory depth, not the encoded data, decides depth: the green image is stated as 8
    // bits although encoded at 32. Two 32-wide images beat the 16-wide one, and of those the
    // 32-bit blue wins although the green comes first.
    LoadInto(icon, MakeIconFile({{16, 16, 32, small}, {32, 32, 8, largeShallow}, {32, 32, 32, large}}));
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Image().pixel(3, 3), qRgba(0, 0, 255, 255));
}

TEST(Icon, ReadsPaletteImagesWithTheirMask)
{
    TIcon icon;
    LoadInto(icon, MakeIconFile({{8, 8, 4, FourBitIconDib()}}));
    ASSERT_EQ(icon.Width(), 8);
    ASSERT_EQ(icon.Height(), 8);
    // Column 0 is cleared by the mask; column 1 is palette entry 2 at full opacity.
    EXPECT_EQ(qAlpha(icon.Image().pixel(0, 3)), 0);
    EXPECT_EQ(icon.Image().pixel(1, 3), qRgba(0, 128, 0, 255));
}

TEST(Icon, ReadsPngImages)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Sample(20).save(&buffer, "PNG"));
    TIcon icon;
    LoadInto(icon,
             MakeIconFile({{20, 20, 32, std::string(png.constData(), static_cast<size_t>(png.size()))}}));
    EXPECT_EQ(icon.Width(), 20);
    EXPECT_EQ(icon.Image().pixel(1, 0), qRgba(0, 0, 255, 128));
}

TEST(Icon, CursorFileKeepsItsHotSpot)
{
    TIcon cursor;
    LoadInto(cursor,
             MakeIconFile({{16, 16, 32, BitmapDetail::EncodeDIB(Sample(16), pf32bit, true)}}, 2, 5, 7));
    EXPECT_TRUE(cursor.IsCursor());
    EXPECT_EQ(cursor.HotSpot(), Point(5, 7));
}

TEST(Icon, MadeFromATransparentBitmap)
{
    TBitmap bitmap(3, 3);
    bitmap.Image().fill(qRgb(0, 0, 255));
    bitmap.Image().setPixel(0, 2, qRgb(255, 255, 255));
    bitmap.SetTransparent(true); // the bottom-left pixel's colour, white
    TIcon icon;
    // Assign converts the bitmap: pixels of the transparent colour get alpha 0 and the rest stay
    // opaque.
    icon.Assign(&bitmap);
    EXPECT_EQ(qAlpha(icon.Image().pixel(0, 2)), 0);
    EXPECT_EQ(icon.Image().pixel(1, 1), qRgba(0, 0, 255, 255));
}

TEST(Icon, RefusesBadDataAndKeepsWhatItHad)
{
    const std::string dib = BitmapDetail::EncodeDIB(Sample(16), pf32bit, true);
    const std::string good = MakeIconFile({{16, 16, 32, dib}});
    // Returns a copy of the one-entry file with bytes overwritten at an offset. Offset 4 is the
    // image count, 6+8 the entry's length field, 6+12 its offset field, and 22 the DIB's start, so
    // 22+8 is the DIB height field.
    auto patched = [&](size_t at, std::string bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    // A PNG whose header claims a huge picture.
    std::string hugePng("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x01\x86\xA0\x00\x00\x00\x01", 24);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"too short", std::string("\0\0\1\0", 4)},
        {"reserved word set", patched(0, std::string("\1\0", 2))},
        {"unknown type", patched(2, std::string("\3\0", 2))},
        {"no images", patched(4, std::string("\0\0", 2))},
        {"directory longer than the file", patched(4, std::string("\x50\x00", 2))},
        {"image offset past the end", patched(6 + 12, std::string("\xFF\xFF\x00\x00", 4))},
        {"image length past the end", patched(6 + 8, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"truncated image", good.substr(0, good.size() - 100)},
        {"DIB taller than the cap", patched(22 + 8, std::string("\x00\x00\x01\x00", 4))},
        {"PNG larger than the cap", MakeIconFile({{16, 16, 32, hugePng}})},
        {"damaged PNG",
         MakeIconFile({{16, 16, 32, hugePng.substr(0, 16) + std::string("\0\0\0\x10\0\0\0\x10", 8)}})},
    };
    // Each case first loads the good file and then fails with EInvalidGraphic. The width and saved
    // bytes still match the good file, so a failed load leaves the earlier image in place. A count
    // of 0x50 (80) asks for 6 + 16*80 = 1286 bytes of directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        LoadInto(icon, good);
        EXPECT_THROW(LoadInto(icon, c.bytes), EInvalidGraphic);
        EXPECT_EQ(icon.Width(), 16);
        EXPECT_EQ(Save(icon), good);
    }
}
