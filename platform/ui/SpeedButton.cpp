/*
 * Implements a tool button drawn on its parent, with press tracking and grouped down states. While
 * the left button is held (FDragging), the mouse handlers drive FState, and a release inside the
 * button toggles Down for grouped buttons and fires Click. Going down sends CM_BUTTONPRESSED to
 * every control of the parent through UpdateExclusive, and the other buttons of that group release
 * themselves in Dispatch and copy the sender's AllowAllUp. Paint builds the face and edge from
 * FState, Flat, Transparent and the hover flag, then passes the glyph and caption to TButtonGlyph.
 */
#include "platform/ui/SpeedButton.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/ui/Hotkey.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

// The glyph is given a callback that repaints this button.
TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TButtonGlyph>([this] { Invalidate(); }))
{
    // Clicks come from the button's own mouse handling, not from the plain control's.
    FControlStyle = {csCaptureMouse, csDoubleClicks};
    FWidth = 23;
    FHeight = 22;
    FColor = clBtnFace;
}

TSpeedButton::~TSpeedButton() = default;

TBitmap* TSpeedButton::Glyph() const
{
    return FGlyph->Glyph();
}
void TSpeedButton::SetGlyph(TBitmap* Value)
{
    FGlyph->SetGlyph(Value);
}
TNumGlyphs TSpeedButton::NumGlyphs() const
{
    return FGlyph->NumGlyphs();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(Value);
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(int32_t Value)
{
    // -1 is the lowest accepted value for margin and spacing, and it is Margin's declared default.
    FMargin = std::max(-1, Value);
    Invalidate();
}

void TSpeedButton::SetSpacing(int32_t Value)
{
    FSpacing = std::max(-1, Value);
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp == Value)
        return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int32_t Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value)
{
    // A button outside a group (index 0) can never be down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // The down button of a group without AllowAllUp goes up only when another goes down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    FState = Value ? bsExclusive : bsUp;
    Invalidate();
    // Only going down is broadcast; going up needs no other button to change.
    if (Value)
        UpdateExclusive();
}

void TSpeedButton::UpdateExclusive()
{
    TWinControl* parent = Parent();
    if (FGroupIndex == 0 || !parent)
        return;
    // Every control of the parent receives the message, this button included; Dispatch skips the
    // sender itself and buttons of other groups.
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
                                     reinterpret_cast<LPARAM>(this));
}

void TSpeedButton::Click()
{
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    // A button that is already down keeps its bsExclusive look while pressed.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    // The button looks pressed only while the pointer is over it, so sliding off and releasing
    // outside cancels the press.
    TButtonState state = FDown ? bsExclusive : bsUp;
    if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight())
        state = FDown ? bsExclusive : bsDown;
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging)
        return;
    FDragging = false;
    const bool doClick = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    // An ungrouped button springs back up. A grouped one toggles through SetDown, which will not
    // raise the down button unless AllowAllUp is set. A grouped press released outside restores a
    // down button's exclusive look.
    if (FGroupIndex == 0) {
        FState = bsUp;
        FMouseInControl = false;
    } else if (doClick) {
        SetDown(!FDown);
    } else if (FDown) {
        FState = bsExclusive;
    }
    Invalidate();
    // Click runs after the state has settled, so handlers see the new Down value.
    if (doClick)
        Click();
}

void TSpeedButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
        auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
        if (static_cast<int32_t>(Message.WParam) == FGroupIndex && sender != this) {
            // Only a sender that is down releases this button. A broadcast from SetGroupIndex or
            // SetAllowAllUp on a button that is up only shares its AllowAllUp with the group.
            if (sender->Down() && FDown) {
                FDown = false;
                FState = bsUp;
                Invalidate();
            }
            FAllowAllUp = sender->AllowAllUp();
        }
        break;
    }
    case CM_DIALOGCHAR:
        // Answers an accelerator key in the caption only while the button can be seen and used;
        // Result 1 marks the character as handled.
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
            Parent()->Showing()) {
            Click();
            Message.Result = 1;
        }
        break;
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    // Hover changes only how flat buttons look, since they draw an edge while the pointer is over
    // them.
    case CM_MOUSEENTER:
        FMouseInControl = true;
        if (FFlat && Enabled())
            Invalidate();
        TGraphicControl::Dispatch(Message);
        break;
    case CM_MOUSELEAVE:
        FMouseInControl = false;
        if (FFlat && Enabled())
            Invalidate();
        TGraphicControl::Dispatch(Message);
        break;
    default:
        TGraphicControl::Dispatch(Message);
        break;
    }
}

void TSpeedButton::Paint()
{
    // State follows Enabled at paint time. A disabled button drops any press in progress. When
    // enabled again, it returns to bsExclusive if it is a grouped button that is down, and to bsUp
    // otherwise.
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    TCanvas& canvas = *GetCanvas();
    TRect rect = ClientRect();
    const bool pushed = FState == bsDown || FState == bsExclusive;
    canvas.Brush().SetStyle(bsSolid);
    if (!FFlat) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(rect);
        canvas.DrawEdge(rect, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        if (FState == bsExclusive) {
            // A button that stays down shows a lighter face.
            canvas.Brush().SetColor(cl3DLight);
            canvas.FillRect(rect);
        }
    } else {
        // A transparent flat button fills nothing unless pushed, so the parent's drawing shows
        // through.
        if (!FTransparent || pushed) {
            canvas.Brush().SetColor(FState == bsExclusive ? cl3DLight : Color());
            canvas.FillRect(rect);
        }
        if (pushed || (FMouseInControl && FState != bsDisabled))
            canvas.DrawEdge(rect, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    // The glyph and caption shift one pixel right and down while the button is pushed.
    FGlyph->Draw(canvas, *Font(), rect, Caption(), FLayout, FMargin, FSpacing, FState,
                 pushed ? TPoint{1, 1} : TPoint{0, 0});
}

void TSpeedButton::DeclareProperties(TProperties<TSpeedButton>& P)
{
    P.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    P.String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    P.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    P.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    P.Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    P.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    P.Enumeration("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, ButtonLayoutNames)
        .Default(blGlyphLeft);
    P.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
    P.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    P.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
    P.Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(true);
    P.Event("OnClick", &TSpeedButton::OnClick);
}
