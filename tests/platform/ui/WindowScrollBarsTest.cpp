/*
 * Tests the scroll bars a control's window gets through TWindowScrollBars. They are driven by the
 * handle-based calls SetScrollInfo, GetScrollInfo and ShowScrollBar and shown as Qt scroll bars.
 * TScrollingControl ties the bars to its window's creation and destruction and, as a real
 * scrolling control does, answers only line-down requests by moving its own position. The tests
 * check clamping, showing and client room, how user actions become WM_VSCROLL or WM_HSCROLL, thumb
 * tracking, and refusal for windows without bars.
 */
#include "platform/ui/WindowScrollBars.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "platform/graphics/ScreenMetrics.h"

namespace {

// A control with window scroll bars that moves its vertical position as a scrolling control does
// and records the scroll and size messages it gets.
class TScrollingControl : public TCustomControl {
public:
    explicit TScrollingControl(TComponent* AOwner) : TCustomControl(AOwner), Bars(*this) {}
    // Destroying the handle here, and not in a base destructor, lets the DestroyWnd override run
    // while Bars still exists, because a base destructor no longer reaches derived overrides.
    ~TScrollingControl() override { DestroyHandle(); }

    TWindowScrollBars Bars;
    std::vector<TMessage> Scrolls;
    int SizeMessages = 0;
    bool Follow = true;

    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
            Scrolls.push_back(Message);
            // Only SB_LINEDOWN moves the position, by one. Every other request is recorded and
            // ignored, so a test can tell a position the control set from one the bar chose
            // itself.
            if (Follow && Message.WParamLo() == SB_LINEDOWN) {
                TScrollInfo Info;
                Bars.GetScrollInfo(SB_VERT, Info);
                Info.fMask = SIF_POS;
                ++Info.nPos;
                Bars.SetScrollInfo(SB_VERT, Info, true);
            }
            // Scroll messages stop here and never reach the base dispatch.
            return;
        }
        if (Message.Msg == WM_SIZE)
            ++SizeMessages;
        TCustomControl::Dispatch(Message);
    }

protected:
    void CreateWindowHandleDone() override
    {
        TCustomControl::CreateWindowHandleDone();
        Bars.WindowCreated();
    }
    void DestroyWnd() override
    {
        // The bars let go of the window before the base class destroys it.
        Bars.WindowDestroying();
        TCustomControl::DestroyWnd();
    }
};

class WindowScrollBarsTest : public ControlsOnFormTest {
protected:
    WindowScrollBarsTest() : ControlsOnFormTest(300, 200) {}
    void SetUp() override
    {
        ControlsOnFormTest::SetUp();
        Control = Make<TScrollingControl>(10, 10, 200, 150);
        // The handle, and with it the Qt bars, must exist before the tests address the bars by
        // handle.
        Control->HandleNeeded();
    }
    QScrollBar* Bar(Qt::Orientation Orientation)
    {
        for (QScrollBar* Bar : Control->Widget()->findChildren<QScrollBar*>())
            if (Bar->orientation() == Orientation)
                return Bar;
        return nullptr;
    }
    void SetVertical(int32_t Max, uint32_t Page, int32_t Pos)
    {
        TScrollInfo Info;
        Info.fMask = SIF_ALL;
        Info.nMin = 0;
        Info.nMax = Max;
        Info.nPage = Page;
        Info.nPos = Pos;
        SetScrollInfo(Control->Handle(), SB_VERT, Info, true);
    }
    TScrollingControl* Control = nullptr;
};

} // namespace

TEST_F(WindowScrollBarsTest, PositionIsLimitedByRangeAndPage)
{
    struct Case {
        int32_t Max;
        uint32_t Page;
        int32_t Pos;
        int32_t Expected;
    };
    // Positions run from the minimum to Max - Page + 1. With 99 and 10 that is 90, so 95 becomes
    // 90 and -5 becomes 0. A page of 0 allows up to 99. With Max 5 and page 10 the top, -4, is
    // below the minimum, so 0 wins.
    for (auto [Max, Page, Pos, Expected] : std::initializer_list<Case>{
             {99, 10, 50, 50}, {99, 10, 95, 90}, {99, 10, -5, 0}, {99, 0, 120, 99}, {5, 10, 3, 0}}) {
        SetVertical(Max, Page, Pos);
        TScrollInfo Info;
        ASSERT_TRUE(GetScrollInfo(Control->Handle(), SB_VERT, Info));
        EXPECT_EQ(Info.nPos, Expected) << Max << " " << Page << " " << Pos;
        EXPECT_EQ(Bar(Qt::Vertical)->value(), Expected);
    }
}

