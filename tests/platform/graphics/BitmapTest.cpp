/*
 * Tests TBitmap's BMP reading and writing and its in-memory editing: scan lines, resizing,
 * pixel-format conversion, palette entries, transparency and Assign. MakeBmp builds a file byte by
 * byte from a TBmpLayout. LoadInto feeds those bytes to the bitmap through a memory stream, and
 * Save returns the bytes the bitmap writes to one. Most loading checks read Pixel at (0,0) and
 * (1,1) and compare it with the colours encoded in TwoByTwo24 or in hand-written rows. The refusal
 * test first loads a good image, then requires a failed load to leave it and its OnChange count
 * untouched.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// A BMP file put together byte by byte, so that every header field can be set, wrong ones included.
struct TBmpLayout {
    // 12 selects the short core header with 16-bit width and height; any other value writes the
    // longer form, zero-padded up to this size when it exceeds 40.
    uint32_t HeaderSize = 40;
    int32_t Width = 2;
    int32_t Height = 2; // negative: top-down rows
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t ColorsUsed = 0;
    // After a 40-byte header the masks form a separate block that counts toward the pixel offset.
    std::vector<uint32_t> Masks;   // written after a 40-byte header, or inside a longer one
    std::vector<uint32_t> Palette; // 0x00RRGGBB entries
    // When set, the file header's pixel-data offset is written as 0, so the reader has to find the
    // pixels from the header and palette sizes.
    bool ZeroOffset = false;
    // Its length is also written as the image-size field of a long header.
    std::string Pixels; // rows as stored
};

// Returns file header, info header, palette and pixels concatenated, with every multi-byte field
// little-endian.
std::string MakeBmp(const TBmpLayout& layout)
{
    std::string info;
    if (layout.HeaderSize == 12) {
        AppendLittleEndian32(info, 12);
        // The core header holds width and height in 16 bits, so these casts keep only the low 16
        // bits.
        AppendLittleEndian16(info, static_cast<uint16_t>(layout.Width));
        AppendLittleEndian16(info, static_cast<uint16_t>(layout.Height));
        AppendLittleEndian16(info, 1);
        AppendLittleEndian16(info, layout.BitCount);
    } else {
        AppendLittleEndian32(info, layout.HeaderSize);
        // A negative height keeps its two's-complement bit pattern through the cast, so the reader
        // sees it as negative again.
        AppendLittleEndian32(info, static_cast<uint32_t>(layout.Width));
        AppendLittleEndian32(info, static_cast<uint32_t>(layout.Height));
        AppendLittleEndian16(info, 1);
        AppendLittleEndian16(info, layout.BitCount);
        AppendLittleEndian32(info, layout.Compression);
        AppendLittleEndian32(info, static_cast<uint32_t>(layout.Pixels.size()));
        AppendLittleEndian32(info, 0);
        AppendLittleEndian32(info, 0);
        AppendLittleEndian32(info, layout.ColorsUsed);
        AppendLittleEndian32(info, 0);
        // With HeaderSize 124 and four masks, 40 + 16 = 56 bytes are written and 68 zero bytes are
        // added.
        if (layout.HeaderSize > 40) {
            for (uint32_t mask : layout.Masks)
                AppendLittleEndian32(info, mask);
            info.resize(layout.HeaderSize, '\0');
        } else {
            for (uint32_t mask : layout.Masks)
                AppendLittleEndian32(info, mask);
        }
    }
    // Entries are written blue, green, red; core-header palettes use 3-byte entries, all others a
    // fourth zero byte.
    for (uint32_t entry : layout.Palette) {
        info.push_back(static_cast<char>(entry & 0xFF));
        info.push_back(static_cast<char>((entry >> 8) & 0xFF));
        info.push_back(static_cast<char>((entry >> 16) & 0xFF));
        if (layout.HeaderSize != 12)
            info.push_back(0);
    }
    std::string file = "BM";
    // File size is the 14-byte file header plus info and pixels, e.g. 14 + 40 + 16 = 70 for the
    // default 2 x 2 24-bit layout.
    AppendLittleEndian32(file, static_cast<uint32_t>(14 + info.size() + layout.Pixels.size()));
    AppendLittleEndian32(file, 0);
    // The offset points just past the info header, any masks after it and the palette.
    AppendLittleEndian32(file, layout.ZeroOffset ? 0 : static_cast<uint32_t>(14 + info.size()));
    return file + info + layout.Pixels;
}

void LoadInto(TBitmap& bitmap, const std::string& bytes)
{
    TMemoryStream stream(bytes);
    bitmap.LoadFromStream(stream);
}

std::string Save(const TBitmap& bitmap)
{
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

// Two rows of two 24-bit pixels, each row padded to 8 bytes: blue, green / red, white (bottom-up).
const std::string TwoByTwo24 =
    std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8) + std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);

} // namespace

// Each format gets a 7 x 5 bitmap with known bytes in every row. It is saved, reloaded and
// compared row by row, and a second save must give the same bytes.
TEST(BitmapFile, RoundTripsEveryPixelFormatThroughScanLines)
{
    struct Case {
        TPixelFormat format;
        int bytesPerPixel; // 0: one palette index per byte
        // Palette size used to keep each written index in range; 0 for direct-colour formats,
        // where any byte value is kept.
        int indexLimit;
    };
    for (auto [format, bytesPerPixel, indexLimit] : std::initializer_list<Case>{{pf1bit, 0, 2},
                                                                                {pf4bit, 0, 16},
                                                                                {pf8bit, 0, 256},
                                                                                {pf15bit, 2, 0},
                                                                                {pf16bit, 2, 0},
                                                                                {pf24bit, 3, 0},
                                                                                {pf32bit, 4, 0}}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(7, 5); // an odd width needs row padding in every format
        // Palette formats are filled with one index per byte, so a row is 7 bytes; 24-bit gives 21
        // and 32-bit 28.
        const int rowBytes = bytesPerPixel == 0 ? 7 : 7 * bytesPerPixel;
        for (int y = 0; y < 5; ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            for (int i = 0; i < rowBytes; ++i) {
                // Row 2, byte 3 gives (74 + 33) & 0xFF = 107; in pf4bit that becomes 107 % 16 =
                // 11.
                int value = (y * 37 + i * 11) & 0xFF;
                if (indexLimit)
                    value %= indexLimit;
                if (format == pf15bit && i % 2 == 1)
                    value &= 0x7F; // the top bit of a 5-5-5 pixel is unused
                // The fourth byte of each 32-bit pixel is forced to 0xFF, so only the three colour
                // bytes vary.
                if (format == pf32bit && i % 4 == 3)
                    value = 0xFF;
                row[i] = static_cast<uint8_t>(value);
            }
        }
        const std::string saved = Save(bitmap);
        // 54 bytes are the 14-byte file header plus a 40-byte info header.
        ASSERT_GE(saved.size(), 54u);
        EXPECT_EQ(saved.substr(0, 2), "BM");

        TBitmap loaded;
        LoadInto(loaded, saved);
        EXPECT_EQ(loaded.PixelFormat(), format);
        ASSERT_EQ(loaded.Width(), 7);
        ASSERT_EQ(loaded.Height(), 5);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(loaded.ScanLine(y), bitmap.ScanLine(y), static_cast<size_t>(rowBytes)), 0)
                << "row " << y;
        // The reloaded bitmap must save back to exactly the same bytes.
        EXPECT_EQ(Save(loaded), saved);
    }
}

TEST(BitmapFile, ReadsTheHeaderFormsRealFilesHold)
{
    const uint32_t red = 0xFF0000, green = 0x00FF00;
    struct Case {
        const char* name;
        TBmpLayout layout;
        TColor topLeft;
        TColor bottomRight;
    };
    std::vector<Case> cases;
    {
        TBmpLayout layout;
        layout.Pixels = TwoByTwo24;
        // Bottom-up rows: the second stored row (red, white) is the top, so (0,0) is red and (1,1)
        // is the green of the first row.
        cases.push_back({"24-bit, bottom-up", layout, clRed, clLime});
    }
    {
        TBmpLayout layout;
        layout.Pixels = TwoByTwo24;
        layout.ZeroOffset = true;
        cases.push_back({"pixel offset 0", layout, clRed, clLime});
    }
    {
        TBmpLayout layout;
        layout.Height = -2;
        layout.Pixels = TwoByTwo24;
        // The stored rows are read in order, so the first row (blue, green) is the top and (1,1)
        // is white.
        cases.push_back({"top-down", layout, clBlue, clWhite});
    }
    {
        TBmpLayout layout;
        layout.HeaderSize = 12;
        layout.Pixels = TwoByTwo24;
        // Same pixels behind a 12-byte header with 16-bit width and height.
        cases.push_back({"core header", layout, clRed, clLime});
    }
    {
        // Two palette entries only; with offset 0 the pixels start right after them.
        TBmpLayout layout;
        layout.BitCount = 8;
        layout.ColorsUsed = 2;
        layout.Palette = {red, green};
        layout.ZeroOffset = true;
        layout.Pixels = std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8);
        cases.push_back({"8-bit, short palette, offset 0", layout, clRed, clLime});
    }
    {
        TBmpLayout layout;
        layout.BitCount = 1;
        layout.Palette = {red, green};
        // The bottom row 0x40 gives indices 0, 1 (red, green); the top row 0x80 gives 1, 0. Both
        // checked pixels are therefore green.
        layout.Pixels = std::string("\x40\x00\x00\x00\x80\x00\x00\x00", 8);
        cases.push_back({"1-bit", layout, clLime, clLime});
    }
    {
        TBmpLayout layout;
        layout.BitCount = 4;
        layout.Palette = std::vector<uint32_t>(16, 0);
        layout.Palette[3] = red;
        layout.Palette[12] = green;
        // High nibble first: bottom row 0xC3 is index 12 then 3 (green, red); top row 0x3C is 3
        // then 12, so both checked pixels are red.
        layout.Pixels = std::string("\xC3\x00\x00\x00\x3C\x00\x00\x00", 8);
        cases.push_back({"4-bit", layout, clRed, clRed});
    }
    {
        TBmpLayout layout;
        layout.BitCount = 16;
        layout.Compression = 3;
        layout.Masks = {0xF800, 0x07E0, 0x001F};
        // Bottom row: green, black; top row: red, blue.
        layout.Pixels = std::string("\xE0\x07\x00\x00\x00\xF8\x1F\x00", 8);
        cases.push_back({"16-bit 5-6-5 bit fields", layout, clRed, clBlack});
    }
    {
        TBmpLayout layout;
        layout.BitCount = 16;
        // Without bit fields, 16 bits read as 5-5-5: 0x03E0 is green, 0x7C00 red, 0x001F blue.
        layout.Pixels = std::string("\xE0\x03\x00\x00\x00\x7C\x1F\x00", 8);
        cases.push_back({"16-bit 5-5-5", layout, clRed, clBlack});
    }
    {
        // Red in the low byte, blue in the high one: not the usual order.
        TBmpLayout layout;
        layout.BitCount = 32;
        layout.Compression = 3;
        layout.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
        layout.Pixels = std::string("\x00\xFF\x00\x00\x00\x00\x00\x00"
                                    "\xFF\x00\x00\x00\x00\x00\xFF\x00",
                                    16);
        cases.push_back({"32-bit bit fields", layout, clRed, clBlack});
    }
    {
        TBmpLayout layout;
        layout.HeaderSize = 124;
        layout.BitCount = 32;
        layout.Compression = 3;
        // The fourth mask sits inside the longer header; all pixel alpha bytes are 0 and only
        // colours are compared.
        layout.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        layout.Pixels = std::string("\x00\xFF\x00\x00\x00\x00\x00\x00"
                                    "\x00\x00\xFF\x00\xFF\x00\x00\x00",
                                    16);
        cases.push_back({"version 5 header", layout, clRed, clBlack});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        ASSERT_NO_THROW(LoadInto(bitmap, MakeBmp(c.layout)));
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.Pixel(0, 0), c.topLeft);
        EXPECT_EQ(bitmap.Pixel(1, 1), c.bottomRight);
    }
}

// Every case here must raise EInvalidGraphic without touching the bitmap already loaded.
TEST(BitmapFile, RefusesBadDataAndKeepsWhatItHad)
{
    auto spec24 = [] {
        TBmpLayout layout;
        layout.Pixels = TwoByTwo24;
        return layout;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Four bytes cannot hold the 14-byte file header.
    cases.push_back({"shorter than the file header", std::string("BM\x10\x00", 4)});
    cases.push_back({"no signature", "XY" + MakeBmp(spec24()).substr(2)});
    cases.push_back({"file header only", MakeBmp(spec24()).substr(0, 14)});
    cases.push_back({"truncated info header", MakeBmp(spec24()).substr(0, 30)});
    // The declared size stays intact; only the last pixel byte is missing.
    cases.push_back({"pixels one byte short", MakeBmp(spec24()).substr(0, MakeBmp(spec24()).size() - 1)});
    auto with = [&](const char* name, auto change) {
        TBmpLayout layout = spec24();
        change(layout);
        cases.push_back({name, MakeBmp(layout)});
    };
    with("unknown header size", [](TBmpLayout& s) { s.HeaderSize = 20; });
    with("zero width", [](TBmpLayout& s) { s.Width = 0; });
    with("negative width", [](TBmpLayout& s) { s.Width = -2; });
    with("zero height", [](TBmpLayout& s) { s.Height = 0; });
    // A negative height otherwise means top-down rows, but this value has no positive int32_t
    // counterpart.
    with("most negative height", [](TBmpLayout& s) { s.Height = std::numeric_limits<int32_t>::min(); });
    with("wider than 16384", [](TBmpLayout& s) { s.Width = 16385; });
    // Each dimension is under 16384, but 16000 x 16000 x 3 bytes is 768,000,000, above
    // 268,435,456.
    with("more than 256 MiB of pixels", [](TBmpLayout& s) {
        s.Width = 16000;
        s.Height = 16000;
    });
    // 4000 rows of 12000 bytes need 48,000,000 bytes, while the file holds 16.
    with("large size over little data", [](TBmpLayout& s) {
        s.Width = 4000;
        s.Height = 4000;
    });
    with("7 bits per pixel", [](TBmpLayout& s) { s.BitCount = 7; });
    with("run-length compression", [](TBmpLayout& s) {
        s.BitCount = 8;
        s.Compression = 1;
    });
    with("unknown compression", [](TBmpLayout& s) { s.Compression = 9; });
    // A 24-bit image with compression 3; the masks follow the header and the offset accounts for
    // them.
    with("bit fields on 24 bits", [](TBmpLayout& s) {
        s.Compression = 3;
        s.Masks = {0xFF0000, 0xFF00, 0xFF};
    });
    with("overlapping masks", [](TBmpLayout& s) {
        s.BitCount = 32;
        s.Compression = 3;
        // Green and red claim the same bits 0xFF00.
        s.Masks = {0xFF00, 0xFF00, 0xFF};
        s.Pixels = std::string(16, '\0');
    });
    with("broken mask", [](TBmpLayout& s) {
        s.BitCount = 16;
        s.Compression = 3;
        // The red mask 0xF00F has two separate runs of set bits.
        s.Masks = {0xF00F, 0x07E0, 0x0010};
    });
    with("palette larger than 8 bits allow", [](TBmpLayout& s) {
        s.BitCount = 8;
        s.ColorsUsed = 300;
        // 300 entries exceed the 256 an 8-bit index can reach; the data holds 300 x 4 bytes plus 8
        // pixel bytes, so only the count is wrong.
        s.Pixels = std::string(300 * 4 + 8, '\0');
    });
    // 2^30 entries of 4 bytes is 2^32 bytes, far beyond the file and equal to 0 if computed in 32
    // bits.
    with("palette past the end", [](TBmpLayout& s) { s.ColorsUsed = 1u << 30; });
    {
        std::string bytes = MakeBmp(spec24());
        // The offset field starts at byte 10; with the low bytes F0 FF and the high bytes zero it
        // reads 0xFFF0 = 65520.
        bytes[10] = '\xF0'; // pixel offset far beyond the data
        bytes[11] = '\xFF';
        cases.push_back({"pixel offset outside", bytes});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        // The good 24-bit image loads first, so each check below compares against its known state.
        LoadInto(bitmap, MakeBmp(spec24()));
        int changes = 0;
        // Assigned after the good load, so only the failed load could raise the count.
        bitmap.OnChange = [&](TObject*) { ++changes; };
        EXPECT_THROW(LoadInto(bitmap, c.bytes), EInvalidGraphic);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    }
}

TEST(BitmapFile, ErrorNamesTheReason)
{
    TBmpLayout layout;
    layout.BitCount = 8;
    layout.Compression = 1;
    try {
        TBitmap bitmap;
        LoadInto(bitmap, MakeBmp(layout));
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        // The message is a fixed prefix followed by the specific reason.
        EXPECT_EQ(e.Message(), "Bitmap image is not valid: run-length compressed bitmaps are not supported");
    }
}

TEST(BitmapFile, EmptyBitmapSavesNothingAndLoadsBackEmpty)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    // An empty bitmap writes no bytes, not even a file header.
    EXPECT_EQ(Save(bitmap), "");
    TBitmap loaded;
    loaded.SetSize(3, 3);
    // Loading an empty stream clears a bitmap that had a size.
    LoadInto(loaded, "");
    EXPECT_TRUE(loaded.Empty());
}

TEST(BitmapFile, DibFormDropsTheFileHeader)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    bitmap.ScanLine(0)[0] = 0x12;
    const std::string dib = bitmap.SaveToDIB();
    // The DIB form equals the saved file minus its 14-byte file header.
    EXPECT_EQ(Save(bitmap).substr(14), dib);
    // 3 pixels x 3 bytes = 9, rounded up to the next multiple of 4.
    EXPECT_EQ(bitmap.BytesPerScanLine(), 12);

    TBitmap loaded;
    loaded.LoadFromDIB(dib);
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.ScanLine(0)[0], 0x12);
}

TEST(BitmapFile, FileRoundTrip)
{
    // The folder is made under the system temp directory and removed at the end.
    const auto folder = std::filesystem::temp_directory_path() / "qvx-bitmap-test";
    std::filesystem::create_directories(folder);
    const std::string name = (folder / "picture.bmp").string();
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    // Image() exposes the pixels as a QImage, so Qt calls can edit the bitmap directly.
    bitmap.Image().setPixel(1, 2, qRgb(10, 20, 30));
    bitmap.SaveToFile(name);
    TBitmap loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.Pixel(1, 2), RGB(10, 20, 30));
    std::filesystem::remove_all(folder);
}

TEST(Bitmap, ResizingKeepsTheTopLeftAndFillsWhite)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 2);
    bitmap.Image().setPixel(1, 1, qRgb(1, 2, 3));
    // Growing keeps the old pixels at the top-left, fills new area white and keeps the pixel
    // format.
    bitmap.SetSize(4, 3);
    EXPECT_EQ(bitmap.Pixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(bitmap.Pixel(3, 2), clWhite);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    bitmap.SetWidth(1);
    EXPECT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_THROW(bitmap.SetSize(-1, 2), EInvalidGraphicOperation);
    // Negative sizes and a width of 20000 are both refused.
    EXPECT_THROW(bitmap.SetSize(20000, 2), EInvalidGraphicOperation);
}

TEST(Bitmap, ScanLineOutsideRaises)
{
    TBitmap bitmap(3, 2);
    EXPECT_NO_THROW(bitmap.ScanLine(1));
    EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphicOperation);
    // Pixel outside the image returns clNone instead of raising.
    EXPECT_EQ(bitmap.Pixel(3, 0), clNone);
}

TEST(Bitmap, ConvertsBetweenPixelFormats)
{
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    bitmap.Image().setPixel(0, 0, qRgb(255, 0, 0));
    bitmap.Image().setPixel(1, 0, qRgb(0, 0, 128));
    // Converting to pf4bit gives a 16-entry palette that still holds red and navy exactly.
    bitmap.SetPixelFormat(pf4bit);
    EXPECT_EQ(bitmap.PaletteCount(), 16);
    EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
    EXPECT_EQ(bitmap.Pixel(1, 0), clNavy);
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(bitmap.PaletteCount(), 0);
    EXPECT_EQ(bitmap.Pixel(1, 0), clNavy);
    const uint8_t* row = bitmap.ScanLine(0);
    // 24-bit scan lines store blue, green, red, so red gives 0x00 first and 0xFF third.
    EXPECT_EQ(row[0], 0x00); // blue, green, red
    EXPECT_EQ(row[2], 0xFF);
    EXPECT_THROW(bitmap.SetPixelFormat(pfCustom), EInvalidGraphicOperation);
}

TEST(Bitmap, PaletteEntriesCanBeReplaced)
{
    TBmpLayout layout;
    layout.BitCount = 4;
    layout.Palette = std::vector<uint32_t>(16, 0);
    layout.Palette[7] = 0x808080;
    // Every nibble is 7, so every pixel shows palette entry 7.
    layout.Pixels = std::string("\x77\x00\x00\x00\x77\x00\x00\x00", 8);
    TBitmap bitmap;
    LoadInto(bitmap, MakeBmp(layout));
    EXPECT_EQ(bitmap.PixelFormat(), pf4bit);
    bitmap.SetPaletteColor(7, clBtnShadow);
    // A system colour is stored as its RGB value, and pixels using the entry change with it.
    EXPECT_EQ(bitmap.PaletteColor(7), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bitmap.Pixel(1, 1), ColorToRGB(clBtnShadow));
    EXPECT_THROW(bitmap.SetPaletteColor(16, clRed), EInvalidGraphicOperation);
}

TEST(Bitmap, TransparentColorFollowsTheModeAndClearsPixels)
{
    TBmpLayout layout;
    layout.Pixels = TwoByTwo24;
    TBitmap bitmap;
    LoadInto(bitmap, MakeBmp(layout));
    // Auto mode: the bottom-left pixel.
    EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
    // Bottom-up storage puts blue at the bottom-left.
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
    bitmap.SetTransparentColor(clRed);
    EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clRed);

    EXPECT_EQ(qAlpha(bitmap.DrawImage().pixel(0, 0)), 255);
    bitmap.SetTransparent(true);
    const QImage drawn = bitmap.DrawImage();
    // With transparency on, DrawImage clears alpha where the pixel equals the transparent colour
    // (red at 0,0) and keeps white at (1,0) opaque.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(1, 0)), 255);

    bitmap.SetTransparentMode(tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
}

TEST(Bitmap, AssignCopiesPixelsAndSettings)
{
    TBitmap source(3, 3);
    source.SetPixelFormat(pf24bit);
    source.Image().setPixel(2, 2, qRgb(9, 8, 7));
    source.SetTransparentColor(clLime);
    source.SetTransparent(true);
    TBitmap copy;
    copy.Assign(&source);
    // Changing the source after Assign must not reach the copy, so Assign copies the pixels.
    source.Image().setPixel(2, 2, qRgb(0, 0, 0));
    EXPECT_EQ(copy.Pixel(2, 2), RGB(9, 8, 7));
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clLime);
    // Assigning nullptr empties the copy.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}
