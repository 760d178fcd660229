/*
 * Drives TCustomDVData through the test document class TTestDVData. It covers how items are put
 * into paragraphs, deleted, tied to checkpoints, moved from another document, written as plain
 * text, and looked up by index or code page. The helpers in the anonymous namespace build bare
 * items whose style, paragraph and options are set by hand, for AddItem to place. TSelectionData
 * replaces the selection range with fields a test sets, so exporting a selection needs no real
 * selecting. Most tests build a fresh document on a sheet made with a null owner, and a few edit
 * that sheet first.
 */
#include "richtext/core/CustomDVData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "DVTestData.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/ItemRegistry.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/DVList.h"
#include "richtext/support/DocViewError.h"

namespace {

// The item has no owner and is returned as a raw pointer; each caller hands it straight to
// AddItem.
TCustomDVItemInfo* NewText(int32_t StyleNo, int32_t ParaNo, TDVItemOptions Options = 0)
{
    auto* Item = new TDVTextItemInfo(nullptr);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    Item->ItemOptions = Options;
    return Item;
}

// Like NewText, but for a break item, which has no text style.
TCustomDVItemInfo* NewBreak(int32_t ParaNo, TDVItemOptions Options = 0)
{
    auto* Item = new TDVBreakItemInfo(nullptr);
    Item->ParaNo = ParaNo;
    Item->ItemOptions = Options;
    return Item;
}

// A sheet with one decimal list style.
void AddDecimalList(TDVStyle& Sheet)
{
    // One list style with one decimal level whose format gives markers such as "1." in the plain
    // text below. Markers made with list 0, level 0 refer to it.
    TDVListLevel* Level = Sheet.ListStyles()->Add()->Levels()->Add();
    Level->SetListType(dvlstDecimal);
    Level->SetFormatString("%0:s.");
}

// A document whose selection is given by the test.
class TSelectionData : public TTestDVData {
public:
    using TTestDVData::TTestDVData;
    // An end item of -1, the default, stands for an empty selection; the plain-text test gets ""
    // for it.
    int32_t SelStartNo = 0, SelStartOffs = 0, SelEndNo = -1, SelEndOffs = 0;
    void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                           int32_t& EndOffs) override
    {
        // The fields replace the selection only when just the selection is asked for;
        // whole-document export keeps the base range.
        if (!SelectionOnly)
            return TTestDVData::GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        StartNo = SelStartNo;
        StartOffs = SelStartOffs;
        EndNo = SelEndNo;
        EndOffs = SelEndOffs;
    }
};

// "ab" / "cd" continuing its line / "ef" on a new paragraph.
void AddAbCdEf(TCustomDVData& Data)
{
    Data.AddTextItem("ab", 0, 0);
    // ParaNo -1 continues the line of the item before, and 0 starts a new paragraph, so the plain
    // text is "abcd\r\nef".
    Data.AddTextItem("cd", 0, -1);
    Data.AddTextItem("ef", 0, 0);
}

std::string PlainText(TCustomDVData& Data, bool SelectionOnly, bool Unicode = false, bool TextOnly = false)
{
    TMemoryStream Stream;
    // EXPECT_TRUE only records a failure, so the bytes written so far are still returned. The last
    // flag adds list markers: with false, the non-text test loses "1. ".
    EXPECT_TRUE(Data.WriteTextToStream(Stream, "", 4, SelectionOnly, TextOnly, Unicode, true));
    return Stream.Bytes();
}

} // namespace

class CustomDVDataTest : public ::testing::Test {
protected:
    TDVStyle Sheet{nullptr};
    TTestDVData Data{&Sheet};
};

