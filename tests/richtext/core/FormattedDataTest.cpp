/*
 * Tests the layout side of TCustomDVFormattedData through TTestFormattedData: mapping between item
 * offsets and pieces, hit-testing and word lookup, visible items, whole and continued passes,
 * partial reformatting, minimum widths, hypertext numbering and the placing of embedded controls.
 * Each test builds items on a default sheet under fixed metrics, runs Format or FormatDocument,
 * and reads the pieces in DrawItems, whose offsets start at 1. Records and LastPieceOf read a
 * layout back so two passes can be compared piece by piece. At the default width of 200 with
 * margins of 5, text lays out in 190 pixels at 6 per character.
 */
#include "richtext/core/FormattedData.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "FormattedTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/WinControl.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"

namespace {

// Everything formatting writes into a piece.
struct TPieceRecord {
    // Every field a pass sets on a TDVDrawLineInfo, so two layouts compare equal only when every
    // piece matches.
    int32_t ItemNo, Offs, Length, Left, Top, Width, Height, ExtraWidth, ExtraSpaceBelow;
    bool FromNewLine;
    bool operator==(const TPieceRecord&) const = default;
};

// Lets gtest print a piece when a comparison of records fails.
std::ostream& operator<<(std::ostream& Out, const TPieceRecord& P)
{
    return Out << "{item " << P.ItemNo << " " << P.Offs << "+" << P.Length << " at " << P.Left << "," << P.Top
               << " " << P.Width << "x" << P.Height << " extra " << P.ExtraWidth << "/" << P.ExtraSpaceBelow
               << (P.FromNewLine ? " new line}" : "}");
}

// Copies each piece in DrawItems order, so a test can keep one layout while the data is formatted
// again.
std::vector<TPieceRecord> Records(const TCustomDVFormattedData& Data)
{
    std::vector<TPieceRecord> Result;
    for (int32_t i = 0; i < Data.DrawItems.Count(); ++i) {
        const TDVDrawLineInfo& P = *Data.DrawItems[i];
        Result.push_back({P.ItemNo, P.Offs, P.Length, P.Left, P.Top, P.Width, P.Height, P.ExtraWidth,
                          P.ExtraSpaceBelow, P.FromNewLine});
    }
    return Result;
}

// Starts at the item's first piece and walks forward while the next piece has the same ItemNo,
// relying on an item's pieces being consecutive; for an item whose pieces are 1 and 2 it returns
// 2, and for a single piece that piece.
int32_t LastPieceOf(const TCustomDVFormattedData& Data, int32_t ItemNo)
{
    int32_t Last = Data.GetItemFirstDrawItem(ItemNo);
    while (Last + 1 < Data.DrawItems.Count() && Data.DrawItems[Last + 1]->ItemNo == ItemNo)
        ++Last;
    return Last;
}

// Makes a text item that is not yet in the document; Continues goes to SetContinuesPara.
TCustomDVItemInfo* NewTextItem(TCustomDVData& Data, int32_t StyleNo, int32_t ParaNo, bool Continues)
{
    auto* Item = new TDVTextItemInfo(&Data);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    Item->SetContinuesPara(Continues);
    return Item;
}

} // namespace

// Sheet is declared before Data, so the sheet exists for all of Data's life, including the Clear
// its destructor runs.
class FormattedDataTest : public ::testing::Test {
protected:
    TFixedMetricsScope Fixed;
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Data{Sheet.get()};

    const TDVDrawLineInfo& Piece(int32_t Index) const { return *Data.DrawItems[Index]; }
    // The piece is 2 wider than the bitmap (20 gives 22). The default ParaNo of -1 keeps the
    // picture in the paragraph before it, as TallerNeighbourOnTheNextLineTakesThePoint relies on;
    // its item text "pic" is what GetWordAt reports for it.
    void AddPicture(TCustomDVData& Target, int32_t Width, int32_t Height, int32_t ParaNo = -1)
    {
        auto* Picture =
            new TDVGraphicItemInfo(&Target, std::make_unique<TBitmap>(Width, Height), dvvaBaseline);
        Picture->ParaNo = ParaNo;
        Target.AddItem("pic", Picture);
    }
    // Each item gets paragraph style 0 and starts a paragraph of its own, so short text gives one
    // line per item.
    void AddParagraphs(int32_t Count, const std::string& Text)
    {
        for (int32_t i = 0; i < Count; ++i)
            Data.AddTextItem(Text, 0, 0);
    }
};

