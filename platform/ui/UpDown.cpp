/*
 * Implements an up-down control split into two button halves. A left press steps once, then a
 * timer repeats the step after 400 ms and every 100 ms after that until Release. Each step sends
 * UDN_DELTAPOS to the parent, which may refuse it or change the delta, then clamps or wraps the
 * position and reports it with a scroll message. Dispatch serves the range and position messages
 * in 16-bit and 32-bit forms and answers its own reflected UDN_DELTAPOS through OnChanging.
 */
#include "platform/ui/UpDown.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Window.h"

namespace {

constexpr UINT_PTR RepeatTimer = 1;
constexpr uint32_t FirstRepeatDelay = 400;
constexpr uint32_t RepeatDelay = 100;

// Min goes in the high word and Max in the low word, each cut to 16 bits: Low -1 and High 100 give
// 0xFFFF0064.
LPARAM PackRange(int32_t Low, int32_t High)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(Low)) << 16) |
                               static_cast<uint16_t>(High));
}

} // namespace

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The control handles clicks itself in MouseDown and MouseUp, so the framework's click and
    // double-click events are removed.
    SetControlStyle(ControlStyle() - csClickEvents - csDoubleClicks - csSetCaption);
    SetBounds(Left(), Top(), 15, 22);
}

TCustomUpDown::~TCustomUpDown()
{
    // A repeat timer may still be running on the window when the control is destroyed mid-press.
    if (HandleAllocated())
        KillTimer(WindowHandle(), RepeatTimer);
}

void TCustomUpDown::SetMin(int32_t Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    // Re-clamps the current position into the new range.
    SetPosition(FPosition);
}

void TCustomUpDown::SetMax(int32_t Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    SetPosition(FPosition);
}

void TCustomUpDown::SetPosition(int32_t Value)
{
    // Either order of Min and Max is a valid range: with Min 10 and Max 0, a value of 15 becomes
    // 10.
    FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
}

void TCustomUpDown::SetOrientation(TUDOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    Invalidate();
}

bool TCustomUpDown::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TCustomUpDown::Click(TUDBtnType Button)
{
    if (OnClick)
        OnClick(this, Button);
}

void TCustomUpDown::StepButton(TUDBtnType Button)
{
    // A reversed range steps the other way, as the platform's control does.
    int32_t delta = Button == btNext ? FIncrement : -FIncrement;
    if (FMin > FMax)
        delta = -delta;
    TNMUpDown notify;
    notify.hdr.hwndFrom = Handle();
    notify.hdr.code = UDN_DELTAPOS;
    notify.iPos = FPosition;
    notify.iDelta = delta;
    const HWND parent = GetParent(notify.hdr.hwndFrom);
    // A non-zero answer from the parent refuses the step: the position stays and OnClick does not
    // fire.
    if (parent && SendMessage(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)) != 0)
        return;
    const int32_t low = std::min(FMin, FMax);
    const int32_t high = std::max(FMin, FMax);
    // notify.iDelta is used rather than delta, because the parent may have changed it while
    // handling the notification.
    int32_t position = FPosition + notify.iDelta;
    // Wrapping jumps to the far end rather than carrying the excess: in 0..10, 10 plus 3 becomes 0
    // with Wrap, 10 without.
    if (position > high)
        position = FWrap ? low : high;
    else if (position < low)
        position = FWrap ? high : low;
    if (position != FPosition) {
        FPosition = position;
        if (parent) {
            // The new position, cut to 16 bits, travels in the high word with SB_THUMBPOSITION in
            // the low word.
            const WPARAM wparam =
                (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16) | SB_THUMBPOSITION;
            SendMessage(parent, FOrientation == udVertical ? WM_VSCROLL : WM_HSCROLL, wparam,
                        reinterpret_cast<LPARAM>(notify.hdr.hwndFrom));
        }
    }
    Click(Button);
}

