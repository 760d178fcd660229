/*
 * Tests the control layer that maps Qt widgets and events onto a message-driven class library. The
 * areas covered are window handle creation and recreation, painting, and mouse messages, capture
 * and wheel. The tests also cover context menus, coordinate conversion, alignment, anchors and
 * constraints, and parent font and colour. Tab and z-order, hints, and parent/child freeing are
 * tested as well. Each test starts from a fresh form with a 300 x 200 client area and one
 * TRecordingControl at (10, 20), size 100 x 50. Tests read that control's recorded Messages and
 * its Qt widget to check which messages arrived and what state reached the window.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QImage>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// ColorToRGB turns a colour, system colours such as clBtnFace included, into plain red, green and
// blue. That makes it comparable with a pixel read from a grabbed widget.
QRgb Rgb(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QRgb PixelOf(QWidget* Widget, int X, int Y)
{
    // The widget is rendered offscreen and one pixel is read. The alpha byte is forced to opaque
    // so the result compares equal to a qRgb value whatever alpha the image carries.
    return Widget->grab().toImage().pixel(X, Y) | 0xFF000000u;
}

// A window-less control that fills itself and records its mouse.
class TBox : public TGraphicControl {
public:
    explicit TBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
    // The colour Paint fills the box with.
    TColor Fill = clBlue;
    std::vector<TMessage> Messages;
    void Dispatch(TMessage& Message) override
    {
        // Each message is copied before default handling, so the log keeps it even if handling
        // changes the message.
        Messages.push_back(Message);
        TGraphicControl::Dispatch(Message);
    }

protected:
    void Paint() override
    {
        Canvas()->Brush().SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        // 308 x 227 outer bounds minus the frame.
        Form->SetBounds(100, 100, 308, 227); // a 300 x 200 client area
        // Owned by the form, which frees it, unless a test deletes it first and clears this
        // pointer.
        Control = new TRecordingControl(Form.get());
        Control->SetParent(Form.get());
        Control->SetBounds(10, 20, 100, 50);
    }
    std::unique_ptr<TForm> Form;
    TRecordingControl* Control = nullptr;
};

TEST_F(ControlTest, WindowsAreMadeWhenNeeded)
{
    auto* hidden = new TRecordingControl(Form.get());
    hidden->SetParent(Form.get());
    hidden->SetVisible(false);
    EXPECT_FALSE(Control->HandleAllocated());
    EXPECT_FALSE(Form->HandleAllocated());
    Form->Show();
    EXPECT_TRUE(Control->HandleAllocated());
    EXPECT_TRUE(Control->Showing());
    // A hidden control gets no window from Show. Calling Handle() below makes one on demand, but
    // the control still does not count as showing.
    EXPECT_FALSE(hidden->HandleAllocated());
    EXPECT_NE(hidden->Handle(), nullptr);
    EXPECT_FALSE(hidden->Showing());
    // FindControl maps the window handle back to its control.
    EXPECT_EQ(FindControl(Control->Handle()), Control);
    EXPECT_EQ(Control->Widget()->parentWidget(), Form->Widget());
    EXPECT_EQ(Control->Widget()->geometry(), QRect(10, 20, 100, 50));
}

// Windows made while their parents are hidden (a child asked for its handle, a hidden panel with
// data-bound children) show only with their controls, whichever order things happen in.
TEST_F(ControlTest, WindowMadeUnderAHiddenParentShowsOnlyWhenItsControlShows)
{
    auto* page = new TRecordingControl(Form.get());
    page->SetParent(Form.get());
    page->SetVisible(false);
    auto* panel = new TRecordingControl(Form.get());
    panel->SetParent(page);
    panel->SetVisible(false);
    auto* field = new TRecordingControl(Form.get());
    field->SetParent(panel);
    // The ancestors' windows are made first because a child window needs its parent's window.
    field->HandleNeeded(); // makes the panel's and the page's windows as well
    ASSERT_TRUE(panel->HandleAllocated());

    Form->Show();
    page->SetVisible(true);
    Application->ProcessMessages();
    EXPECT_TRUE(page->Widget()->isVisible());
    // The page shows, but the panel is still hidden, so neither the panel's window nor the field's
    // may appear even though both exist.
    EXPECT_FALSE(panel->Showing());
    EXPECT_FALSE(panel->Widget()->isVisible());
    EXPECT_FALSE(field->Widget()->isVisible());

    panel->SetVisible(true);
    EXPECT_TRUE(panel->Widget()->isVisible());
    EXPECT_TRUE(field->Widget()->isVisible());
    EXPECT_TRUE(field->Showing());
    // Hidden again with its page, and back with it.
    page->SetVisible(false);
    EXPECT_FALSE(field->Widget()->isVisible());
    page->SetVisible(true);
    EXPECT_TRUE(field->Widget()->isVisible());

    // Made while the form shows, under a hidden control: the same.
    panel->SetVisible(false);
    auto* late = new TRecordingControl(Form.get());
    late->SetParent(panel);
    // The window is made after the form is already up, but under the hidden panel.
    late->HandleNeeded();
    Application->ProcessMessages();
    EXPECT_FALSE(late->Widget()->isVisible());
    panel->SetVisible(true);
    EXPECT_TRUE(late->Widget()->isVisible());
}

TEST_F(ControlTest, ChildWindowNeedsAParent)
{
    TRecordingControl orphan(nullptr);
    orphan.SetName("Orphan");
    try {
        // A control with no parent cannot get a window, so Handle() throws EInvalidOperation
        // naming the control.
        orphan.Handle();
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Control 'Orphan' has no parent window");
    }
}

TEST_F(ControlTest, RecreatedWindowKeepsTheControlsState)
{
    auto* inner = new TRecordingControl(Form.get());
    inner->SetParent(Control);
    inner->SetBounds(2, 3, 20, 10);
    Control->SetText("Text");
    Control->SetEnabled(false);
    Form->Show();
    HWND before = Control->Handle();
    Control->Messages.clear();
    // RecreateWnd destroys the window and makes a new one. The test checks the old handle is
    // invalid and that text, enabled state, geometry, showing state and the child's parenting all
    // carry over to the new window.
    Control->RecreateWnd();
    EXPECT_TRUE(Control->Received(WM_DESTROY));
    EXPECT_TRUE(Control->Received(WM_CREATE));
    EXPECT_NE(Control->Handle(), before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(Control->Showing());
    EXPECT_TRUE(inner->Showing());
    EXPECT_EQ(Control->Text(), "Text");
    EXPECT_FALSE(Control->Widget()->isEnabled());
    EXPECT_EQ(Control->Widget()->geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(inner->Widget()->parentWidget(), Control->Widget());
}

TEST_F(ControlTest, CustomControlPaintsOnItsCanvas)
{
    Control->OnPaintCanvas = [](TCanvas& Canvas) {
        Canvas.Brush().SetColor(clRed);
        Canvas.FillRect(Rect(0, 0, 10, 10));
    };
    Form->Show();
    EXPECT_EQ(PixelOf(Control->Widget(), 5, 5), qRgb(255, 0, 0));
    // Outside what Paint drew, the background is the control's colour.
    EXPECT_EQ(PixelOf(Control->Widget(), 50, 30), Rgb(Control->Color()));
    // Double buffering must give the same pixels, both inside and outside what OnPaintCanvas drew.
    Control->SetDoubleBuffered(true);
    EXPECT_EQ(PixelOf(Control->Widget(), 5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(PixelOf(Control->Widget(), 50, 30), Rgb(Control->Color()));
}

TEST_F(ControlTest, PaintMessageCanDrawOnAGivenCanvas)
{
    Control->OnPaintCanvas = [](TCanvas& Canvas) {
        Canvas.Brush().SetColor(clLime);
        Canvas.FillRect(Rect(0, 0, 4, 4));
    };
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    // A WM_PAINT whose WPARAM points to a TCanvas paints onto that canvas rather than the
    // control's window. This works even though the form is not shown here.
    Control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
    // The canvas is released before the image's pixels are read.
    canvas.Release();
    EXPECT_EQ(image.pixel(1, 1) | 0xFF000000u, qRgb(0, 255, 0));
    // (10, 10) lies outside the 4 x 4 square, so the white fill stays.
    EXPECT_EQ(image.pixel(10, 10) | 0xFF000000u, qRgb(255, 255, 255));
}

TEST_F(ControlTest, GraphicControlIsDrawnInItsParentsPaintAndGetsItsMouse)
{
    auto* box = new TBox(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(150, 100, 30, 20);
    std::vector<std::string> log;
    box->OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
        log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    };
    box->OnClick = [&](TObject*) { log.push_back("click"); };
    Form->OnClick = [&](TObject*) { log.push_back("form click"); };
    Form->Show();
    // The box has no window of its own. The form paints it at (150, 100), size 30 x 20: (160, 110)
    // falls inside and is blue, (140, 110) falls outside and shows the form's colour.
    EXPECT_EQ(PixelOf(Form->Widget(), 160, 110), qRgb(0, 0, 255));
    EXPECT_EQ(PixelOf(Form->Widget(), 140, 110), Rgb(clBtnFace));
    // Form point (155, 107) minus the box's origin (150, 100) gives box coordinates (5, 7). The
    // click goes to the box, and the form's OnClick does not fire for it.
    Click(Form->Widget(), {155, 107});
    Click(Form->Widget(), {5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"down 5,7", "click", "form click"}));
    // Hidden, it is neither drawn nor clicked.
    box->SetVisible(false);
    EXPECT_EQ(PixelOf(Form->Widget(), 160, 110), Rgb(clBtnFace));
}

TEST_F(ControlTest, GraphicControlsHearTheMouseComeAndGo)
{
    auto* box = new TBox(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(150, 100, 30, 20);
    std::vector<std::string> log;
    box->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
    box->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
    Form->Show();
    // The moves go outside, inside, inside again, then outside. The second move inside the box
    // adds no second enter, so the log is exactly one enter and one leave.
    SendMouse(Form->Widget(), QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    SendMouse(Form->Widget(), QEvent::MouseMove, {155, 105}, Qt::NoButton, Qt::NoButton);
    SendMouse(Form->Widget(), QEvent::MouseMove, {160, 105}, Qt::NoButton, Qt::NoButton);
    SendMouse(Form->Widget(), QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ControlTest, MouseMessagesCarryKeyStateAndClientCoordinates)
{
    std::vector<std::string> log;
    Control->OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        log.push_back("down " + std::to_string(Button) + " " + std::to_string(Shift.Mask()) + " " +
                      std::to_string(X) + "," + std::to_string(Y));
    };
    Control->OnMouseUp = [&](TObject*, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        log.push_back("up " + std::to_string(Button));
    };
    Control->OnClick = [&](TObject*) { log.push_back("click"); };
    Form->Show();
    Click(Control->Widget(), {5, 7}, Qt::ShiftModifier);
    SendMouse(Control->Widget(), QEvent::MouseButtonPress, {1, 2}, Qt::RightButton, Qt::RightButton);
    SendMouse(Control->Widget(), QEvent::MouseButtonRelease, {1, 2}, Qt::RightButton, Qt::NoButton);
    // Left button with Shift held. A press carries the button that went down in its shift state.
    const uint32_t shiftLeft = TShiftState{ssShift, ssLeft}.Mask();
    const uint32_t right = TShiftState{ssRight}.Mask();
    // The click comes before the button's up event, as the class library has it.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 " + std::to_string(shiftLeft) + " 5,7", "click", "up 0",
                                             "down 1 " + std::to_string(right) + " 1,2", "up 1"}));
    // The raw message's WParam uses the library's key-state flags, not Qt's modifiers.
    ASSERT_TRUE(Control->Received(WM_LBUTTONDOWN));
    for (const TMessage& m : Control->Messages)
        if (m.Msg == WM_LBUTTONDOWN)
            EXPECT_EQ(m.WParam, MK_LBUTTON | MK_SHIFT);
    TPoint cursor;
    // The cursor position follows the last mouse event sent, the right button's release at client
    // (1, 2).
    GetCursorPos(cursor);
    EXPECT_EQ(cursor, Control->ClientToScreen({1, 2}));
}

TEST_F(ControlTest, DoubleClickNeedsTheDoubleClickStyle)
{
    int doubles = 0;
    int downs = 0;
    Control->OnDblClick = [&](TObject*) { ++doubles; };
    Control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int32_t, int32_t) {
        ++downs;
        // With csDoubleClicks, OnDblClick runs before the down event that carries ssDouble.
        if (Shift.Contains(ssDouble))
            EXPECT_EQ(doubles, 1);
    };
    Form->Show();
    SendMouse(Control->Widget(), QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubles, 1);
    // Without the style, a double-click event is just a second press: downs reaches 2 while
    // doubles stays 1.
    Control->SetControlStyle(Control->ControlStyle() - csDoubleClicks);
    SendMouse(Control->Widget(), QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(downs, 2);
}

TEST_F(ControlTest, PressedControlCapturesTheMouseUntilRelease)
{
    std::vector<TPoint> moves;
    Control->OnMouseMove = [&](TObject*, TShiftState, int32_t X, int32_t Y) { moves.push_back({X, Y}); };
    Form->Show();
    SendMouse(Control->Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // A press captures the mouse to the pressed control and holds it until release.
    EXPECT_EQ(GetCapture(), Control->Handle());
    EXPECT_TRUE(Control->MouseCapture());
    // A move over the form goes to the captured control, in its coordinates.
    SendMouse(Form->Widget(), QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::LeftButton);
    SendMouse(Control->Widget(), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(moves.size(), 1u);
    // Form point (200, 150) minus the control's origin (10, 20) gives (190, 130).
    EXPECT_EQ(moves[0], (TPoint{190, 130}));
}

TEST_F(ControlTest, WheelReportsItsDeltaAndFallsBackToUpAndDown)
{
    std::vector<std::string> log;
    Control->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
        log.push_back("up");
        Handled = true;
    };
    Control->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
        log.push_back("down");
        Handled = true;
    };
    Form->Show();
    const auto wheel = [&](int Delta) {
        QWheelEvent event(QPointF(5, 5), Control->Widget()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Control->Widget(), &event);
    };
    // One +120 notch fires up. The two -60 steps add up to one -120 notch, so down fires once, not
    // twice.
    wheel(120);
    wheel(-60);
    wheel(-60);
    EXPECT_EQ(log, (std::vector<std::string>{"up", "down"}));
    int32_t delta = 0;
    // Once OnMouseWheel sets Handled, the whole delta (-240 here) goes there, and the up and down
    // handlers no longer run.
    Control->OnMouseWheel = [&](TObject*, TShiftState, int32_t WheelDelta, TPoint, bool& Handled) {
        delta = WheelDelta;
        Handled = true;
    };
    wheel(-240);
    EXPECT_EQ(delta, -240);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ControlTest, WindowControlHearsTheMouseComeAndGo)
{
    std::vector<std::string> log;
    Control->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
    Control->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
    Form->Show();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(Control->Widget(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Control->Widget(), &leave);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ControlTest, ContextMenuShowsThePopupMenuOfTheControlOrItsParent)
{
    struct TCall {
        TComponent* Menu;
        TControl* Control;
        TPoint Pos;
    };
    std::vector<TCall> calls;
    // Each request the handler accepts is recorded. The previous handler comes back from the call
    // so it can be put back.
    TPopupMenuHandler previous = SetPopupMenuHandler([&](TComponent* Menu, TControl* Control, TPoint Pos) {
        calls.push_back({Menu, Control, Pos});
        return true;
    });
    TComponent formMenu(nullptr);
    TComponent controlMenu(nullptr);
    Form->SetPopupMenu(&formMenu);
    Form->Show();
    const auto request = [&](QWidget* Widget, QPoint Pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, Pos, Widget->mapToGlobal(Pos));
        QCoreApplication::sendEvent(Widget, &event);
    };
    request(Control->Widget(), {4, 6});
    Control->SetPopupMenu(&controlMenu);
    request(Control->Widget(), {4, 6});
    bool handled = true;
    // With Handled true, the third request never reaches the handler, leaving two calls.
    Control->OnContextPopup = [&](TObject*, TPoint Pos, bool& Handled) { Handled = handled; };
    request(Control->Widget(), {4, 6});
    // Put back before the assertions, so a failing ASSERT cannot leave the test's handler
    // installed.
    SetPopupMenuHandler(previous);
    ASSERT_EQ(calls.size(), 2u);
    // The control had no menu yet, so the request went up to the form's menu with the form as the
    // control. The position is still the clicked point in screen coordinates.
    EXPECT_EQ(calls[0].Menu, &formMenu);
    EXPECT_EQ(calls[0].Control, Form.get());
    EXPECT_EQ(calls[0].Pos, Control->ClientToScreen({4, 6}));
    EXPECT_EQ(calls[1].Menu, &controlMenu);
    EXPECT_EQ(calls[1].Control, Control);
    // A freed menu is forgotten.
    Control->SetPopupMenu(nullptr);
    {
        // Destroyed at the end of this block, after which the control no longer holds it.
        TComponent shortLived(nullptr);
        Control->SetPopupMenu(&shortLived);
    }
    EXPECT_EQ(Control->PopupMenu(), nullptr);
    // Detached before formMenu, a local, goes out of scope.
    Form->SetPopupMenu(nullptr);
}

TEST_F(ControlTest, ClientAndScreenCoordinatesConvertBothWays)
{
    const TRect frame = Form->FrameMargins();
    // The form's outer origin (100, 100), plus the frame, plus the control's origin (10, 20), plus
    // the point (1, 2).
    const TPoint expected{100 + frame.Left + 10 + 1, 100 + frame.Top + 20 + 2};
    EXPECT_EQ(Control->ClientToScreen({1, 2}), expected);
    EXPECT_EQ(Control->ScreenToClient(expected), (TPoint{1, 2}));
    TPoint p{1, 2};
    ASSERT_TRUE(ClientToScreen(Control->Handle(), p));
    EXPECT_EQ(p, expected);
    ASSERT_TRUE(ScreenToClient(Control->Handle(), p));
    EXPECT_EQ(p, (TPoint{1, 2}));
    TRect window;
    ASSERT_TRUE(GetWindowRect(Control->Handle(), window));
    EXPECT_EQ(window, Bounds(100 + frame.Left + 10, 100 + frame.Top + 20, 100, 50));
}

TEST_F(ControlTest, AlignedControlsShareTheClientArea)
{
    ASSERT_EQ(Form->ClientRect(), Rect(0, 0, 300, 200));
    const auto make = [&](TAlign Align, int32_t Size) {
        auto* control = new TRecordingControl(Form.get());
        control->SetParent(Form.get());
        control->SetBounds(0, 0, Size, Size);
        control->SetAlign(Align);
        return control;
    };
    // The fixture's control is removed so the aligned controls alone share the client area.
    delete Control;
    auto* top = make(alTop, 30);
    auto* bottom = make(alBottom, 20);
    auto* left = make(alLeft, 40);
    auto* client = make(alClient, 10);
    // Made after the client control, yet it still takes the right edge. The client control gets
    // what the edge controls leave: x 40..250, y 30..180.
    auto* right = make(alRight, 50);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 180, 300, 200));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 40, 180));
    EXPECT_EQ(right->BoundsRect(), Rect(250, 30, 300, 180));
    EXPECT_EQ(client->BoundsRect(), Rect(40, 30, 250, 180));
    // At 400 x 300 the bottom control moves down to 280. The client area stretches to x 350 and y
    // 280.
    Form->SetClientSize({400, 300});
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 280, 400, 300));
    EXPECT_EQ(client->BoundsRect(), Rect(40, 30, 350, 280));
    // A hidden aligned control gives its room to the others.
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Rect(40, 0, 350, 280));
    // A second top control goes below the first by its position.
    top->SetVisible(true);
    auto* secondTop = make(alTop, 15);
    // Among top-aligned controls, position decides the order. With top 100 it goes below the
    // existing one, at y 30..45.
    secondTop->SetTop(100);
    EXPECT_EQ(secondTop->BoundsRect(), Rect(0, 30, 400, 45));
}

TEST_F(ControlTest, AnchoredControlsFollowTheirParent)
{
    struct Case {
        TAnchors Anchors;
        TRect After;
    };
    // Before growing, the control sits at (200, 150), size 50 x 20, in 300 x 200, and the parent
    // then grows by 100 x 60. With no anchors the control keeps its centre's proportion. Centre x
    // 225/300 becomes 300/400, giving left 275, and centre y 160/200 becomes 208/260, giving top
    // 198.
    for (const Case& c : {Case{{akLeft, akTop}, Bounds(200, 150, 50, 20)},
                          Case{{akRight, akBottom}, Bounds(300, 210, 50, 20)},
                          Case{{akLeft, akTop, akRight}, Bounds(200, 150, 150, 20)},
                          Case{{akLeft, akTop, akRight, akBottom}, Bounds(200, 150, 150, 80)},
                          Case{{}, Bounds(275, 198, 50, 20)}}) {
        TForm form(nullptr);
        form.SetClientSize({300, 200});
        auto* control = new TRecordingControl(&form);
        control->SetParent(&form);
        control->SetBounds(200, 150, 50, 20);
        control->SetAnchors(c.Anchors);
        form.SetClientSize({400, 260});
        EXPECT_EQ(control->BoundsRect(), c.After) << c.Anchors.Mask();
        form.SetClientSize({300, 200});
        // Shrinking back must restore the original bounds exactly for every anchor set.
        EXPECT_EQ(control->BoundsRect(), Bounds(200, 150, 50, 20)) << c.Anchors.Mask();
    }
}

TEST_F(ControlTest, ConstraintsLimitTheSize)
{
    Control->Constraints()->SetMinWidth(60);
    Control->Constraints()->SetMaxHeight(40);
    // MaxHeight 40 takes effect at once on the 50-tall control.
    EXPECT_EQ(Control->Height(), 40);
    Control->SetBounds(0, 0, 10, 100);
    EXPECT_EQ(Control->BoundsRect(), Bounds(0, 0, 60, 40));
    Control->SetAlign(alClient);
    // alClient asks for 300 x 200, but MaxHeight keeps the height at 40.
    EXPECT_EQ(Control->BoundsRect(), Bounds(0, 0, 300, 40));
}

TEST_F(ControlTest, ResizeFiresWhenTheSizeChanges)
{
    int resized = 0;
    Control->OnResize = [&](TObject*) { ++resized; };
    // The same bounds again, then a move with no size change. Neither counts as a resize.
    Control->SetBounds(10, 20, 100, 50);
    Control->SetLeft(30);
    EXPECT_EQ(resized, 0);
    Control->SetWidth(120);
    EXPECT_EQ(resized, 1);
    EXPECT_TRUE(Control->Received(WM_SIZE));
    EXPECT_TRUE(Control->Received(WM_MOVE));
}

TEST_F(ControlTest, FontAndColourFollowTheParentUntilSetOwn)
{
    auto* own = new TRecordingControl(Form.get());
    own->SetParent(Form.get());
    own->Font()->SetSize(14);
    // Setting its own font size cleared ParentFont for this control, so the form's font change
    // below skips it.
    EXPECT_FALSE(own->ParentFont());
    Control->Messages.clear();
    Form->Font()->SetName("Arial");
    Form->Font()->SetSize(12);
    EXPECT_EQ(Control->Font()->Name(), "Arial");
    EXPECT_EQ(Control->Font()->Size(), 12);
    EXPECT_TRUE(Control->ParentFont());
    EXPECT_TRUE(Control->Received(CM_PARENTFONTCHANGED));
    EXPECT_TRUE(Control->Received(CM_FONTCHANGED));
    EXPECT_EQ(own->Font()->Size(), 14);

    Form->SetColor(clTeal);
    EXPECT_EQ(Control->Color(), clTeal);
    EXPECT_TRUE(Control->Received(CM_COLORCHANGED));
    Control->SetColor(clYellow);
    Form->SetColor(clNavy);
    EXPECT_EQ(Control->Color(), clYellow);
    // Turning ParentColor back on adopts the parent's current colour, clNavy.
    Control->SetParentColor(true);
    EXPECT_EQ(Control->Color(), clNavy);
}

TEST_F(ControlTest, StateChangesAreAnnouncedAndReachTheWindow)
{
    Form->Show();
    Control->Messages.clear();
    Control->SetEnabled(false);
    EXPECT_TRUE(Control->Received(CM_ENABLEDCHANGED));
    EXPECT_FALSE(Control->Widget()->isEnabled());
    Control->SetVisible(false);
    EXPECT_TRUE(Control->Received(CM_VISIBLECHANGED));
    EXPECT_FALSE(Control->Widget()->isVisible());
    EXPECT_FALSE(Control->Showing());
    Control->SetVisible(true);
    EXPECT_TRUE(Control->Widget()->isVisible());
    // A system colour change sent to the form is passed on to its children.
    Form->Perform(CM_SYSCOLORCHANGE);
    EXPECT_TRUE(Control->Received(CM_SYSCOLORCHANGE));
    Control->SetCursor(crHandPoint);
    EXPECT_EQ(Control->Widget()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ControlTest, ChildrenKeepTabOrderAndZOrder)
{
    auto* second = new TRecordingControl(Form.get());
    second->SetParent(Form.get());
    auto* box = new TBox(Form.get());
    box->SetParent(Form.get());
    EXPECT_EQ(Form->ControlCount(), 3);
    // Window-less controls are listed before windowed ones, whatever the order they were added in.
    EXPECT_EQ(Form->Controls(0), box); // window-less controls come first
    EXPECT_EQ(Control->TabOrder(), 0);
    EXPECT_EQ(second->TabOrder(), 1);
    // Moving second to 0 shifts Control up to 1.
    second->SetTabOrder(0);
    EXPECT_EQ(Control->TabOrder(), 1);
    std::vector<TWinControl*> order;
    Form->GetTabOrderList(order);
    EXPECT_EQ(order, (std::vector<TWinControl*>{second, Control}));
    // An order past the end is clamped to the last place, 1.
    second->SetTabOrder(99);
    EXPECT_EQ(second->TabOrder(), 1);
    EXPECT_THROW(Form->Controls(3), EListError);
    Control->SetName("Memo");
    // The lookup matches names without regard to case.
    EXPECT_EQ(Form->FindChildControl("MEMO"), Control);
    delete second;
    EXPECT_EQ(Form->ControlCount(), 2);
}

TEST_F(ControlTest, HintsShowTheShortPartAndTheStatusLineTheLongPart)
{
    Form->SetHint("Formulář|Celý formulář"_cp1250);
    Control->SetHint("Short|Long help");
    Form->Show();
    SendMouse(Control->Widget(), QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
    // A hint of the form "short|long" sends the long part to the application's hint on mouse move.
    // The short part is used only as the tooltip, and only once ShowHint is on.
    EXPECT_EQ(Application->Hint(), "Long help");
    SendMouse(Form->Widget(), QEvent::MouseMove, {250, 150}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Application->Hint(), "Celý formulář"_cp1250);
    const auto tip = [&](QWidget* Widget) {
        QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), Widget->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(Widget, &help);
        return QToolTip::text().toStdString();
    };
    EXPECT_EQ(tip(Control->Widget()), "");
    Control->SetShowHint(true);
    EXPECT_EQ(tip(Control->Widget()), "Short");
    QToolTip::hideText();
    // Without a bar, both the short and the long part are the whole string.
    EXPECT_EQ(GetShortHint("no bar"), "no bar");
    EXPECT_EQ(GetLongHint("no bar"), "no bar");
}

TEST_F(ControlTest, ControlCannotBeItsOwnAncestor)
{
    auto* inner = new TRecordingControl(Form.get());
    inner->SetParent(Control);
    // Making a control the child of its own descendant, or of itself, throws EInvalidOperation.
    EXPECT_THROW(Control->SetParent(inner), EInvalidOperation);
    EXPECT_THROW(Control->SetParent(Control), EInvalidOperation);
}

TEST_F(ControlTest, FreeingAParentFreesItsChildren)
{
    // Has no owner, so only being freed with its parent can free it.
    auto* inner = new TRecordingControl(nullptr);
    bool freed = false;
    struct TWatcher : TComponent {
        explicit TWatcher(bool& Flag) : TComponent(nullptr), FFlag(Flag) {}
        void Notification(TComponent* AComponent, TOperation Operation) override
        {
            if (Operation == opRemove)
                FFlag = true;
        }
        bool& FFlag;
    } watcher(freed);
    inner->FreeNotification(&watcher);
    inner->SetParent(Control);
    // Deleting the parent deletes inner too, which sends the watcher opRemove. The pointer is
    // cleared so nothing uses the deleted control afterwards.
    delete Control;
    Control = nullptr;
    EXPECT_TRUE(freed);
    EXPECT_EQ(Form->ControlCount(), 0);
}

} // namespace
