/*
 * Tests the metafile graphic against hand-built byte images: enhanced files, Windows metafile bits
 * with or without a placeable header, and bad data. Sizes are checked in three units: 0.01 mm,
 * pixels at the screen resolution, and logical units per inch. MakeEmf, MakeWmfBits and Placeable
 * assemble little-endian records, and some tests patch single bytes of their output to make bad
 * cases. A refused load must leave the metafile as it was before.
 */
#include "platform/graphics/Metafile.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/ScreenMetrics.h"
#include "tests/platform/graphics/GraphicBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An enhanced metafile: its header record (frame in 0.01 mm) and an end-of-file record.
std::string MakeEmf(int32_t frameRight, int32_t frameBottom)
{
    // Field offsets: type 0, size 4, bounds 8 to 23, frame 24 to 39 (right at 32, bottom at 36),
    // signature 40, version 44, and total bytes 48. That makes 88 bytes, which is why the bad-data
    // test patches byte 49.
    std::string header;
    AppendLittleEndian32(header, 1);  // EMR_HEADER
    AppendLittleEndian32(header, 88); // record size
    for (int i = 0; i < 4; ++i)
        AppendLittleEndian32(header, 0); // bounds
    AppendLittleEndian32(header, 0);
    AppendLittleEndian32(header, 0);
    AppendLittleEndian32(header, static_cast<uint32_t>(frameRight));
    AppendLittleEndian32(header, static_cast<uint32_t>(frameBottom));
    AppendLittleEndian32(header, 0x464D4520); // " EMF"
    AppendLittleEndian32(header, 0x10000);
    // The total counts both records: the 88-byte header plus the 20-byte end record.
    AppendLittleEndian32(header, 88 + 20); // total bytes
    AppendLittleEndian32(header, 2);       // records
    AppendLittleEndian16(header, 1);
    AppendLittleEndian16(header, 0);
    for (int i = 0; i < 7; ++i)
        AppendLittleEndian32(header, 0);
    std::string eof;
    AppendLittleEndian32(eof, 14); // EMR_EOF
    AppendLittleEndian32(eof, 20);
    AppendLittleEndian32(eof, 0);
    AppendLittleEndian32(eof, 16);
    AppendLittleEndian32(eof, 20);
    return header + eof;
}

// Windows metafile bits: the 18-byte header, a SetWindowExt record when asked, and the end record.
std::string MakeWmfBits(int16_t extentX = 0, int16_t extentY = 0)
{
    std::string records;
    if (extentX != 0) {
        // The SetWindowExt record is 5 words: a 4-byte size, a 2-byte function, and Y before X.
        AppendLittleEndian32(records, 5);
        AppendLittleEndian16(records, 0x020C);
        AppendLittleEndian16(records, static_cast<uint16_t>(extentY));
        AppendLittleEndian16(records, static_cast<uint16_t>(extentX));
    }
    // The end record is 3 words, a size and a zero function.
    AppendLittleEndian32(records, 3);
    AppendLittleEndian16(records, 0);
    std::string bits;
    AppendLittleEndian16(bits, 1);
    AppendLittleEndian16(bits, 9);
    AppendLittleEndian16(bits, 0x0300);
    // The file size is in 16-bit words, and its low word sits at offset 6. Without an extent it is
    // (18 + 6) / 2 = 12; with one it is (18 + 16) / 2 = 17.
    AppendLittleEndian32(bits, static_cast<uint32_t>((18 + records.size()) / 2));
    AppendLittleEndian16(bits, 0);
    AppendLittleEndian32(bits, 5);
    AppendLittleEndian16(bits, 0);
    return bits + records;
}

std::string Placeable(int16_t right, int16_t bottom, uint16_t inch)
{
    std::string header;
    AppendLittleEndian32(header, 0x9AC6CDD7);
    // A handle, then a left and top of zero, so right and bottom are the frame size in units of
    // inch.
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, static_cast<uint16_t>(right));
    AppendLittleEndian16(header, static_cast<uint16_t>(bottom));
    AppendLittleEndian16(header, inch);
    AppendLittleEndian32(header, 0);
    uint16_t checksum = 0;
    // The checksum XORs the ten little-endian words of the first 20 bytes, and the header ends at
    // 22 bytes.
    for (size_t at = 0; at < 20; at += 2)
        checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(header[at]) |
                                          (static_cast<uint8_t>(header[at + 1]) << 8));
    AppendLittleEndian16(header, checksum);
    return header;
}

} // namespace

TEST(Metafile, EnhancedHeaderGivesTheSize)
{
    TMetafile metafile;
    const std::string emf = MakeEmf(2540, 1270);
    LoadInto(metafile, emf);
    EXPECT_TRUE(metafile.Enhanced());
    // 2540 hundredths of a millimetre is 25.4 mm, one inch, which is 96 pixels at 96 per inch.
    // 1270 is half an inch, 48 pixels.
    EXPECT_EQ(metafile.MMWidth(), 2540);
    EXPECT_EQ(metafile.MMHeight(), 1270);
    EXPECT_EQ(metafile.Width(), 96); // one inch at 96 pixels per inch
    EXPECT_EQ(metafile.Height(), 48);
    EXPECT_EQ(metafile.Inch(), 0);
    EXPECT_EQ(Save(metafile), emf);
}

