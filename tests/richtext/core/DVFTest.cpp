#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DVTestData.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/GraphicItemInfo.h"

using namespace std::string_literals;

namespace {

// A document with the DVF options and load warnings a control would keep.
class TDVFTestData : public TTestDVData {
public:
    using TTestDVData::TTestDVData;
    TDVFOptions DVFOptions = {dvfoSavePicturesBody};
    TDVFLoadWarnings Warnings;
    // Refuses InsertItemAt from this call on (-1: never).
    int32_t RefuseFromCall = -1;
    int32_t InsertCalls = 0;

    TDVFOptions GetDVFOptions() override { return DVFOptions; }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVFLoadWarnings GetLoadWarnings() override { return Warnings; }
    void SetLoadWarnings(TDVFLoadWarnings Value) override { Warnings = Value; }
    bool InsertItemAt(int32_t& Index, std::string& Text, int32_t& ListNo, bool& WidthChanged,
                      bool EditorInsert, TCustomDVItemInfo*& Item) override
    {
        if (RefuseFromCall >= 0 && InsertCalls++ >= RefuseFromCall)
            return false;
        return TTestDVData::InsertItemAt(Index, Text, ListNo, WidthChanged, EditorInsert, Item);
    }
};

std::string Lines(std::initializer_list<std::string> Parts)
{
    std::string Result;
    for (const std::string& Part : Parts)
        Result += Part + "\r\n";
    return Result;
}

std::string TwoByte(std::u16string_view Text)
{
    std::string Bytes;
    for (char16_t Ch : Text) {
        Bytes += static_cast<char>(Ch & 0xFF);
        Bytes += static_cast<char>(Ch >> 8);
    }
    return Bytes;
}

std::string LE32(uint32_t Value)
{
    std::string Bytes;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes += static_cast<char>((Value >> Shift) & 0xFF);
    return Bytes;
}

} // namespace

class DVFTest : public ::testing::Test {
protected:
    DVFTest()
    {
        Unicode = Sheet.TextStyles()->Add();
        Unicode->SetUnicode(true);
    }

    std::string Save(TDVFTestData& Data)
    {
        TMemoryStream Stream;
        EXPECT_TRUE(SaveDVFToStream(Data, Stream));
        return Stream.Bytes();
    }

    bool Insert(TDVFTestData& Data, const std::string& Bytes, TDVFInsertResult& Result,
                bool EditorInsert = false)
    {
        TMemoryStream Stream(Bytes);
        return InsertDVFFromStream(Data, Stream, Result, EditorInsert);
    }

    bool Load(TDVFTestData& Data, const std::string& Bytes)
    {
        TMemoryStream Stream(Bytes);
        TColor Color = clNone;
        return LoadDVF(Data, Stream, Color);
    }

    // Item by item: kind, paragraph, options, text.
    static std::vector<std::string> Describe(TCustomDVData& Data)
    {
        std::vector<std::string> Result;
        for (int32_t ItemNo = 0; ItemNo < Data.ItemCount(); ++ItemNo) {
            const TCustomDVItemInfo* Item = Data.GetItem(ItemNo);
            Result.push_back(std::to_string(Item->StyleNo) + "/" + std::to_string(Item->ParaNo) + "/" +
                             std::to_string(Item->ItemOptions) + "/" + Data.GetItemText(ItemNo));
        }
        return Result;
    }

    TDVStyle Sheet{nullptr};
    TFontInfo* Unicode = nullptr;
    TDVFTestData Doc{&Sheet};
};

TEST_F(DVFTest, WritesTheRecordsOfTextAndBreakByteForByte)
{
    Doc.AddTextItem("Hello", 0, 0);
    Doc.AddTextItem(" bold", 1, -1);
    Doc.AddItem("", new TDVBreakItemInfo(nullptr));
    Doc.AddTextItem("World", 0, 1);
    EXPECT_EQ(Save(Doc), Lines({"-8 1 2", "0 1 0 0 0 0", "Hello", "1 1 -1 1 0 0", " bold",
                                "-1 0 0 0 0 0 536870911 0 1", "0 1 1 0 0 0", "World"}));
}

