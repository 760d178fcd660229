/*
 * These tests cover selections in a formatted document. TDVSelection is tested alone first, for
 * its normalised bounds, which characters of each drawn piece it covers, Contains and emptiness.
 * The SelectionTest fixture then drives a TTestFormattedData with mouse events and checks bounds,
 * selected text, hover and jump events, and double clicks. The last tests cover scrolling, search
 * starting points, selected pictures, checkpoint visibility and XOR drawing that follows the
 * mouse. In these layouts a text offset o on a line sits at x = 5 + 6·(o − 1), and lines start at
 * y = 5 and are 16 pixels apart.
 */
#include "richtext/core/DVSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FormattedTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Window.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/UnicodeText.h"

// ----- The selection in pieces -----

TEST(DVSelection, NormalisesAndCoversPieces)
{
    // A new selection is empty.
    TDVSelection Selection;
    EXPECT_TRUE(Selection.IsEmpty());
    // Sets a backward selection that starts in piece 3 at offset 2 and ends in piece 1 at offset
    // 4.
    Selection.Set(3, 2, 1, 4);
    int32_t StartNo, EndNo, StartOffs, EndOffs;
    // GetBounds returns both numbers before both offsets, unlike Set. With true it puts the
    // earlier end first, giving 1/4 to 3/2. With false it keeps the order as set.
    Selection.GetBounds(StartNo, EndNo, StartOffs, EndOffs, true);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(1, 4, 3, 2));
    Selection.GetBounds(StartNo, EndNo, StartOffs, EndOffs, false);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(3, 2, 1, 4));

    // The text piece holds five characters. The picture piece keeps its default length.
    TDVDrawLineInfo Text;
    Text.Length = 5;
    TDVDrawLineInfo Picture;
    struct Case {
        int32_t DrawItemNo;
        bool IsText;
        int32_t First, Last;
    };
    // From piece 1 before its 4th character to piece 3 before its 2nd.
    for (auto [DrawItemNo, IsText, First, Last] : std::initializer_list<Case>{{0, true, 1, 0},
                                                                              {1, true, 4, 5},
                                                                              {2, true, 1, 5},
                                                                              {3, true, 1, 1},
                                                                              {4, true, 1, 0},
                                                                              {2, false, 0, 0}}) {
        // First and Last are the covered characters of a text piece, counted from 1. A row with
        // First > Last stands for a piece with nothing selected.
        const TDVPieceSelection Part = Selection.PieceSelection(DrawItemNo, IsText ? Text : Picture, IsText);
        if (First > Last) {
            EXPECT_FALSE(Part.Any()) << DrawItemNo;
            continue;
        }
        EXPECT_EQ(Part.First, First) << DrawItemNo;
        EXPECT_EQ(Part.Last, Last) << DrawItemNo;
    }
    // A non-text end piece counts only when the selection covers it.
    Selection.Set(0, 1, 2, 0);
    // A non-text piece has offset 0 before it and 1 after it. The start at piece 0 offset 1 and
    // the end at piece 2 offset 0 both lie outside those pieces, so only piece 1 counts.
    EXPECT_FALSE(Selection.PieceSelection(0, Picture, false).Any());
    EXPECT_FALSE(Selection.PieceSelection(2, Picture, false).Any());
    EXPECT_TRUE(Selection.PieceSelection(1, Picture, false).Any());
    // The end position itself counts as inside the selection, but the position after it does not.
    EXPECT_TRUE(Selection.Contains(2, 0));
    EXPECT_FALSE(Selection.Contains(2, 1));
    Selection.Set(2, 3, 2, 3);
    // Equal ends make an empty selection.
    EXPECT_TRUE(Selection.IsEmpty());
}

// ----- Selecting in a document -----

class SelectionTest : public ::testing::Test {
protected:
    // Fixed is declared first, so it is in effect while Sheet and Data are built and is destroyed
    // after them.
    TFixedMetricsScope Fixed;
    // Data keeps Sheet's raw pointer. Sheet is declared earlier, so it outlives Data.
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Data{Sheet.get()};