// ----- Positions and hit-testing -----

TEST_F(FormattedDataTest, ConvertsBetweenPieceAndItemPositions)
{
    Data.Flags = 0x109;
    // Width 50 leaves 40 for text, so "Hello world" (66 pixels) wraps into "Hello " at offset 1
    // and "world" at offset 7.
    Data.Width = 50;
    Data.AddTextItem("Hello world", 0);
    Data.Format();
    ASSERT_EQ(Data.PieceRanges(), (std::vector<std::pair<int32_t, int32_t>>{{1, 6}, {7, 5}}));
    int32_t ItemNo = -1, ItemOffs = 0;
    // Piece 1 starts at item offset 7, so its offset 3 is item offset 7 + 3 - 1 = 9.
    Data.DrawItemToItemPos(1, 3, ItemOffs, ItemNo);
    EXPECT_EQ(ItemNo, 0);
    EXPECT_EQ(ItemOffs, 9);
    // A piece number of -1 gives ItemNo -1.
    Data.DrawItemToItemPos(-1, 3, ItemOffs, ItemNo);
    EXPECT_EQ(ItemNo, -1);
    struct Case {
        int32_t ItemOffs, DrawItemNo, DrawOffs;
    };
    // Item offset 7 is the end of "Hello " and stays in piece 0; offset 8 falls in piece 1 at 8 -
    // 7 + 1 = 2.
    for (auto [Offs, DrawItemNo, DrawOffs] :
         std::initializer_list<Case>{{1, 0, 1}, {7, 0, 7}, {8, 1, 2}, {12, 1, 6}}) {
        int32_t FoundNo = -1, FoundOffs = 0;
        Data.ItemToDrawItemPos(0, Offs, FoundOffs, FoundNo);
        EXPECT_EQ(FoundNo, DrawItemNo) << Offs;
        EXPECT_EQ(FoundOffs, DrawOffs) << Offs;
    }
    int32_t FoundNo = 0, FoundOffs = 0;
    // Item 5 does not exist, so no piece is found.
    Data.ItemToDrawItemPos(5, 1, FoundOffs, FoundNo);
    EXPECT_EQ(FoundNo, -1);
}

TEST_F(FormattedDataTest, TextHitsTheNearestCharacterBoundary)
{
    Data.AddTextItem("abc", 0);
    Data.Format();
    struct Case {
        int32_t X, Offset;
    };
    // Boundaries at 5, 11, 17, 23: the earlier one wins a tie.
    for (auto [X, Offset] :
         std::initializer_list<Case>{{13, 2}, {14, 2}, {15, 3}, {5, 1}, {0, 1}, {150, 4}}) {
        int32_t DrawItemNo = -1, Found = -1;
        // With the third argument false a point beside the text still finds the piece: x 0 gives
        // the first boundary and x 150 the last.
        Data.FindDrawItemAtPoint(X, 10, false, DrawItemNo, Found);
        EXPECT_EQ(DrawItemNo, 0) << X;
        EXPECT_EQ(Found, Offset) << X;
    }
    int32_t DrawItemNo = 0, Found = 0;
    // With the third argument true a point past the text finds no piece.
    Data.FindDrawItemAtPoint(150, 10, true, DrawItemNo, Found);
    EXPECT_EQ(DrawItemNo, -1);
    // FindDrawItemStrict takes only a point inside a piece; y 30 is below the only line.
    EXPECT_EQ(Data.FindDrawItemStrict(7, 10), 0);
    EXPECT_EQ(Data.FindDrawItemStrict(7, 30), -1);
}

