/*
 * A graphic control that paints its caption as text. DoDrawText serves both painting and measuring
 * (with DT_CALCRECT). Paint measures first when Layout is not tlTop, then draws. AdjustBounds
 * resizes the control to its text when AutoSize is on; it is skipped while loading, so Loaded runs
 * it once afterwards. The property setters repaint or re-measure only when the value changes.
 * FocusControl is held through free notifications, which clear it when that control is freed. A
 * matching caption accelerator (CM_DIALOGCHAR) moves the focus to that control.
 */
#include "platform/ui/Label.h"

#include <cstdint>
#include <string>

#include "platform/ui/Hotkey.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle += csOpaque;
    FControlStyle += csReplicatable;
    FWidth = 65;
    FHeight = 17;
    FColor = clBtnFace;
}

TCustomLabel::~TCustomLabel()
{
    // This drops the registration, so the focus control never notifies the label after the label
    // is gone.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // This keeps csOpaque in step with Paint, which fills the background only when the label is
    // not transparent.
    if (Value)
        FControlStyle -= csOpaque;
    else
        FControlStyle += csOpaque;
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl == Value)
        return;
    // The free notification moves from the old focus control to the new one.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // The pointer is cleared once the control is removed, so the accelerator handling and the
    // destructor do not reach a freed control.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

std::string TCustomLabel::GetLabelText()
{
    return Caption();
}

uint32_t TCustomLabel::TextFlags() const
{
    // The table is indexed by FAlignment's value, so its order follows the enum's.
    static const uint32_t alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    return DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | alignments[FAlignment];
}

void TCustomLabel::DoDrawText(TRect& Rect, uint32_t Flags)
{
    std::string text = GetLabelText();
    // When measuring an empty caption, or a lone "&" (which draws nothing while prefixes are
    // shown), a space is measured instead, so the label keeps one line's height.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    // Without ShowAccelChar, "&" is drawn as it stands.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    // A disabled label is drawn twice: in highlight one pixel down and right, then in shadow in
    // place. Measuring skips this.
    if (!Enabled() && !(Flags & DT_CALCRECT)) {
        TRect shifted = Rect;
        shifted.Left += 1, shifted.Top += 1, shifted.Right += 1, shifted.Bottom += 1;
        canvas.Font().SetColor(clBtnHighlight);
        canvas.DrawText(text, shifted, Flags);
        canvas.Font().SetColor(clBtnShadow);
        canvas.DrawText(text, Rect, Flags);
    } else {
        canvas.DrawText(text, Rect, Flags);
    }
}

void TCustomLabel::Paint()
{
    TCanvas& canvas = *GetCanvas();
    TRect rect = ClientRect();
    if (!FTransparent) {
        canvas.Brush().SetColor(Color());
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(rect);
    }
    canvas.Brush().SetStyle(bsClear);
    const uint32_t flags = TextFlags();
    if (FLayout != tlTop) {
        TRect measured = rect;
        DoDrawText(measured, flags | DT_CALCRECT);
        // For example, with a rect height of 17 and a text height of 13, the free space is 4:
        // tlCenter moves the text down 2 and tlBottom moves it down 4.
        const int32_t free = rect.Height() - measured.Height();
        rect.Top += FLayout == tlBottom ? free : free / 2;
    }
    DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds()
{
    if (ComponentState().Contains(csLoading) || !FAutoSize)
        return;
    TRect rect = ClientRect();
    if (!FWordWrap)
        rect.Right = rect.Left; // measured to the text's own width
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    int32_t left = Left();
    // rect.Right and rect.Bottom become the new width and height. A right-justified label keeps
    // its right edge: with a width of 65 and a text width of 40, left moves by 25.
    if (FAlignment == taRightJustify)
        left += Width() - rect.Right;
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        // The base class does not see this message.
        Invalidate();
        AdjustBounds();
        break;
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        Invalidate();
        break;
    case CM_DIALOGCHAR:
        // An unmatched or unusable key leaves Result unchanged and is not passed to the base
        // class.
        if (FFocusControl && Enabled() && FShowAccelChar &&
            IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
        }
        break;
    default:
        TGraphicControl::Dispatch(Message);
        break;
    }
}

void TCustomLabel::DeclareProperties(TProperties<TCustomLabel>& P)
{
    P.Enumeration("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    // AutoSize and ShowAccelChar are stored only when false; the other flags are stored only when
    // true.
    P.Boolean("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    P.String("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption);
    P.Object("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    P.Enumeration("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, TextLayoutNames).Default(tlTop);
    P.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    P.Boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    P.Boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
}
