// The records of a DVF document besides its items: the background (colour, style and picture) and
// the layout, written and read back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DVTestData.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "richtext/core/DVBackground.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVLayoutInfo.h"
#include "richtext/support/HexCodec.h"

namespace {

// Document whose options write and read both the background and the layout records. Tests add
// dvfoSaveBinary to DVFOptions or clear it to change what a save or load takes.
class TBackgroundTestData : public TTestDVData {
public:
    using TTestDVData::TTestDVData;
    TDVFOptions DVFOptions = {dvfoSaveBack, dvfoLoadBack, dvfoSaveLayout, dvfoLoadLayout};
    TDVFOptions GetDVFOptions() override { return DVFOptions; }
};

// Little-endian 32-bit bytes, lowest first: LE32(25) gives 0x19, 0, 0, 0. The layout bodies below
// are built from these.
std::string LE32(uint32_t Value)
{
    std::string Bytes;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes += static_cast<char>((Value >> Shift) & 0xFF);
    return Bytes;
}

class DVFBackground : public ::testing::Test {
protected:
    // One text item, and a 3×2 picture filled red set as the tiled background; Save writes both
    // with yellow as the document colour.
    DVFBackground()
    {
        Doc.AddTextItem("text", 0, 0);
        TBitmap Picture(3, 2);
        Picture.Canvas().Brush().SetColor(clRed);
        Picture.Canvas().FillRect(TRect(0, 0, 3, 2));
        Back.SetImage(&Picture);
        Back.SetStyle(bsTiled);
    }

    // Returns the bytes SaveDVFToStream wrote; Layout is passed through as given and is null by
    // default.
    std::string Save(const TDVLayoutInfo* Layout = nullptr)
    {
        TMemoryStream Stream;
        TDVFSaveSettings Settings;
        Settings.Color = clYellow;
        Settings.Background = &Back;
        Settings.Layout = Layout;
        EXPECT_TRUE(SaveDVFToStream(Doc, Stream, Settings));
        return Stream.Bytes();
    }

