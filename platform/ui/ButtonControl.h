#pragma once

#include "platform/ui/Alignment.h"
#include "platform/ui/ButtonMessages.h"
#include "platform/ui/WinControl.h"

// What the push, check and radio buttons share: a Qt button as the widget, showing the caption in
// the control's colours and font.
class TButtonControl : public TWinControl {
    QVX_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);

protected:
    // Programmatic state changes fire OnClick unless clicks are disabled for the moment.
    bool ClicksDisabled() const { return FClicksDisabled; }
    void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
    void DefaultHandler(TMessage& Message) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // The widget shows the caption (and the state) as the control has them.
    virtual void UpdateWidgetText();
    void UpdateWidgetColors();
    // Check and radio buttons: the widget shows the text left of the box (taLeftJustify) or right of it.
    void ShowTextSide(TLeftRight Side);
    // Alt + the caption's accelerator focuses the button; true (and the message answered) when it did.
    bool FocusByAccelerator(TMessage& Message);

private:
    bool FClicksDisabled = false;
};