TEST_F(CustomDVDataTest, AddItemPlacesItemsInParagraphs)
{
    struct Case {
        const char* what;
        // The break added before "x" stops the -1 paragraph number from continuing "first".
        bool breakBefore;       // the document ends in a break
        bool addBreak;          // the added item is a break
        int32_t paraNo;         // of the added item
        TDVItemOptions options; // of the added item
        TDVItemOptions expectedOptions;
        int32_t expectedParaNo;
    };
    const std::initializer_list<Case> Cases{
        {"continues the last paragraph", false, false, -1, 0, dvioContinuesPara, 1},
        {"starts a paragraph after a break", true, false, -1, 0, 0, 0},
        {"starts its own paragraph", false, false, 0, dvioContinuesPara, 0, 0},
        {"keeps a line break", false, false, 0, dvioLineBreakBefore, dvioLineBreakBefore, 0},
        {"keeps a page break", false, false, 0, dvioPageBreakBefore, dvioPageBreakBefore, 0},
        {"a break never continues a paragraph", false, true, -1, 0, 0, 0},
        {"a break never breaks a line", false, true, 0, dvioLineBreakBefore, 0, 0},
    };
    for (const Case& c : Cases) {
        // A fresh document per case, with "first" in paragraph style 1. A continued item therefore
        // shows up as style 1, as in the first case's expected value.
        TTestDVData Doc(&Sheet);
        Doc.AddTextItem("first", 0, 1);
        if (c.breakBefore)
            Doc.AddItem("", NewBreak(0));
        Doc.AddItem("x", c.addBreak ? NewBreak(c.paraNo, c.options) : NewText(0, c.paraNo, c.options));
        const int32_t Last = Doc.ItemCount() - 1;
        EXPECT_EQ(Doc.GetItemOptions(Last), c.expectedOptions) << c.what;
        EXPECT_EQ(Doc.GetItemPara(Last), c.expectedParaNo) << c.what;
    }
}

TEST_F(CustomDVDataTest, FirstItemStartsParagraphZero)
{
    // With nothing before it to continue, a first item given -1 still starts a paragraph and gets
    // style 0.
    Data.AddTextItem("a", 0, -1);
    EXPECT_TRUE(Data.IsParaStart(0));
    EXPECT_EQ(Data.GetItemPara(0), 0);
}

TEST_F(CustomDVDataTest, ParagraphAfterTrailingMarkerGetsEmptyTextFirst)
{
    AddDecimalList(Sheet);
    // The marker opens a paragraph and ends the document.
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 1, false));
    // The new paragraph cannot start straight after a marker, so an empty text item of style 0 is
    // put in first. That gives three items with the new text at index 2.
    Data.AddTextItem("next paragraph", 1, 0);
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Data.GetItemStyle(1), 0);
    EXPECT_EQ(Data.GetItemText(1), "");
    EXPECT_FALSE(Data.IsFromNewLine(1)) << "the padding belongs to the marker's paragraph";
    EXPECT_TRUE(Data.IsParaStart(2));
}

TEST_F(CustomDVDataTest, DeleteItemsCutsTheCountToTheItemsThatExist)
{
    for (int i = 0; i < 8; ++i)
        Data.AddTextItem(std::string(1, static_cast<char>('a' + i)), 0, 0);
    Data.ItemActions.clear();
    // From 5, ten items reach past the eight that exist. Only 5..7 go, each reported as destroyed,
    // and the last report is "h".
    Data.DeleteItems(5, 10);
    ASSERT_EQ(Data.ItemCount(), 5);
    EXPECT_EQ(Data.GetItemText(4), "e");
    ASSERT_EQ(Data.ItemActions.size(), 3u);
    EXPECT_EQ(Data.ItemActions[0].Action, dviaDestroying);
    EXPECT_EQ(Data.ItemActions[2].Text, "h");
    // A start equal to the count, a negative start and a zero count each leave the five items as
    // they are.
    Data.DeleteItems(5, 1);
    Data.DeleteItems(-1, 3);
    Data.DeleteItems(0, 0);
    EXPECT_EQ(Data.ItemCount(), 5);
}

