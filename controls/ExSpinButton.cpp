/*
 * Draws a button split along its diagonal into an upper and a lower half, and turns left-button
 * presses on either half into OnTopClick or OnBottomClick calls that repeat while the button is
 * held. MouseDown picks the half with HalfAt, records it in FLastDown and FDown, starts
 * FRepeatTimer with the first delay and fires once. RepeatTimerTick shortens the interval and
 * fires again. MouseUp, a release noticed in FireDownEvent, or disabling the control stops the
 * timer and clears FDragging and FDown. Paint copies one of three cached face bitmaps, one per
 * TSpinButtonState, which DrawButton renders and FFacesValid marks as stale.
 */
#include "controls/ExSpinButton.h"

#include "controls/ControlUtils.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/Resources.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

namespace {

// Milliseconds from the press to the first repeat; the first tick then switches the timer to
// RepeatDelay.
constexpr uint32_t FirstRepeatDelay = 400;
constexpr uint32_t RepeatDelay = 100;

// Sets the pen colour and draws the points as one connected polyline.
void Line(TCanvas& Canvas, TColor Color, std::initializer_list<TPoint> Points)
{
    Canvas.Pen().SetColor(Color);
    Canvas.Polyline(std::vector<TPoint>(Points));
}

} // namespace

TExSpinButton::TExSpinButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FUpGlyph(std::make_unique<TBitmap>()), FDownGlyph(std::make_unique<TBitmap>())
{
    // Presses are reported only through OnTopClick and OnBottomClick from MouseDown. The control
    // is opaque because Paint covers the whole client area with a face bitmap.
    SetControlStyle(ControlStyle() - csDoubleClicks - csClickEvents + csOpaque);
    // Created with a null owner and held only by the unique_ptr; it stays disabled until a press.
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](TObject* Sender) { RepeatTimerTick(Sender); };
    // Null glyphs load the resource bitmaps, so both glyphs are set before the first paint.
    SetUpGlyph(nullptr);
    SetDownGlyph(nullptr);
    SetBounds(0, 0, 20, 20);
}

TExSpinButton::~TExSpinButton()
{
    // Drops the reference through the same ReferTo path that set it.
    SetFocusControl(nullptr);
}

// ----- Properties -----

void TExSpinButton::SetUpGlyph(TBitmap* Value)
{
    // A non-empty bitmap is copied into the owned glyph. Null or empty replaces the owned bitmap
    // with one loaded from the resource.
    if (Value && !Value->Empty())
        FUpGlyph->Assign(Value);
    else
        FUpGlyph = LoadResourceBitmap("EXSPINUP");
    GlyphChanged();
}

void TExSpinButton::SetDownGlyph(TBitmap* Value)
{
    if (Value && !Value->Empty())
        FDownGlyph->Assign(Value);
    else
        FDownGlyph = LoadResourceBitmap("EXSPINDOWN");
    GlyphChanged();
}

void TExSpinButton::GlyphChanged()
{
    // Set again on each change because the glyph bitmap object may just have been replaced.
    FUpGlyph->SetTransparent(true);
    FDownGlyph->SetTransparent(true);
    // The glyphs are baked into the cached faces, so the faces must be redrawn on the next Paint.
    FFacesValid = false;
    Invalidate();
}

void TExSpinButton::SetFocusControl(TWinControl* Value)
{
    ReferTo(this, FFocusControl, Value);
}

void TExSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Forgets the control when it is removed, so MouseDown does not reach a destroyed control.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TExSpinButton::DeclareProperties(TProperties<TExSpinButton>& P)
{
    P.Object("DownGlyph", &TExSpinButton::DownGlyph, &TExSpinButton::SetDownGlyph);
    P.Object("UpGlyph", &TExSpinButton::UpGlyph, &TExSpinButton::SetUpGlyph);
    P.Object("FocusControl", &TExSpinButton::FocusControl, &TExSpinButton::SetFocusControl);
    P.Event("OnTopClick", &TExSpinButton::OnTopClick);
    P.Event("OnBottomClick", &TExSpinButton::OnBottomClick);
}

// ----- Drawing -----

TSpinButtonState TExSpinButton::HalfAt(int32_t X, int32_t Y) const
{
    // Keeps the slope h / w defined for a zero width.
    const double w = Width() > 0 ? Width() : 1;
    const double h = Height();
    // A point is in the top half when it lies on or above the line from (0, h) to (w, 0). On a 20
    // x 20 button that line is Y = 20 - X. (5, 10) gives 10 <= 15, so top; (15, 10) gives 10 <= 5,
    // false, so bottom. Points on the line count as top.
    return Y <= h - (h / w) * X ? sbTopDown : sbBottomDown;
}