TEST_F(FormattedDataTest, JustifiedPieceCountsItsExtraWidthBeforeTheText)
{
    Sheet->ParaStyles()->Items(0)->SetAlignment(dvaJustify);
    Data.Width = 63;
    Data.AddTextItem("aa bb cc dd", 0);
    Data.Format();
    // " bb" at Left 17 with ExtraWidth 2: boundaries 17, 25, 31, 37.
    struct Case {
        int32_t X, Offset;
    };
    // The midpoint of 17 and 25 is 21, so 20 gives offset 1 and 22 offset 2; 28 is the midpoint of
    // 25 and 31 and goes to the earlier, offset 2.
    for (auto [X, Offset] : std::initializer_list<Case>{{20, 1}, {22, 2}, {28, 2}, {29, 3}}) {
        int32_t DrawItemNo = -1, Found = -1;
        Data.FindDrawItemAtPoint(X, 10, false, DrawItemNo, Found);
        EXPECT_EQ(DrawItemNo, 1) << X;
        EXPECT_EQ(Found, Offset) << X;
    }
}

TEST_F(FormattedDataTest, PictureHitsByHalvesMirroredRightToLeft)
{
    AddPicture(Data, 20, 10);
    Data.Format();
    ASSERT_EQ(Piece(0).Width, 22);
    struct Case {
        bool RightToLeft;
        int32_t X, Offset;
    };
    // A point in the picture's left half is offset 0 and one in its right half offset 1; a
    // right-to-left paragraph swaps the two.
    for (auto [RightToLeft, X, Offset] :
         std::initializer_list<Case>{{false, 10, 0}, {false, 20, 1}, {true, 10, 1}, {true, 20, 0}}) {
        Sheet->ParaStyles()->Items(0)->SetBiDiMode(RightToLeft ? dvbdRightToLeft : dvbdUnspecified);
        // Formatted again so the changed direction takes effect.
        Data.Format();
        int32_t DrawItemNo = -1, Found = -1;
        Data.FindDrawItemAtPoint(X, 8, false, DrawItemNo, Found);
        EXPECT_EQ(DrawItemNo, 0);
        EXPECT_EQ(Found, Offset) << RightToLeft << " " << X;
    }
}

TEST_F(FormattedDataTest, TallerNeighbourOnTheNextLineTakesThePoint)
{
    Data.AddTextItem("ab", 0, 0);
    Data.AddTextItem("cd", 0, 0);
    AddPicture(Data, 20, 30);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 3);
    // The picture raised its line: above the text of line 2, yet on it.
    const int32_t Y = Piece(2).Top + 1;
    ASSERT_LT(Y, Piece(1).Top);
    int32_t DrawItemNo = -1, Offset = -1;
    // x 7 is over "cd"; though y is above that text it lies in the picture's line, so piece 1 is
    // chosen over piece 0 on the line above.
    Data.FindDrawItemAtPoint(7, Y, false, DrawItemNo, Offset);
    EXPECT_EQ(DrawItemNo, 1);
}

TEST_F(FormattedDataTest, MarkerHitGoesToTheTextAfterIt)
{
    TDVListLevel& Level = *Sheet->ListStyles()->Add()->Levels()->Add();
    Level.SetListType(dvlstDecimal);
    Level.SetFormatString("%0:s.");
    Level.SetLeftIndent(20);
    // The marker opens a list paragraph and "abc", with ParaNo -1, follows it in the same
    // paragraph.
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
    Data.AddTextItem("abc", 0, -1);
    Data.Format();
    int32_t DrawItemNo = -1, Offset = -1;
    // x 7 falls on the marker; the hit moves to the first character of the text after it.
    Data.FindDrawItemAtPoint(7, 10, false, DrawItemNo, Offset);
    EXPECT_EQ(DrawItemNo, 1);
    EXPECT_EQ(Offset, 1);

    // A marker that is the last piece keeps the hit at its paragraph's end.
    Data.Clear();
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 1);
    Data.FindDrawItemAtPoint(7, 10, false, DrawItemNo, Offset);
    EXPECT_EQ(DrawItemNo, 0);
    EXPECT_EQ(Offset, 1);
}

