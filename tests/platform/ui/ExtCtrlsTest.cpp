/*
 * Tests the panel, image, splitter and scroll box controls on a 400 x 300 form that the fixture
 * makes for each test. Make gives every control the form as owner but takes any parent, so
 * controls nested in a panel or a scroll box are still freed when TearDown frees the form. Drag
 * feeds a press, one move and a release straight to a control through Perform. SplitterTest builds
 * a left pane, a 3-pixel splitter and a client pane, and counts OnMoved calls.
 */
#include "platform/ui/ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class ExtCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(60, 60, 400, 300);
    }
    void TearDown() override { Form.reset(); }

    // Because the owner is always the form, a control may be parented inside another control here
    // without leaking.
    template <class T> T* Make(TWinControl* Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height)
    {
        auto* control = new T(Form.get());
        control->SetParent(Parent);
        control->SetBounds(Left, Top, Width, Height);
        return control;
    }
    // Drags a window-less control with the left button, in its client coordinates.
    static void Drag(TControl* Control, TPoint From, TPoint To)
    {
        // There is only one move message, so the control sees a single jump from From to To.
        Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(From));
        Control->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(To));
        Control->Perform(WM_LBUTTONUP, 0, PointToLParam(To));
    }

    std::unique_ptr<TForm> Form;
};

TEST_F(ExtCtrlsTest, PanelChildrenLieInsideItsBevelsAndBorder)
{
    auto* panel = Make<TPanel>(Form.get(), 0, 0, 200, 100);
    auto* inner = Make<TPanel>(panel, 0, 0, 10, 10);
    inner->SetAlign(alClient);
    // The one-pixel outer bevel takes 1 from each side: 0..200 becomes 1..199.
    EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 199, 99)); // the default raised outer bevel

    panel->SetBorderWidth(3);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    // 7 = border 3 + outer bevel 2 + inner bevel 2, so the width applies to each bevel; 200 - 7 =
    // 193 and 100 - 7 = 93.
    EXPECT_EQ(inner->BoundsRect(), Rect(7, 7, 193, 93));
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    // With both bevels off, only the border of 3 is left: 3..197 and 3..97.
    EXPECT_EQ(inner->BoundsRect(), Rect(3, 3, 197, 97));
    EXPECT_EQ(panel->Color(), clBtnFace);
    EXPECT_EQ(panel->Alignment(), taCenter);
}

TEST_F(ExtCtrlsTest, ImagePlacesItsPictureAsStretchProportionalAndCenterSay)
{
    auto* image = Make<TImage>(Form.get(), 0, 0, 100, 50);
    image->Picture()->Bitmap().SetSize(40, 20);
    struct Case {
        bool stretch, proportional, center;
        TRect dest;
    };
    // The cases place a 40 x 20 picture in a 100 x 50 control. Centred gives (100-40)/2 = 30 and
    // (50-20)/2 = 15. Stretch fills the control, and the 2:1 shape matches, so proportional
    // stretch fills it too. Proportional alone does not enlarge a smaller picture.
    for (auto [stretch, proportional, center, dest] :
         std::initializer_list<Case>{{false, false, false, Rect(0, 0, 40, 20)},
                                     {false, false, true, Rect(30, 15, 70, 35)},
                                     {true, false, false, Rect(0, 0, 100, 50)},
                                     {true, true, false, Rect(0, 0, 100, 50)},
                                     {false, true, false, Rect(0, 0, 40, 20)}}) {
        image->SetStretch(stretch);
        image->SetProportional(proportional);
        image->SetCenter(center);
        EXPECT_EQ(image->DestRect(), dest) << stretch << proportional << center;
    }
    // A picture larger than the control shrinks to fit when proportional.
    image->Picture()->Bitmap().SetSize(200, 50);
    image->SetStretch(false);
    image->SetProportional(true);
    image->SetCenter(true);
    // The 200 x 50 picture is scaled by 100/200 to 100 x 25 and centred: (50-25)/2 = 12, which
    // gives rows 12..37.
    EXPECT_EQ(image->DestRect(), Rect(0, 12, 100, 37));

    // AutoSize sizes the control to the picture, 200 x 50, which is larger than before.
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 50);
}

TEST_F(ExtCtrlsTest, ImageCanvasPaintsOnABitmapOfTheControlsSize)
{
    auto* image = Make<TImage>(Form.get(), 0, 0, 30, 20);
    // Drawing on the canvas of an image with no picture makes a bitmap the size of the control, 30
    // x 20.
    image->Canvas()->Brush().SetColor(clRed);
    image->Canvas()->FillRect(Rect(0, 0, 30, 20));
    auto* bitmap = dynamic_cast<TBitmap*>(image->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 30);
    EXPECT_EQ(bitmap->Pixel(5, 5), clRed);
}