TUDBtnType TCustomUpDown::ButtonAt(int32_t X, int32_t Y) const
{
    // Vertically the upper half is btNext; horizontally the right half is: with a height of 22, Y
    // below 11 is btNext.
    if (FOrientation == udVertical)
        return Y < Height() / 2 ? btNext : btPrev;
    return X >= Width() / 2 ? btNext : btPrev;
}

TRect TCustomUpDown::ButtonRect(TUDBtnType Button) const
{
    if (FOrientation == udVertical) {
        const int32_t middle = Height() / 2;
        return Button == btNext ? Rect(0, 0, Width(), middle) : Rect(0, middle, Width(), Height());
    }
    const int32_t middle = Width() / 2;
    return Button == btNext ? Rect(middle, 0, Width(), Height()) : Rect(0, 0, middle, Height());
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    const TUDBtnType pressed = ButtonAt(X, Y);
    FTracking = FPressed = pressed;
    Repaint();
    StepButton(pressed);
    // The step may already have released tracking through the messages it sent, so the timer
    // starts only if tracking survived.
    if (FTracking >= 0 && HandleAllocated()) {
        FRepeating = false;
        SetTimer(WindowHandle(), RepeatTimer, FirstRepeatDelay);
    }
}

void TCustomUpDown::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FTracking < 0)
        return;
    // The button looks pressed only while the pointer is over the half the press began on. When it
    // is not, FPressed is -1 and timer ticks step nothing, though the timer keeps running.
    const bool inside = PtInRect(ClientRect(), TPoint{X, Y}) && ButtonAt(X, Y) == FTracking;
    const int32_t shown = inside ? FTracking : -1;
    if (shown != FPressed) {
        FPressed = shown;
        Repaint();
    }
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FTracking >= 0)
        Release();
}

void TCustomUpDown::Release()
{
    const bool wasTracking = FTracking >= 0;
    FTracking = FPressed = -1;
    if (HandleAllocated())
        KillTimer(WindowHandle(), RepeatTimer);
    Repaint();
    // SB_ENDSCROLL tells the parent the run of steps is over; it is sent only when a press was
    // being tracked.
    if (wasTracking && HandleAllocated()) {
        if (const HWND parent = GetParent(WindowHandle()))
            SendMessage(parent, FOrientation == udVertical ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL,
                        reinterpret_cast<LPARAM>(WindowHandle()));
    }
}

void TCustomUpDown::TimerTick()
{
    // The first tick ends the initial delay; setting the same timer id again switches it to the
    // faster repeat rate.
    if (!FRepeating) {
        FRepeating = true;
        SetTimer(WindowHandle(), RepeatTimer, RepeatDelay);
    }
    if (FPressed >= 0)
        StepButton(static_cast<TUDBtnType>(FPressed));
}

