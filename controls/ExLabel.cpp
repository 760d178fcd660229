/*
 * A window-less label painted by Paint: background unless transparent, then DoDrawText draws the
 * shadow and the text inside the margins, with a measuring pass first for centre and bottom
 * layout. AdjustBounds uses the same DoDrawText in measuring mode to size the control, and setters
 * either repaint or re-measure. Mouse tracking keeps FMouseInControl from the enter and leave
 * messages and rechecks it with MouseIsOver after button, enabled and visible changes, while
 * FDragging holds the mouse inside during a left-button press. FocusControl is held through free
 * notification, and its focus is followed from CM_FOCUSCHANGED to draw the focus rectangle.
 */
#include "controls/ExLabel.h"

#include "controls/ControlUtils.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Window.h"

TExCustomLabel::TExCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Opaque because Paint fills the whole client area unless Transparent, which removes the flag.
    SetControlStyle(ControlStyle() + csOpaque + csReplicatable);
    SetBounds(Left(), Top(), 65, 17);
}

TExCustomLabel::~TExCustomLabel() = default;

// ----- Properties -----

void TExCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TExCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AdjustBounds();
}

void TExCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TExCustomLabel::SetShadowColor(TColor Value)
{
    if (FShadowColor == Value)
        return;
    FShadowColor = Value;
    Invalidate();
}

void TExCustomLabel::SetShadowSize(uint8_t Value)
{
    if (FShadowSize == Value)
        return;
    FShadowSize = Value;
    AdjustBounds();
    Invalidate();
}

void TExCustomLabel::SetShadowPos(TShadowPosition Value)
{
    if (FShadowPos == Value)
        return;
    FShadowPos = Value;
    Invalidate();
}

void TExCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    Invalidate();
}

void TExCustomLabel::SetShowFocus(bool Value)
{
    if (FShowFocus == Value)
        return;
    FShowFocus = Value;
    Invalidate();
}

void TExCustomLabel::SetFocusControl(TWinControl* Value)
{
    // ReferTo moves the free notification, so Notification clears FFocusControl when that control
    // is destroyed.
    if (!ReferTo(this, FFocusControl, Value))
        return;
    FFocused = FFocusControl && FFocusControl->Focused();
    if (FShowFocus)
        Invalidate();
}

void TExCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    SetControlStyle(Value ? ControlStyle() - csOpaque : ControlStyle() + csOpaque);
    Invalidate();
}

void TExCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TExCustomLabel::DeclareProperties(TProperties<TExCustomLabel>& P)
{
    P.Enumeration("Alignment", &TExCustomLabel::Alignment, &TExCustomLabel::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Boolean("AutoSize", &TExCustomLabel::AutoSize, &TExCustomLabel::SetAutoSize).Default(true);
    P.Enumeration("Layout", &TExCustomLabel::Layout, &TExCustomLabel::SetLayout, TextLayoutNames)
        .Default(tlTop);
    P.Integer("ShadowColor", &TExCustomLabel::ShadowColor, &TExCustomLabel::SetShadowColor)
        .Type("TColor")
        .Default(clBtnHighlight);
    P.Integer("ShadowSize", &TExCustomLabel::ShadowSize, &TExCustomLabel::SetShadowSize).Default(1);
    P.Enumeration("ShadowPos", &TExCustomLabel::ShadowPos, &TExCustomLabel::SetShadowPos, ShadowPositionNames)
        .Default(spLeftTop);
    P.Boolean("ShowAccelChar", &TExCustomLabel::ShowAccelChar, &TExCustomLabel::SetShowAccelChar)
        .Default(true);
    P.Boolean("ShowFocus", &TExCustomLabel::ShowFocus, &TExCustomLabel::SetShowFocus).Default(false);
    P.Boolean("Transparent", &TExCustomLabel::Transparent, &TExCustomLabel::SetTransparent).Default(false);
    P.Boolean("WordWrap", &TExCustomLabel::WordWrap, &TExCustomLabel::SetWordWrap).Default(false);
}

// ----- Drawing -----

TColor TExCustomLabel::GetDefaultFontColor()
{
    return Font()->Color();
}

std::string TExCustomLabel::GetLabelText()
{
    return Caption();
}

uint32_t TExCustomLabel::AlignmentFlags() const
{
    switch (FAlignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

int32_t TExCustomLabel::DoDrawText(TRect& Rect, uint32_t Flags)
{
    std::string text = GetLabelText();
    // An empty label still measures one line high.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    // Without accelerators every ampersand is drawn literally.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;

    TCanvas& canvas = *Canvas();
    canvas.SetFont(*Font());
    TColor textColor = GetDefaultFontColor();
    TShadowPosition position = FShadowPos;
    int32_t size = FShadowSize;
    TColor shadowColor = FShadowColor;
    // A configured shadow keeps its position and size when disabled; only the colours change.
    if (!Enabled()) {
        // A disabled label is engraved: grey text with a highlight below and to the right.
        if (size == 0) {
            position = spRightBottom;
            size = 1;
        }
        textColor = clGrayText;
        shadowColor = clBtnHighlight;
    }

    TRect textRect = Rect;
    TRect shadowRect = Rect;
    switch (position) {
    case spLeftTop:
        // Example: size 2 at spLeftTop moves the shadow rectangle 2 pixels left and 2 up.
        OffsetRect(shadowRect, -size, -size);
        break;
    case spLeftBottom:
        OffsetRect(shadowRect, -size, size);
        break;
    case spRightBottom:
        OffsetRect(shadowRect, size, size);
        break;
    case spRightTop:
        OffsetRect(shadowRect, size, -size);
        break;
    }
    // The shadow is drawn first so the text lies over it.
    canvas.Font().SetColor(ColorToRGB(shadowColor));
    canvas.DrawText(text, shadowRect, Flags);
    canvas.Font().SetColor(textColor);
    int32_t height = canvas.DrawText(text, textRect, Flags);
    // Example: text (1,0,60,16) and shadow size 1 at spLeftTop (0,-1,59,15) give Rect
    // (0,-1,60,16).
    UnionRect(Rect, textRect, shadowRect);
    if (size > 0)
        height += size;
    return height;
}

void TExCustomLabel::Paint()
{
    // A disabled label cannot finish a drag, and a stuck flag would keep CM_MOUSELEAVE from
    // clearing the mouse state.
    if (!Enabled())
        FDragging = false;
    TCanvas& canvas = *Canvas();
    if (!FTransparent) {
        canvas.Brush().SetColor(Color());
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(ClientRect());
    }
    canvas.Brush().SetStyle(bsClear);

    TRect rect = ClientRect();
    rect.Left += FLeftMargin;
    rect.Right -= FRightMargin;
    // One pixel of room on each side; AdjustBounds adds it back after measuring.
    InflateRect(rect, -1, 0);
    const uint32_t flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlags();
    if (FLayout != tlTop) {
        TRect measured = rect;
        DoDrawText(measured, flags | DT_CALCRECT);
        // Example: label height 40 and measured bottom 16 give free 24; centre moves the text down
        // 12, bottom 24.
        const int32_t free = Height() - measured.Bottom;
        // Integer division truncates toward zero, also for text taller than the label.
        OffsetRect(rect, 0, FLayout == tlBottom ? free : free / 2);
    }
    DoDrawText(rect, flags);

    // The focus rectangle is drawn only at run time and only while FocusControl has the focus.
    if (FShowFocus && FFocusControl && FFocusControl->Focused() && !ComponentState().Contains(csDesigning)) {
        InflateRect(rect, 1, 0);
        canvas.Brush().SetColor(Color());
        canvas.DrawFocusRect(rect);
    }
}

void TExCustomLabel::AdjustBounds()
{
    // While reading or loading, sizes are not final; Loaded calls this again once they are.
    if (!FAutoSize || ComponentState().Contains(csReading) || ComponentState().Contains(csLoading))
        return;
    // Outside a paint the control's canvas measures at the screen's resolution.
    TRect rect = ClientRect();
    rect.Left += FLeftMargin;
    rect.Right -= FRightMargin;
    InflateRect(rect, -1, 0);
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    InflateRect(rect, 1, 0);
    // Margins are added back because the measured rectangle excludes them.
    const int32_t width = rect.Width() + FLeftMargin + FRightMargin;
    const int32_t height = rect.Height();
    int32_t x = Left();
    if (FAlignment == taRightJustify)
        x += Width() - width;
    SetBounds(x, Top(), width, height);
}

void TExCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

// ----- Mouse and focus -----

void TExCustomLabel::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExCustomLabel::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TExCustomLabel::SetMouseInControl(bool Value)
{
    if (FMouseInControl == Value)
        return;
    FMouseInControl = Value;
    if (Value)
        MouseEnter();
    else
        MouseLeave();
}

bool TExCustomLabel::MouseIsOver() const
{
    if (!Enabled() || !Visible() || !Parent() || !Parent()->Showing() || !ActiveWindowIsOurs())
        return false;
    TPoint cursor;
    if (!GetCursorPos(cursor))
        return false;
    // The label is over the cursor only when its parent names it as the control at the cursor's
    // point.
    return Parent()->ControlAtPos(Parent()->ScreenToClient(cursor), true, true) == this;
}

void TExCustomLabel::UpdateTracking()
{
    SetMouseInControl(MouseIsOver());
}

void TExCustomLabel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // A left press on an enabled label starts a drag; a right press rechecks where the mouse is.
    if (Button == mbLeft && Enabled())
        FDragging = true;
    else if (Button == mbRight)
        UpdateTracking();
}

void TExCustomLabel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft)
        FDragging = false;
    // After either button comes up the mouse may have left during the press, so tracking is
    // rechecked.
    if (Button == mbLeft || Button == mbRight)
        UpdateTracking();
}

void TExCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) {
        FFocusControl = nullptr;
        // Without a focus control there is no focus to show.
        FFocused = false;
    }
}

void TExCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        // Text and font changes both repaint and may change the label's size.
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // The accelerator focuses FocusControl only when it can take focus; Result 1 marks the
        // character handled.
        if (FFocusControl && Enabled() && FShowAccelChar &&
            IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
            return;
        }
        TGraphicControl::Dispatch(Message);
        return;
    case CM_FOCUSCHANGED: {
        // LParam carries the control that received the focus.
        const bool focused = FFocusControl && reinterpret_cast<TWinControl*>(Message.LParam) == FFocusControl;
        if (focused != FFocused) {
            FFocused = focused;
            if (FShowFocus)
                Invalidate();
        }
        TGraphicControl::Dispatch(Message);
        return;
    }
    // The enter and leave events fire from the tracking state, not for every notification.
    case CM_MOUSEENTER:
        // Enter is taken only while enabled and with the program in front, and the message is not
        // passed on.
        if (!FMouseInControl && Enabled() && ActiveWindowIsOurs())
            SetMouseInControl(true);
        return;
    case CM_MOUSELEAVE:
        // A drag started on the label keeps the mouse in it until the button comes up.
        if (FMouseInControl && Enabled() && !FDragging)
            SetMouseInControl(false);
        return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        // Enabling or showing may put the label under or away from the cursor without any mouse
        // message.
        UpdateTracking();
        return;
    default:
        TGraphicControl::Dispatch(Message);
        return;
    }
}