TEST_F(FormattedDataTest, WordUnderThePoint)
{
    Data.AddTextItem("foo,bar", 0);
    AddPicture(Data, 20, 10);
    Data.Format();
    struct Case {
        int32_t X;
        const char* Word;
        int32_t Offs;
    };
    // Delimiters include the comma, so "foo,bar" holds two words: x 38 is on "bar", which starts
    // at offset 5, x 26 on the comma itself, giving an empty word at offset 4, and x 6 on "foo" at
    // offset 1.
    for (auto [X, Word, Offs] : std::initializer_list<Case>{{38, "bar", 5}, {26, "", 4}, {6, "foo", 1}}) {
        TCustomDVFormattedData* Found = nullptr;
        int32_t ItemNo = -1, FoundOffs = 0, StyleNo = -1;
        std::string FoundWord;
        ASSERT_TRUE(Data.GetWordAt(X, 10, Found, ItemNo, FoundOffs, StyleNo, FoundWord)) << X;
        EXPECT_EQ(Found, &Data);
        EXPECT_EQ(ItemNo, 0);
        EXPECT_EQ(StyleNo, 0);
        EXPECT_EQ(FoundWord, Word) << X;
        EXPECT_EQ(FoundOffs, Offs) << X;
    }
    TCustomDVFormattedData* Found = nullptr;
    int32_t ItemNo = -1, Offs = 0, StyleNo = 0;
    std::string Word;
    // A point on a non-text item gives its style number and its item text as the word.
    ASSERT_TRUE(Data.GetWordAt(Piece(1).Left + 3, Piece(1).Top + 3, Found, ItemNo, Offs, StyleNo, Word));
    EXPECT_EQ(ItemNo, 1);
    EXPECT_EQ(StyleNo, dvsPicture);
    EXPECT_EQ(Word, "pic");
    // x 150 lies past both items of the line, so nothing is found.
    EXPECT_FALSE(Data.GetWordAt(150, 10, Found, ItemNo, Offs, StyleNo, Word));
}

TEST_F(FormattedDataTest, VisibleItems)
{
    // An empty document has no visible item.
    EXPECT_EQ(Data.GetFirstVisibleItemNo(), -1);
    EXPECT_EQ(Data.GetLastVisibleItemNo(), -1);
    AddParagraphs(20, "line");
    Data.Format();
    // Lines are 16 apart from y 5: line 4 (69..84) still shows at 80; line 11 starts at 181.
    Data.VOffs = 80;
    EXPECT_EQ(Data.GetFirstVisibleItemNo(), 4);
    EXPECT_EQ(Data.GetLastVisibleItemNo(), 11);
    // A scroll position past the end still reports the last item.
    Data.VOffs = 10000;
    EXPECT_EQ(Data.GetLastVisibleItemNo(), 19);
}

// ----- Whole passes -----

TEST_F(FormattedDataTest, KeepPositionKeepsTheFirstVisibleItemInPlace)
{
    AddParagraphs(30, "aaaa bbbb cccc dddd");
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 30);
    // The view starts 3 pixels into item 10's line.
    Data.VOffs = Piece(10).Top + 3;
    // A text width of 54 holds nine characters, so each item wraps onto two lines and the 30
    // pieces become 60.
    Data.Width = 64;
    // The first argument keeps the position: VOffs is moved so item 10 is still the first visible
    // one and the view is still 3 pixels into its first line.
    Data.FormatDocument(true, false, false, false, nullptr);
    ASSERT_EQ(Data.DrawItems.Count(), 60);
    EXPECT_EQ(Data.GetFirstVisibleItemNo(), 10);
    EXPECT_EQ(Data.VOffs, Piece(Data.GetItemFirstDrawItem(10)).Top + 3);

    // From the second line of a wrapped item, that line's text stays on top.
    const int32_t Second = Data.GetItemFirstDrawItem(12) + 1;
    Data.VOffs = Piece(Second).Top + 2;
    Data.Width = 70;
    Data.FormatDocument(true, false, false, false, nullptr);
    int32_t DrawItemNo = -1, DrawOffs = 0;
    Data.ItemToDrawItemPos(12, 11, DrawOffs, DrawItemNo);
    EXPECT_EQ(Data.VOffs, Piece(DrawItemNo).Top + 2);
}