void TCustomUpDown::Paint()
{
    TCanvas& canvas = *Canvas();
    for (const TUDBtnType button : {btNext, btPrev}) {
        TRect rect = ButtonRect(button);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(rect);
        TRect edge = rect;
        canvas.DrawEdge(edge, FPressed == button ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        // A small filled triangle in the middle of the button, one pixel lower and righter when down.
        const int32_t shift = FPressed == button ? 1 : 0;
        const int32_t cx = (rect.Left + rect.Right) / 2 + shift;
        const int32_t cy = (rect.Top + rect.Bottom) / 2 + shift;
        // The arrow scales with the smaller side of its button: an 11-pixel-high half gives a size
        // of 2, and it never drops below 1.
        const int32_t size = std::max(1, std::min(rect.Width(), rect.Height()) / 4);
        std::vector<TPoint> arrow;
        if (FOrientation == udVertical)
            arrow = button == btNext ? std::vector<TPoint>{{cx - size, cy + size / 2},
                                                           {cx + size, cy + size / 2},
                                                           {cx, cy - size / 2 - 1}}
                                     : std::vector<TPoint>{{cx - size, cy - size / 2},
                                                           {cx + size, cy - size / 2},
                                                           {cx, cy + size / 2 + 1}};
        else
            arrow = button == btNext ? std::vector<TPoint>{{cx - size / 2, cy - size},
                                                           {cx - size / 2, cy + size},
                                                           {cx + size / 2 + 1, cy}}
                                     : std::vector<TPoint>{{cx + size / 2, cy - size},
                                                           {cx + size / 2, cy + size},
                                                           {cx - size / 2 - 1, cy}};
        // Grey arrows mark a disabled control; the same colour fills the outline and its inside.
        const TColor ink = Enabled() ? clBtnText : clGrayText;
        canvas.Pen().SetColor(ink);
        canvas.Brush().SetColor(ink);
        canvas.Polygon(arrow);
    }
}

void TCustomUpDown::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case UDM_SETRANGE:
        // The 16-bit form carries Max in the low word and Min in the high word, each read as a
        // signed 16-bit value.
        FMax = static_cast<int16_t>(Message.LParam & 0xFFFF);
        FMin = static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF);
        SetPosition(FPosition);
        return;
    case UDM_GETRANGE:
        Message.Result = PackRange(FMin, FMax);
        return;
    case UDM_SETRANGE32:
        FMin = static_cast<int32_t>(Message.WParam);
        FMax = static_cast<int32_t>(Message.LParam);
        SetPosition(FPosition);
        return;
    case UDM_GETRANGE32:
        // Either pointer may be zero; only the ones given are written.
        if (Message.WParam)
            *reinterpret_cast<int32_t*>(Message.WParam) = FMin;
        if (Message.LParam)
            *reinterpret_cast<int32_t*>(Message.LParam) = FMax;
        return;
    case UDM_SETPOS: {
        const int32_t old = FPosition;
        // Only the low word of LParam is read, as a signed 16-bit value; the answer is the old
        // position cut to 16 bits.
        SetPosition(static_cast<int16_t>(Message.LParam & 0xFFFF));
        Message.Result = static_cast<uint16_t>(old);
        return;
    }
    case UDM_GETPOS:
        Message.Result = static_cast<uint16_t>(FPosition);
        return;
    case CN_NOTIFY:
        // Our own UDN_DELTAPOS, reflected back by the parent: OnChanging may refuse the step.
        if (reinterpret_cast<const TNMHdr*>(Message.LParam)->code == UDN_DELTAPOS) {
            // The non-zero answer is what StepButton treats as a refused step.
            Message.Result = CanChange() ? 0 : 1;
            return;
        }
        break;
    case WM_TIMER:
        if (Message.WParam == RepeatTimer) {
            TimerTick();
            return;
        }
        break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Tracking ends only when the capture has actually gone to another window.
        if (FTracking >= 0 && GetCapture() != WindowHandle())
            Release();
        break;
    case CM_ENABLEDCHANGED:
        // Disabling mid-press ends the press; the repaint shows the greyed arrows.
        if (!Enabled() && FTracking >= 0)
            Release();
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomUpDown::DeclareProperties(TProperties<TCustomUpDown>& P)
{
    // These defaults match the initial Min, Max, Position, Increment, Wrap and Orientation that
    // the streamed properties are compared against.
    P.Integer("Min", &TCustomUpDown::Min, &TCustomUpDown::SetMin).Default(0);
    P.Integer("Max", &TCustomUpDown::Max, &TCustomUpDown::SetMax).Default(100);
    P.Integer("Position", &TCustomUpDown::Position, &TCustomUpDown::SetPosition).Default(0);
    P.Integer("Increment", &TCustomUpDown::Increment, &TCustomUpDown::SetIncrement).Default(1);
    P.Boolean("Wrap", &TCustomUpDown::Wrap, &TCustomUpDown::SetWrap).Default(false);
    P.Enumeration("Orientation", &TCustomUpDown::Orientation, &TCustomUpDown::SetOrientation,
                  UDOrientationNames)
        .Default(udVertical);
    P.Event("OnClick", &TCustomUpDown::OnClick);
    P.Event("OnChanging", &TCustomUpDown::OnChanging);
}
