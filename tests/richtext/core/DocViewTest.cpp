/*
 * Tests of the document viewer, each on the fixture's fresh form, sheet and viewer, measured with
 * its fixed metrics of 6-pixel characters, 16-pixel lines and 5-pixel margins. Most tests fill the
 * document with AddLines, then drive the viewer with window messages sent through Perform, mouse
 * messages through Mouse, Qt key events or the event loop run by ProcessEvents. They then check
 * positions, selection, focus, fired events or painted pixels. Vertical positions count in scroll
 * steps, 10 pixels once the window exists, so a VPos of 20 is an offset of 200 pixels. Tests that
 * delete the sheet or the viewer set the fixture's pointer to null, and resetting the form at
 * teardown frees whatever it still owns.
 */
#include "richtext/core/DocView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "DocViewTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

class DocViewTest : public DocViewFixture {};

// An RTF reader that reads nothing: it reports no item with -1 and returns 0, so only its settings
// matter to the test that makes the viewer build it.
class TTestReading : public TDVRTFReading {
public:
    int32_t ReadRTFFromStream(TStream&, TCustomDVData*, int32_t& ItemNo) override
    {
        ItemNo = -1;
        return 0;
    }
};

} // namespace

// ----- Creation -----

TEST_F(DocViewTest, CreationDefaults)
{
    // A viewer with no owner and no sheet, so every value checked is its own default.
    auto Fresh = std::make_unique<TDocView>(nullptr);
    EXPECT_EQ(Fresh->Width(), 100);
    EXPECT_EQ(Fresh->Height(), 40);
    EXPECT_EQ(Fresh->LeftMargin, 5);
    EXPECT_EQ(Fresh->RightMargin, 5);
    EXPECT_EQ(Fresh->TopMargin, 5);
    EXPECT_EQ(Fresh->BottomMargin, 5);
    EXPECT_EQ(Fresh->WheelStep(), 2);
    // The size check counts the escaped quote and backslash as one character each, twelve in all.
    EXPECT_EQ(Fresh->Delimiters(), " .;,:(){}\"/\\");
    EXPECT_EQ(Fresh->Delimiters().size(), 12u);
    EXPECT_EQ(Fresh->Color(), clNone);
    EXPECT_EQ(Fresh->DVDataFlags, 0x10B);
    EXPECT_EQ(Fresh->BorderStyle(), bsSingle);
    EXPECT_EQ(Fresh->TabNavigation(), dvtnTab);
    EXPECT_EQ(Fresh->VSmallStep(), 1);
    EXPECT_TRUE(Fresh->Options().Contains(dvoFormatInvalidate));
    EXPECT_FALSE(Fresh->Options().Contains(dvoSingleClick));
    EXPECT_TRUE(Fresh->DVFOptions().Contains(dvfoSaveBinary));
    EXPECT_FALSE(Fresh->DVFOptions().Contains(dvfoSaveTextStyles));
    EXPECT_TRUE(Fresh->RTFOptions().Contains(dvrtfSaveJpegAsJpeg));
    EXPECT_EQ(Fresh->DVFTextStylesReadMode, dvf_sInsertMerge);
    // Without a sheet the window colour, with one the sheet's, an own colour wins.
    EXPECT_EQ(Fresh->GetBackgroundColor(), clWindow);
    Sheet->SetColor(clYellow);
    Fresh->SetStyle(Sheet);
    EXPECT_EQ(Fresh->GetBackgroundColor(), clYellow);
    Fresh->SetColor(clRed);
    EXPECT_EQ(Fresh->GetBackgroundColor(), clRed);
    // Leaves Fresh without the fixture's sheet again before it is destroyed at the end of the
    // test.
    Fresh->SetStyle(nullptr);
    // The window sets the scroll step.
    View->HandleNeeded();
    // This is the fixture's View, not Fresh: creating its window moves the step from the default 1
    // to 10.
    EXPECT_EQ(View->VSmallStep(), 10);
}

TEST_F(DocViewTest, StyleSheetGoingAwayIsForgotten)
{
    // Three formatted lines give draw items, so the zero below shows they were dropped along with
    // the sheet.
    AddLines(3);
    delete Sheet;
    // Cleared so the fixture holds no pointer to the freed sheet.
    Sheet = nullptr;
    EXPECT_EQ(View->Style(), nullptr);
    EXPECT_EQ(View->DVData()->DrawItems.Count(), 0);
    // Painting without a sheet is safe.
    View->Widget()->grab();
}

// ----- Scroll step and range -----