TEST_F(FormattedDataTest, KeepPositionKeepsTheSelection)
{
    AddParagraphs(8, "aaaa bbbb cccc dddd");
    Data.Format();
    // The start (item 5, offset 12) lies after the end (item 2, offset 3); a keep-position pass
    // gives the bounds back unchanged and in that order.
    Data.SetSelectionBoundsRaw(5, 12, 2, 3);
    Data.Width = 64;
    Data.FormatDocument(true, false, false, false, nullptr);
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    Data.GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, false);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(5, 12, 2, 3));
    // A plain pass forgets it.
    Data.Format();
    EXPECT_EQ(Data.Selection.SelStartNo, -1);
}

TEST_F(FormattedDataTest, KeepPositionWithUnchangedWidthsKeepsThePieces)
{
    AddParagraphs(3, "abc");
    Data.Format();
    const TDVDrawLineInfo* Before = Data.DrawItems[1];
    Data.FormatDocument(true, false, false, false, nullptr);
    // When no width changes, the keep-position pass leaves the piece objects in place, so the same
    // pointer is found.
    EXPECT_EQ(Data.DrawItems[1], Before);
    Data.FormatDocument(true, true, false, false, nullptr);
    EXPECT_EQ(Data.DrawItems.Count(), 3);
}

TEST_F(FormattedDataTest, ContinueAppendsWhatAWholePassWouldLayOut)
{
    Sheet->ParaStyles()->Items(0)->SetSpaceAfter(3);
    Data.Width = 64;
    AddParagraphs(2, "aaaa bbbb cccc");
    Data.Format();
    AddParagraphs(2, "dddd eeee ffff");
    Data.Options = Data.Options + dvoScrollToEnd;
    // This pass continues from the pieces already laid out, and dvoScrollToEnd scrolls through
    // ScrollTo to the bottom, DocumentHeight - Height.
    Data.FormatDocument(false, false, true, true, nullptr);
    const std::vector<TPieceRecord> Appended = Records(Data);
    const int32_t AppendedHeight = Data.DocumentHeight;
    EXPECT_EQ(Data.VOffs, AppendedHeight - Data.Height);
    // A whole pass must reproduce every piece and the height, space after included.
    Data.Format();
    EXPECT_EQ(Appended, Records(Data));
    EXPECT_EQ(AppendedHeight, Data.DocumentHeight);
}

TEST_F(FormattedDataTest, ScrollBarAppearingFormatsOnceMore)
{
    AddParagraphs(1, "aaaa bbbb cccc");
    Data.Width = 90;
    int32_t Calls = 0;
    // The first size report narrows the view, as a scroll bar would, and asks for a keep-position
    // pass from inside the running one.
    Data.OnAreaSize = [&] {
        // The viewer would format on the resize; the guard sends that call back.
        if (++Calls == 1) {
            Data.Width = 64;
            Data.FormatDocument(true, false, false, false, nullptr);
        }
    };
    Data.Format();
    // Formatting runs again at the new width, which reports the size a second time; 64 less two
    // margins of 5 leaves 54, where the text takes two lines.
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(Data.TextWidth, 54);
    EXPECT_EQ(Data.DrawItems.Count(), 2);
}

TEST_F(FormattedDataTest, PassEndsCleanlyWhenAnExceptionLeavesIt)
{
    AddParagraphs(3, "abc");
    // AdjustVScrollStep then throws during the pass.
    Data.ThrowInAdjust = true;
    EXPECT_THROW(Data.Format(), std::runtime_error);
    // All three items were laid out, and AfterDrawLinesFormatted ran for pieces 0..2, before the
    // throw.
    EXPECT_EQ(Data.LastFormattedItemNo, 2);
    ASSERT_FALSE(Data.Formatted.empty());
    EXPECT_EQ(Data.Formatted.back(), std::make_tuple(0, 2, false));
    // Neither state flag is left set, so the next Format below runs normally.
    EXPECT_EQ(Data.State & (dvstFormatting | dvstKeepingPosition), 0u);
    Data.ThrowInAdjust = false;
    Data.Format();
    EXPECT_EQ(Data.DrawItems.Count(), 3);
}

