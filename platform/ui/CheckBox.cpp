/*
 * Puts a check box control over a QCheckBox that draws a focus frame, keeping FState as the one
 * record of the state. The widget's own click result is overwritten, and the control's Toggle
 * chooses the next state. SetState then pushes that state into the widget and reports it through
 * Click. The platform's button messages (check queries and sets, dialog codes, accelerator
 * characters) are answered from the same state. Tristate is turned on in the widget whenever
 * grayed is allowed or is the current state.
 */
#include "platform/ui/CheckBox.h"

#include <QCheckBox>
#include <QWidget>

#include <cstdint>

#include "platform/ui/FocusFrameButton.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    // Default size 97 by 17, and a tab stop, so Tab can reach the box.
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
}

QWidget* TCustomCheckBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    return new TFocusFrameButton<QCheckBox, QStyle::CE_CheckBox>(ParentWidget);
}

namespace {

Qt::CheckState QtCheckState(TCheckBoxState State)
{
    // Any state other than checked or grayed maps to unchecked.
    return State == cbChecked ? Qt::Checked : State == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

void TCustomCheckBox::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* box = static_cast<QCheckBox*>(Widget());
    // Applies state set before the widget existed; tristate is also needed when the stored state
    // is already grayed.
    box->setTristate(FAllowGrayed || FState == cbGrayed);
    box->setCheckState(QtCheckState(FState));
    // Only what the user does comes through "clicked"; the control decides the next state.
    Connect(this, box, &QCheckBox::clicked, [this](bool) {
        auto* widget = static_cast<QCheckBox*>(Widget());
        widget->setCheckState(QtCheckState(FState));
        Toggle();
    });
}

void TCustomCheckBox::UpdateWidgetText()
{
    TButtonControl::UpdateWidgetText();
    // Reapplies the caption side after the base class resets the text.
    ShowTextSide(FAlignment);
}

void TCustomCheckBox::SetAlignment(TLeftRight Value)
{
    // Any value other than left justify becomes right justify.
    FAlignment = Value == taLeftJustify ? taLeftJustify : taRightJustify;
    UpdateWidgetText();
}

void TCustomCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    // Before the widget exists only the flag is stored. Turning AllowGrayed off while grayed
    // leaves tristate on.
    if (auto* box = dynamic_cast<QCheckBox*>(Widget()))
        box->setTristate(Value || FState == cbGrayed);
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    // An unchanged state returns here, so it fires no Click.
    if (FState == Value)
        return;
    FState = Value;
    if (auto* box = dynamic_cast<QCheckBox*>(Widget())) {
        // Tristate is turned on here but never off.
        if (Value == cbGrayed)
            box->setTristate(true);
        box->setCheckState(QtCheckState(Value));
    }
    // Every real change, from code or from the user, is reported unless clicks are disabled.
    if (!ClicksDisabled())
        Click();
}

void TCustomCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate.
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON;
        break;
    case BM_GETCHECK:
        Message.Result = FState == cbChecked  ? BST_CHECKED
                         : FState == cbGrayed ? BST_INDETERMINATE
                                              : BST_UNCHECKED;
        break;
    case BM_SETCHECK:
        // Any WParam other than BST_CHECKED or BST_INDETERMINATE unchecks the box.
        SetState(Message.WParam == BST_CHECKED         ? cbChecked
                 : Message.WParam == BST_INDETERMINATE ? cbGrayed
                                                       : cbUnchecked);
        break;
    case CM_DIALOGCHAR:
        // When the character is this control's accelerator, focus moves here and the box toggles
        // only if the focus took; either way the message counts as handled.
        if (FocusByAccelerator(Message)) {
            if (Focused())
                Toggle();
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TCheckBox::DeclareProperties(TProperties<TCheckBox>& P)
{
    P.Enumeration("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, AlignmentNames)
        .Default(taRightJustify);
    P.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
    P.String("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    P.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
    P.Enumeration("State", &TCheckBox::State, &TCheckBox::SetState, CheckBoxStateNames).Default(cbUnchecked);
    P.Event("OnClick", &TCheckBox::OnClick);
}