    // Each string becomes one item. The document is formatted before any mouse call, because
    // positions come from the layout.
    void Build(std::initializer_list<const char*> Paragraphs)
    {
        for (const char* Text : Paragraphs)
            Data.AddTextItem(Text, 0, 0);
        Data.Format();
    }
    void Click(TMouseButton Button, int32_t X, int32_t Y, TShiftState Shift = {})
    {
        Click(Data, Button, X, Y, Shift);
    }
    // The static overload lets a test click on a document other than the fixture's own.
    static void Click(TTestFormattedData& Target, TMouseButton Button, int32_t X, int32_t Y,
                      TShiftState Shift = {})
    {
        Target.MouseDown(Button, Shift, X, Y);
        Target.MouseUp(Button, Shift, X, Y);
    }
    std::tuple<int32_t, int32_t, int32_t, int32_t> Bounds()
    {
        int32_t StartNo, StartOffs, EndNo, EndOffs;
        // With true, the bounds come back normalised, in the order item then offset for each end.
        Data.GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, true);
        return {StartNo, StartOffs, EndNo, EndOffs};
    }
};

TEST_F(SelectionTest, DraggingSelectsAndComingBackLeavesNothing)
{
    Build({"hello world", "second line"});
    // (17, 10) lies in item 0 at offset 3.
    Data.MouseDown(mbLeft, {}, 17, 10);
    EXPECT_TRUE(Data.State & dvstMouseSelecting);
    // (41, 26) lies on the second line at offset 7.
    Data.MouseMove({}, 41, 26);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 3, 1, 7));
    // While the mouse selects, an empty selection is not removed.
    Data.MouseMove({}, 17, 10);
    EXPECT_FALSE(Data.SelectionExists(true, false));
    EXPECT_EQ(Data.Selection.SelStartNo, 0);
    Data.MouseUp(mbLeft, {}, 17, 10);
    EXPECT_FALSE(Data.State & dvstMouseSelecting);
    // Counted here because once the press is over, SelectionExists with true first removes the
    // empty selection (its start becomes -1) and fires exactly one select event.
    const int32_t Events = Data.SelectEvents;
    EXPECT_FALSE(Data.SelectionExists(true, false));
    EXPECT_EQ(Data.Selection.SelStartNo, -1);
    EXPECT_EQ(Data.SelectEvents, Events + 1);
}

TEST_F(SelectionTest, DragBelowTheClientAreaIsClampedToIt)
{
    Build({"abc", "def"});
    // A 25-pixel client height puts y = 400 far below it. The drag end snaps to the end of the
    // last item, "def" at offset 4, and the line break comes out as CR LF.
    Data.Height = 25;
    Data.MouseDown(mbLeft, {}, 5, 10);
    Data.MouseMove({}, 200, 400);
    Data.MouseUp(mbLeft, {}, 200, 400);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 1, 1, 4));
    EXPECT_EQ(Data.GetSelText(false), "abc\r\ndef");
}

TEST_F(SelectionTest, ShiftClickExtendsFromTheAnchor)
{
    Build({"abcdef"});
    // The plain click at x = 11 puts the caret and the anchor at offset 2. The shift click at x =
    // 29 extends to offset 5, which selects "bcd".
    Click(mbLeft, 11, 10);
    Click(mbLeft, 29, 10, TShiftState{ssShift});
    EXPECT_EQ(Bounds(), std::make_tuple(0, 2, 0, 5));
    EXPECT_EQ(Data.GetSelText(false), "bcd");
    // A plain click without shift replaces the selection with a caret.
    Click(mbLeft, 17, 10);
    EXPECT_FALSE(Data.SelectionExists(false, false));
}

TEST_F(SelectionTest, RightClickInsideTheSelectionKeepsIt)
{
    Build({"abcdef"});
    Data.SetSelectionBounds(0, 2, 0, 5);
    // x = 17 is offset 3, inside 2–5, so the selection stays. x = 35 is offset 6, outside it, so
    // the right click moves the caret there.
    Click(mbRight, 17, 10);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 2, 0, 5));
    Click(mbRight, 35, 10);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 6, 0, 6));
    EXPECT_EQ(Data.RightClicks.size(), 2u);
    EXPECT_EQ(Data.RightClicks.back().first, "abcdef");
}