TEST_F(FormattedDataTest, WithoutASheetNothingIsFormatted)
{
    Data.AddTextItem("abc", 0);
    Data.Style = nullptr;
    Data.Format();
    EXPECT_EQ(Data.DrawItems.Count(), 0);
    // Restored before the fixture's data is destroyed.
    Data.Style = Sheet.get();
}

TEST_F(FormattedDataTest, DiscardAndClearForgetTheLayout)
{
    AddParagraphs(2, "ab");
    // Style 4 makes "link" a hypertext item, so the pass fills Jumps.
    Data.AddTextItem("link", 4, 0);
    Data.Format();
    Data.SelectAll();
    ASSERT_FALSE(Data.Jumps.empty());
    // DiscardFormatting drops the pieces, jumps, last formatted item and selection but keeps the
    // items; Clear below removes the items too.
    Data.DiscardFormatting();
    EXPECT_EQ(Data.DrawItems.Count(), 0);
    EXPECT_TRUE(Data.Jumps.empty());
    EXPECT_EQ(Data.JumpCount, 0);
    EXPECT_EQ(Data.LastFormattedItemNo, -1);
    EXPECT_EQ(Data.Selection.SelStartNo, -1);
    Data.Format();
    Data.Clear();
    EXPECT_EQ(Data.ItemCount(), 0);
    EXPECT_EQ(Data.DrawItems.Count(), 0);
}

// ----- Partial reformatting -----

namespace {

// Paragraphs with wrapping, spacing, a break and a picture.
void BuildDocument(TTestFormattedData& Data, TDVStyle& Sheet)
{
    // Nine items: 0 and 1 start paragraphs, 2 continues item 1 in style 1, 3 is a break, 4 starts
    // a paragraph that the 10 by 20 picture continues, and 6 and 8 are hypertext in style 4 around
    // the plain item 7. The edits below refer to these numbers.
    Data.AddTextItem("intro text here", 0, 0);
    Data.AddTextItem("aaaa bbbb", 0, 2);
    Data.AddTextItem(" cccc", 1, -1);
    Data.AddItem("", new TDVBreakItemInfo(&Data));
    Data.AddTextItem("tail text", 0, 0);
    auto* Picture = new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(10, 20), dvvaBaseline);
    Picture->ParaNo = -1;
    Data.AddItem("", Picture);
    Data.AddTextItem("go there", 4, 0);
    Data.AddTextItem("end", 0, 0);
    Data.AddTextItem("and back", 4, 0);
}

// An edit of items FirstItem..LastItem (numbered before it) that adds ItemDelta items.
struct TEdit {
    const char* Name;
    int32_t FirstItem;
    int32_t LastItem;
    std::function<void(TTestFormattedData&)> Apply;
    int32_t ItemDelta;
};

} // namespace

