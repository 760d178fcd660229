/*
 * Wraps a Qt radio button whose checked state belongs to the control: FChecked holds it and the
 * widget only mirrors it. Widget clicks, BM_SETCHECK and accelerators all end in SetChecked, which
 * unchecks the siblings under the same parent and fires OnClick.
 */
#include "platform/ui/RadioButton.h"

#include <QRadioButton>
#include <QWidget>

#include <cstdint>

#include "platform/ui/FocusFrameButton.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 113;
    FHeight = 17;
}

QWidget* TRadioButton::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* radio = new TFocusFrameButton<QRadioButton, QStyle::CE_RadioButton>(ParentWidget);
    // The control groups its radio buttons by parent itself.
    radio->setAutoExclusive(false);
    return radio;
}

void TRadioButton::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* radio = static_cast<QRadioButton*>(Widget());
    radio->setChecked(FChecked);
    // Qt flips a non-exclusive radio button on every click, so the handler first restores the
    // widget to FChecked; for an unchecked button SetChecked(true) then checks it, unchecks the
    // siblings and fires Click.
    Connect(this, radio, &QRadioButton::clicked, [this](bool) {
        // Clicking a checked radio button leaves it checked.
        static_cast<QRadioButton*>(Widget())->setChecked(FChecked);
        SetChecked(true);
    });
}

void TRadioButton::UpdateWidgetText()
{
    TButtonControl::UpdateWidgetText();
    ShowTextSide(FAlignment);
}

void TRadioButton::SetAlignment(TLeftRight Value)
{
    // Any value but taLeftJustify is stored as taRightJustify.
    FAlignment = Value == taLeftJustify ? taLeftJustify : taRightJustify;
    UpdateWidgetText();
}

void TRadioButton::SetChecked(bool Value)
{
    // Returning on an unchanged value keeps Click from firing for a button that is already
    // checked.
    if (FChecked == Value)
        return;
    FChecked = Value;
    SetTabStop(Value);
    // Without a radio button widget only the field changes; CreateWindowHandleDone copies it to
    // the widget later.
    if (auto* radio = dynamic_cast<QRadioButton*>(Widget()))
        radio->setChecked(Value);
    if (!Value)
        return;
    // Siblings go through SetChecked(false), which returns before this loop and before Click.
    if (TWinControl* parent = Parent())
        for (int32_t i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    if (!ClicksDisabled())
        Click();
}

void TRadioButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        break;
    case BM_GETCHECK:
        Message.Result = FChecked ? BST_CHECKED : BST_UNCHECKED;
        break;
    case BM_SETCHECK:
        // Any state but BST_CHECKED unchecks, BST_INDETERMINATE included.
        SetChecked(Message.WParam == BST_CHECKED);
        break;
    case CM_DIALOGCHAR:
        // A matched accelerator checks the button and consumes the message; otherwise the base
        // class handles it.
        if (FocusByAccelerator(Message)) {
            SetChecked(true);
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TRadioButton::DeclareProperties(TProperties<TRadioButton>& P)
{
    P.Enumeration("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, AlignmentNames)
        .Default(taRightJustify);
    P.String("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
    P.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    P.Event("OnClick", &TRadioButton::OnClick);
}