TEST_F(DocViewTest, VerticalStepKeepsTheRangeWithin32000Steps)
{
    View->HandleNeeded();
    // Each case forces a step, sets the height and adjusts; the expected step is the height over
    // 32000 rounded up, whatever the forced step was, so 300000 gives 10 even from 32 and 320001
    // gives 11.
    struct Case {
        int32_t Step;
        int32_t DocumentHeight;
        int32_t Expected;
    };
    for (auto [Step, DocumentHeight, Expected] : std::initializer_list<Case>{{1, 100000, 4},
                                                                             {1, 1000000, 32},
                                                                             {32, 300000, 10},
                                                                             {5, 150000, 5},
                                                                             {1, 32000, 1},
                                                                             {10, 320000, 10},
                                                                             {10, 320001, 11},
                                                                             {20, 320000, 10}}) {
        View->ForceVSmallStep(Step);
        View->DVData()->DocumentHeight = DocumentHeight;
        View->DVData()->AdjustVScrollStep();
        EXPECT_EQ(View->VSmallStep(), Expected) << Step << " " << DocumentHeight;
        EXPECT_LE(int64_t{DocumentHeight}, int64_t{View->VSmallStep()} * 32000);
    }
    // Setting a step by hand is refused when it would need more steps.
    View->DVData()->DocumentHeight = 100000;
    View->ForceVSmallStep(10);
    // A height of 100000 needs a step of at least 4, 100000/32000 rounded up, so 3 and 0 are
    // refused and 4 is taken.
    View->SetVSmallStep(3);
    EXPECT_EQ(View->VSmallStep(), 10);
    View->SetVSmallStep(0);
    EXPECT_EQ(View->VSmallStep(), 10);
    View->SetVSmallStep(4);
    EXPECT_EQ(View->VSmallStep(), 4);
}

TEST_F(DocViewTest, ChangingTheStepKeepsTheViewWhereItWas)
{
    // AddLines creates the window, so the step is 10 and position 30 is offset 300.
    AddLines(100);
    View->ScrollToVPos(30, true);
    ASSERT_EQ(View->DVData()->GetVOffs(), 300);
    // Halving the step doubles the position, 300/5 = 60, so the pixel offset stays.
    View->SetVSmallStep(5);
    EXPECT_EQ(View->VPos(), 60);
    EXPECT_EQ(View->DVData()->GetVOffs(), 300);
    const int32_t Height = View->GetDocumentHeight();
    // The area in steps is the height over 5 rounded up, a part step counting whole.
    EXPECT_EQ(View->AreaSteps(), Height / 5 + (Height % 5 != 0 ? 1 : 0));
    View->Perform(WM_VSCROLL, MakeWParam(SB_BOTTOM, 0), 0);
    // At the bottom, the offset plus one page of 5-pixel steps reaches the end of the area.
    EXPECT_EQ(View->DVData()->GetVOffs() + View->VPageSteps() * 5, View->AreaSteps() * 5);
}

TEST_F(DocViewTest, DocumentAreaCountsAPartStepAsAStep)
{
    // The window gives a step of 10: 1005 pixels are 100 whole steps and a part, so 101; 9 pixels
    // still make one step.
    View->HandleNeeded();
    for (auto [Height, Steps] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{1005, 101}, {1000, 100}, {9, 1}}) {
        View->DVData()->SetDocumentAreaSize(500, Height, true);
        EXPECT_EQ(View->AreaSteps(), Steps) << Height;
        EXPECT_EQ(View->AreaWidth(), 500);
    }
    TScrollInfo Info;
    ASSERT_TRUE(GetScrollInfo(View->Handle(), SB_VERT, Info));
    // The last size set was 9 pixels, one step, so the maximum is 0; the scroll maximum is the
    // step count minus one, 100 for 1005 pixels.
    EXPECT_EQ(Info.nMax, 0);
    View->DVData()->SetDocumentAreaSize(500, 1005, true);
    ASSERT_TRUE(GetScrollInfo(View->Handle(), SB_VERT, Info));
    EXPECT_EQ(Info.nMax, 100);
    // The page is the client height in whole 10-pixel steps.
    EXPECT_EQ(static_cast<int32_t>(Info.nPage), View->ClientHeight() / 10);
    ASSERT_TRUE(GetScrollInfo(View->Handle(), SB_HORZ, Info));
    // Horizontal ranges are in pixels: width 500 gives a maximum of 499 and a page of the client
    // width.
    EXPECT_EQ(Info.nMax, 499);
    EXPECT_EQ(static_cast<int32_t>(Info.nPage), View->ClientWidth());
}

TEST_F(DocViewTest, HiddenScrollBarStillLimitsThePosition)
{
    AddLines(100);
    View->SetVScrollVisible(false);
    // Far past the end is clamped to the last full page and below zero to 0, just as with the bar
    // shown.
    View->ScrollToVPos(100000, true);
    EXPECT_EQ(View->VPos(), View->AreaSteps() - View->VPageSteps());
    View->ScrollToVPos(-3, true);
    EXPECT_EQ(View->VPos(), 0);
}