void TExSpinButton::DrawButton(TBitmap& Target, TSpinButtonState State)
{
    const int32_t w = Width();
    const int32_t h = Height();
    // Each face takes the control's size; Paint compares that size to notice a resize.
    Target.SetSize(w, h);
    TCanvas& canvas = Target.Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clBtnFace);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clWindowFrame);
    canvas.Rectangle(0, 0, w, h);
    // The diagonal runs from just outside the bottom-left corner to just outside the top-right
    // one, so it reaches both corners.
    Line(canvas, clWindowFrame, {{-1, h}, {w, -1}});

    // The pressed half swaps its highlight and shadow lines to look sunken; the other half keeps
    // the raised look.
    const bool top = State == sbTopDown;
    const bool bottom = State == sbBottomDown;
    Line(canvas, top ? clBtnShadow : clBtnHighlight, {{1, h - 4}, {1, 1}, {w - 3, 1}});
    if (!top)
        Line(canvas, clBtnShadow, {{1, h - 3}, {w - 2, 0}});
    Line(canvas, bottom ? clBtnHighlight : clBtnShadow, {{2, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
    Line(canvas, bottom ? clBtnShadow : clBtnHighlight, {{2, h - 2}, {w - 1, 1}});
    if (bottom)
        Line(canvas, clBtnShadow, {{3, h - 2}, {w - 1, 2}});

    if (!FUpGlyph->Empty()) {
        // The up glyph is centred on (w/4, h/4), moved 1 pixel right and down, plus 1 more while
        // the top is pressed. For 20 x 20 and an 8 x 4 glyph: x = Round(5 - 4) + 1 = 2, y =
        // Round(5 - 2) + 1 = 4.
        const int32_t shift = top ? 1 : 0;
        const int32_t x = static_cast<int32_t>(Round(w / 4.0 - FUpGlyph->Width() / 2.0)) + 1 + shift;
        const int32_t y = static_cast<int32_t>(Round(h / 4.0 - FUpGlyph->Height() / 2.0)) + 1 + shift;
        canvas.Draw(x, y, *FUpGlyph);
    }
    if (!FDownGlyph->Empty()) {
        // The down glyph is centred on (3w/4, 3h/4) and moved 1 pixel up and left; it has no
        // pressed shift.
        const int32_t x = static_cast<int32_t>(Round(3.0 * w / 4.0 - FDownGlyph->Width() / 2.0)) - 1;
        const int32_t y = static_cast<int32_t>(Round(3.0 * h / 4.0 - FDownGlyph->Height() / 2.0)) - 1;
        canvas.Draw(x, y, *FDownGlyph);
    }
    canvas.Release();
}

void TExSpinButton::Paint()
{
    // A control with no area has nothing to draw, and no faces are built at that size.
    if (Width() <= 0 || Height() <= 0)
        return;
    // All three faces share one size, so face 0 is enough to detect a resize.
    if (FFacesValid && (FFaces[0]->Width() != Width() || FFaces[0]->Height() != Height()))
        FFacesValid = false;
    if (!FFacesValid) {
        // One face is built per state in enum order, so FFaces is indexed by the state value.
        for (int32_t state = sbNotDown; state <= sbBottomDown; ++state) {
            FFaces[state] = std::make_unique<TBitmap>();
            DrawButton(*FFaces[state], static_cast<TSpinButtonState>(state));
        }
        FFacesValid = true;
    }
    Canvas()->Draw(0, 0, *FFaces[FDown]);
}

// ----- Mouse -----

void TExSpinButton::SetDown(TSpinButtonState Value)
{
    // Repaints only on a real change, so mouse moves over the same half cost nothing.
    if (FDown == Value)
        return;
    FDown = Value;
    Repaint();
}

void TExSpinButton::TopClick()
{
    if (OnTopClick)
        OnTopClick(this);
}

void TExSpinButton::BottomClick()
{
    if (OnBottomClick)
        OnBottomClick(this);
}

void TExSpinButton::FireDownEvent()
{
    if (FDown == sbTopDown)
        TopClick();
    else if (FDown == sbBottomDown)
        BottomClick();
    // The handler may have shown something modal meanwhile: a button let go there ends the press.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        StopRepeat();
        FDragging = false;
        SetDown(sbNotDown);
    }
}

void TExSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // The base handler runs for every button; only the left button of an enabled control presses.
    if (Button != mbLeft || !Enabled())
        return;
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    // FLastDown keeps the pressed half for the whole drag. MouseMove shows either that half down
    // or nothing.
    FLastDown = HalfAt(X, Y);
    FDragging = true;
    SetDown(FLastDown);
    // The interval is set before enabling, so the first repeat waits FirstRepeatDelay.
    FRepeatTimer->SetInterval(FirstRepeatDelay);
    FRepeatTimer->SetEnabled(true);
    // Fires at once for the press itself; the timer adds the repeats.
    FireDownEvent();
}

void TExSpinButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // Outside the bounds or over the other half the look goes up, but the timer keeps running.
    // RepeatTimerTick fires nothing while FDown is sbNotDown, so coming back over the half resumes
    // the repeat.
    SetDown(inside && HalfAt(X, Y) == FLastDown ? FLastDown : sbNotDown);
}

void TExSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    StopRepeat();
    FDragging = false;
    SetDown(sbNotDown);
}

void TExSpinButton::StopRepeat()
{
    FRepeatTimer->SetEnabled(false);
}

void TExSpinButton::RepeatTimerTick(TObject* Sender)
{
    // The first tick shortens the interval from 400 to 100 ms; later ticks set the same value
    // again.
    FRepeatTimer->SetInterval(RepeatDelay);
    if (FDown == sbNotDown || !MouseCapture())
        return;
    try {
        FireDownEvent();
    } catch (...) {
        StopRepeat();
        throw;
    }
}

void TExSpinButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSELEAVE:
        // Only the look goes up; FDragging stays set, so MouseMove can press the half again on
        // return.
        if (FDragging)
            SetDown(sbNotDown);
        break;
    case CM_ENABLEDCHANGED:
    // Both messages make the faces stale. Disabling during a press ends it, setting FDown directly
    // because Invalidate follows anyway.
    case CM_SYSCOLORCHANGE:
        FFacesValid = false;
        if (!Enabled()) {
            StopRepeat();
            FDragging = false;
            FDown = sbNotDown;
        }
        Invalidate();
        break;
    default:
        break;
    }
    // The base class still receives every message, including those handled above.
    TGraphicControl::Dispatch(Message);
}
