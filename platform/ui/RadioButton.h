#pragma once

#include "platform/ui/Alignment.h"
#include "platform/ui/ButtonControl.h"

// A radio button. The radio buttons of one parent form a group: checking one unchecks the others.
// Checking fires OnClick; unchecking does not.
class TRadioButton : public TButtonControl {
    QVX_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TRadioButton>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void UpdateWidgetText() override;

private:
    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
};
