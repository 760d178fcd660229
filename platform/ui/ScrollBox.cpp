/*
 * Implements a scroll box that scrolls by moving its children with SetBounds rather than through a
 * separate viewport. Each TControlScrollBar holds a range, position and visibility, and reports
 * back to its owning box through the FChanged and FScroll callbacks that the box installs.
 * CalcAutoRange derives the ranges from where the children sit, and UpdateScrollBars decides which
 * bars show, clamps the positions and brings the Qt scroll bars in line. The FUpdatingBars flag
 * keeps Qt's valueChanged signal from feeding back into ScrollTo, and FScrolling keeps alignment
 * from running while ScrollBy moves the children.
 */
#include "platform/ui/ScrollBox.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/StdWidgets.h"

// ----- TControlScrollBar -----

void TControlScrollBar::SetRange(int32_t Value)
{
    // Setting a range by hand turns off automatic ranging for this bar until SetAutoScroll(true)
    // turns it on again.
    FAutoRange = false;
    FRange = std::max(0, Value);
    if (FChanged)
        FChanged();
}

// Inside a scroll box the position goes through ScrollTo, which clamps it and moves the children.
// A bar with no box only stores the value, floored at 0.
void TControlScrollBar::SetPosition(int32_t Value)
{
    if (FScroll)
        FScroll(Value);
    else
        FPosition = std::max(0, Value);
}

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    if (FChanged)
        FChanged();
}

void TControlScrollBar::DeclareProperties(TProperties<TControlScrollBar>& P)
{
    P.Integer("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
    P.Integer("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
    P.Integer("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
    P.Boolean("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
    P.Boolean("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

// ----- TScrollBox -----

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(std::make_unique<TControlScrollBar>()),
      FVertScrollBar(std::make_unique<TControlScrollBar>())
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FControlState += csCustomPaint;
    FWidth = 185;
    FHeight = 41;
    FTabStop = false;
    // Each bar reports back to this box: FChanged lays the bars out again, and FScroll lets
    // SetPosition move the children. Both callbacks capture this, which is why the destructor
    // clears them.
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
        bar->FChanged = [this] { UpdateScrollBars(); };
        bar->FScroll = [this, bar](int32_t Position) { ScrollTo(bar, Position); };
    }
}

TScrollBox::~TScrollBox()
{
    FHorzScrollBar->FChanged = nullptr;
    FHorzScrollBar->FScroll = nullptr;
    FVertScrollBar->FChanged = nullptr;
    FVertScrollBar->FScroll = nullptr;
}

void TScrollBox::SetAutoScroll(bool Value)
{
    FAutoScroll = Value;
    if (Value) {
        FHorzScrollBar->FAutoRange = FVertScrollBar->FAutoRange = true;
        CalcAutoRange();
    }
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    // Any style other than bsSingle is stored as bsNone.
    FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
    UpdateScrollBars();
    Realign();
    Invalidate();
}

// For example, if BorderSize() is 2 and a vertical bar 17 pixels wide is shown, a 185x41 box gives
// 164x37. A negative size is floored at 0.
TRect TScrollBox::ClientRect() const
{
    int32_t width = FWidth - 2 * BorderSize();
    int32_t height = FHeight - 2 * BorderSize();
    if (FVertScrollBar->FShown)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (FHorzScrollBar->FShown)
        height -= GetSystemMetrics(SM_CYHSCROLL);
    return Rect(0, 0, std::max(0, width), std::max(0, height));
}

void TScrollBox::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    QWidget* widget = Widget();
    // The Qt bars are children of the box's widget and are destroyed with it, so DestroyWnd only
    // forgets the pointers.
    FHorzWidget = new QScrollBar(Qt::Horizontal, widget);
    FVertWidget = new QScrollBar(Qt::Vertical, widget);
    for (QScrollBar* bar : {FHorzWidget, FVertWidget}) {
        bar->setFocusPolicy(Qt::NoFocus);
        TControlScrollBar* own = bar == FHorzWidget ? FHorzScrollBar.get() : FVertScrollBar.get();
        // A move of a Qt bar reaches ScrollTo only when UpdateScrollBars is not itself setting the
        // bar.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, own](int Value) {
            if (!FUpdatingBars)
                GuardedCall(this, [&] { ScrollTo(own, Value); });
        });
    }
    UpdateScrollBars();
}

void TScrollBox::DestroyWnd()
{
    FHorzWidget = nullptr; // they go with the window
    FVertWidget = nullptr;
    TWinControl::DestroyWnd();
}

// Works in content coordinates: the children already sit shifted by -FPosition, so adding
// FPosition undoes the scroll. For example, a child at Left 50 and Width 100 with the view
// scrolled by 30 gives right = 180. Right- and bottom-aligned children add their size as a margin,
// other alignments add nothing, and only bars with FAutoRange take the result.
void TScrollBox::CalcAutoRange()
{
    if (!FAutoScroll)
        return;
    int32_t right = 0, bottom = 0, rightMargin = 0, bottomMargin = 0;
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        switch (control->Align()) {
        case alNone:
            right = std::max(right, FHorzScrollBar->FPosition + control->Left() + control->Width());
            bottom = std::max(bottom, FVertScrollBar->FPosition + control->Top() + control->Height());
            break;
        case alLeft:
            right = std::max(right, FHorzScrollBar->FPosition + control->Left() + control->Width());
            break;
        case alTop:
            bottom = std::max(bottom, FVertScrollBar->FPosition + control->Top() + control->Height());
            break;
        case alRight:
            rightMargin += control->Width();
            break;
        case alBottom:
            bottomMargin += control->Height();
            break;
        default:
            break;
        }
    }
    if (FHorzScrollBar->FAutoRange)
        FHorzScrollBar->FRange = right + rightMargin;
    if (FVertScrollBar->FAutoRange)
        FVertScrollBar->FRange = bottom + bottomMargin;
}