TEST_F(SelectionTest, JumpOverTwoLinesIsOneHoverAndOneClick)
{
    Sheet->SetHoverColor(clRed);
    // A 40-pixel width wraps the link onto two lines, so the one link has two entries in Jumps.
    Data.Width = 40;
    Data.AddTextItem("go ", 0);
    Data.AddTextItem("abcdefgh", 4, -1);
    Data.Format();
    ASSERT_EQ(Data.Jumps.size(), 2u);
    const TDVJumpInfo First = Data.Jumps[0];
    const TDVJumpInfo Second = Data.Jumps[1];
    // Events report jump ids shifted by FirstJumpNo, while HoveredJumpId stays unshifted: hovering
    // id 0 reports 5.
    Data.FirstJumpNo = 5;
    Data.MouseMove({}, First.Left + 2, First.Top + 2);
    EXPECT_TRUE(Data.State & dvstDrawHover);
    EXPECT_EQ(Data.HoveredJumpId(), 0);
    Data.MouseMove({}, Second.Left + 2, Second.Top + 2);
    Data.MouseMove({}, 150, 80);
    Data.MouseMove({}, 160, 80);
    // Entering the link fires 5 once, and moving onto its second piece fires nothing new. The two
    // moves outside fire a single -1.
    EXPECT_EQ(Data.MouseMoves, (std::vector<int32_t>{5, -1}));
    EXPECT_FALSE(Data.State & dvstDrawHover);

    Click(mbLeft, Second.Left + 2, Second.Top + 2);
    EXPECT_EQ(Data.JumpEvents, (std::vector<int32_t>{5}));
    // Pressed on the link, released elsewhere: no jump.
    Data.MouseDown(mbLeft, {}, Second.Left + 2, Second.Top + 2);
    // The press was on the link but the release was not, so no jump fires.
    Data.MouseUp(mbLeft, {}, 150, 80);
    EXPECT_EQ(Data.JumpEvents.size(), 1u);
    // Selecting across the link and releasing on it selects, it does not jump.
    Data.MouseDown(mbLeft, {}, First.Left + 2, First.Top + 2);
    Data.MouseMove({}, First.Left + 20, First.Top + 2);
    Data.MouseUp(mbLeft, {}, First.Left + 20, First.Top + 2);
    EXPECT_TRUE(Data.SelectionExists(false, false));
    EXPECT_EQ(Data.JumpEvents.size(), 1u);
}