TEST_F(FormattedDataTest, PartialReformattingLaysOutAsAWholePass)
{
    TParaInfo& Spaced = *Sheet->ParaStyles()->Add();
    Spaced.SetSpaceBefore(2);
    Spaced.SetSpaceAfter(4);
    Spaced.SetLineSpacing(150);
    const std::vector<TEdit> Edits{
        {"longer", 1, 1, [](TTestFormattedData& D) { D.Items->SetItemText(1, "aaaa bbbb aaaa bbbb aaaa"); },
         0},
        {"shorter", 4, 4, [](TTestFormattedData& D) { D.Items->SetItemText(4, "t"); }, 0},
        {"first", 0, 0, [](TTestFormattedData& D) { D.Items->SetItemText(0, "i"); }, 0},
        {"last", 7, 7, [](TTestFormattedData& D) { D.Items->SetItemText(7, "the end of it all here"); }, 0},
        {"link", 6, 6, [](TTestFormattedData& D) { D.Items->SetItemText(6, "go over there now"); }, 0},
        {"new link", 1, 1,
         [](TTestFormattedData& D) { D.Items->InsertItem(2, "see", NewTextItem(D, 4, 2, true)); }, 1},
        {"inserted", 1, 1,
         [](TTestFormattedData& D) { D.Items->InsertItem(2, "zzzz zzzz", NewTextItem(D, 0, 2, true)); }, 1},
        {"deleted", 1, 2, [](TTestFormattedData& D) { D.DeleteItems(2, 1); }, -1},
    };
    for (const TEdit& Edit : Edits) {
        TTestFormattedData Partial(Sheet.get());
        Partial.Width = 64;
        BuildDocument(Partial, *Sheet);
        Partial.Format();
        // Taken on the layout before the edit.
        const int32_t First = Partial.GetItemFirstDrawItem(Edit.FirstItem);
        const int32_t Last = LastPieceOf(Partial, Edit.LastItem);
        Edit.Apply(Partial);
        // Cleared so the check further down sees only what the partial pass invalidated.
        Partial.Invalidated.clear();
        Partial.FormatDrawLines(First, Last, true, Edit.ItemDelta);

        // The same edit on a fresh document, formatted whole, is the reference: pieces, height,
        // each item's first piece, jump areas and ids must all match.
        TTestFormattedData Whole(Sheet.get());
        Whole.Width = 64;
        BuildDocument(Whole, *Sheet);
        Edit.Apply(Whole);
        Whole.Format();
        EXPECT_EQ(Records(Partial), Records(Whole)) << Edit.Name;
        EXPECT_EQ(Partial.DocumentHeight, Whole.DocumentHeight) << Edit.Name;
        for (int32_t i = 0; i < Whole.ItemCount(); ++i)
            EXPECT_EQ(Partial.GetItem(i)->DrawItemNo, Whole.GetItem(i)->DrawItemNo) << Edit.Name << " " << i;
        ASSERT_EQ(Partial.Jumps.size(), Whole.Jumps.size()) << Edit.Name;
        for (size_t i = 0; i < Whole.Jumps.size(); ++i) {
            EXPECT_EQ(Partial.Jumps[i].DrawItemNo, Whole.Jumps[i].DrawItemNo) << Edit.Name;
            EXPECT_EQ(Partial.Jumps[i].Top, Whole.Jumps[i].Top) << Edit.Name;
            EXPECT_EQ(Partial.Jumps[i].Id, Whole.Jumps[i].Id) << Edit.Name;
        }
        EXPECT_EQ(Partial.JumpCount, Whole.JumpCount) << Edit.Name;
        // Only the style 4 items carry a JumpID to compare here.
        for (int32_t i = 0; i < Whole.ItemCount(); ++i)
            if (Whole.GetItemStyle(i) == 4)
                EXPECT_EQ(Partial.GetItem(i)->JumpID, Whole.GetItem(i)->JumpID) << Edit.Name << " " << i;
        EXPECT_FALSE(Partial.Invalidated.empty()) << Edit.Name;
        ASSERT_FALSE(Partial.Formatted.empty());
        // The last AfterDrawLinesFormatted call of the partial pass has its flag set.
        EXPECT_TRUE(std::get<2>(Partial.Formatted.back())) << Edit.Name;
        EXPECT_EQ(Partial.LastFormattedItemNo, Partial.ItemCount() - 1);
    }
}

// ----- Minimum widths -----

