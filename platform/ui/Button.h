#pragma once

#include "platform/ui/ButtonControl.h"
#include "platform/ui/Form.h"

// A push button. Clicking it sets the parent form's ModalResult to its own; the default button
// answers Enter and the cancel button Escape anywhere in the form.
class TButton : public TButtonControl {
    QVX_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    void Click() override;
    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TButton>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    // Whether Enter clicks this button now: it is focused, or it is the default button and no other
    // button is focused.
    bool IsActive() const;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};