// ----- Scrolling by messages, keys and the wheel -----

TEST_F(DocViewTest, ScrollBarMessagesMoveTheView)
{
    AddLines(100);
    const int32_t Page = View->VPageSteps();
    const int32_t Bottom = View->AreaSteps() - Page;
    ASSERT_GT(Bottom, 2 * Page);
    struct Case {
        uint16_t Code;
        uint16_t Pos;
        int32_t Expected;
    };
    // Cases run in order, each from where the one before left the view; SB_ENDSCROLL leaves it at
    // 0 after SB_TOP, and every pixel offset is the step times 10.
    View->ScrollToVPos(20, true);
    for (auto [Code, Pos, Expected] : std::initializer_list<Case>{{SB_LINEDOWN, 0, 21},
                                                                  {SB_LINEUP, 0, 20},
                                                                  {SB_PAGEDOWN, 0, 20 + Page},
                                                                  {SB_PAGEUP, 0, 20},
                                                                  {SB_THUMBPOSITION, 33, 33},
                                                                  {SB_THUMBTRACK, 35, 35},
                                                                  {SB_BOTTOM, 0, Bottom},
                                                                  {SB_TOP, 0, 0},
                                                                  {SB_ENDSCROLL, 0, 0}}) {
        View->Perform(WM_VSCROLL, MakeWParam(Code, Pos), 0);
        EXPECT_EQ(View->VPos(), Expected) << Code;
        EXPECT_EQ(View->DVData()->GetVOffs(), Expected * 10);
    }
    // Without tracking a dragged thumb moves the view only when let go.
    View->SetTracking(false);
    // With tracking off, the thumb dragged to 12 leaves the view at 0, where SB_TOP and
    // SB_ENDSCROLL left it.
    View->Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 12), 0);
    EXPECT_EQ(View->VPos(), 0);
    View->Perform(WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 12), 0);
    EXPECT_EQ(View->VPos(), 12);
}

TEST_F(DocViewTest, HorizontalMessagesMoveByPixels)
{
    // A minimum text width of 1000 makes the document wider than the 300-pixel window, giving a
    // horizontal range to scroll.
    View->MinTextWidth = 1000;
    AddLines(3);
    // One line right is 10 pixels and one page is the client width; the far right end is the area
    // width less the client width.
    View->Perform(WM_HSCROLL, MakeWParam(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(View->HPos(), 10);
    View->Perform(WM_HSCROLL, MakeWParam(SB_PAGERIGHT, 0), 0);
    EXPECT_EQ(View->HPos(), 10 + View->ClientWidth());
    View->Perform(WM_HSCROLL, MakeWParam(SB_RIGHT, 0), 0);
    EXPECT_EQ(View->HPos(), View->AreaWidth() - View->ClientWidth());
    View->Perform(WM_HSCROLL, MakeWParam(SB_LEFT, 0), 0);
    EXPECT_EQ(View->HPos(), 0);
    EXPECT_EQ(View->DVData()->GetHOffs(), 0);
}

TEST_F(DocViewTest, KeysScrollTheView)
{
    AddLines(100);
    QWidget* Widget = View->Widget();
    const int32_t Page = View->VPageSteps();
    struct Case {
        int Key;
        int32_t Expected;
    };
    // Cases run in order from position 0, each key pressed and released through Qt; Down and Up
    // move one step, and the paging keys move a page.
    for (auto [Key, Expected] : std::initializer_list<Case>{{Qt::Key_PageDown, Page},
                                                            {Qt::Key_Down, Page + 1},
                                                            {Qt::Key_Up, Page},
                                                            {Qt::Key_PageUp, 0},
                                                            {Qt::Key_End, View->AreaSteps() - Page},
                                                            {Qt::Key_Home, 0}}) {
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &Release);
        EXPECT_EQ(View->VPos(), Expected) << Key;
    }
    // With keyboard scrolling off, a page-down press leaves the view at position 0, where Home
    // left it.
    View->KeyboardScroll = false;
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &Press);
    EXPECT_EQ(View->VPos(), 0);
}

TEST_F(DocViewTest, WheelMovesByWheelStep)
{
    AddLines(100);
    // A notch of -WHEEL_DELTA, carried in the high word, scrolls down by WheelStep steps: 2 by
    // default, then 5 more to 7, back 5 to 2, and with a step of 0 not at all.
    View->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(View->VPos(), 2);
    View->SetWheelStep(5);
    View->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(View->VPos(), 7);
    View->Perform(WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA), 0);
    EXPECT_EQ(View->VPos(), 2);
    View->SetWheelStep(0);
    View->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(View->VPos(), 2);
}