TEST_F(WindowScrollBarsTest, BarShowsOnlyWhileTheRangeExceedsThePageAndTakesClientRoom)
{
    // The client width of a 200 by 150 window while no vertical bar takes room.
    const int32_t Full = Control->Bars.ClientArea(200, 150).Width();
    // Range 0..9 holds 10 units, no more than the page of 10, so the bar stays hidden.
    SetVertical(9, 10, 0);
    EXPECT_FALSE(Control->Bars.IsShown(SB_VERT));
    EXPECT_TRUE(Bar(Qt::Vertical)->isHidden());
    const int SizesBefore = Control->SizeMessages;
    SetVertical(99, 10, 0);
    EXPECT_TRUE(Control->Bars.IsShown(SB_VERT));
    EXPECT_FALSE(Bar(Qt::Vertical)->isHidden());
    EXPECT_EQ(Control->Bars.ClientArea(200, 150).Width(), Full - GetSystemMetrics(SM_CXVSCROLL));
    // The client area changed as on a resize.
    EXPECT_GT(Control->SizeMessages, SizesBefore);
    // A forbidden bar stays away whatever its range.
    ShowScrollBar(Control->Handle(), SB_VERT, false);
    EXPECT_FALSE(Control->Bars.IsShown(SB_VERT));
    EXPECT_EQ(Control->Bars.ClientArea(200, 150).Width(), Full);
}

TEST_F(WindowScrollBarsTest, UserActionsReachTheWindowProcedureAndTheControlDecidesThePosition)
{
    SetVertical(99, 10, 20);
    QScrollBar* Vertical = Bar(Qt::Vertical);
    // The control answers the line step itself, so 20 becomes 21 through its own SetScrollInfo.
    Vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(Control->Scrolls.size(), 1u);
    EXPECT_EQ(Control->Scrolls[0].Msg, WM_VSCROLL);
    EXPECT_EQ(Control->Scrolls[0].WParamLo(), SB_LINEDOWN);
    EXPECT_EQ(Vertical->value(), 21);
    // A request the control ignores leaves the bar where the control keeps it.
    Vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Control->Scrolls.back().WParamLo(), SB_PAGEDOWN);
    EXPECT_EQ(Vertical->value(), 21);
    Bar(Qt::Horizontal)->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Control->Scrolls.back().Msg, WM_HSCROLL);
    EXPECT_EQ(Control->Scrolls.back().WParamLo(), SB_TOP);
}

TEST_F(WindowScrollBarsTest, DraggingTheThumbTracksThenSetsThePosition)
{
    SetVertical(99, 10, 0);
    QScrollBar* Vertical = Bar(Qt::Vertical);
    // While the slider is down, moves are reported as SB_THUMBTRACK with the position in the high
    // word and kept as the track position. The control does not follow them. Releasing sends
    // SB_THUMBPOSITION and then SB_ENDSCROLL.
    Vertical->setSliderDown(true);
    Vertical->setSliderPosition(37);
    ASSERT_FALSE(Control->Scrolls.empty());
    EXPECT_EQ(Control->Scrolls.back().WParamLo(), SB_THUMBTRACK);
    EXPECT_EQ(Control->Scrolls.back().WParamHi(), 37);
    TScrollInfo Info;
    Info.fMask = SIF_TRACKPOS;
    GetScrollInfo(Control->Handle(), SB_VERT, Info);
    EXPECT_EQ(Info.nTrackPos, 37);
    Control->Scrolls.clear();
    Vertical->setSliderDown(false);
    ASSERT_EQ(Control->Scrolls.size(), 2u);
    EXPECT_EQ(Control->Scrolls[0].WParamLo(), SB_THUMBPOSITION);
    EXPECT_EQ(Control->Scrolls[0].WParamHi(), 37);
    EXPECT_EQ(Control->Scrolls[1].WParamLo(), SB_ENDSCROLL);
}

TEST_F(WindowScrollBarsTest, HandlesWithoutBarsAreRefused)
{
    // A plain recording control has no TWindowScrollBars, so every handle-based scroll call on it
    // fails.
    auto* Plain = Make<TRecordingControl>(0, 0, 50, 50);
    TScrollInfo Info;
    EXPECT_EQ(SetScrollInfo(Plain->Handle(), SB_VERT, Info, true), 0);
    EXPECT_FALSE(GetScrollInfo(Plain->Handle(), SB_VERT, Info));
    EXPECT_FALSE(ShowScrollBar(Plain->Handle(), SB_VERT, true));
    // The bars keep their state across a recreated window and answer for the new handle only.
    SetVertical(99, 10, 30);
    HWND Old = Control->Handle();
    Control->RecreateWnd();
    // RecreateWnd drops the handle and HandleNeeded makes the new one, to which the kept position
    // 30 now belongs.
    Control->HandleNeeded();
    EXPECT_FALSE(GetScrollInfo(Old, SB_VERT, Info));
    ASSERT_TRUE(GetScrollInfo(Control->Handle(), SB_VERT, Info));
    EXPECT_EQ(Info.nPos, 30);
    EXPECT_EQ(Bar(Qt::Vertical)->value(), 30);
}