TEST_F(CustomDVDataTest, PendingCheckpointAttachesToTheNextItem)
{
    // Before any item exists both calls return 0. The second call does not replace "A", as the
    // attached checkpoint shows, and the count of 1 includes the pending one.
    EXPECT_EQ(Data.AddPendingCheckpoint("A", true, TDVTag::Integer(7)), 0);
    EXPECT_EQ(Data.AddPendingCheckpoint("B", false, TDVTag()), 0);
    EXPECT_EQ(Data.CheckpointCount, 1);
    Data.AddTextItem("x", 0, 0);
    TDVCPInfo* First = Data.GetItemCheckpoint(0);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->CPName, "A");
    EXPECT_TRUE(First->CPRaiseEvent);
    EXPECT_EQ(First->ItemTag.Value, 7);
    EXPECT_EQ(First->CPItem, Data.GetItem(0));
    EXPECT_EQ(Data.PendingCheckpoint, nullptr);

    // Once "A" is attached, the next pending checkpoint is numbered 1; it goes to "y", item 1.
    EXPECT_EQ(Data.AddPendingCheckpoint("B", false, TDVTag()), 1);
    Data.AddTextItem("y", 0, 0);
    Data.AddTextItem("z", 0, 0);
    EXPECT_EQ(Data.FirstCheckpoint, First);
    EXPECT_EQ(Data.LastCheckpoint, Data.GetItemCheckpoint(1));
    EXPECT_EQ(First->CPNext, Data.LastCheckpoint);
    // "Before" is strict: for item 2 it finds the checkpoint on item 1, for item 1 the one on item
    // 0, and for item 0 none.
    EXPECT_EQ(Data.GetCheckpointBefore(2), Data.LastCheckpoint);
    EXPECT_EQ(Data.GetCheckpointBefore(1), First);
    EXPECT_EQ(Data.GetCheckpointBefore(0), nullptr);

    // Deleting item 0 removes "A" too and relinks the list, so "B" is first and last with no
    // predecessor.
    Data.DeleteItems(0, 1);
    EXPECT_EQ(Data.CheckpointCount, 1);
    EXPECT_EQ(Data.FirstCheckpoint, Data.LastCheckpoint);
    EXPECT_EQ(Data.FirstCheckpoint->CPName, "B");
    EXPECT_EQ(Data.FirstCheckpoint->CPPrev, nullptr);

    Data.AddPendingCheckpoint("C", false, TDVTag());
    // Clear also drops the pending checkpoint "C".
    Data.Clear();
    EXPECT_EQ(Data.CheckpointCount, 0);
    EXPECT_EQ(Data.FirstCheckpoint, nullptr);
    EXPECT_EQ(Data.PendingCheckpoint, nullptr);
}