// Hovering, pressing on a link and capturing the mouse leave state behind; clearing the document or
// laying it out anew must leave it as a fresh one: no hover, no press, no captured or partially
// selected item, and the same link hovers and jumps again.
TEST_F(SelectionTest, ClearedOrReformattedDocumentForgetsTheMouse)
{
    // A hover colour is set so that hovering a link shows in State as dvstDrawHover.
    Sheet->SetHoverColor(clRed);
    const auto Fill = [](TTestFormattedData& D) {
        D.AddTextItem("abc", 0, 0);
        D.AddTextItem("link", 4, 0);
        D.Format();
    };
    struct Case {
        const char* Name;
        std::function<void(TTestFormattedData&)> Forget;
    };
    // Each case builds its own document on the shared sheet, so the two cases cannot affect each
    // other.
    for (const auto& [Name, Forget] : std::initializer_list<Case>{
             {"cleared",
              [&](TTestFormattedData& D) {
                  D.Clear();
                  Fill(D);
              }},
             {"reformatted",
              [](TTestFormattedData& D) {
                  D.DiscardFormatting();
                  D.Format();
              }},
         }) {
        TTestFormattedData D{Sheet.get()};
        Fill(D);
        ASSERT_EQ(D.Jumps.size(), 1u) << Name;
        const TDVJumpInfo Link = D.Jumps[0];
        // Builds up every kind of mouse state before forgetting: hover, a press on the link, a
        // partially selected item and a captured item.
        D.MouseMove({}, Link.Left + 2, Link.Top + 2);
        D.MouseDown(mbLeft, {}, Link.Left + 2, Link.Top + 2);
        ASSERT_EQ(D.HoveredJumpId(), 0) << Name;
        D.SetPartialSelectedItem(D.GetItem(0));
        int32_t Left = 0, Top = 0;
        D.CaptureMouseForItem(D.GetItem(1), Left, Top);

        Forget(D);
        EXPECT_EQ(D.HoveredJumpId(), -1) << Name;
        EXPECT_FALSE(D.State & dvstDrawHover) << Name;
        EXPECT_EQ(D.CapturedItem(), nullptr) << Name;
        EXPECT_EQ(D.PartialSelectedItem(), nullptr) << Name;
        // The press came before: releasing on the link does not jump.
        D.MouseUp(mbLeft, {}, Link.Left + 2, Link.Top + 2);
        EXPECT_TRUE(D.JumpEvents.empty()) << Name;

        D.MouseMoves.clear();
        // Without FirstJumpNo set, hovering the link reports 0.
        D.MouseMove({}, Link.Left + 2, Link.Top + 2);
        EXPECT_EQ(D.MouseMoves, std::vector<int32_t>{0}) << Name;
        EXPECT_TRUE(D.State & dvstDrawHover) << Name;
        Click(D, mbLeft, Link.Left + 2, Link.Top + 2);
        EXPECT_EQ(D.JumpEvents, std::vector<int32_t>{0}) << Name;
    }
}

TEST_F(SelectionTest, DoubleClickSelectsTheWord)
{
    Build({"foo,bar baz"});
    // DblClick takes its point from the cursor position. x = 38 falls inside "bar", which spans
    // offsets 5–8.
    SetCursorPos(38, 10);
    Data.DblClick();
    EXPECT_EQ(Bounds(), std::make_tuple(0, 5, 0, 8));
    EXPECT_TRUE(Data.State & dvstDblClickSelectedWord);
    ASSERT_EQ(Data.DblClicks.size(), 1u);
    EXPECT_EQ(Data.DblClicks[0].first, "bar");
    // The press of the double click's second click does not start a new selection.
    Data.MouseDown(mbLeft, {}, 38, 10);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 5, 0, 8));
    Data.MouseUp(mbLeft, {}, 38, 10);
    EXPECT_FALSE(Data.State & dvstDblClickSelectedWord);

    // Without word selection only the event fires.
    Data.Options = Data.Options - dvoDblClickSelectsWord;
    // Deselecting first means the -1 below shows that no new selection was made.
    Data.Deselect(nullptr, false);
    Data.DblClick();
    EXPECT_EQ(Data.DblClicks.size(), 2u);
    EXPECT_EQ(Data.Selection.SelStartNo, -1);
}

TEST_F(SelectionTest, SelectAllAndDeselect)
{
    Build({"abc", "de"});
    Data.SelectAll();
    // "de" has two characters, so its end offset is 3.
    EXPECT_EQ(Bounds(), std::make_tuple(0, 1, 1, 3));
    EXPECT_EQ(Data.GetSelText(false), "abc\r\nde");
    EXPECT_EQ(Data.GetSelText(true), WideToTwoByteText(u"abc\r\nde"));
    const int32_t Events = Data.SelectEvents;
    // With true as the second argument, deselecting fires one select event.
    Data.Deselect(nullptr, true);
    EXPECT_EQ(Data.Selection.SelStartNo, -1);
    EXPECT_EQ(Data.SelectEvents, Events + 1);
    EXPECT_EQ(Data.GetSelText(false), "");
}