    TDVStyle Sheet{nullptr};
    TBackgroundTestData Doc{&Sheet};
    TDVBackground Back;
};

TEST_F(DVFBackground, StyleAndPictureReadBackInHexAndBinary)
{
    // The hex pass runs first; dvfoSaveBinary stays added for the binary pass, and the target is
    // given the same options before reading.
    for (bool Binary : {false, true}) {
        SCOPED_TRACE(Binary ? "binary" : "hex");
        if (Binary)
            Doc.DVFOptions += dvfoSaveBinary;
        const std::string Saved = Save();
        TBackgroundTestData Target(&Sheet);
        Target.DVFOptions = Doc.DVFOptions;
        TDVBackground Read;
        // Starts at clNone so the check can tell a colour read from the file apart from the
        // default.
        TColor Color = clNone;
        TMemoryStream Stream(Saved);
        ASSERT_TRUE(LoadDVF(Target, Stream, Color, &Read));
        EXPECT_EQ(Color, clYellow);
        EXPECT_EQ(Read.Style(), bsTiled);
        ASSERT_TRUE(Read.HasImage());
        EXPECT_EQ(Read.Image()->Width(), 3);
        EXPECT_EQ(Read.Image()->Height(), 2);
        EXPECT_EQ(Read.Image()->Canvas().Pixel(1, 1), clRed);
        EXPECT_EQ(Target.ItemCount(), 1);
    }
}

TEST_F(DVFBackground, WithoutLoadBackNothingOfItIsTaken)
{
    const std::string Saved = Save();
    TBackgroundTestData Target(&Sheet);
    // With no options the load still succeeds, but neither the colour nor the background style or
    // picture is taken.
    Target.DVFOptions = {};
    TDVBackground Read;
    TColor Color = clNone;
    TMemoryStream Stream(Saved);
    ASSERT_TRUE(LoadDVF(Target, Stream, Color, &Read));
    EXPECT_EQ(Color, clNone);
    EXPECT_EQ(Read.Style(), bsNoBitmap);
    EXPECT_FALSE(Read.HasImage());
}

// A background record without a picture clears the picture the background had.
TEST_F(DVFBackground, RecordWithoutPictureClearsTheOldOne)
{
    TBackgroundTestData Target(&Sheet);
    TDVBackground Read;
    // The background holds a picture before the load, so the picture-less record has something to
    // remove.
    Read.SetImage(Back.Image());
    TColor Color = clNone;
    // A version line, then a background record carrying colour 255 and no picture, then one text
    // item "x".
    TMemoryStream Stream(std::string("-8 1 2\r\n-7 0 -1 0 0 0 4 255\r\n0 1 0 0 0 0\r\nx\r\n"));
    ASSERT_TRUE(LoadDVF(Target, Stream, Color, &Read));
    EXPECT_EQ(Color, 255);
    EXPECT_EQ(Read.Style(), bsCentered);
    EXPECT_FALSE(Read.HasImage());
}

TEST_F(DVFBackground, BadBackgroundRecordsFailTheLoadAndChangeNothing)
{
    // The three streams fail at different points: a non-hex digit, a bitmap body too short to
    // load, and a picture-less record that differs from the readable one above only in its 9 where
    // that one has 4.
    const std::string Header = "-8 1 2\r\n-7 2 0 0 0 0 2 255\r\nTBitmap\r\n";
    for (const std::string& Bad :
         {Header + "4Z\r\n", Header + "424D00\r\n", std::string("-8 1 2\r\n-7 0 -1 0 0 0 9 255\r\n")}) {
        TBackgroundTestData Target(&Sheet);
        Target.AddTextItem("kept", 0, 0);
        TDVBackground Read;
        // Pre-set to clGreen so the check below shows that a failed load left the colour
        // untouched.
        TColor Color = clGreen;
        TMemoryStream Stream(Bad);
        EXPECT_FALSE(LoadDVF(Target, Stream, Color, &Read)) << Bad;
        EXPECT_EQ(Color, clGreen);
        EXPECT_EQ(Read.Style(), bsNoBitmap);
        EXPECT_EQ(Target.GetItemText(0), "kept");
    }
}

TEST_F(DVFBackground, LayoutRecordRoundTripsAndASizeBelow25FailsTheLoad)
{
    TDVLayoutInfo Layout;
    Layout.Values = {1, -2, 3, 400, 5, 6};
    Layout.Flags = 7;
    const std::string Saved = Save(&Layout);
    // The body as written starts with a zero word and then the size 25, which is six 4-byte values
    // plus the 1-byte flags.
    const std::string Body = HexEncodeString(LE32(0) + LE32(25));
    // The layout goes out as a -9 record ending in 3, followed by an empty line and then the hex
    // body.
    EXPECT_NE(Saved.find("-9 2 0 0 0 0 3\r\n\r\n" + Body), std::string::npos);
    TBackgroundTestData Target(&Sheet);
    TDVLayoutInfo Read;
    TColor Color = clNone;
    TMemoryStream Stream(Saved);
    ASSERT_TRUE(LoadDVF(Target, Stream, Color, nullptr, &Read));
    EXPECT_TRUE(Read.Loaded);
    EXPECT_EQ(Read.Values, Layout.Values);
    EXPECT_EQ(Read.Flags, 7);

    // A longer body is read as far as it is known; a size field below 25 is not a layout.
    struct Case {
        uint32_t Size;
        size_t Extra;
        bool Reads;
    };
    // Each body is 8 + 24 + 1 = 33 bytes plus Extra. Size 29 with 4 extra bytes is complete and
    // reads; 24 is below 25 and fails; 29 with no extra bytes declares 4 bytes more than follow
    // and fails.
    for (const Case& C : {Case{29, 4, true}, Case{24, 0, false}, Case{29, 0, false}}) {
        std::string Bytes = LE32(0) + LE32(C.Size);
        for (int32_t i = 0; i < 6; ++i)
            Bytes += LE32(static_cast<uint32_t>(i));
        Bytes += std::string(1, '\x01') + std::string(C.Extra, '\0');
        const std::string Dvf = "-8 1 2\r\n-9 2 0 0 0 0 3\r\n\r\n" + HexEncodeString(Bytes) + "\r\n";
        TBackgroundTestData Again(&Sheet);
        Again.AddTextItem("kept", 0, 0);
        TDVLayoutInfo Other;
        TMemoryStream In(Dvf);
        EXPECT_EQ(LoadDVF(Again, In, Color, nullptr, &Other), C.Reads) << C.Size;
        EXPECT_EQ(Other.Loaded, C.Reads) << C.Size;
        // A successful load replaces "kept" with the stream's items, and a layout-only stream has
        // none, so the count drops to 0; a failed load keeps the one item.
        EXPECT_EQ(Again.ItemCount(), C.Reads ? 0 : 1) << C.Size;
    }
}

// Without a layout object the record is passed over, whatever it holds.
TEST_F(DVFBackground, LayoutRecordIsPassedOverWhenNobodyAsksForIt)
{
    // The size field is 3, below 25, yet the record is skipped without being checked because no
    // layout object is passed, and the text item after it loads.
    const std::string Dvf =
        "-8 1 2\r\n-9 2 0 0 0 0 3\r\n\r\n" + HexEncodeString(LE32(0) + LE32(3)) + "\r\n0 1 0 0 0 0\r\nx\r\n";
    TBackgroundTestData Target(&Sheet);
    TColor Color = clNone;
    TMemoryStream Stream(Dvf);
    EXPECT_TRUE(LoadDVF(Target, Stream, Color));
    EXPECT_EQ(Target.ItemCount(), 1);
}

TEST_F(DVFBackground, InsertingReportsTheColourRead)
{
    const std::string Saved = Save();
    TBackgroundTestData Target(&Sheet);
    // Starts at clBlue to show whether the insert overwrote it: it does with dvfoLoadBack, and
    // with no options the caller's value stays.
    TDVFInsertResult Result;
    Result.Color = clBlue;
    TMemoryStream Stream(Saved);
    ASSERT_TRUE(InsertDVFFromStream(Target, Stream, Result, true));
    EXPECT_EQ(Result.Color, clYellow);
    Target.DVFOptions = {};
    TDVFInsertResult Kept;
    Kept.Color = clBlue;
    TMemoryStream Again(Saved);
    ASSERT_TRUE(InsertDVFFromStream(Target, Again, Kept, true));
    EXPECT_EQ(Kept.Color, clBlue);
}

} // namespace