TEST(Metafile, PlaceableHeaderGivesSizeAndUnitsAndIsWrittenBack)
{
    const std::string file = Placeable(1440, 720, 1440) + MakeWmfBits();
    TMetafile metafile;
    LoadInto(metafile, file);
    EXPECT_FALSE(metafile.Enhanced());
    // 1440 units at 1440 per inch is one inch, giving MMWidth 2540. Data holds only the bits
    // without the placeable header, and Save puts the header back.
    EXPECT_EQ(metafile.Inch(), 1440);
    EXPECT_EQ(metafile.MMWidth(), 2540);
    EXPECT_EQ(metafile.MMHeight(), 1270);
    EXPECT_EQ(metafile.Data(), MakeWmfBits());
    EXPECT_EQ(Save(metafile), file);
}

TEST(Metafile, WmfBitsTakeTheSizeHintOrTheWindowExtent)
{
    TMetafile hinted;
    // The hint of 5080 is two inches, 192 pixels. The window extent of 1000 across it gives Inch
    // 500.
    hinted.LoadFromWMFBits(MakeWmfBits(1000, 500), 5080, 2540);
    EXPECT_FALSE(hinted.Enhanced());
    EXPECT_EQ(hinted.MMWidth(), 5080);
    EXPECT_EQ(hinted.MMHeight(), 2540);
    EXPECT_EQ(hinted.Width(), 192);
    EXPECT_EQ(hinted.Inch(), 500); // 1000 logical units over two inches

    TMetafile unhinted;
    // Without a hint, the window extent is taken as pixels: 96 at 96 per inch is one inch, 2540.
    unhinted.LoadFromWMFBits(MakeWmfBits(96, 48), 0, 0);
    EXPECT_EQ(unhinted.Width(), 96);
    EXPECT_EQ(unhinted.Height(), 48);
    EXPECT_EQ(unhinted.MMWidth(), 2540);

    // Saved with a placeable header, the size comes back.
    TMetafile reloaded;
    // Save writes a placeable header for bits loaded this way, so the reload gets its size without
    // any hint.
    LoadInto(reloaded, Save(hinted));
    EXPECT_EQ(reloaded.MMWidth(), 5080);
    EXPECT_EQ(reloaded.MMHeight(), 2540);
    EXPECT_EQ(reloaded.Data(), hinted.Data());
}

TEST(Metafile, SizeFollowsTheScreenResolution)
{
    TMetafile metafile;
    LoadInto(metafile, MakeEmf(2540, 2540));
    // Width is worked out from the current resolution on each call. The resolution is global, so
    // it is set back to 96 for the tests after this one.
    SetScreenPixelsPerInch(120);
    EXPECT_EQ(metafile.Width(), 120);
    SetScreenPixelsPerInch(96);
    EXPECT_EQ(metafile.Width(), 96);
    // Setting 48 pixels at 96 per inch gives half an inch, 1270.
    metafile.SetWidth(48);
    EXPECT_EQ(metafile.MMWidth(), 1270);
}

TEST(Metafile, RefusesBadDataAndKeepsWhatItHad)
{
    std::string overlong = MakeEmf(100, 100);
    // This patches the total-bytes field at offset 48 from 108 to 0x1000, that is 4096.
    overlong[48] = '\x00';
    overlong[49] = '\x10'; // total size 4096, more than there is
    std::string oversizedWmf = MakeWmfBits();
    // This patches the size word at offset 6 to 0x0100, 256 words or 512 bytes, against the 24
    // bytes there are.
    oversizedWmf[6] = '\x00';
    oversizedWmf[7] = '\x01'; // 256 words
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"unknown bytes", "not a metafile at all, just text"},
        {"truncated enhanced header", MakeEmf(100, 100).substr(0, 60)},
        {"enhanced size past the end", overlong},
        {"negative frame", MakeEmf(-5, 100)},
        {"truncated placeable header", Placeable(10, 10, 1440).substr(0, 12)},
        {"zero units per inch", Placeable(10, 10, 0) + MakeWmfBits()},
        {"placeable header without bits", Placeable(10, 10, 1440)},
        {"metafile size past the end", Placeable(10, 10, 1440) + oversizedWmf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafile metafile;
        // Each case starts from a loaded enhanced file so that a refused load can be checked to
        // keep it.
        LoadInto(metafile, MakeEmf(2540, 1270));
        EXPECT_THROW(LoadInto(metafile, c.bytes), EInvalidGraphic);
        EXPECT_TRUE(metafile.Enhanced());
        EXPECT_EQ(metafile.MMWidth(), 2540);
    }
}

TEST(Metafile, BadWmfBitsRaiseInvalidMetafile)
{
    TMetafile metafile;
    try {
        // Bits too short to hold a header raise with this message and leave the metafile empty.
        metafile.LoadFromWMFBits("junk", 100, 100);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Invalid metafile");
    }
    EXPECT_TRUE(metafile.Empty());
}