void TScrollBox::UpdateScrollBars()
{
    // A nested call returns at once, so the bar and widget updates below never re-enter.
    if (FUpdatingBars)
        return;
    FUpdatingBars = true;
    const int32_t border = BorderSize();
    const int32_t width = FWidth - 2 * border;
    const int32_t height = FHeight - 2 * border;
    const int32_t vsWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t hsHeight = GetSystemMetrics(SM_CYHSCROLL);
    bool horz = false, vert = false;
    // Each bar takes room from the other's view, so the decision is made twice.
    for (int pass = 0; pass < 2; ++pass) {
        // For example, with a 100x100 view, bars 17 pixels thick, a horizontal range of 95 and a
        // vertical range of 150: pass one gives horz false and vert true, and pass two gives horz
        // true because 95 > 83.
        horz = FHorzScrollBar->FVisible && FHorzScrollBar->FRange > width - (vert ? vsWidth : 0);
        vert = FVertScrollBar->FVisible && FVertScrollBar->FRange > height - (horz ? hsHeight : 0);
    }
    FHorzScrollBar->FShown = horz;
    FVertScrollBar->FShown = vert;
    const TRect client = ClientRect();
    const int32_t maxX = std::max(0, FHorzScrollBar->FRange - client.Width());
    const int32_t maxY = std::max(0, FVertScrollBar->FRange - client.Height());
    // The guard is off while ScrollTo runs, so ScrollTo also updates the Qt bar's value.
    FUpdatingBars = false;
    // A view beyond the new ranges comes back.
    if (FHorzScrollBar->FPosition > maxX)
        ScrollTo(FHorzScrollBar.get(), maxX);
    if (FVertScrollBar->FPosition > maxY)
        ScrollTo(FVertScrollBar.get(), maxY);
    // Set again so that setRange and setValue below, which can emit valueChanged, do not feed back
    // into ScrollTo.
    FUpdatingBars = true;
    if (FHorzWidget) {
        FHorzWidget->setVisible(horz);
        // The horizontal bar sits along the bottom inside the border and spans only the client
        // width, leaving the corner beside the vertical bar empty.
        FHorzWidget->setGeometry(border, FHeight - border - hsHeight, std::max(0, client.Width()), hsHeight);
        FHorzWidget->setRange(0, maxX);
        FHorzWidget->setPageStep(std::max(1, client.Width()));
        FHorzWidget->setSingleStep(FHorzScrollBar->FIncrement);
        FHorzWidget->setValue(FHorzScrollBar->FPosition);
        // Raising the bar puts it above the children, which are moved underneath it.
        FHorzWidget->raise();
    }
    if (FVertWidget) {
        FVertWidget->setVisible(vert);
        FVertWidget->setGeometry(FWidth - border - vsWidth, border, vsWidth, std::max(0, client.Height()));
        FVertWidget->setRange(0, maxY);
        FVertWidget->setPageStep(std::max(1, client.Height()));
        FVertWidget->setSingleStep(FVertScrollBar->FIncrement);
        FVertWidget->setValue(FVertScrollBar->FPosition);
        FVertWidget->raise();
    }
    FUpdatingBars = false;
}