TEST_F(DocViewTest, ScrollingFiresItsEventsOnlyWhenThePositionChanges)
{
    AddLines(100);
    int VScrolled = 0, HScrolled = 0;
    View->OnVScrolled = [&](TObject*) { ++VScrolled; };
    View->OnHScrolled = [&](TObject*) { ++HScrolled; };
    // The repeated position, and the horizontal position 0 the view already had, change nothing,
    // so only the first call fires.
    View->ScrollToVPos(5, true);
    View->ScrollToVPos(5, true);
    View->ScrollToHPos(0);
    EXPECT_EQ(VScrolled, 1);
    EXPECT_EQ(HScrolled, 0);
}

// ----- Selecting with the mouse -----

TEST_F(DocViewTest, AutoscrollStepsFollowTheMouseOutsideTheWindow)
{
    AddLines(100);
    const int32_t H = View->ClientHeight();
    const int32_t W = View->ClientWidth();
    struct Case {
        int32_t Y;
        int32_t Step;
    };
    // Up to 20 pixels outside the window the step is 1, farther out it is 10; rows 0 through the
    // client height itself count as inside and give 0.
    for (auto [Y, Step] : std::initializer_list<Case>{{-25, -10},
                                                      {-21, -10},
                                                      {-20, -1},
                                                      {-5, -1},
                                                      {0, 0},
                                                      {H, 0},
                                                      {H + 1, 1},
                                                      {H + 20, 1},
                                                      {H + 21, 10}}) {
        Mouse(WM_MOUSEMOVE, 10, Y);
        EXPECT_EQ(View->VAutoScrollStep(), Step) << Y;
    }
    // The horizontal step follows the same rule: 30 pixels to the right gives 10, and 3 pixels to
    // the left gives -1.
    Mouse(WM_MOUSEMOVE, W + 30, 10);
    EXPECT_EQ(View->HAutoScrollStep(), 10);
    Mouse(WM_MOUSEMOVE, -3, 10);
    EXPECT_EQ(View->HAutoScrollStep(), -1);
}

TEST_F(DocViewTest, DraggingTheSelectionBelowTheWindowScrollsEachTick)
{
    AddLines(100);
    // Pressing the left button in the text starts a selection with autoscroll.
    Mouse(WM_LBUTTONDOWN, 8, 8, MK_LBUTTON);
    EXPECT_TRUE(View->AutoScrolling());
    Mouse(WM_MOUSEMOVE, 40, View->ClientHeight() + 25, MK_LBUTTON);
    EXPECT_EQ(View->VAutoScrollStep(), 10);
    // Each timer tick scrolls by the current step: 25 pixels below gives 10 per tick, then 5
    // pixels above gives -1, so 20 drops to 19.
    View->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(View->VPos(), 10);
    View->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(View->VPos(), 20);
    Mouse(WM_MOUSEMOVE, 40, -5, MK_LBUTTON);
    View->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(View->VPos(), 19);
    Mouse(WM_LBUTTONUP, 40, 30);
    EXPECT_FALSE(View->AutoScrolling());
    EXPECT_TRUE(View->SelectionExists());
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    // In document order the start stays at item 0, where the press was; the end item is the
    // 190-pixel offset plus mouse y 30, less the 5-pixel top margin, over the 16-pixel line:
    // 215/16 = 13.
    View->DVData()->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(StartNo, 0);
    // The selection reaches the line under the mouse in the scrolled view.
    EXPECT_EQ(EndNo, (19 * 10 + 30 - 5) / 16);
}

TEST_F(DocViewTest, TheAutoscrollTimerRunsOnItsOwn)
{
    AddLines(100);
    Mouse(WM_LBUTTONDOWN, 8, 8, MK_LBUTTON);
    // Five pixels below the window gives a step of 1; 350 ms of the event loop must let the
    // viewer's own timer tick at least twice.
    Mouse(WM_MOUSEMOVE, 40, View->ClientHeight() + 5, MK_LBUTTON);
    ProcessEvents(350);
    EXPECT_GE(View->VPos(), 2);
    Mouse(WM_LBUTTONUP, 40, 30);
    // After the button is released the timer stops, so 250 ms more leave the view where it is.
    const int32_t Stopped = View->VPos();
    ProcessEvents(250);
    EXPECT_EQ(View->VPos(), Stopped);
}

TEST_F(DocViewTest, DoubleClickSelectsTheWordAndFiresTheEvent)
{
    View->DVData()->AddTextItem("alpha beta", 0, 0);
    View->HandleNeeded();
    View->Format();
    std::string Word;
    View->OnDVDblClick = [&](TCustomDocView*, const std::string& ClickedWord, int32_t) {
        Word = ClickedWord;
    };
    // The double click looks at where the cursor is.
    const TPoint Screen = View->ClientToScreen(TPoint{5 + 6 * 7, 10});
    SetCursorPos(Screen.X, Screen.Y);
    // With 6-pixel characters after the 5-pixel margin, x = 5 + 6*7 = 47 lies in the eighth
    // character, the "e" of "beta", after the six characters of "alpha ".
    Mouse(WM_LBUTTONDOWN, 5 + 6 * 7, 10, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 5 + 6 * 7, 10);
    Mouse(WM_LBUTTONDBLCLK, 5 + 6 * 7, 10, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 5 + 6 * 7, 10);
    EXPECT_EQ(Word, "beta");
    // The double click also selects the word alone, without the space before it.
    EXPECT_EQ(View->DVData()->GetSelText(false), "beta");
}

