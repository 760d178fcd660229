/*
 * Implements the push button on a Qt push button. The widget's clicked signal is sent on as a
 * BN_CLICKED command, and Dispatch calls Click when a CN_COMMAND carries BN_CLICKED in its high
 * word. Click hands the button's ModalResult to the parent form before the base click runs.
 * Dispatch also answers the dialog keys: Enter goes to the active button (IsActive), Escape to the
 * cancel button, and the caption's accelerator clicks the button.
 */
#include "platform/ui/Button.h"

#include <QPushButton>
#include <QWidget>

#include <cstdint>

#include "platform/ui/FocusFrameButton.h"
#include "platform/ui/Hotkey.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FColor = clBtnFace;
    FParentColor = false;
}

TButton::~TButton() = default;

QWidget* TButton::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* button = new TFocusFrameButton<QPushButton, QStyle::CE_PushButton>(ParentWidget);
    // Auto-default is off so Qt does not promote a focused button on its own; which button answers
    // Enter is decided by FDefault and IsActive instead.
    button->setAutoDefault(false);
    return button;
}

void TButton::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* button = static_cast<QPushButton*>(Widget());
    // Default may have been set before the widget existed, so it is copied to the widget once the
    // handle is made.
    button->setDefault(FDefault);
    Connect(this, button, &QPushButton::clicked, [this](bool) { SendCommand(this, BN_CLICKED); });
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    if (auto* button = dynamic_cast<QPushButton*>(Widget()))
        button->setDefault(Value);
}

bool TButton::IsActive() const
{
    if (Focused())
        return true;
    if (!FDefault)
        return false;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    // False only when another button holds the focus; with no form or no active control, the
    // default button counts as active.
    return !(active && active != this && dynamic_cast<TButton*>(active) && active->Focused());
}

void TButton::Click()
{
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (HiWord(Message.WParam) == BN_CLICKED)
            Click();
        break;
    case BM_CLICK:
        if (Enabled())
            Click();
        break;
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        break;
    case CM_DIALOGKEY: {
        const auto key = static_cast<uint16_t>(Message.WParam);
        // Enter or Escape clicks only with no Shift, Ctrl or Alt held and only if the button can
        // take focus; Result 1 tells the sender the key was used.
        if (((key == VK_RETURN && IsActive()) || (key == VK_ESCAPE && FCancel)) &&
            KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    }
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TButton::DeclareProperties(TProperties<TButton>& P)
{
    P.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    P.String("Caption", &TButton::Caption, &TButton::SetCaption);
    P.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    P.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
    P.Event("OnClick", &TButton::OnClick);
}