TEST_F(DVFTest, EmptyDocumentWritesNothingAndZeroBytesReadAsNothing)
{
    EXPECT_EQ(Save(Doc), "");
    TDVFInsertResult Result;
    EXPECT_TRUE(Insert(Doc, "", Result));
    EXPECT_FALSE(Result.NotCompleted);
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(DVFTest, TwoByteTextEndsWithTheParagraphSeparator)
{
    const int32_t UnicodeStyle = Sheet.TextStyleCount() - 1;
    Doc.AddItem(TwoByte(u"Aé"), [&] {
        auto* Item = new TDVTextItemInfo(nullptr);
        Item->StyleNo = UnicodeStyle;
        Item->ItemOptions = dvioUnicode;
        return Item;
    }());
    const std::string Expected = std::to_string(UnicodeStyle) + " 1 0 8 0 0\r\n" + "A\0\xE9\0\x29\x20"s;
    EXPECT_EQ(Save(Doc), "-8 1 2\r\n" + Expected);
}

TEST_F(DVFTest, LineEndsInsideTextBecomeBlanksSoEveryLineReadsBackAsOneItem)
{
    Doc.AddTextItem("a\rb\nc", 0, 0);
    Doc.AddItem(TwoByte(u"x\u2029y"), [&] {
        auto* Item = new TDVTextItemInfo(nullptr);
        Item->StyleNo = Sheet.TextStyleCount() - 1;
        Item->ItemOptions = dvioUnicode;
        return Item;
    }());
    TDVFTestData Copy(&Sheet);
    TDVFInsertResult Result;
    ASSERT_TRUE(Insert(Copy, Save(Doc), Result));
    ASSERT_EQ(Copy.ItemCount(), 2);
    EXPECT_EQ(Copy.GetItemText(0), "a b c");
    EXPECT_EQ(Copy.GetItemText(1), TwoByte(u"x y"));
}

TEST_F(DVFTest, BitmapRecordInHexAndBinaryRoundTrips)
{
    auto Bitmap = std::make_unique<TBitmap>(3, 2);
    Bitmap->Canvas().Brush().SetColor(clRed);
    Bitmap->Canvas().FillRect(TRect(0, 0, 3, 2));
    Doc.AddItem("", new TDVGraphicItemInfo(nullptr, std::move(Bitmap), dvvaBaseline));
    for (const bool Binary : {false, true}) {
        Doc.DVFOptions =
            Binary ? TDVFOptions{dvfoSavePicturesBody, dvfoSaveBinary} : TDVFOptions{dvfoSavePicturesBody};
        const std::string Bytes = Save(Doc);
        const std::string Header =
            Binary ? "-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n" : "-3 3 0 0 0 0 0\r\n\r\nTBitmap\r\n";
        EXPECT_EQ(Bytes.substr(8, Header.size()), Header);
        if (Binary)
            EXPECT_EQ(Bytes.substr(8 + Header.size() + 4, 2), "BM");
        else
            EXPECT_EQ(Bytes.substr(8 + Header.size(), 4), "424D"); // upper-case hex of "BM"
        TDVFTestData Copy(&Sheet);
        Copy.DVFOptions = Doc.DVFOptions;
        ASSERT_TRUE(Load(Copy, Bytes)) << Binary;
        ASSERT_EQ(Copy.ItemCount(), 1);
        auto* Picture = dynamic_cast<TDVGraphicItemInfo*>(Copy.GetItem(0));
        ASSERT_TRUE(Picture && Picture->Graphic);
        EXPECT_EQ(Picture->Graphic->Width(), 3);
        EXPECT_EQ(Picture->Graphic->Height(), 2);
        EXPECT_EQ(Save(Copy), Bytes);
    }
}

TEST_F(DVFTest, DocumentRoundTripsWithCheckpointsTagsAndPendingCheckpoint)
{
    Doc.Options = {dvoTagsArePChars};
    Doc.AddPendingCheckpoint("start here", true, TDVTag::String("a tag"));
    Doc.AddTextItemWithTag("one", 0, 0, TDVTag::String("x y"));
    Doc.AddTextItemWithTag("two", 0, 0, TDVTag::String("x y"));
    Doc.AddTextItem("three", 1, -1);
    Doc.AddItem("", new TDVBreakItemInfo(nullptr, 3, 1, clBlue));
    Doc.AddTextItem("", 0, 1);
    Doc.AddPendingCheckpoint("end", false, TDVTag());
    const std::string Bytes = Save(Doc);
    EXPECT_NE(Bytes.find("0 2 0 0 0 x%20y\r\none\r\ntwo\r\n"), std::string::npos) << "grouped record";

    TDVFTestData Copy(&Sheet, {dvoTagsArePChars});
    ASSERT_TRUE(Load(Copy, Bytes));
    EXPECT_EQ(Describe(Copy), Describe(Doc));
    ASSERT_TRUE(Copy.GetItem(0)->Checkpoint);
    EXPECT_EQ(Copy.GetItem(0)->Checkpoint->CPName, "start here");
    EXPECT_TRUE(Copy.GetItem(0)->Checkpoint->CPRaiseEvent);
    EXPECT_EQ(*Copy.GetItem(0)->Checkpoint->ItemTag.Text, "a tag");
    EXPECT_EQ(*Copy.GetItem(1)->ItemTag.Text, "x y");
    ASSERT_TRUE(Copy.PendingCheckpoint);
    EXPECT_EQ(Copy.PendingCheckpoint->CPName, "end");
    EXPECT_EQ(Copy.CheckpointCount, 2);
    auto* Break = dynamic_cast<TDVBreakItemInfo*>(Copy.GetItem(3));
    ASSERT_TRUE(Break);
    EXPECT_EQ(Break->BreakColor, clBlue);
    EXPECT_EQ(Break->LineWidth, 3);
    EXPECT_EQ(Save(Copy), Bytes);
}

TEST_F(DVFTest, StyleNamesAreWrittenQuotedAndReadBack)
{
    Doc.DVFOptions = {dvfoUseStyleNames};
    Doc.AddTextItem("x", 1, 1);
    const std::string Bytes = Save(Doc);
    EXPECT_EQ(Bytes.substr(8),
              Lines({"\"" + Sheet.TextStyleName(1) + "\" 1 \"" + Sheet.ParaStyleName(1) + "\" 0 0 0", "x"}));
    TDVFTestData Copy(&Sheet);
    ASSERT_TRUE(Load(Copy, Bytes));
    EXPECT_EQ(Describe(Copy), Describe(Doc));

    TDVFTestData Unknown(&Sheet);
    TDVFInsertResult Result;
    ASSERT_TRUE(Insert(Unknown, Lines({"\"no such style\" 1 0 0 0", "y"}), Result));
    EXPECT_EQ(Unknown.GetItemStyle(0), 0);
    EXPECT_TRUE(Unknown.Warnings.Contains(dvflwUnknownStyle));
}

// Reading cases: data, whether it reads, the items it gives.
struct TReadCase {
    const char* Name;
    std::string Data;
    bool Reads;
    std::vector<std::string> Items;
};

TEST_F(DVFTest, ReadsTheFormsOfTheFormat)
{
    const std::vector<TReadCase> Cases = {
        {"two lines, two paragraphs", Lines({"0 2 0 0 0", "a", "b"}), true, {"0/0/0/a", "0/0/0/b"}},
        {"no version: no options field", Lines({"0 1 1 0 0", "a"}), true, {"0/1/0/a"}},
        {"continuation at the start starts a paragraph",
         Lines({"-8 1 2", "0 1 -1 1 0 0", "a"}),
         true,
         {"0/0/0/a"}},
        {"lone CR, lone LF and NUL end lines",
         "0 3 0 0 0\ra\nb"s + '\0' + "c",
         true,
         {"0/0/0/a", "0/0/0/b", "0/0/0/c"}},
        {"LineCount 0 gives an empty item", Lines({"0 0 0 0 0"}), true, {"0/0/0/"}},
        {"break without its numbers", Lines({"-1 0 0 0 0"}), true, {"-1/0/0/"}},
        {"conflicting line flags: a page break wins",
         Lines({"-8 1 2", "0 1 0 6 0 0", "a"}),
         true,
         {"0/0/2/a"}},
        {"unknown kind is skipped", Lines({"-99 1 0 0 0", "whatever", "0 1 0 0 0", "a"}), true, {"0/0/0/a"}},
        {"style beyond the sheet fails", Lines({"7 1 0 0 0", "a"}), false, {}},
        {"paragraph beyond the sheet fails", Lines({"0 1 70 0 0", "a"}), false, {}},
        {"letters in a number fail", Lines({"0 1x 0 0 0", "a"}), false, {}},
        {"body format 3 fails", Lines({"-8 1 2", "0 1 0 0 3 0", "a"}), false, {}},
        {"missing data line fails", Lines({"0 2 0 0 0", "a"}), false, {}},
        {"odd hex fails", Lines({"-3 3 0 0 0 0", "", "TBitmap", "424"}), false, {}},
        {"unknown picture class fails", Lines({"-3 3 0 0 0 0", "", "TNoSuchPicture", "00"}), false, {}},
    };
    for (const TReadCase& Case : Cases) {
        TDVFTestData Data(&Sheet);
        TDVFInsertResult Result;
        const bool Reads = Insert(Data, Case.Data, Result);
        EXPECT_EQ(Reads, Case.Reads) << Case.Name;
        EXPECT_EQ(Result.NotCompleted, !Case.Reads) << Case.Name;
        if (Case.Reads)
            EXPECT_EQ(Describe(Data), Case.Items) << Case.Name;
    }
}

TEST_F(DVFTest, UnknownStyleReadsAsZeroWhenAskedAndUnknownPicturesAreDroppedWhenIgnored)
{
    Doc.DVFOptions = {dvfoConvUnknownStylesToZero, dvfoIgnoreUnknownPicFmt};
    TDVFInsertResult Result;
    ASSERT_TRUE(
        Insert(Doc, Lines({"7 1 0 0 0", "a", "-3 3 0 0 0 0", "", "TNoSuchPicture", "00", "0 1 0 0 0", "b"}),
               Result));
    EXPECT_FALSE(Result.NotCompleted);
    EXPECT_EQ(Describe(Doc), (std::vector<std::string>{"0/0/0/a", "0/0/0/b"}));
    EXPECT_TRUE(Doc.Warnings.Contains(dvflwUnknownStyle));
    EXPECT_TRUE(Doc.Warnings.Contains(dvflwUnknownPicture));
}

TEST_F(DVFTest, TwoByteTextConvertsToTheStyleItGoesTo)
{
    TDVFInsertResult Result;
    ASSERT_TRUE(Insert(Doc, "-8 1 2\r\n0 1 0 8 0 0\r\n" + TwoByte(u"Žár") + "\x29\x20"s, Result));
    EXPECT_EQ(Doc.GetItemText(0), std::string("Žár"_cp1250));
    EXPECT_EQ(Doc.GetItemOptions(0) & dvioUnicode, 0);
    EXPECT_TRUE(Doc.Warnings.Contains(dvflwConvertedToAnsi));

    const int32_t UnicodeStyle = Sheet.TextStyleCount() - 1;
    TDVFTestData Wide(&Sheet);
    ASSERT_TRUE(Insert(Wide, Lines({std::to_string(UnicodeStyle) + " 1 0 0 0", "Žár"_cp1250}), Result));
    EXPECT_EQ(Wide.GetItemText(0), TwoByte(u"Žár"));
    EXPECT_TRUE(Wide.Warnings.Contains(dvflwConvertedToUnicode));
}

TEST_F(DVFTest, InsertsInsideADocumentAndReportsWhereAndHowMany)
{
    Doc.AddTextItem("first", 0, 0);
    Doc.AddTextItem("last", 0, 0);
    TDVFInsertResult Result;
    Result.Index = 1;
    ASSERT_TRUE(Insert(Doc, Lines({"0 3 0 0 0", "a", "b", "c"}), Result));
    EXPECT_EQ(Result.Index, 1);
    EXPECT_EQ(Result.Count, 2);
    EXPECT_EQ(Doc.GetItemText(3), "c");
    EXPECT_EQ(Doc.GetItemText(4), "last");

    Result.Index = 1000;
    ASSERT_TRUE(Insert(Doc, Lines({"0 1 -1 0 0", "z"}), Result));
    EXPECT_EQ(Result.Index, 5);
    EXPECT_TRUE(Doc.GetItem(5)->ContinuesPara());
}

TEST_F(DVFTest, RefusedInsertionStopsWithTrueAndNotCompleted)
{
    Doc.RefuseFromCall = 0;
    TDVFInsertResult Result;
    EXPECT_TRUE(Insert(Doc, Lines({"0 2 0 0 0", "a", "b"}), Result));
    EXPECT_TRUE(Result.NotCompleted);
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(DVFTest, FailedReadKeepsTheItemsReadBeforeButFailedLoadChangesNothing)
{
    const std::string Broken = Lines({"0 1 0 0 0", "kept", "0 1 0 x 0", "x"});
    TDVFInsertResult Result;
    EXPECT_FALSE(Insert(Doc, Broken, Result));
    EXPECT_TRUE(Result.NotCompleted);
    EXPECT_EQ(Describe(Doc), (std::vector<std::string>{"0/0/0/kept"}));

    TDVFTestData Loaded(&Sheet);
    Loaded.AddTextItem("original", 1, 1);
    EXPECT_FALSE(Load(Loaded, Broken));
    EXPECT_EQ(Describe(Loaded), (std::vector<std::string>{"1/1/0/original"}));
}

TEST_F(DVFTest, ProtectedTextIsSkippedOnlyWhenTheEditorInserts)
{
    Sheet.TextStyles()->Items(1)->SetProtection({dvprDVFInsertProtect});
    const std::string Bytes = Lines({"1 1 0 0 0", "locked", "0 1 0 0 0", "free"});
    TDVFInsertResult Result;
    ASSERT_TRUE(Insert(Doc, Bytes, Result, true));
    EXPECT_FALSE(Result.NotCompleted);
    EXPECT_EQ(Describe(Doc), (std::vector<std::string>{"0/0/0/free"}));
    TDVFTestData Loaded(&Sheet);
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_EQ(Loaded.ItemCount(), 2);
}

// Hostile data: every case reads to false (or skips) without crashing, hanging or allocating from
// a declared count.
TEST_F(DVFTest, HostileDataFailsCleanly)
{
    const std::vector<std::pair<const char*, std::string>> Cases = {
        {"huge line count", Lines({"0 2000000000 0 0 0", "a"})},
        {"huge binary count", "-8 1 2\r\n-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n" + LE32(0xFFFFFFF0u) + "BM"},
        {"binary body after a lone LF", "-8 1 2\r\n-3 3 0 0 2 0 0\r\n\r\nTBitmap\n" + LE32(2) + "BM"},
        {"truncated binary count", "-8 1 2\r\n-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n\x02\x00"s},
        {"odd two-byte run", "-8 1 2\r\n0 1 0 8 0 0\r\nA\0B"s},
        {"two-byte text after a lone LF", "-8 1 2\r\n0 1 0 8 0 0\nA\0\x29\x20"s},
        {"negative line count", Lines({"0 -1 0 0 0"})},
        {"paragraph below -1", Lines({"0 1 -2 0 0", "a"})},
        {"value beyond 32 bits", Lines({"0 99999999999 0 0 0", "a"})},
        {"unterminated quoted name", Lines({"\"abc 1 0 0 0", "a"})},
        {"empty header", Lines({"", "a"})},
        {"bad picture bytes", Lines({"-3 3 0 0 0 0 0", "", "TBitmap", "00112233"})},
        {"picture record too short", Lines({"-3 1 0 0 0 0 0", ""})},
        {"break style beyond a byte", Lines({"-1 0 0 0 0 0 1 300 1"})},
    };
    for (const auto& [Name, Bytes] : Cases) {
        TDVFTestData Data(&Sheet);
        TDVFInsertResult Result;
        const bool Reads = Insert(Data, Bytes, Result);
        if (std::string(Name) == "bad picture bytes") {
            // A picture that cannot load becomes the sheet's invalid picture.
            EXPECT_TRUE(Reads) << Name;
            EXPECT_TRUE(Data.Warnings.Contains(dvflwInvalidPicture)) << Name;
            continue;
        }
        EXPECT_FALSE(Reads) << Name;
        EXPECT_TRUE(Result.NotCompleted) << Name;
    }
}