// Clamps the position to 0 through Range minus the view's extent; for example, a range of 500 with
// a 180-pixel view allows 0..320, so 400 becomes 320. The children then move by the old position
// minus the new one, so scrolling from 0 to 320 shifts them by -320.
void TScrollBox::ScrollTo(TControlScrollBar* Bar, int32_t Position)
{
    const TRect client = ClientRect();
    const bool horizontal = Bar == FHorzScrollBar.get();
    const int32_t extent = horizontal ? client.Width() : client.Height();
    Position = std::clamp(Position, 0, std::max(0, Bar->FRange - extent));
    const int32_t delta = Bar->FPosition - Position;
    if (delta == 0)
        return;
    Bar->FPosition = Position;
    if (horizontal)
        ScrollBy(delta, 0);
    else
        ScrollBy(0, delta);
    if (!FUpdatingBars) {
        QScrollBar* widget = horizontal ? FHorzWidget : FVertWidget;
        if (widget) {
            // Signals are blocked so that setting the value does not re-enter ScrollTo through
            // valueChanged.
            const QSignalBlocker blocker(widget);
            widget->setValue(Position);
        }
    }
}

void TScrollBox::ScrollBy(int32_t DeltaX, int32_t DeltaY)
{
    // FScrolling stops re-entry. It also stays set through EnableAlign, so the realignment that
    // EnableAlign may start finds FScrolling set and skips aligning the children.
    if (FScrolling || (DeltaX == 0 && DeltaY == 0))
        return;
    FScrolling = true;
    DisableAlign();
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        control->SetBounds(control->Left() + DeltaX, control->Top() + DeltaY, control->Width(),
                           control->Height());
    }
    EnableAlign();
    FScrolling = false;
    Invalidate();
}

void TScrollBox::ScrollInView(TControl* AControl)
{
    if (!AControl || !ContainsControl(AControl))
        return;
    // For example, a control at Left 150 and Width 60 in a 180-wide view ends 30 pixels past the
    // edge, so the box scrolls by min(30, 150) = 30. A control wider than the view is scrolled to
    // its left edge instead, because the min picks r.Left.
    const TRect client = ClientRect();
    // The control's rectangle in this box's client coordinates.
    TPoint origin = AControl->ClientToScreen({0, 0});
    origin = ScreenToClient(origin);
    const TRect r = Bounds(origin.X, origin.Y, AControl->Width(), AControl->Height());
    if (r.Left < 0)
        ScrollTo(FHorzScrollBar.get(), FHorzScrollBar->FPosition + r.Left);
    else if (r.Right > client.Width())
        ScrollTo(FHorzScrollBar.get(),
                 FHorzScrollBar->FPosition + std::min(r.Right - client.Width(), r.Left));
    if (r.Top < 0)
        ScrollTo(FVertScrollBar.get(), FVertScrollBar->FPosition + r.Top);
    else if (r.Bottom > client.Height())
        ScrollTo(FVertScrollBar.get(),
                 FVertScrollBar->FPosition + std::min(r.Bottom - client.Height(), r.Top));
}

// Rect is filled in even while scrolling, so the caller still gets the scrolled area; only the
// alignment itself and the second range pass are skipped. The ranges are computed again after
// alignment because the aligned children may have moved or been resized.
void TScrollBox::AlignControls(TControl* AControl, TRect& Rect)
{
    CalcAutoRange();
    UpdateScrollBars();
    // Aligned children fill the scrolled area, not only the view.
    const TRect client = ClientRect();
    Rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                  std::max(FHorzScrollBar->FRange, client.Width()),
                  std::max(FVertScrollBar->FRange, client.Height()));
    if (FScrolling)
        return;
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
    UpdateScrollBars();
}

void TScrollBox::PaintWindow(HDC DC)
{
    // Only the single border is painted here; a box without a border draws nothing.
    if (!DC || FBorderStyle != bsSingle)
        return;
    TRect frame = Rect(0, 0, FWidth, FHeight);
    DC->DrawEdge(frame, EDGE_SUNKEN, BF_RECT);
}

bool TScrollBox::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // The vertical bar takes the wheel unless only the horizontal bar is shown.
    TControlScrollBar* bar =
        FVertScrollBar->FShown || !FHorzScrollBar->FShown ? FVertScrollBar.get() : FHorzScrollBar.get();
    // For example, one notch (a WheelDelta equal to WHEEL_DELTA) with an Increment of 8 scrolls by
    // 24 pixels toward the start. The integer division truncates toward zero.
    ScrollTo(bar, bar->FPosition - WheelDelta * 3 * bar->FIncrement / WHEEL_DELTA);
    return true;
}

void TScrollBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // After the base class has handled the resize, the ranges and bars are recomputed for the new
    // size.
    case WM_SIZE:
        TWinControl::Dispatch(Message);
        CalcAutoRange();
        UpdateScrollBars();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TScrollBox::DeclareProperties(TProperties<TScrollBox>& P)
{
    P.Boolean("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
    P.Object("HorzScrollBar", &TScrollBox::HorzScrollBar);
    P.Object("VertScrollBar", &TScrollBox::VertScrollBar);
}
