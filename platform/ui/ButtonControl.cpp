/*
 * Shared behaviour of Qt-backed buttons: once the widget exists, and after every WM_SETTEXT, the
 * caption is pushed into it. Colour, font and parent-colour changes reapply the palette. Push
 * buttons colour the Button and ButtonText roles; other buttons colour the Window roles.
 */
#include "platform/ui/ButtonControl.h"

#include <QAbstractButton>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/Hotkey.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks};
}

void TButtonControl::DefaultHandler(TMessage& Message)
{
    TWinControl::DefaultHandler(Message);
    // Runs after the base handler, so the widget shows the caption as it stands once the message
    // is handled.
    if (Message.Msg == WM_SETTEXT)
        UpdateWidgetText();
}

void TButtonControl::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    UpdateWidgetText();
    UpdateWidgetColors();
}

void TButtonControl::DestroyWnd()
{
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

void TButtonControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_PARENTCOLORCHANGED:
        TWinControl::Dispatch(Message);
        // Reapplied after the base has handled the change, so Color and Font are read with their
        // new values.
        UpdateWidgetColors();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TButtonControl::UpdateWidgetText()
{
    if (auto* button = dynamic_cast<QAbstractButton*>(Widget()))
        button->setText(ToQString(Caption()));
}

void TButtonControl::UpdateWidgetColors()
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    if (dynamic_cast<QPushButton*>(widget)) {
        ApplyWidgetColors(widget, Color(), QPalette::Button, *Font(), QPalette::ButtonText);
        return;
    }
    // Check and radio buttons show their parent's background unless they have their own colour.
    ApplyWidgetColors(widget, Color(), QPalette::Window, *Font(), QPalette::WindowText);
    // With ParentColor set, the widget paints no background of its own and the parent shows
    // through.
    widget->setAutoFillBackground(!ParentColor());
}

void TButtonControl::ShowTextSide(TLeftRight Side)
{
    if (QWidget* widget = Widget())
        widget->setLayoutDirection(Side == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

bool TButtonControl::FocusByAccelerator(TMessage& Message)
{
    // Returns false and leaves the message for the caller when the key is not the caption's
    // accelerator or the button cannot take focus.
    if (!IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) || !CanFocus())
        return false;
    SetFocus();
    Message.Result = 1;
    return true;
}