// The main window's layout: a pane on the left, the splitter, and the rest.
class SplitterTest : public ExtCtrlsTest {
protected:
    void SetUp() override
    {
        ExtCtrlsTest::SetUp();
        Left = Make<TPanel>(Form.get(), 0, 0, 100, 100);
        Left->SetAlign(alLeft);
        Splitter = Make<TSplitter>(Form.get(), 100, 0, 3, 100);
        Splitter->SetAlign(alLeft);
        Splitter->SetMinSize(50);
        Splitter->OnMoved = [this](TObject*) { ++Moved; };
        Rest = Make<TPanel>(Form.get(), 103, 0, 100, 100);
        Rest->SetAlign(alClient);
        Form->Show();
    }
    TPanel* Left = nullptr;
    TSplitter* Splitter = nullptr;
    TPanel* Rest = nullptr;
    int Moved = 0;
};

TEST_F(SplitterTest, DraggingResizesThePaneBeforeIt)
{
    ASSERT_EQ(Splitter->Left(), 100);
    // Dragging from x=1 to x=41 moves the splitter 40 pixels: the left pane goes 100 to 140, the
    // splitter sits at 140, and the rest starts after its 3 pixels, at 143.
    Drag(Splitter, {1, 10}, {41, 10});
    EXPECT_EQ(Left->Width(), 140);
    EXPECT_EQ(Splitter->Left(), 140);
    EXPECT_EQ(Rest->Left(), 143);
    EXPECT_EQ(Moved, 1);
}

TEST_F(SplitterTest, MinSizeHoldsOnBothSides)
{
    Splitter->SetAutoSnap(false);
    // A move of 91 pixels to the left would leave 9; with AutoSnap off the pane stops at MinSize
    // 50.
    Drag(Splitter, {1, 10}, {-90, 10});
    EXPECT_EQ(Left->Width(), 50);
    const int32_t client = Form->ClientWidth();
    // Dragging to the client edge would leave nothing on the right, so the right side is held at
    // 50 as well.
    Drag(Splitter, {1, 10}, {client, 10});
    // What is left of the client area keeps the minimum too.
    EXPECT_EQ(Left->Width(), client - 3 - 50);
    EXPECT_EQ(Rest->Width(), 50);
}

TEST_F(SplitterTest, AutoSnapClosesThePaneAtTheMinimum)
{
    // A move of 61 pixels to the left would leave 39, below MinSize 50. AutoSnap closes the pane
    // to 0 instead, and that still counts as one move.
    Drag(Splitter, {1, 10}, {-60, 10});
    EXPECT_EQ(Left->Width(), 0);
    EXPECT_EQ(Moved, 1);
}

TEST_F(SplitterTest, OnCanResizeMayRefuseASize)
{
    // Sizes up to 120 are accepted. 140 is refused, so the pane stays at 100 and OnMoved does not
    // fire; the next drag's 110 passes.
    Splitter->OnCanResize = [](TObject*, int32_t& NewSize, bool& Accept) { Accept = NewSize <= 120; };
    Drag(Splitter, {1, 10}, {41, 10});
    EXPECT_EQ(Left->Width(), 100);
    EXPECT_EQ(Moved, 0);
    Drag(Splitter, {1, 10}, {11, 10});
    EXPECT_EQ(Left->Width(), 110);
}

TEST_F(ExtCtrlsTest, ScrollBoxScrollsItsChildrenIntoView)
{
    // The border is turned off so the client area is reduced only by the scroll bars.
    auto* box = Make<TScrollBox>(Form.get(), 0, 0, 200, 100);
    box->SetBorderStyle(bsNone);
    auto* top = Make<TPanel>(box, 10, 10, 50, 30);
    auto* far = Make<TPanel>(box, 10, 300, 50, 30);
    Form->Show();
    box->Realign();
    // The range is the lowest child bottom, 300 + 30. The vertical bar takes width from the client
    // area; the children fit the width, so there is no horizontal bar.
    EXPECT_EQ(box->VertScrollBar()->Range(), 330);
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_LT(box->ClientWidth(), 200);

    box->ScrollInView(far);
    EXPECT_GE(far->Top(), 0);
    EXPECT_LE(far->Top() + far->Height(), box->ClientHeight());
    // This position brings far's bottom, 330, level with the client bottom. Every child is moved
    // up by the position.
    EXPECT_EQ(box->VertScrollBar()->Position(), 300 + 30 - box->ClientHeight());
    EXPECT_EQ(top->Top(), 10 - box->VertScrollBar()->Position());

    box->VertScrollBar()->SetPosition(0);
    EXPECT_EQ(top->Top(), 10);
    EXPECT_EQ(far->Top(), 300);
    // The position is held within the range, so far ends flush with the client bottom.
    box->VertScrollBar()->SetPosition(10000); // no further than the range
    EXPECT_EQ(far->Top() + far->Height(), box->ClientHeight());
}

} // namespace
