/*
 * Tests the DVF reader and writer: byte-exact records for each item kind, save and load round
 * trips in hex and binary, hand-written and malformed streams, style collection records, selection
 * saves and the counted block form. TDVFTestData plays the control's part, supplying options,
 * warnings, an image list, pictures by name and a selection, and it can refuse insertions from a
 * chosen call on. Insert adds items at Result.Index and reports a partial read through
 * NotCompleted, while Load leaves the document unchanged unless the whole read succeeds. Describe
 * flattens items into StyleNo/ParaNo/ItemOptions/text strings so documents compare in one
 * expectation.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DVTestData.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/UndecodedPicture.h"
#include "platform/ui/Button.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/support/HexCodec.h"

using namespace std::string_literals;

namespace {

// A document with the DVF options and load warnings a control would keep.
class TDVFTestData : public TTestDVData {
public:
    using TTestDVData::TTestDVData;
    // By default only picture bodies are saved; each test replaces the set as it needs.
    TDVFOptions DVFOptions = {dvfoSavePicturesBody};
    // Collects the reader's warnings through SetLoadWarnings; tests check it with Contains.
    TDVFLoadWarnings Warnings;
    // Refuses InsertItemAt from this call on (-1: never).
    int32_t RefuseFromCall = -1;
    // Counts calls only while RefuseFromCall is set, because the && skips the increment otherwise.
    int32_t InsertCalls = 0;

    // The selection an export of "selection only" covers (none: the whole document).
    std::optional<std::array<int32_t, 4>> Selection;
    // The only list DVFImageListNeeded can return, and only when its Tag equals the tag named in
    // the record.
    TCustomImageList* ImageList = nullptr;
    // Modes the reader asks for when it meets text and paragraph style records; tests switch
    // TextMode to map or ignore.
    TDVFReaderStyleMode TextMode = dvf_sInsertMerge;
    TDVFReaderStyleMode ParaMode = dvf_sInsertMerge;

    void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                           int32_t& EndOffs) override
    {
        // Whole-document saves, and selection saves with no selection set, fall back to the base
        // data's range.
        if (!SelectionOnly || !Selection) {
            TTestDVData::GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
            return;
        }
        // The array holds start item, start offset, end item and end offset, in that order.
        StartNo = (*Selection)[0];
        StartOffs = (*Selection)[1];
        EndNo = (*Selection)[2];
        EndOffs = (*Selection)[3];
    }
    TCustomImageList* DVFImageListNeeded(int32_t ImageListTag) override
    {
        return ImageList && ImageList->Tag() == ImageListTag ? ImageList : nullptr;
    }
    // Supplies a body only for the name "logo", a 4×3 bitmap; any other name gets null and that
    // picture is left out of the document.
    std::unique_ptr<TGraphic> DVFPictureNeeded(const std::string& Name, const TDVTag& Tag) override
    {
        if (Name != "logo")
            return nullptr;
        auto Picture = std::make_unique<TBitmap>();
        Picture->SetSize(4, 3);
        return Picture;
    }
    TDVFReaderStyleMode GetDVFTextStylesReadMode() override { return TextMode; }
    TDVFReaderStyleMode GetDVFParaStylesReadMode() override { return ParaMode; }
    TDVFOptions GetDVFOptions() override { return DVFOptions; }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVFLoadWarnings GetLoadWarnings() override { return Warnings; }
    void SetLoadWarnings(TDVFLoadWarnings Value) override { Warnings = Value; }
    bool InsertItemAt(int32_t& Index, std::string& Text, int32_t& ListNo, bool& WidthChanged,
                      bool EditorInsert, TCustomDVItemInfo*& Item) override
    {
        // With RefuseFromCall 0 the first call is refused; with N, N calls go through and the ones
        // after are refused.
        if (RefuseFromCall >= 0 && InsertCalls++ >= RefuseFromCall)
            return false;
        return TTestDVData::InsertItemAt(Index, Text, ListNo, WidthChanged, EditorInsert, Item);
    }
};

// Ends every part with CR LF, the line end the writer uses, including after the last part.
std::string Lines(std::initializer_list<std::string> Parts)
{
    std::string Result;
    for (const std::string& Part : Parts)
        Result += Part + "\r\n";
    return Result;
}

// UTF-16 little-endian bytes, low byte first: u"A" gives 'A' followed by 0.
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
    // Adds a Unicode text style at the end of the sheet; tests reach it as TextStyleCount() - 1.
    DVFTest()
    {
        Unicode = Sheet.TextStyles()->Add();
        Unicode->SetUnicode(true);
    }

    // A failed save is reported, but whatever bytes were written are still returned.
    std::string Save(TDVFTestData& Data)
    {
        TMemoryStream Stream;
        EXPECT_TRUE(SaveDVFToStream(Data, Stream));
        return Stream.Bytes();
    }

    // Inserts at Result.Index; Result also carries NotCompleted, Count, warnings-related state and
    // an optional picture budget back to the test.
    bool Insert(TDVFTestData& Data, const std::string& Bytes, TDVFInsertResult& Result,
                bool EditorInsert = false)
    {
        TMemoryStream Stream(Bytes);
        return InsertDVFFromStream(Data, Stream, Result, EditorInsert);
    }

    // The colour read from the file is discarded here.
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
                             std::to_string(Item->ItemOptions) + "/" + std::string(Data.GetItemText(ItemNo)));
        }
        return Result;
    }

    TDVStyle Sheet{nullptr};
    TFontInfo* Unicode = nullptr;
    TDVFTestData Doc{&Sheet};
};

TEST_F(DVFTest, WritesTheRecordsOfTextAndBreakByteForByte)
{
    // The file starts with "-8 1 2"; each text item is written as a header followed by its one
    // line. " bold" has paragraph -1 because it continues the line before it, and the break is a
    // header-only -1 record.
    Doc.AddTextItem("Hello", 0, 0);
    Doc.AddTextItem(" bold", 1, -1);
    Doc.AddItem("", new TDVBreakItemInfo(nullptr));
    Doc.AddTextItem("World", 0, 1);
    EXPECT_EQ(Save(Doc), Lines({"-8 1 2", "0 1 0 0 0 0", "Hello", "1 1 -1 1 0 0", " bold",
                                "-1 0 0 0 0 0 536870911 0 1", "0 1 1 0 0 0", "World"}));
}

TEST_F(DVFTest, EmptyDocumentWritesNothingAndZeroBytesReadAsNothing)
{
    // An empty document writes not even the version line, and an empty stream inserts successfully
    // with nothing added.
    EXPECT_EQ(Save(Doc), "");
    TDVFInsertResult Result;
    EXPECT_TRUE(Insert(Doc, "", Result));
    EXPECT_FALSE(Result.NotCompleted);
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(DVFTest, PendingCheckpointOfAnEmptyDocumentIsKept)
{
    // A checkpoint with no item after it is saved as a -2 record. Reading puts it back as pending,
    // not on an item, for both editor and plain inserts.
    Doc.AddPendingCheckpoint("start", true, {});
    const std::string Bytes = Save(Doc);
    EXPECT_EQ(Bytes, Lines({"-8 1 2", "-2 1 0 0 0 0 1", "start"}));
    for (const bool EditorInsert : {false, true}) {
        TDVFTestData Copy(&Sheet);
        TDVFInsertResult Result;
        ASSERT_TRUE(Insert(Copy, Bytes, Result, EditorInsert));
        EXPECT_EQ(Copy.ItemCount(), 0);
        ASSERT_TRUE(Copy.PendingCheckpoint) << EditorInsert;
        EXPECT_EQ(Copy.PendingCheckpoint->CPName, "start");
        EXPECT_EQ(Save(Copy), Bytes);
    }
}

TEST_F(DVFTest, TwoByteTextEndsWithTheParagraphSeparator)
{
    // The Unicode style added by the constructor is the last one in the sheet.
    const int32_t UnicodeStyle = Sheet.TextStyleCount() - 1;
    Doc.AddItem(TwoByte(u"Aé"), [&] {
        auto* Item = new TDVTextItemInfo(nullptr);
        Item->StyleNo = UnicodeStyle;
        Item->ItemOptions = dvioUnicode;
        return Item;
    }());
    // Two-byte text follows the header raw, with 8 in its fourth field: 'A',0 and 0xE9,0 for "Aé".
    // Then come 0x29 0x20, the bytes of U+2029 low first, where single-byte text would end with CR
    // LF.
    const std::string Expected = std::to_string(UnicodeStyle) + " 1 0 8 0 0\r\n" + "A\0\xE9\0\x29\x20"s;
    EXPECT_EQ(Save(Doc), "-8 1 2\r\n" + Expected);
}

TEST_F(DVFTest, LineEndsInsideTextBecomeBlanksSoEveryLineReadsBackAsOneItem)
{
    // CR and LF inside single-byte text, and U+2029 inside two-byte text, are saved as blanks, so
    // each item reads back as one item.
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
        // The first 8 bytes are "-8 1 2" with its CR LF. The picture header follows, with 2 in its
        // fifth field in binary and 0 in hex.
        EXPECT_EQ(Bytes.substr(8, Header.size()), Header);
        // In binary a 4-byte count comes before the bitmap's "BM"; in hex the body starts right
        // after the class line.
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
        // Saving the loaded copy gives the same bytes, so the picture read back is written out
        // unchanged.
        EXPECT_EQ(Save(Copy), Bytes);
    }
}

// A picture's extra lines: shifts, then its size, its least height on a page, its transparency.
TEST_F(DVFTest, PictureExtraLinesComeInTheirOrder)
{
    auto* Picture = new TDVGraphicItemInfo(nullptr, std::make_unique<TBitmap>(3, 2), dvvaBaseline);
    // The properties are set in an order unlike the one in the expected output, so the test checks
    // the writer's own order.
    for (const auto& [Property, Value] :
         {std::pair{dvepTransparent, 1}, std::pair{dvepTransparentMode, 1},
          std::pair{dvepTransparentColor, 255}, std::pair{dvepMinHeightOnPage, 7},
          std::pair{dvepImageHeight, 20}, std::pair{dvepImageWidth, 30}, std::pair{dvepVShift, -2}})
        ASSERT_TRUE(Picture->SetExtraIntProperty(Property, Value)) << int(Property);
    Doc.AddItem("", Picture);
    // With no options the body is not saved; the 8 in the header counts the empty line and the
    // seven property lines.
    Doc.DVFOptions = {};
    const std::string Bytes = Save(Doc);
    EXPECT_EQ(Bytes.substr(8), Lines({"-3 8 0 0 1 0 0", "", "vshift=-2", "width=30", "height=20",
                                      "minheightonpage=7", "transparent=1", "tmode=1", "tcolor=255"}));
}

TEST_F(DVFTest, DocumentRoundTripsWithCheckpointsTagsAndPendingCheckpoint)
{
    // Tags are text under dvoTagsArePChars. "one" and "two" share style, paragraph and tag, so
    // they are written as one two-line record, with the blank in the tag written as %20.
    Doc.Options = {dvoTagsArePChars};
    Doc.AddPendingCheckpoint("start here", true, TDVTag::String("a tag"));
    Doc.AddTextItemWithTag("one", 0, 0, TDVTag::String("x y"));
    Doc.AddTextItemWithTag("two", 0, 0, TDVTag::String("x y"));
    Doc.AddTextItem("three", 1, -1);
    Doc.AddItem("", new TDVBreakItemInfo(nullptr, 3, 1, clBlue));
    Doc.AddTextItem("", 0, 1);
    // A pending checkpoint added before an item goes onto that item, as "start here" does on item
    // 0; this one has no item after it and stays pending.
    Doc.AddPendingCheckpoint("end", false, TDVTag());
    const std::string Bytes = Save(Doc);
    EXPECT_NE(Bytes.find("0 2 0 0 0 x%20y\r\none\r\ntwo\r\n"), std::string::npos) << "grouped record";

    TDVFTestData Copy(&Sheet, {dvoTagsArePChars});
    ASSERT_TRUE(Load(Copy, Bytes));
    EXPECT_EQ(Describe(Copy), Describe(Doc));
    ASSERT_TRUE(Copy.GetItem(0)->Checkpoint());
    EXPECT_EQ(Copy.GetItem(0)->Checkpoint()->CPName, "start here");
    EXPECT_TRUE(Copy.GetItem(0)->Checkpoint()->CPRaiseEvent);
    EXPECT_EQ(*Copy.GetItem(0)->Checkpoint()->ItemTag.Text, "a tag");
    EXPECT_EQ(*Copy.GetItem(1)->ItemTag().Text, "x y");
    ASSERT_TRUE(Copy.PendingCheckpoint);
    EXPECT_EQ(Copy.PendingCheckpoint->CPName, "end");
    // Counts both checkpoints: the one on item 0 and the pending one.
    EXPECT_EQ(Copy.CheckpointCount, 2);
    auto* Break = dynamic_cast<TDVBreakItemInfo*>(Copy.GetItem(3));
    ASSERT_TRUE(Break);
    EXPECT_EQ(Break->BreakColor, clBlue);
    EXPECT_EQ(Break->LineWidth, 3);
    // The break keeps its colour and width, and the whole copy saves back to the same bytes.
    EXPECT_EQ(Save(Copy), Bytes);
}

TEST_F(DVFTest, StyleNamesAreWrittenQuotedAndReadBack)
{
    // With dvfoUseStyleNames the header holds quoted style names in place of the text and
    // paragraph style numbers.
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
    // An unknown name still reads: the item gets style 0 and the reader raises a warning.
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
    // Without the "-8 1 2" line a header has five fields; after it there is a sixth, the options
    // field. Each case is inserted into an empty document.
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
        {"only the first line of a record continues the line before it",
         Lines({"-8 1 2", "0 1 1 0 0 0", "a", "0 3 -1 1 0 0", "b", "c", "d"}),
         true,
         {"0/1/0/a", "0/1/1/b", "0/1/0/c", "0/1/0/d"}},
        {"break without its numbers", Lines({"-1 0 0 0 0"}), true, {"-1/0/0/"}},
        {"a break never continues a line",
         Lines({"-8 1 2", "0 1 1 0 0 0", "a", "-1 0 -1 1 0 0"}),
         true,
         {"0/1/0/a", "-1/0/0/"}},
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
        // NotCompleted must be set exactly when the read fails.
        EXPECT_EQ(Result.NotCompleted, !Case.Reads) << Case.Name;
        if (Case.Reads)
            EXPECT_EQ(Describe(Data), Case.Items) << Case.Name;
    }
}

TEST_F(DVFTest, UnknownStyleReadsAsZeroWhenAskedAndUnknownPicturesAreDroppedWhenIgnored)
{
    // Both options turn failures from the cases above into warnings: style 7, beyond the sheet,
    // reads as 0, and the unknown picture record is dropped whole, so reading goes on to "b".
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
    // Two-byte text read into style 0, which is not Unicode, is stored as the code page 1250
    // bytes, loses dvioUnicode and raises a warning.
    ASSERT_TRUE(Insert(Doc, "-8 1 2\r\n0 1 0 8 0 0\r\n" + TwoByte(u"Žár") + "\x29\x20"s, Result));
    EXPECT_EQ(Doc.GetItemText(0), std::string("Žár"_cp1250));
    EXPECT_EQ(Doc.GetItemOptions(0) & dvioUnicode, 0);
    EXPECT_TRUE(Doc.Warnings.Contains(dvflwConvertedToAnsi));

    const int32_t UnicodeStyle = Sheet.TextStyleCount() - 1;
    TDVFTestData Wide(&Sheet);
    // The other way round: single-byte text read into the Unicode style becomes two-byte text.
    ASSERT_TRUE(Insert(Wide, Lines({std::to_string(UnicodeStyle) + " 1 0 0 0", "Žár"_cp1250}), Result));
    EXPECT_EQ(Wide.GetItemText(0), TwoByte(u"Žár"));
    EXPECT_TRUE(Wide.Warnings.Contains(dvflwConvertedToUnicode));
}

TEST_F(DVFTest, InsertsInsideADocumentAndReportsWhereAndHowMany)
{
    Doc.AddTextItem("first", 0, 0);
    Doc.AddTextItem("last", 0, 0);
    TDVFInsertResult Result;
    // Inserting starts at item 1. Afterwards Index still names the first inserted item, "a", "b"
    // and "c" fill items 1 to 3, and "last" moves to 4.
    Result.Index = 1;
    ASSERT_TRUE(Insert(Doc, Lines({"0 3 0 0 0", "a", "b", "c"}), Result));
    EXPECT_EQ(Result.Index, 1);
    EXPECT_EQ(Result.Count, 2);
    EXPECT_EQ(Doc.GetItemText(3), "c");
    EXPECT_EQ(Doc.GetItemText(4), "last");

    // An index past the end appends the item at 5, after the five present, and its -1 paragraph
    // makes it continue the item before it.
    Result.Index = 1000;
    ASSERT_TRUE(Insert(Doc, Lines({"0 1 -1 0 0", "z"}), Result));
    EXPECT_EQ(Result.Index, 5);
    EXPECT_TRUE(Doc.GetItem(5)->ContinuesPara());
}

TEST_F(DVFTest, RefusedInsertionStopsWithTrueAndNotCompleted)
{
    // Refusing from the first call makes the read return true but report NotCompleted, with
    // nothing added.
    Doc.RefuseFromCall = 0;
    TDVFInsertResult Result;
    EXPECT_TRUE(Insert(Doc, Lines({"0 2 0 0 0", "a", "b"}), Result));
    EXPECT_TRUE(Result.NotCompleted);
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(DVFTest, FailedReadKeepsTheItemsReadBeforeButFailedLoadChangesNothing)
{
    // The second header's fourth field is "x", not a number, so reading fails after "kept" is
    // already in.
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
    // dvprDVFInsertProtect on style 1 drops its text only when the editor inserts; a plain load
    // keeps both items.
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
        // Singled out by name because it reads, with a warning, where every other case must fail
        // and set NotCompleted.
        if (std::string(Name) == "bad picture bytes") {
            // A picture that cannot load keeps its bytes, shown as a frame.
            EXPECT_TRUE(Reads) << Name;
            EXPECT_TRUE(Data.Warnings.Contains(dvflwInvalidPicture)) << Name;
            continue;
        }
        EXPECT_FALSE(Reads) << Name;
        EXPECT_TRUE(Result.NotCompleted) << Name;
    }
}

// A picture that cannot load, or that is beyond the document's picture budget, keeps its bytes and
// is saved back as it was read (a picture that could not load became the invalid picture, its bytes
// lost).
TEST_F(DVFTest, APictureNotDecodedKeepsItsBytesAndIsSavedBackUnchanged)
{
    // An 8×6 blue picture, encoded as JPEG and then hex-encoded, is valid picture data.
    QImage Pixels(8, 6, QImage::Format_RGB32);
    Pixels.fill(Qt::blue);
    const std::string Jpeg = HexEncodeString(JpegCodec::Encode(Pixels, 90));
    struct TCase {
        const char* Name;
        std::string ClassName;
        std::string Hex;
        int64_t Budget;
    };
    for (const auto& [Name, ClassName, Hex, Budget] :
         {TCase{"damaged bitmap", "TBitmap", "00112233", MaxDocumentPictureBytes},
          TCase{"JPEG beyond the budget", "TJPEGImage", Jpeg, DecodedPictureBytes(8, 6) - 1}}) {
        // The budget reaches the reader through Result.PictureBudget. In the JPEG case it is one
        // byte below DecodedPictureBytes(8, 6), so valid data is still left undecoded.
        TPictureBudget PictureBudget(Budget);
        TDVFTestData Data(&Sheet);
        TDVFInsertResult Result;
        Result.PictureBudget = &PictureBudget;
        ASSERT_TRUE(Insert(Data, Lines({"-3 3 0 0 0 0 0", "", ClassName, Hex}), Result)) << Name;
        const auto* Picture = dynamic_cast<const TDVGraphicItemInfo*>(Data.GetItem(0));
        ASSERT_NE(Picture, nullptr) << Name;
        // In both cases the item holds a TUndecodedPicture, and the save writes the class name
        // followed by the same hex that was read.
        EXPECT_NE(dynamic_cast<const TUndecodedPicture*>(Picture->Graphic.get()), nullptr) << Name;
        EXPECT_NE(Save(Data).find(ClassName + "\r\n" + Hex), std::string::npos) << Name;
    }
}

TEST_F(DVFTest, ListMarkerWritesItsListAndLevelAndReadsBack)
{
    // List 0 gets two levels so that level 1 exists.
    TDVListInfo* List = Sheet.ListStyles()->Add();
    List->Levels()->Add();
    List->Levels()->Add();
    Doc.AddItem("", new TDVMarkerItemInfo(nullptr, 0, 1, 1, false));
    Doc.AddTextItem("item", 0, -1);
    const std::string Bytes = Save(Doc);
    // The marker is a -11 record with no data lines, its list numbers at the end of the header,
    // and the text after it continues its paragraph.
    EXPECT_EQ(Bytes, Lines({"-8 1 2", "-11 0 0 0 0 0 0 1 1 0", "0 1 -1 1 0 0", "item"}));

    TDVFTestData Loaded(&Sheet);
    ASSERT_TRUE(Load(Loaded, Bytes));
    ASSERT_EQ(Loaded.ItemCount(), 2);
    const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(Loaded.GetItem(0));
    ASSERT_NE(Marker, nullptr);
    EXPECT_EQ(Marker->Level, 1);
    EXPECT_EQ(Save(Loaded), Bytes);

    // A marker header without its four numbers cannot be read.
    TDVFTestData Broken(&Sheet);
    TDVFInsertResult Result;
    // Only two of the four numbers follow the six header fields.
    EXPECT_FALSE(Insert(Broken, Lines({"-11 0 0 0 0 0 0 1"}), Result));
}

// Loading gives the items as the file has them: a marker that ends its paragraph gets no empty text
// item after it, so the file reads back equal.
TEST_F(DVFTest, MarkerEndingItsParagraphLoadsAsItWasWritten)
{
    Sheet.ListStyles()->Add()->Levels()->Add();
    // The text has paragraph 1, not -1, so it starts its own paragraph after the marker.
    const std::string Bytes = Lines({"-8 1 2", "-11 0 0 0 0 0 0 0 1 0", "0 1 1 0 0 0", "next"});
    TDVFTestData Loaded(&Sheet);
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_EQ(Describe(Loaded), (std::vector<std::string>{"-11/0/0/", "0/1/0/next"}));
    EXPECT_EQ(Save(Loaded), Bytes);
}

TEST_F(DVFTest, StyleCollectionsAreWrittenAsTheOptionsAsk)
{
    // In binary the style records come as -9 records for text styles (1), paragraph styles (2) and
    // lists (4), in that order.
    Doc.DVFOptions = {dvfoSaveBinary, dvfoSaveTextStyles, dvfoSaveParaStyles};
    Doc.AddTextItem("x", 0, 0);
    const std::string Bytes = Save(Doc);
    const size_t Text = Bytes.find("-9 2 0 0 2 0 1\r\n\r\n");
    const size_t Para = Bytes.find("-9 2 0 0 2 0 2\r\n\r\n");
    const size_t List = Bytes.find("-9 2 0 0 2 0 4\r\n\r\n");
    ASSERT_NE(Text, std::string::npos);
    ASSERT_NE(Para, std::string::npos);
    ASSERT_NE(List, std::string::npos);
    EXPECT_LT(Text, Para);
    EXPECT_LT(Para, List);
    // An empty collection is its tag and the end of the list.
    EXPECT_EQ(Bytes.substr(List + 18, 6), LE32(2) + "\x0E\x00"s);
    // The first -9 record in the file is the text styles one.
    EXPECT_EQ(Bytes.find("-9 "), Bytes.find("-9 2 0 0 2 0 1"));

    // Without the options none are written; the hex form decodes the same way.
    Doc.DVFOptions = {dvfoSaveTextStyles};
    // In hex no count comes before the body, which starts with the same 0E byte.
    EXPECT_NE(Save(Doc).find("-9 2 0 0 0 0 1\r\n\r\n0E"), std::string::npos);
    Doc.DVFOptions = {};
    EXPECT_EQ(Save(Doc).find("-9 "), std::string::npos);
}

TEST_F(DVFTest, ReadStylesAreMergedIntoTheSheetAndTheItemsFollowThem)
{
    // The writer's sheet has a red bold style 2 that the reader's sheet does not know.
    TDVStyle Source{nullptr};
    TFontInfo* Red = Source.TextStyles()->Add();
    Red->SetColor(clRed);
    Red->SetStyle({fsBold});
    TDVFTestData Written(&Source);
    Written.DVFOptions = {dvfoSaveTextStyles};
    Written.AddTextItem("red", Red->Index(), 0);
    const std::string Bytes = Save(Written);

    TDVStyle Target{nullptr};
    const int32_t Before = Target.TextStyles()->Count();
    TDVFTestData Pasted(&Target);
    TDVFInsertResult Result;
    // In the default merge mode the insert adds the unknown red style to the target sheet, and the
    // item points at the added style.
    ASSERT_TRUE(Insert(Pasted, Bytes, Result, true));
    ASSERT_EQ(Pasted.ItemCount(), 1);
    ASSERT_EQ(Target.TextStyles()->Count(), Before + 1);
    const int32_t StyleNo = Pasted.GetItem(0)->StyleNo;
    EXPECT_EQ(Target.TextStyles()->Items(StyleNo)->Color(), clRed);

    // Mapped to the closest style, the sheet does not grow.
    TDVStyle Closest{nullptr};
    TDVFTestData Mapped(&Closest);
    Mapped.TextMode = dvf_sInsertMap;
    ASSERT_TRUE(Insert(Mapped, Bytes, Result, true));
    EXPECT_EQ(Closest.TextStyles()->Count(), Before);
    EXPECT_LT(Mapped.GetItem(0)->StyleNo, Before);

    // Ignored: the number is taken as it stands, here beyond the sheet.
    TDVStyle Ignoring{nullptr};
    TDVFTestData Ignored(&Ignoring);
    Ignored.TextMode = dvf_sIgnore;
    // Checks the precondition that makes the insert below fail: the sheet is too small for Red's
    // index.
    ASSERT_LE(Ignoring.TextStyles()->Count(), Red->Index());
    EXPECT_FALSE(Insert(Ignored, Bytes, Result, true));
}

TEST_F(DVFTest, WholeLoadReplacesTheSheetOnlyWhenTheReadSucceeds)
{
    TDVStyle Source{nullptr};
    TFontInfo* Red = Source.TextStyles()->Add();
    Red->SetColor(clRed);
    const int32_t RedNo = Red->Index();
    TDVFTestData Written(&Source);
    Written.DVFOptions = {dvfoSaveTextStyles};
    Written.AddTextItem("red", RedNo, 0);
    const std::string Bytes = Save(Written);

    TDVStyle Target{nullptr};
    const int32_t Before = Target.TextStyles()->Count();
    TDVFTestData Loaded(&Target);
    Loaded.AddTextItem("old", 0, 0);
    // The style record is valid but the text header appended after it is broken, so the failed
    // load leaves both the sheet and the items unchanged.
    EXPECT_FALSE(Load(Loaded, Bytes + Lines({"0 1 0 x 0", "broken"})));
    EXPECT_EQ(Target.TextStyles()->Count(), Before);
    EXPECT_EQ(Describe(Loaded), (std::vector<std::string>{"0/0/0/old"}));

    // On success the sheet takes the written collection whole, count and colours, and "red" keeps
    // style number RedNo.
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_EQ(Target.TextStyles()->Count(), Source.TextStyles()->Count());
    EXPECT_EQ(Target.TextStyles()->Items(RedNo)->Color(), clRed);
    EXPECT_EQ(Describe(Loaded), (std::vector<std::string>{std::to_string(RedNo) + "/0/0/red"}));
}

TEST_F(DVFTest, SelectionWritesThePartsOfItsEndItemsAndTheMarkerOfItsParagraph)
{
    TDVListInfo* List = Sheet.ListStyles()->Add();
    List->Levels()->Add();
    // The marker is item 0; "abcdefg" continues its paragraph, and "xyz" starts a new one.
    Doc.AddItem("", new TDVMarkerItemInfo(nullptr, 0, 0, 1, false));
    Doc.AddTextItem("abcdefg", 0, -1);
    Doc.AddTextItem("xyz", 1, 0);
    TMemoryStream Stream;
    TDVFSaveSettings Settings;
    Settings.SelectionOnly = true;

    // "cde" of "abcdefg": the marker first, the part continuing its paragraph.
    Doc.Selection = {1, 3, 1, 6};
    ASSERT_TRUE(SaveDVFToStream(Doc, Stream, Settings));
    EXPECT_EQ(Stream.Bytes(), Lines({"-8 1 2", "-11 0 0 0 0 0 0 0 1 0", "0 1 -1 1 0 0", "cde"}));

    // From "fg" to "xy": the tail of the first item, the head of the last one.
    TMemoryStream Across;
    // From before 'f' in item 1 to before 'z' in item 2, that is "fg" then "xy".
    Doc.Selection = {1, 6, 2, 3};
    ASSERT_TRUE(SaveDVFToStream(Doc, Across, Settings));
    EXPECT_EQ(Across.Bytes(),
              Lines({"-8 1 2", "-11 0 0 0 0 0 0 0 1 0", "0 1 -1 1 0 0", "fg", "1 1 0 0 0 0", "xy"}));

    // The block form of the clipboard: its byte count first.
    TMemoryStream Block;
    // Same settings and selection as Across, so the block's body equals those bytes.
    ASSERT_TRUE(SaveDVFBlockWith(Doc, Block, Settings));
    EXPECT_EQ(Block.Bytes(), LE32(static_cast<uint32_t>(Across.Bytes().size())) + Across.Bytes());
}

TEST_F(DVFTest, EmbeddedBlockRoundTripsAndRefusesACountBeyondTheData)
{
    Doc.AddTextItem("cell", 1, 0);
    Doc.AddTextItem("text", 0, -1);
    TMemoryStream Block;
    // The whole document is written as a counted block. Loading it replaces "old" and must leave
    // the stream at its end.
    ASSERT_TRUE(SaveDVFBlock(Doc, Block));
    Block.SetPosition(0);
    TDVFTestData Cell(&Sheet);
    Cell.AddTextItem("old", 0, 0);
    ASSERT_TRUE(LoadDVFBlock(Cell, Block));
    EXPECT_EQ(Describe(Cell), Describe(Doc));
    EXPECT_EQ(Block.Position(), Block.Size());

    // One byte short, the count is more than what follows. The two bytes below cannot even hold
    // the 4-byte count.
    TMemoryStream Cut(Block.Bytes().substr(0, Block.Bytes().size() - 1));
    EXPECT_FALSE(LoadDVFBlock(Cell, Cut));
    TMemoryStream NoCount("\x01\x00"s);
    EXPECT_FALSE(LoadDVFBlock(Cell, NoCount));
}

TEST_F(DVFTest, BulletsAndHotspotsTakeTheirImageListFromTheApplication)
{
    TCustomImageList Images(nullptr, 16, 16);
    Images.SetTag(7);
    const QImage Image(16, 16, QImage::Format_ARGB32);
    Images.AddImage(Image);
    Images.AddImage(Image);
    ASSERT_EQ(Images.Count(), 2);
    Doc.ImageList = &Images;
    Doc.AddTextItem("see", 0, 0);
    Doc.AddItem("bullet", new TDVBulletItemInfo(nullptr, &Images, 1, dvvaBaseline));
    Doc.GetItem(1)->SetContinuesPara(true);
    Doc.AddItem("hot", new TDVHotspotItemInfo(nullptr, &Images, 0, 1, dvvaBaseline));
    Doc.GetItem(2)->SetContinuesPara(true);
    const std::string Bytes = Save(Doc);
    // Bullet and hotspot records carry the image list's tag 7 and then their image indexes. The
    // reader finds the list again through DVFImageListNeeded by that tag.
    EXPECT_NE(Bytes.find("-6 1 -1 1 0 0 7 1\r\nbullet\r\n"), std::string::npos);
    EXPECT_NE(Bytes.find("-4 1 -1 1 0 0 7 0 1\r\nhot\r\n"), std::string::npos);

    TDVFTestData Loaded(&Sheet);
    Loaded.ImageList = &Images;
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_EQ(Save(Loaded), Bytes);

    // An index beyond the list fails, unless the options turn it into 0.
    const std::string Beyond = Lines({"-8 1 2", "-6 1 0 0 0 0 7 5", "b"});
    TDVFInsertResult Result;
    TDVFTestData Strict(&Sheet);
    Strict.ImageList = &Images;
    EXPECT_FALSE(Insert(Strict, Beyond, Result));
    TDVFTestData Lenient(&Sheet);
    Lenient.ImageList = &Images;
    Lenient.DVFOptions = {dvfoConvLargeImageIdxToZero};
    ASSERT_TRUE(Insert(Lenient, Beyond, Result));
    EXPECT_EQ(dynamic_cast<TDVBulletItemInfo*>(Lenient.GetItem(0))->ImageIndex, 0);
    EXPECT_TRUE(Lenient.Warnings.Contains(dvflwImageIndexOutOfRange));
}

TEST_F(DVFTest, ControlsAreMadeOnlyOfClassesTheApplicationAllowed)
{
    // A control body naming a class nobody registered is an unknown control.
    const std::string Record = Lines({"-8 1 2", "-5 3 0 0 0 0 0", "ctl", "TButton", "FF0A"});
    TDVFInsertResult Result;
    TDVFTestData Strict(&Sheet);
    EXPECT_FALSE(Insert(Strict, Record, Result));
    EXPECT_TRUE(Strict.Warnings.Contains(dvflwUnknownControl));
    TDVFTestData Lenient(&Sheet);
    Lenient.DVFOptions = {dvfoIgnoreUnknownCtrls};
    EXPECT_TRUE(Insert(Lenient, Record, Result));
    EXPECT_EQ(Lenient.ItemCount(), 0);
}

TEST_F(DVFTest, PictureSavedWithoutItsBodyComesFromTheApplication)
{
    // Both pictures are saved without a body, with 1 in the fifth field, so the reader asks
    // DVFPictureNeeded for each by the name on the next line.
    const std::string Records = Lines({"-8 1 2", "-3 1 0 0 1 0 0", "logo", "-3 1 0 0 1 0 0", "unknown"});
    TDVFInsertResult Result;
    ASSERT_TRUE(Insert(Doc, Records, Result));
    // The picture nobody supplies is not valid and is left out.
    ASSERT_EQ(Doc.ItemCount(), 1);
    const TGraphic* Graphic = Doc.GetItem(0)->GetImage();
    ASSERT_NE(Graphic, nullptr);
    EXPECT_EQ(Graphic->Width(), 4);
}

TEST_F(DVFTest, RegisteredControlRoundTripsWithItsProperties)
{
    // Registers the class so the reader may create a control from the class name in a record.
    RegisterDVFControlClass(TButton::StaticClass());
    for (const bool Binary : {false, true}) {
        auto Button = std::make_unique<TButton>(nullptr);
        Button->SetCaption("Press");
        Button->SetBounds(0, 0, 75, 25);
        TDVFTestData Written(&Sheet);
        Written.DVFOptions = {dvfoSaveControlsBody};
        if (Binary)
            Written.DVFOptions += dvfoSaveBinary;
        Written.AddItem("ctl", new TDVControlItemInfo(nullptr, std::move(Button), dvvaMiddle));
        const std::string Bytes = Save(Written);
        EXPECT_NE(Bytes.find(Binary ? "-5 3 0 0 2 0 1\r\nctl\r\nTButton\r\n"
                                    : "-5 3 0 0 0 0 1\r\nctl\r\nTButton\r\n"),
                  std::string::npos);

        TDVFTestData Loaded(&Sheet);
        Loaded.DVFOptions = Written.DVFOptions;
        // The loaded document needs the same options so the control body is written again when it
        // is saved.
        ASSERT_TRUE(Load(Loaded, Bytes)) << Binary;
        auto* Control = dynamic_cast<TDVControlItemInfo*>(Loaded.GetItem(0));
        ASSERT_NE(Control, nullptr);
        auto* Read = dynamic_cast<TButton*>(Control->Control.get());
        ASSERT_NE(Read, nullptr);
        EXPECT_EQ(Read->Caption(), "Press");
        EXPECT_EQ(Save(Loaded), Bytes);
    }
}

// A document of every item kind the format has, with checkpoints and style records.
class DVFEveryKindTest : public DVFTest {
protected:
    // Registers TButton, gives the image list tag 3 and one image, adds a list with one level,
    // then fills Doc with ten items.
    DVFEveryKindTest()
    {
        RegisterDVFControlClass(TButton::StaticClass());
        Images.SetTag(3);
        Images.AddImage(QImage(16, 16, QImage::Format_ARGB32));
        Sheet.ListStyles()->Add()->Levels()->Add();
        Fill(Doc);
        EXPECT_EQ(Doc.ItemCount(), 10);
    }

    // Adds ten items of every kind. The checkpoint "first" lands on the first item, and "last",
    // added after the control, stays pending.
    void Fill(TDVFTestData& Data)
    {
        Data.ImageList = &Images;
        Data.AddPendingCheckpoint("first", true, {});
        Data.AddTextItem("Požární úsek"_cp1250, 1, 1);
        Data.AddItem(TwoByte(u"Aé\u20AC"), [&] {
            auto* Item = new TDVTextItemInfo(nullptr);
            Item->StyleNo = Sheet.TextStyleCount() - 1;
            Item->ItemOptions = dvioUnicode;
            Item->SetContinuesPara(true);
            return Item;
        }());
        Data.AddItem("", new TDVBreakItemInfo(nullptr, 2, 1, clRed));
        Data.AddItem("", new TDVMarkerItemInfo(nullptr, 0, 0, 3, true));
        Data.AddTextItem("položka"_cp1250, 0, -1);
        Data.AddItem("picture", new TDVGraphicItemInfo(nullptr, std::make_unique<TBitmap>(3, 2), dvvaMiddle));
        Data.AddItem("hot",
                     new TDVHotGraphicItemInfo(nullptr, std::make_unique<TBitmap>(2, 2), dvvaBaseline));
        Data.GetItem(Data.ItemCount() - 1)->SetContinuesPara(true);
        Data.AddItem("bullet", new TDVBulletItemInfo(nullptr, &Images, 0, dvvaBaseline));
        Data.AddItem("hotspot", new TDVHotspotItemInfo(nullptr, &Images, 0, 0, dvvaBaseline));
        Data.GetItem(Data.ItemCount() - 1)->SetContinuesPara(true);
        auto Button = std::make_unique<TButton>(nullptr);
        Button->SetCaption("Press");
        Data.AddItem("control", new TDVControlItemInfo(nullptr, std::move(Button), dvvaBaseline));
        Data.AddPendingCheckpoint("last", false, {});
    }

    std::string SaveAs(bool Binary)
    {
        // All bodies and both style collections are saved, so a load can rebuild every item and
        // style.
        Doc.DVFOptions = {dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveTextStyles, dvfoSaveParaStyles};
        if (Binary)
            Doc.DVFOptions += dvfoSaveBinary;
        return Save(Doc);
    }

    TCustomImageList Images{nullptr, 16, 16};
};

TEST_F(DVFEveryKindTest, RoundTripsInHexAndBinary)
{
    for (const bool Binary : {false, true}) {
        const std::string Bytes = SaveAs(Binary);
        TDVFTestData Copy(&Sheet);
        Copy.ImageList = &Images;
        Copy.DVFOptions = Doc.DVFOptions;
        ASSERT_TRUE(Load(Copy, Bytes)) << Binary;
        EXPECT_EQ(Describe(Copy), Describe(Doc)) << Binary;
        ASSERT_TRUE(Copy.GetItem(0)->Checkpoint() && Copy.PendingCheckpoint) << Binary;
        EXPECT_EQ(Copy.GetItem(0)->Checkpoint()->CPName, "first");
        EXPECT_EQ(Copy.PendingCheckpoint->CPName, "last");
        // The bodies are written again from what was read: pictures, the control and the styles
        // came back whole.
        EXPECT_EQ(Save(Copy), Bytes) << Binary;
    }
}

// Cut anywhere, the file reads without a fault; a load that fails leaves the document as it was, and
// one that succeeds (the cut fell between records) holds no more items than the whole.
TEST_F(DVFEveryKindTest, EveryPrefixReadsSafely)
{
    for (const bool Binary : {false, true}) {
        const std::string Bytes = SaveAs(Binary);
        // Every length from 0 up to one byte short of the whole file.
        for (size_t Length = 0; Length < Bytes.size(); ++Length) {
            TDVFTestData Target(&Sheet);
            Target.ImageList = &Images;
            Target.DVFOptions = Doc.DVFOptions;
            // The "kept" item shows whether a failed Load changed anything.
            Target.AddTextItem("kept", 0, 0);
            if (Load(Target, Bytes.substr(0, Length)))
                EXPECT_LE(Target.ItemCount(), Doc.ItemCount()) << Length;
            else
                EXPECT_EQ(Describe(Target), std::vector<std::string>{"0/0/0/kept"}) << Length;
            TDVFTestData Inserted(&Sheet);
            Inserted.ImageList = &Images;
            TDVFInsertResult Result;
            // The result is not checked: a prefix may read or fail, and only the item count is
            // bounded.
            Insert(Inserted, Bytes.substr(0, Length), Result);
            EXPECT_LE(Inserted.ItemCount(), Doc.ItemCount()) << Length;
        }
    }
}