TEST_F(FormattedDataTest, MinimumWidths)
{
    TParaInfo& Indented = *Sheet->ParaStyles()->Add();
    Indented.SetLeftIndent(7);
    Indented.SetRightIndent(3);
    Indented.SetFirstIndent(4);
    const int32_t IndentedNo = Sheet->ParaStyles()->Count() - 1;
    TParaInfo& NoWrap = *Sheet->ParaStyles()->Add();
    NoWrap.SetOptions(TDVParaOptions{dvpaoNoWrap});
    const int32_t NoWrapNo = Sheet->ParaStyles()->Count() - 1;
    Data.AddTextItem("word", 0, 0);
    AddPicture(Data, 40, 10, IndentedNo);
    Data.AddTextItem("abc", 0, NoWrapNo);
    AddPicture(Data, 10, 10);
    // No pass is run; the widths are measured on the data's format canvas.
    TCanvas& Canvas = *Data.GetFormatCanvas();
    // Text counts 20; the picture 42 with its frame plus the indents (the first indent on the first
    // line); a paragraph that does not wrap sums its text (18) and its items (12).
    EXPECT_EQ(Data.GetParaMinWidth(0, nullptr, Canvas), 20);
    EXPECT_EQ(Data.GetParaMinWidth(1, nullptr, Canvas), 42 + 7 + 3 + 4);
    EXPECT_EQ(Data.GetParaMinWidth(3, nullptr, Canvas), 18 + 12);
    // The paragraph starting at item 2 holds item 3 too, so it gives the same 30.
    EXPECT_EQ(Data.CalcParaMinWidth(2), 30);
    // Over all four items the widest paragraph, 56, wins.
    EXPECT_EQ(Data.GetMinWidthOfParas(0, 3, nullptr, Canvas), 56);
    EXPECT_EQ(Data.GetMinWidthOfItems(0, 0, nullptr, Canvas), 20);
    const TDVScreenAndDevice Double{96, 96, 192, 192};
    // A device at twice the screen's resolution doubles the width, 2 × 56 = 112.
    EXPECT_EQ(Data.GetParaMinWidth(1, &Double, Canvas), 2 * 56);
    EXPECT_EQ(Data.CalcMinDocumentWidth(TDVScreenAndDevice{}, Canvas), 56);
}

// ----- Hypertext areas -----

TEST_F(FormattedDataTest, BuildJumpsListNumbersFromTheGivenId)
{
    Data.Width = 40;
    Data.AddTextItem("abcdefgh", 4, 0);
    Data.AddTextItem("x", 0, 0);
    Data.AddTextItem("yz", 5, 0);
    Data.Format();
    TDVJumpList List;
    int32_t JumpNo = 10;
    // Numbering starts at the given JumpNo and moves it past the last id used.
    Data.BuildJumpsList(JumpNo, List);
    EXPECT_EQ(JumpNo, 12);
    ASSERT_EQ(List.size(), 3u);
    // "abcdefgh" is wider than the 30 pixels of text, so it takes two pieces, and both areas share
    // id 10.
    EXPECT_EQ(List[0].Id, 10);
    EXPECT_EQ(List[1].Id, 10);
    // "x" in style 0 makes no area; "yz" in style 5 gets 11 and sits in piece 3.
    EXPECT_EQ(List[2].Id, 11);
    EXPECT_EQ(Data.GetItem(2)->JumpID, 11);
    EXPECT_EQ(List[2].DrawItemNo, 3);
}

// ----- Embedded controls -----

TEST_F(FormattedDataTest, ControlsMoveToTheirPieces)
{
    auto Owner = std::make_unique<TWinControl>(nullptr);
    Data.OwnerControl = Owner.get();
    auto Window = std::make_unique<TWinControl>(nullptr);
    Window->SetBounds(0, 0, 30, 20);
    TControl* Control = Window.get();
    Data.AddTextItem("ab", 0, 0);
    // Adding the item places the control in the owner window.
    Data.AddItem("", new TDVControlItemInfo(&Data, std::move(Window), dvvaBaseline));
    ASSERT_EQ(Owner->ControlCount(), 1);
    Data.VOffs = 4;
    Data.Format();
    const TDVDrawLineInfo& Piece = *Data.DrawItems[1];
    // Inside the item's one-pixel frame, the document's y less the scroll position.
    EXPECT_EQ(Control->Left(), Piece.Left + 1);
    EXPECT_EQ(Control->Top(), Piece.Top + 1 - 4);
    // With dvflKeepControls set, formatting leaves the control where it is.
    Data.Flags = Data.Flags | dvflKeepControls;
    Control->SetLeft(0);
    Data.Format();
    EXPECT_EQ(Control->Left(), 0);
    Data.Clear();
    // Cleared while Owner still exists; Owner is destroyed when the test body ends, before the
    // fixture runs Clear again.
    Data.OwnerControl = nullptr;
}