TEST_F(SelectionTest, SelectionBoundsMoveOffListMarkers)
{
    // Sets up a decimal list level, so the marker item below is a numbered list marker.
    TDVListLevel& Level = *Sheet->ListStyles()->Add()->Levels()->Add();
    Level.SetListType(dvlstDecimal);
    Level.SetFormatString("%0:s.");
    Data.AddTextItem("ab", 0, 0);
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
    Data.AddTextItem("cd", 0, -1);
    Data.Format();
    // One bound lies on the marker item. After normalising, that bound has moved to the start of
    // "cd" (item 2, offset 1), while the bound in "ab" stays at offset 2.
    Data.SetSelectionBounds(1, 0, 0, 2);
    EXPECT_EQ(Bounds(), std::make_tuple(0, 2, 2, 1));
}

TEST_F(SelectionTest, SelectTextInItemScrollsItIntoView)
{
    for (int32_t i = 0; i < 30; ++i)
        Data.AddTextItem("line of text", 0, 0);
    Data.Format();
    Data.SelectTextInItem(20, 3, true, 4);
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    Data.GetSelectionBoundsEx(StartNo, StartOffs, EndNo, EndOffs, false);
    // The bounds are read unnormalised: four characters from offset 3, held as start 7 and end 3.
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(20, 7, 20, 3));
    const TDVDrawLineInfo& Piece = *Data.DrawItems[20];
    // After scrolling, the whole piece lies within the window from VOffs to VOffs + Height.
    EXPECT_LE(Data.VOffs, Piece.Top);
    EXPECT_GE(Data.VOffs + Data.Height, Piece.Top + Piece.Height);
}

TEST_F(SelectionTest, SearchStartPositions)
{
    Build({"abc", "defg"});
    int32_t ItemNo = -1, Offs = -1;
    // With no selection, a forward search starts at the start of item 0.
    Data.GetSearchStartPos(true, ItemNo, Offs);
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(0, 1));
    // Upwards from past the last visible item's end: clamped to its end.
    Data.GetSearchStartPos(false, ItemNo, Offs);
    // "defg" ends at offset 5.
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(1, 5));
    Data.SetSelectionBoundsRaw(0, 1, 1, 3);
    Data.GetSearchStartPos(true, ItemNo, Offs);
    // With a selection, a forward search starts at its end.
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(1, 3));
    TTestFormattedData Empty(Sheet.get());
    Empty.GetSearchStartPos(true, ItemNo, Offs);
    // A document with no items gives 0, 0.
    EXPECT_EQ(std::make_pair(ItemNo, Offs), std::make_pair(0, 0));
}

TEST_F(SelectionTest, ShowRectangleScrollsByTheStep)
{
    for (int32_t i = 0; i < 30; ++i)
        Data.AddTextItem("line", 0, 0);
    Data.Format();
    struct Case {
        int32_t VOffs, Top, Height, Expected;
    };
    // Visible 100 pixels, step 10: below the window it scrolls the bottom in plus a step; above it
    // scrolls to the top; a rectangle taller than the window that covers it stays.
    for (auto [VOffs, Top, Height, Expected] : std::initializer_list<Case>{
             {0, 150, 16, 76}, {200, 150, 16, 150}, {0, 20, 16, 0}, {100, 95, 200, 100}}) {
        Data.VOffs = VOffs;
        Data.ShowRectangle(5, Top, 10, Height);
        EXPECT_EQ(Data.VOffs, Expected) << Top;
    }
}

TEST_F(SelectionTest, ImageOfASelectedPicture)
{
    Data.AddTextItem("ab", 0, 0);
    // Item 1 is an 8-by-8 picture between two texts.
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(8, 8), dvvaBaseline));
    Data.AddTextItem("cd", 0, -1);
    Data.Format();
    struct Case {
        int32_t StartNo, StartOffs, EndNo, EndOffs;
        bool Image;
    };
    // An image comes back only when the selection covers the picture and nothing else. (0,3)–(2,1)
    // runs from the end of "ab" to the start of "cd", so only the picture is covered. The other
    // rows take in at least one character of text.
    for (auto [StartNo, StartOffs, EndNo, EndOffs, Image] :
         std::initializer_list<Case>{{1, 0, 1, 1, true},
                                     {0, 3, 2, 1, true},
                                     {0, 2, 1, 1, false},
                                     {1, 0, 2, 2, false},
                                     {0, 1, 0, 3, false}}) {
        Data.SetSelectionBoundsRaw(StartNo, StartOffs, EndNo, EndOffs);
        EXPECT_EQ(Data.GetSelectedImage() != nullptr, Image) << StartNo << " " << StartOffs << " " << EndNo;
    }
}