// ----- Keyboard focus -----

TEST_F(DocViewTest, TabMovesAmongHyperlinksOnlyWithItsNavigationKey)
{
    // Four text items, of which Tab is expected to stop only at items 1 and 3, styled 4 and 5.
    View->DVData()->AddTextItem("plain ", 0, 0);
    View->DVData()->AddTextItem("link", 4, -1);
    View->DVData()->AddTextItem(" more ", 0, -1);
    View->DVData()->AddTextItem("other", 5, -1);
    View->HandleNeeded();
    View->Format();
    // Plain Tab is the viewer's with dvtnTab.
    EXPECT_NE(View->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
    View->Perform(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(View->DVData()->FocusedItemNo, 1);
    View->Perform(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(View->DVData()->FocusedItemNo, 3);
    // Enter follows the focused link.
    std::vector<int32_t> Jumps;
    View->OnJump = [&](TObject*, int32_t Id) { Jumps.push_back(Id); };
    // Jump ids count from the first jump number, so the second link, item 3, reports 101.
    View->SetFirstJumpNo(100);
    View->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Jumps, std::vector<int32_t>{101});
    // Past the last link the focus leaves the items.
    View->Perform(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(View->DVData()->FocusedItemNo, -1);

    // With dvtnCtrlTab the viewer no longer claims plain Tab, which then moves no focus among the
    // items.
    View->SetTabNavigation(dvtnCtrlTab);
    EXPECT_EQ(View->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
    View->Perform(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(View->DVData()->FocusedItemNo, -1);
}

TEST_F(DocViewTest, TheTabOrderHasTheViewerInFrontOfEachOfItsControlsAndAtTheEnd)
{
    auto First = std::make_unique<TEdit>(nullptr);
    auto Second = std::make_unique<TEdit>(nullptr);
    TWinControl* FirstEdit = First.get();
    TWinControl* SecondEdit = Second.get();
    // The item takes the edit over, and the assertion checks that it now sits in the viewer.
    View->DVData()->AddItem("", new TDVControlItemInfo(View->DVData(), std::move(First), dvvaBaseline));
    View->DVData()->AddItem("", new TDVControlItemInfo(View->DVData(), std::move(Second), dvvaBaseline));
    ASSERT_EQ(FirstEdit->Parent(), View);
    std::vector<TWinControl*> Order;
    Form->GetTabOrderList(Order);
    // The first control of the viewer gets the viewer in front of it too.
    EXPECT_EQ(Order, (std::vector<TWinControl*>{View, View, FirstEdit, View, SecondEdit, View}));

    // With no tab navigation the viewer appears once, followed only by its controls.
    View->SetTabNavigation(dvtnNone);
    Order.clear();
    Form->GetTabOrderList(Order);
    EXPECT_EQ(Order, (std::vector<TWinControl*>{View, FirstEdit, SecondEdit}));
}

TEST_F(DocViewTest, FocusComingFromAControlOfTheDocumentGoesOnFromItsItem)
{
    auto First = std::make_unique<TEdit>(nullptr);
    First->SetBounds(0, 0, 50, 20);
    TEdit* FirstEdit = First.get();
    View->DVData()->AddItem("", new TDVControlItemInfo(View->DVData(), std::move(First), dvvaBaseline));
    View->DVData()->AddTextItem("link", 4, -1);
    View->DVData()->AddTextItem("next", 5, -1);
    View->HandleNeeded();
    View->Format();
    // The form must be active for the edit to take focus; the loop waits up to about two seconds
    // for that.
    Form->Show();
    for (int i = 0; i < 200 && !Form->Active(); ++i)
        ProcessEvents(10);
    FirstEdit->SetFocus();
    ASSERT_TRUE(FirstEdit->Focused());
    // Coming from the control of item 0, focus goes on to the link after it, item 1.
    View->SetFocus();
    EXPECT_EQ(View->DVData()->FocusedItemNo, 1);
    // Tab goes on to the next link.
    View->Perform(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(View->DVData()->FocusedItemNo, 2);
}

TEST_F(DocViewTest, ReadHyperlinksBecomeHotItems)
{
    std::vector<int32_t> Seen;
    View->OnReadHyperlink = [&](TCustomDocView*, const std::string&, const std::string&, TDVSaveFormat,
                                int32_t& StyleNo, TDVTag&, std::string&) { Seen.push_back(StyleNo); };
    // The event sees the style after the change: a bullet becomes a hotspot, a picture becomes a
    // hot picture, and style 4 stays.
    for (auto [Proposed, Expected] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {dvsBullet, dvsHotspot}, {dvsPicture, dvsHotPicture}, {4, 4}}) {
        int32_t StyleNo = Proposed;
        TDVTag Tag;
        std::string Name;
        View->DVData()->DoReadHyperlink("http://x", "", dvsfRTF, StyleNo, Tag, Name);
        EXPECT_EQ(StyleNo, Expected) << Proposed;
    }
    EXPECT_EQ(Seen, (std::vector<int32_t>{dvsHotspot, dvsHotPicture, 4}));
}

TEST_F(DocViewTest, RTFReadingSettingsAreMadeOnFirstUseAndCopiedOnAssignment)
{
    // The factory is swapped for the test reader here, and the previous one is put back at the
    // end.
    TDVRTFReadingFactory Previous = SetRTFReadingFactory([] { return std::make_unique<TTestReading>(); });
    // Nothing exists until the first Get builds it with the factory.
    EXPECT_FALSE(View->HasRTFReadProperties());
    TDVRTFReading* Own = View->GetRTFReadProperties();
    ASSERT_NE(Own, nullptr);
    EXPECT_EQ(Own->TextStyleMode, dvrsUseClosest);
    TTestReading Other;
    Other.TextStyleMode = dvrsAddIfNeeded;
    Other.SetParaStyleNo(3);
    Other.SkipHiddenText = false;
    // Assigning copies into the existing object, whose address stays the same.
    View->SetRTFReadProperties(&Other);
    EXPECT_EQ(View->GetRTFReadProperties(), Own);
    EXPECT_EQ(Own->TextStyleMode, dvrsAddIfNeeded);
    EXPECT_EQ(Own->ParaStyleNo(), 3);
    // Only the designed settings are copied.
    EXPECT_TRUE(Own->SkipHiddenText);
    // A text style number of -1 is refused with the viewer's error.
    EXPECT_THROW(Own->SetTextStyleNo(-1), EDocViewError);
    // Assigning null drops the object, so Has reports false again.
    View->SetRTFReadProperties(nullptr);
    EXPECT_FALSE(View->HasRTFReadProperties());
    SetRTFReadingFactory(Previous);
}

TEST_F(DocViewTest, ExportHooksAskTheViewersEventsWithEmptyAnswers)
{
    // Both handlers append, so the stale text must be cleared by the hooks before the events run.
    View->OnURLNeeded = [](TCustomDocView*, int32_t Id, std::string& Url) {
        Url += "http://x/" + std::to_string(Id);
    };
    View->OnHTMLSaveImage = [](TCustomDocView*, TCustomDVData*, int32_t, const std::string&, TColor,
                               std::string& Location, bool&) { Location += "a.png"; };
    std::string Url = "stale", Location = "stale";
    bool DoDefault = false;
    View->DVData()->DoURLNeeded(3, Url);
    View->DVData()->DoHTMLSaveImage(View->DVData(), 0, "/tmp/", clWhite, Location, DoDefault);
    EXPECT_EQ(Url, "http://x/3");
    EXPECT_EQ(Location, "a.png");
    // DoDefault went in false and is expected back as true.
    EXPECT_TRUE(DoDefault);
    std::string Extra = "stale";
    View->DVData()->DoSaveHTMLExtra(dvhtmlsaHead, false, Extra);
    // With no handler for the HTML extra, the answer is emptied rather than left stale.
    EXPECT_EQ(Extra, "");
    // Another viewer takes the events over.
    TDocView Copy(nullptr);
    // AssignEvents gives Copy the handlers set on View, so Copy's hook reaches View's URL handler.
    Copy.AssignEvents(View);
    Url.clear();
    Copy.DVData()->DoURLNeeded(4, Url);
    EXPECT_EQ(Url, "http://x/4");
}

TEST_F(DocViewTest, ShortcutsOfTheClipboard)
{
    struct Case {
        TShiftState Shift;
        uint16_t Key;
        bool Copy, Cut, Paste;
    };
    // Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, Ctrl+V and Shift+Insert paste;
    // adding Alt or dropping every modifier gives none of them.
    for (auto [Shift, Key, Copy, Cut, Paste] :
         std::initializer_list<Case>{{{ssCtrl}, 'C', true, false, false},
                                     {{ssCtrl}, VK_INSERT, true, false, false},
                                     {{ssCtrl, ssAlt}, 'C', false, false, false},
                                     {{ssCtrl}, 'X', false, true, false},
                                     {{ssShift}, VK_DELETE, false, true, false},
                                     {{ssCtrl}, 'V', false, false, true},
                                     {{ssShift}, VK_INSERT, false, false, true},
                                     {{}, 'C', false, false, false}}) {
        EXPECT_EQ(TCustomDocView::IsCopyShortcut(Shift, Key), Copy) << Key;
        EXPECT_EQ(TCustomDocView::IsCutShortcut(Shift, Key), Cut) << Key;
        EXPECT_EQ(TCustomDocView::IsPasteShortcut(Shift, Key), Paste) << Key;
    }
}

// ----- Deferred events -----

TEST_F(DocViewTest, DeferredEventsRunAfterTheCurrentMessageOnce)
{
    View->HandleNeeded();
    std::vector<int32_t> Jumps;
    std::vector<std::pair<TMouseButton, int32_t>> Ups;
    View->OnJump = [&](TObject*, int32_t Id) { Jumps.push_back(Id); };
    View->OnDVMouseUp = [&](TCustomDocView*, TMouseButton Button, TShiftState, int32_t ItemNo, int32_t,
                            int32_t) { Ups.emplace_back(Button, ItemNo); };
    // Both events are queued, and nothing runs until the event loop does.
    View->PostDeferredEvent(std::make_unique<TDVJumpMessageData>(7));
    View->PostDeferredEvent(
        std::make_unique<TDVMouseUpDownMessageData>(dvmkMouseUp, mbRight, 3, 4, 2, TShiftState{}));
    EXPECT_TRUE(Jumps.empty());
    ProcessEvents();
    EXPECT_EQ(Jumps, std::vector<int32_t>{7});
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0].first, mbRight);
    EXPECT_EQ(Ups[0].second, 2);
    // A message whose number names no payload does nothing; a number is never a pointer.
    View->Perform(WM_DVEVENT, 1, 0);
    View->Perform(WM_DVEVENT, 0x12345678, 0x12345678);
    EXPECT_EQ(Jumps.size(), 1u);
}

TEST_F(DocViewTest, DeferredEventsOfAGoneViewerAreFreedUnrun)
{
    View->HandleNeeded();
    bool Ran = false;
    View->OnJump = [&](TObject*, int32_t) { Ran = true; };
    View->PostDeferredEvent(std::make_unique<TDVJumpMessageData>(1));
    // The viewer is deleted with an event still queued; running the loop afterwards must not call
    // its handler.
    delete View;
    View = nullptr;
    ProcessEvents();
    EXPECT_FALSE(Ran);
}

// ----- Embedded controls -----

TEST_F(DocViewTest, EmbeddedControlsFollowTheirItemsWhenScrolling)
{
    AddLines(30);
    auto Panel = std::make_unique<TPanel>(nullptr);
    Panel->SetBounds(0, 0, 40, 20);
    TControl* Control = Panel.get();
    View->DVData()->AddItem("", new TDVControlItemInfo(View->DVData(), std::move(Panel), dvvaBaseline));
    View->Format();
    // The control item is the last one, added after the 30 lines.
    auto* Item = static_cast<TDVControlItemInfo*>(View->GetItem(View->GetItemCount() - 1));
    ASSERT_EQ(Control->Parent(), View);
    EXPECT_EQ(Control->Top(), Item->DocumentY);
    View->ScrollToVPos(3, true);
    // Three steps of 10 move the control 30 pixels up with its item; back at 0 it returns to the
    // item's document top.
    EXPECT_EQ(Control->Top(), Item->DocumentY - 30);
    View->ScrollToVPos(0, false);
    EXPECT_EQ(Control->Top(), Item->DocumentY);
    // The control's Tag is the application's: scrolling leaves it alone.
    EXPECT_EQ(Control->Tag(), 0);
}

// ----- Background -----

TEST_F(DocViewTest, BackgroundImageFixedToTheWindowRepaintsEverythingOnScroll)
{
    // An 8 by 8 tile makes a bitmap present, so only the style decides.
    TBitmap Tile(8, 8);
    View->SetBackgroundBitmap(&Tile);
    struct Case {
        TBackgroundStyle Style;
        bool FullRedraw;
    };
    // Styles fixed to the window need a full redraw on scroll, while no bitmap and
    // tiled-and-scrolled do not.
    for (auto [Style, FullRedraw] : std::initializer_list<Case>{{bsNoBitmap, false},
                                                                {bsTiled, true},
                                                                {bsStretched, true},
                                                                {bsCentered, true},
                                                                {bsTiledAndScrolled, false}}) {
        View->SetBackgroundStyle(Style);
        EXPECT_EQ(View->FullRedraw, FullRedraw) << Style;
    }
    TBitmap Empty;
    // An empty bitmap draws nothing, so even bsTiled needs no full redraw.
    View->SetBackgroundBitmap(&Empty);
    View->SetBackgroundStyle(bsTiled);
    EXPECT_FALSE(View->FullRedraw);
}

TEST_F(DocViewTest, TilesMoveWithTheTextOnlyWhenScrolledToo)
{
    // A white 4 by 4 tile with one red pixel in its corner marks where each tile starts.
    TBitmap Tile(4, 4);
    Tile.Canvas().Brush().SetColor(clWhite);
    Tile.Canvas().FillRect(Rect(0, 0, 4, 4));
    Tile.Canvas().SetPixel(0, 0, clRed);
    TDVBackground Background;
    Background.SetImage(&Tile);
    TBitmap Target(8, 8);
    // Fixed tiles start at row 0, so red is at rows 0 and 4; tiles that scroll start 3 rows up, at
    // -3, so red shows at rows 1 and 5.
    for (auto [Style, RedAt] :
         std::initializer_list<std::pair<TBackgroundStyle, int32_t>>{{bsTiled, 0}, {bsTiledAndScrolled, 1}}) {
        Background.SetStyle(Style);
        // The view scrolled by 3 pixels down.
        Background.Draw(Target.Canvas(), Rect(0, 0, 8, 8), clWhite, 8, 8, 3, 0);
        EXPECT_EQ(Target.Canvas().Pixel(0, RedAt), clRed) << Style;
        EXPECT_EQ(Target.Canvas().Pixel(0, RedAt + 4), clRed) << Style;
    }
}

// ----- Painting -----

TEST_F(DocViewTest, WithoutSheetTheViewerSaysSo)
{
    View->SetStyle(nullptr);
    // The message names the viewer by the name the fixture gave it.
    EXPECT_EQ(View->NoStyleText(),
              "Style is not defined\rCreate a TDVStyle object and assign it to DocView1.Style");
    View->SetColor(clYellow);
    View->HandleNeeded();
    const QImage Image = View->Widget()->grab().toImage();
    // The picture is also kept on disk, and reading it back must give the same size.
    const std::string Kept = KeepPicture(Image, "docview_nostyle.png");
    EXPECT_EQ(QImage(QString::fromStdString(Kept)).size(), Image.size());
    // Filled with the background colour and the text drawn on it.
    EXPECT_EQ(Image.pixelColor(View->ClientWidth() - 10, View->ClientHeight() - 10), QColor(Qt::yellow));
    // Any pixel in the top-left area darker than lightness 80 shows that the message was drawn.
    bool Dark = false;
    for (int Y = 2; Y < 40 && !Dark; ++Y)
        for (int X = 2; X < 200 && !Dark; ++X)
            Dark = Image.pixelColor(X, Y).lightness() < 80;
    EXPECT_TRUE(Dark);
}

// Every pixel of the window is painted: drawn over a colour the viewer never uses, none of it shows.
TEST_F(DocViewTest, WithoutSheetTheViewerPaintsItsWholeWindow)
{
    View->SetStyle(nullptr);
    View->SetColor(clYellow);
    View->HandleNeeded();
    QWidget& Window = *View->Widget();
    QImage Image(Window.size(), QImage::Format_RGB32);
    // The viewer never uses this colour, so any pixel still showing it was left unpainted.
    const QColor Unpainted(1, 254, 3);
    Image.fill(Unpainted);
    // Rendering into the pre-filled image lets every unpainted pixel keep that colour.
    Window.render(&Image, QPoint(), QRegion(), QWidget::DrawChildren);
    int Missed = 0;
    QPoint First(-1, -1);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixelColor(X, Y) == Unpainted && Missed++ == 0)
                First = QPoint(X, Y);
    EXPECT_EQ(Missed, 0) << "first unpainted pixel at " << First.x() << ", " << First.y() << " of "
                         << Image.width() << " x " << Image.height();
}

TEST_F(DocViewTest, PaintingErrorIsShownInsteadOfEscaping)
{
    AddLines(2);
    // Every text drawn through the sheet throws in the middle of painting.
    Sheet->OnDrawStyleText = [](TDVStyle*, const std::string&, TCanvas*, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, TDVTextDrawStates,
                                bool&) { throw std::runtime_error("broken"); };
    bool Painted = false;
    // Set only by the call with Prepaint false, showing that painting goes on to its end despite
    // the throw.
    View->OnPaint = [&](TCustomDocView*, TCanvas*, bool Prepaint) { Painted = !Prepaint; };
    const QImage Image = View->Widget()->grab().toImage();
    EXPECT_TRUE(Painted);
    // A pure red pixel in the first line's area shows that the error was drawn in place of the
    // text.
    bool Red = false;
    for (int Y = 0; Y < 16 && !Red; ++Y)
        for (int X = 0; X < 120 && !Red; ++X)
            Red = Image.pixelColor(X, Y) == QColor(255, 0, 0);
    EXPECT_TRUE(Red);
}