TEST_F(CustomDVDataTest, ItemCarryingACheckpointGetsOneOfTheDocument)
{
    TDVCPInfo Source;
    Source.CPName = "mark";
    auto Item = std::make_unique<TDVTextItemInfo>(&Data);
    // The item brings its own checkpoint copy. AddItem links it into the document's list and
    // counts it, the same as a pending one.
    Item->SetCheckpoint(CopyCheckpoint(&Source, false).release());
    Data.AddItem("x", Item.release());
    ASSERT_NE(Data.GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(Data.GetItemCheckpoint(0)->CPName, "mark");
    EXPECT_EQ(Data.FirstCheckpoint, Data.GetItemCheckpoint(0));
    EXPECT_EQ(Data.CheckpointCount, 1);
}

TEST_F(CustomDVDataTest, LinkCheckpointInOrderKeepsItemOrder)
{
    for (int i = 0; i < 4; ++i)
        Data.AddTextItem("x", 0, 0);
    // The lambda sets the item, count and checkpoint itself and only then calls
    // LinkCheckpointInOrder, which must insert by item number.
    auto Attach = [&](int32_t ItemNo, const char* Name) {
        auto* CP = new TDVCPInfo();
        CP->CPName = Name;
        CP->CPItem = Data.GetItem(ItemNo);
        Data.GetItem(ItemNo)->SetCheckpoint(CP);
        ++Data.CheckpointCount;
        Data.LinkCheckpointInOrder(CP, ItemNo);
    };
    // Attached in the order 2, 0, 3, 1, yet the list must come out in item order.
    Attach(2, "two");
    Attach(0, "zero");
    Attach(3, "three");
    Attach(1, "one");
    std::string Order;
    for (TDVCPInfo* CP = Data.FirstCheckpoint; CP; CP = CP->CPNext)
        Order += CP->CPName + " ";
    EXPECT_EQ(Order, "zero one two three ");
    EXPECT_EQ(Data.LastCheckpoint->CPName, "three");
}

TEST_F(CustomDVDataTest, AppendFromRefusesDocumentsWithOtherTags)
{
    // The source's tags are of another kind, dvoTagsArePChars, so appending must throw before
    // either document changes.
    TTestDVData Source(&Sheet, TDVOptions{dvoTagsArePChars});
    Source.AddTextItem("s", 0, 0);
    Data.AddTextItem("d", 0, 0);
    try {
        Data.AppendFrom(&Source);
        FAIL() << "no error";
    } catch (const EDocViewError& E) {
        EXPECT_EQ(E.Message(), "Can't assign DocView to DocView - tags types mismatch");
    }
    EXPECT_EQ(Source.ItemCount(), 1);
    EXPECT_EQ(Data.ItemCount(), 1);
    // A document cannot be appended to itself, while a null source is ignored.
    EXPECT_THROW(Data.AppendFrom(&Data), EDocViewError);
    Data.AppendFrom(nullptr);
    EXPECT_EQ(Data.ItemCount(), 1);
}

TEST_F(CustomDVDataTest, AppendFromMovesItemsCheckpointsAndMarkers)
{
    AddDecimalList(Sheet);
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 1, false));
    Data.AddTextItem("one", 0, -1);

    // After the move, Data holds marker, "one", "a", "b", marker, "two". "cp" waits for "a", and
    // "pending" is still unattached when the move happens.
    TTestDVData Source(&Sheet);
    Source.AddPendingCheckpoint("cp", false, TDVTag());
    Source.AddTextItem("a", 0, 1);
    Source.AddTextItem("b", 0, -1);
    Source.AddItem("", new TDVMarkerItemInfo(&Source, 0, 0, 1, false));
    Source.AddTextItem("two", 0, -1);
    Source.AddPendingCheckpoint("pending", false, TDVTag());
    const TCustomDVItemInfo* Moved = Source.GetItem(1);

    Data.AppendFrom(&Source);
    EXPECT_EQ(Source.ItemCount(), 0);
    EXPECT_EQ(Source.CheckpointCount, 0);
    EXPECT_EQ(Source.PendingCheckpoint, nullptr);
    ASSERT_EQ(Data.ItemCount(), 6);
    // Item 3 is "b", the same object as before. It still continues "a", whose paragraph style is
    // 1.
    EXPECT_EQ(Data.GetItem(3), Moved) << "items move, nothing is copied";
    EXPECT_TRUE(Data.GetItem(3)->ContinuesPara());
    EXPECT_EQ(Data.GetItemPara(3), 1);
    ASSERT_NE(Data.GetItemCheckpoint(2), nullptr);
    EXPECT_EQ(Data.GetItemCheckpoint(2)->CPName, "cp");
    ASSERT_NE(Data.PendingCheckpoint, nullptr);
    EXPECT_EQ(Data.PendingCheckpoint->CPName, "pending");
    // Two checkpoints: "cp" on "a" and the pending one, which keeps waiting in Data. The second
    // marker's counter goes on from Data's first marker to 2.
    EXPECT_EQ(Data.CheckpointCount, 2);
    auto* Second = dynamic_cast<TDVMarkerItemInfo*>(Data.GetItem(4));
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->Counter, 2) << "the appended marker numbers on";
    EXPECT_EQ(Data.GetMarkers(false)->Count(), 2);
}

TEST_F(CustomDVDataTest, PlainTextOfDocumentAndSelection)
{
    TSelectionData Doc(&Sheet);
    AddAbCdEf(Doc);
    EXPECT_EQ(PlainText(Doc, false), "abcd\r\nef");
    // Text offsets start at 1 before a text item's first character, so (0,2) starts before 'b' and
    // (2,2) ends after 'e'.
    Doc.SelStartNo = 0;
    Doc.SelStartOffs = 2;
    Doc.SelEndNo = 2;
    Doc.SelEndOffs = 2;
    EXPECT_EQ(PlainText(Doc, true), "bcd\r\ne");
    // An end offset of 3 in "ab" stops after 'b', leaving just "b".
    Doc.SelEndNo = 0;
    Doc.SelEndOffs = 3;
    EXPECT_EQ(PlainText(Doc, true), "b");
    Doc.SelEndNo = -1;
    EXPECT_EQ(PlainText(Doc, true), "");
    // Unicode output writes each of the 8 characters, CR and LF included, as two little-endian
    // bytes: 16 in all.
    EXPECT_EQ(PlainText(Doc, false, true), std::string("a\0b\0c\0d\0\r\0\n\0e\0f\0", 16));
}

