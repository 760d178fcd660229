/*
 * Checks the up-down control as its parent sees it. Each step first sends the parent a
 * UDN_DELTAPOS notification, then a WM_VSCROLL when the position really moves, and then fires
 * OnClick. The fixture puts the control on a recording parent. That parent's handler turns
 * notifications into (position, delta) pairs and scroll messages into (code, position) pairs,
 * which the tests compare with expected lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UpDown.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class UpDownTest : public ControlsOnFormTest {
protected:
    UpDownTest() : ControlsOnFormTest(200, 100) {}
    void SetUp() override
    {
        ControlsOnFormTest::SetUp();
        Parent = Make<TRecordingControl>(0, 0, 100, 60);
        UpDown = new TUpDown(Form.get());
        UpDown->SetParent(Parent);
        // 15 by 40, so y 5 lies in the upper half of the control and y 35 in the lower half, as
        // the mouse test needs.
        UpDown->SetBounds(80, 0, 15, 40);
        Parent->OnMessage = [this](TMessage& Message) {
            if (Message.Msg == WM_NOTIFY) {
                const auto* notify = reinterpret_cast<const TNMUpDown*>(Message.LParam);
                if (notify->hdr.code == UDN_DELTAPOS)
                    Deltas.push_back({notify->iPos, notify->iDelta});
            } else if (Message.Msg == WM_VSCROLL) {
                EXPECT_EQ(reinterpret_cast<HWND>(Message.LParam), UpDown->WindowHandle());
                // The high word is read as a signed 16-bit value, so a negative position comes
                // back as, for example, -1 and not 65535.
                Scrolls.push_back({static_cast<int>(Message.WParam & 0xFFFF),
                                   static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF)});
            }
        };
    }

    struct Pair {
        int a, b;
        bool operator==(const Pair&) const = default;
    };
    TRecordingControl* Parent = nullptr;
    TUpDown* UpDown = nullptr;
    std::vector<Pair> Deltas;
    std::vector<Pair> Scrolls;
};

TEST_F(UpDownTest, StepsNotifyThenScrollThenClick)
{
    UpDown->SetMin(-1);
    UpDown->SetMax(1);
    std::vector<int> clicks;
    UpDown->OnClick = [&](TObject*, TUDBtnType Button) { clicks.push_back(Button); };
    UpDown->StepButton(btNext);
    UpDown->StepButton(btNext); // at the top: no new position, no scroll
    UpDown->StepButton(btPrev);
    // Trace with range -1..1 from position 0: the first step notifies {0,1} and scrolls to 1. The
    // second is still notified, as {1,1}, but moves nothing. The back step notifies {1,-1} and
    // scrolls to 0. OnClick fires for all three.
    EXPECT_EQ(Deltas, (std::vector<Pair>{{0, 1}, {1, 1}, {1, -1}}));
    EXPECT_EQ(Scrolls, (std::vector<Pair>{{SB_THUMBPOSITION, 1}, {SB_THUMBPOSITION, 0}}));
    EXPECT_EQ(clicks, (std::vector<int>{btNext, btNext, btPrev}));
}

TEST_F(UpDownTest, ChangingCanRefuseAStep)
{
    UpDown->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
    bool clicked = false;
    UpDown->OnClick = [&](TObject*, TUDBtnType) { clicked = true; };
    UpDown->StepButton(btNext);
    EXPECT_EQ(UpDown->Position(), 0);
    EXPECT_TRUE(Scrolls.empty());
    EXPECT_FALSE(clicked);
}

TEST_F(UpDownTest, WrapGoesOnAtTheOtherEnd)
{
    UpDown->SetMax(3);
    UpDown->SetWrap(true);
    // With wrap on, stepping past the maximum 3 lands on the minimum 0, and stepping back from 0
    // lands on 3.
    UpDown->SetPosition(3);
    UpDown->StepButton(btNext);
    EXPECT_EQ(UpDown->Position(), 0);
    UpDown->StepButton(btPrev);
    EXPECT_EQ(UpDown->Position(), 3);
}

TEST_F(UpDownTest, AnswersItsMessages)
{
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, here -5
    // stored as an unsigned 16-bit value.
    UpDown->Perform(UDM_SETRANGE, 0, (static_cast<LPARAM>(static_cast<uint16_t>(-5)) << 16) | 5);
    EXPECT_EQ(UpDown->Min(), -5);
    EXPECT_EQ(UpDown->Max(), 5);
    // 9 lies above the maximum 5 and is clamped to it.
    UpDown->Perform(UDM_SETPOS, 0, 9);
    EXPECT_EQ(UpDown->Position(), 5);
    EXPECT_EQ(UpDown->Perform(UDM_GETPOS), 5);
    UpDown->Perform(UDM_SETRANGE32, static_cast<WPARAM>(-100), 100);
    int32_t low = 0, high = 0;
    UpDown->Perform(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, -100);
    EXPECT_EQ(high, 100);
}

TEST_F(UpDownTest, MouseOnAHalfStepsAndReleaseEndsTheScroll)
{
    ShowAndActivate(*Form);
    QWidget* widget = UpDown->Widget();
    ASSERT_NE(widget, nullptr);
    // A press in the upper half steps to the next position at once, so the scroll list gets
    // SB_THUMBPOSITION 1, and the release adds SB_ENDSCROLL. The lower half does the same
    // backwards.
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(7, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(UpDown->PressedButton(), btNext);
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(7, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(UpDown->PressedButton(), -1);
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(7, 35), Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(7, 35), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Scrolls,
              (std::vector<Pair>{
                  {SB_THUMBPOSITION, 1}, {SB_ENDSCROLL, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
}

} // namespace