TEST_F(SelectionTest, CheckpointVisibility)
{
    for (int32_t i = 0; i < 30; ++i) {
        if (i % 10 == 0)
            Data.AddPendingCheckpoint("cp" + std::to_string(i), true, {});
        Data.AddTextItem("line", 0, 0);
    }
    // "end" is added after the last item, so it stays pending and does not belong to an item.
    Data.AddPendingCheckpoint("end", true, {});
    Data.Format();
    TDVCPInfo* AtZero = Data.GetItem(0)->Checkpoint();
    TDVCPInfo* AtTen = Data.GetItem(10)->Checkpoint();
    TDVCPInfo* AtTwenty = Data.GetItem(20)->Checkpoint();
    TDVCPInfo* End = Data.PendingCheckpoint;
    ASSERT_TRUE(AtZero && AtTen && AtTwenty && End);

    Data.CPEventKind = cpeWhenVisible;
    // Item 10 starts at 165, item 20 at 325; the document ends at 490; the window is 100 high.
    for (int32_t VOffs : {0, 100, 170, 200, 300, 400}) {
        Data.VOffs = VOffs;
        Data.UpdateCheckpointVisibility();
    }
    EXPECT_EQ(Data.VisibleCheckpoints, (std::vector<TDVCPInfo*>{AtZero, AtTen, nullptr, AtTwenty, End}));

    Data.VisibleCheckpoints.clear();
    // This mode reports the checkpoint whose section contains the window's top: cp0 at 40 and cp10
    // at 200, since 165 ≤ 200.
    Data.CPEventKind = cpeAsSectionStart;
    Data.VOffs = 40;
    Data.UpdateCheckpointVisibility();
    Data.VOffs = 200;
    Data.UpdateCheckpointVisibility();
    EXPECT_EQ(Data.VisibleCheckpoints, (std::vector<TDVCPInfo*>{AtZero, AtTen}));
}

// ----- XOR drawing -----

TEST_F(SelectionTest, XorDrawingFollowsTheMouseAndEndsWithItsOwner)
{
    Build({"abc"});
    std::vector<std::pair<int32_t, int32_t>> Calls;
    auto Owner = std::make_shared<int>(0);
    // The callback receives the mouse point. Because drawing is XOR, calling it twice at one point
    // erases the mark.
    std::unique_ptr<TDVXorDrawing> Registration = Data.BeginXorDrawing(
        [&](TCustomDVFormattedData&, int32_t X, int32_t Y) { Calls.emplace_back(X, Y); }, Owner);
    EXPECT_TRUE(Data.IsXorDrawingProc(*Registration));
    Data.MouseMove({}, 10, 10);
    Data.MouseMove({}, 20, 10);
    // Drawn at 10, erased at 10, drawn at 20.
    EXPECT_EQ(Calls, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {10, 10}, {20, 10}}));
    // Releasing the registration makes one more call, at 20, which erases the last mark. After
    // that, moves no longer call back.
    Registration.reset();
    EXPECT_EQ(Calls.size(), 4u);
    Data.MouseMove({}, 30, 10);
    EXPECT_EQ(Calls.size(), 4u);

    Calls.clear();
    Registration = Data.BeginXorDrawing(
        [&](TCustomDVFormattedData&, int32_t X, int32_t Y) { Calls.emplace_back(X, Y); }, Owner);
    // Once the owner's last shared_ptr is gone, the drawing stops even though the registration
    // still exists.
    Owner.reset();
    Data.MouseMove({}, 30, 10);
    EXPECT_TRUE(Calls.empty());
}