TEST_F(CustomDVDataTest, PlainTextOfNonTextItems)
{
    AddDecimalList(Sheet);
    Data.AddTextItem("top", 0, 0);
    // The break is written as "====" on a line of its own.
    Data.AddItem("", new TDVBreakItemInfo(&Data, 3, 0, clNone));
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 1, false));
    Data.AddTextItem("item", 0, -1);
    EXPECT_EQ(PlainText(Data, false), "top\r\n====\r\n1. item");
    // Text-only export drops both the break's "====" and the marker, but the break's line ending
    // remains.
    EXPECT_EQ(PlainText(Data, false, false, true), "top\r\n\r\nitem") << "text only: no break, no marker";
    TMemoryStream Stream;
    ASSERT_TRUE(Data.WriteTextToStream(Stream, "", 4, false, false, false, false));
    EXPECT_EQ(Stream.Bytes(), "top\r\n====\r\nitem");
}

TEST_F(CustomDVDataTest, PlainTextStartsWithTheMarkerOfTheFirstLine)
{
    AddDecimalList(Sheet);
    TSelectionData Doc(&Sheet);
    Doc.AddItem("", new TDVMarkerItemInfo(&Doc, 0, 0, 1, false));
    Doc.AddTextItem("first", 0, -1);
    Doc.AddTextItem("second", 0, -1);
    // Offsets 1..4 of "second" select "sec". Because item 2 continues the marker's line, the
    // output still starts with "1. ".
    Doc.SelStartNo = 2;
    Doc.SelStartOffs = 1;
    Doc.SelEndNo = 2;
    Doc.SelEndOffs = 4;
    EXPECT_EQ(PlainText(Doc, true), "1. sec");
}

TEST_F(CustomDVDataTest, PlainTextConvertsBetweenEncodings)
{
    TFontInfo* Wide = Sheet.TextStyles()->Add();
    Wide->SetUnicode(true);
    const int32_t WideStyle = Sheet.TextStyles()->Count() - 1;
    Data.AddTextItem(std::string("\x0D\x01", 2), WideStyle, 0); // U+010D
    // Per their comments, both items hold the same character in two encodings. Single-byte output
    // therefore repeats one byte, and Unicode output repeats one byte pair.
    Data.AddTextItem("\xE8", 0, -1);                            // cp1250
    EXPECT_EQ(PlainText(Data, false), "\xE8\xE8");
    EXPECT_EQ(PlainText(Data, false, true), std::string("\x0D\x01\x0D\x01", 4));
}

TEST_F(CustomDVDataTest, FailedPlainTextLeavesTheStreamAlone)
{
    TFontInfo* Wide = Sheet.TextStyles()->Add();
    Wide->SetUnicode(true);
    Data.AddTextItem("ab", 0, 0);
    // Two-byte text with an odd byte count cannot be converted.
    auto* Broken = NewText(Sheet.TextStyles()->Count() - 1, 0, dvioUnicode);
    Data.AddItem("abc", Broken);
    TMemoryStream Stream;
    Stream.WriteString("kept");
    // The call reports failure, and the text already in the stream is left unchanged.
    EXPECT_FALSE(Data.WriteTextToStream(Stream, "", 4, false, false, false, true));
    EXPECT_EQ(Stream.Bytes(), "kept");
}

TEST_F(CustomDVDataTest, AddTextItemExpandsTabsAndMarksUnicodeStyles)
{
    Sheet.SetSpacesInTab(2);
    // With two spaces per tab, "a\tb" becomes "a  b".
    Data.AddTextItem("a\tb", 0, 0);
    EXPECT_EQ(Data.GetItemText(0), "a  b");
    Sheet.TextStyles()->Add()->SetUnicode(true);
    const int32_t WideStyle = Sheet.TextStyles()->Count() - 1;
    // In a wide style each tab becomes two-byte spaces too, and the item is marked dvioUnicode.
    // Its length of 3 is counted in characters, so its last offset is 4.
    Data.AddTextItem(std::string("\t\0x\0", 4), WideStyle, 0);
    EXPECT_EQ(Data.GetItemText(1), std::string(" \0 \0x\0", 6));
    EXPECT_TRUE(Data.GetItemOptions(1) & dvioUnicode);
    EXPECT_EQ(Data.GetItemLength(1), 3);
    EXPECT_EQ(Data.GetOffsAfterItem(1), 4);
    // An odd byte count in a wide style throws, and no item is added.
    EXPECT_THROW(Data.AddTextItem("odd", WideStyle, 0), EDocViewError);
    EXPECT_EQ(Data.ItemCount(), 2);

    TTestDVData NoSheet(nullptr);
    // With no sheet a tab expands to eight spaces.
    NoSheet.AddTextItem("\t", 0, 0);
    EXPECT_EQ(NoSheet.GetItemText(0), std::string(8, ' '));
}

TEST_F(CustomDVDataTest, AccessorsCheckTheirIndex)
{
    AddDecimalList(Sheet);
    auto* Marker = new TDVMarkerItemInfo(&Data, 0, 0, 1, false);
    Marker->SetPageBreakBefore(true);
    Data.AddItem("", Marker);
    Data.AddTextItem("text", 0, -1);
    // The marker's page break is reported for item 1, the text that follows it.
    EXPECT_TRUE(Data.GetPageBreakBefore(1)) << "the item after a marker answers for the marker";
    for (int32_t Index : {-1, 2}) {
        try {
            Data.GetPageBreakBefore(Index);
            ADD_FAILURE() << Index;
        } catch (const EDocViewError& E) {
            EXPECT_EQ(E.Message(), "Item index is out of bounds");
        }
        // Only GetPageBreakBefore throws EDocViewError; the other accessors fail with
        // EStringListError from the item list.
        EXPECT_THROW(Data.GetItem(Index), EStringListError) << Index;
        EXPECT_THROW(Data.GetItemStyle(Index), EStringListError) << Index;
        EXPECT_THROW(Data.GetItemLength(Index), EStringListError) << Index;
        EXPECT_THROW(Data.GetOffsAfterItem(Index), EStringListError) << Index;
    }
    // A marker takes offsets 0..1, while text runs from 1 to length+1, here 1..5.
    EXPECT_EQ(Data.GetOffsBeforeItem(0), 0);
    EXPECT_EQ(Data.GetOffsAfterItem(0), 1);
    EXPECT_EQ(Data.GetItemLength(0), 1);
    EXPECT_EQ(Data.GetOffsBeforeItem(1), 1);
    EXPECT_EQ(Data.GetOffsAfterItem(1), 5);
    int32_t ItemNo = 9;
    // A number past the end is clamped to the last index, 1.
    Data.ClampItemNo(ItemNo);
    EXPECT_EQ(ItemNo, 1);
    EXPECT_EQ(Data.GetItemNo(Marker), 0);
    // Searching from index 1 does not find the marker at index 0.
    EXPECT_EQ(Data.FindItemFrom(1, Marker), -1);
}

TEST_F(CustomDVDataTest, ParagraphAndLineStructure)
{
    Data.AddTextItem("p0", 0, 1);
    Data.AddTextItem("p0 same line", 0, -1);
    // A line break inside paragraph 0's items: item 2 starts a new line but not a new paragraph.
    auto* LineBreak = NewText(0, 0, dvioLineBreakBefore);
    Data.AddItem("p0 second line", LineBreak);
    Data.AddTextItem("p1", 0, 0);
    EXPECT_EQ(Data.GetParaStartItem(2), 0);
    EXPECT_EQ(Data.GetLineStartItem(2), 2);
    EXPECT_EQ(Data.GetLineStartItem(1), 0);
    int32_t First = 0, Last = 0;
    // Item 1 widens to its paragraph, items 0..2, but only to its line, items 0..1.
    Data.ExpandToParas(1, 1, First, Last);
    EXPECT_EQ(First, 0);
    EXPECT_EQ(Last, 2);
    Data.ExpandToLines(1, 1, First, Last);
    EXPECT_EQ(First, 0);
    EXPECT_EQ(Last, 1);
    // 99 is out of range and leaves item 3's style unchanged. With 1, the line-break item 2 takes
    // style 1 from the start of its paragraph.
    Data.SyncParagraphParaNo(99);
    EXPECT_EQ(Data.GetItemPara(3), 0);
    Data.SyncParagraphParaNo(1);
    EXPECT_EQ(Data.GetItemPara(2), 1) << "the line inside the paragraph takes the paragraph's style";
}

TEST_F(CustomDVDataTest, CanJoinTextItems)
{
    // Style 1 is protected against joining, so even two items of that style stay apart.
    Sheet.TextStyles()->Items(1)->SetProtection(TDVProtectOptions{dvprConcateProtect});
    struct Case {
        const char* what;
        int32_t style1, style2;
        const char* text1;
        const char* text2;
        bool continues;
        bool forced;
        bool expected;
    };
    // An empty item on the same line can join a neighbour of another style. A new line blocks
    // joining unless the join is forced.
    for (const Case& c : std::initializer_list<Case>{
             {"same style on one line", 0, 0, "a", "b", true, false, true},
             {"other style", 0, 2, "a", "b", true, false, false},
             {"new line", 0, 0, "a", "b", false, false, false},
             {"new line, forced", 0, 0, "a", "b", false, true, true},
             {"empty first on the line", 0, 2, "", "b", true, false, true},
             {"empty first, new line", 0, 2, "", "b", false, false, false},
             {"empty second on the line", 0, 2, "a", "", true, false, true},
             {"protected style", 1, 1, "a", "b", true, false, false},
         }) {
        TTestDVData Doc(&Sheet);
        Doc.AddTextItem(c.text1, c.style1, 0);
        Doc.AddTextItem(c.text2, c.style2, c.continues ? -1 : 0);
        EXPECT_EQ(Doc.CanJoinTextItems(0, Doc.GetItem(0), c.forced, Doc.GetItem(1)), c.expected) << c.what;
    }
    TTestDVData Doc(&Sheet);
    Doc.AddTextItem("a", 0, 0);
    Doc.AddPendingCheckpoint("cp", false, TDVTag());
    // The pending checkpoint lands on "b", and an item carrying a checkpoint is never joined.
    Doc.AddTextItem("b", 0, -1);
    EXPECT_FALSE(Doc.CanJoinTextItems(0, Doc.GetItem(0), false, Doc.GetItem(1))) << "a checkpoint stays";
}

TEST_F(CustomDVDataTest, ClearDestroysEverythingAndReportsIt)
{
    AddDecimalList(Sheet);
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 1, false));
    Data.AddTextItem("a", 0, -1);
    Data.AddPendingCheckpoint("p", false, TDVTag());
    Data.ItemActions.clear();
    // The marker and the text are each reported once. The marker list is freed, and the clearing
    // state flag is off again after Clear returns.
    Data.Clear();
    EXPECT_EQ(Data.ItemCount(), 0);
    EXPECT_EQ(Data.ItemActions.size(), 2u);
    EXPECT_EQ(Data.GetMarkers(false), nullptr);
    EXPECT_EQ(Data.State & dvstClearing, 0u);
}

TEST_F(CustomDVDataTest, StyleCodePages)
{
    Sheet.SetDefCodePage(1252);
    Sheet.TextStyles()->Items(2)->SetCharset(238); // EASTEUROPE_CHARSET
    // Style -1 falls back to the sheet's default code page. Charset 238 maps to code page 1250,
    // and with no sheet the result is 0.
    EXPECT_EQ(Data.GetStyleCodePage(-1), 1252u);
    EXPECT_EQ(Data.GetStyleCodePage(2), 1250u);
    EXPECT_EQ(Data.GetDefaultCodePage(), 1252u);
    TTestDVData NoSheet(nullptr);
    EXPECT_EQ(NoSheet.GetStyleCodePage(2), 0u);
}
