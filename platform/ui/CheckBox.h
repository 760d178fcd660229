/*
 * Declares the check box's three states with their streaming names and TCustomCheckBox, which
 * keeps the state and the caption side. It also declares TCheckBox, which publishes both as
 * properties.
 */
#pragma once

#include "platform/ui/Alignment.h"
#include "platform/ui/ButtonControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// Names are listed in the same order as the enumerators.
inline const TEnumNames<TCheckBoxState> CheckBoxStateNames{"TCheckBoxState",
                                                           {"cbUnchecked", "cbChecked", "cbGrayed"}};

// A check box: checked, unchecked or (with AllowGrayed) grayed. Any change of state fires OnClick.
class TCustomCheckBox : public TButtonControl {
    QVX_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    // A grayed box reads as not checked, and SetChecked(false) moves it to unchecked.
    bool Checked() const { return FState == cbChecked; }
    // Goes through SetState, so it fires OnClick when the state changes.
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

    void Dispatch(TMessage& Message) override;

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void UpdateWidgetText() override;
    // The next state a click gives.
    virtual void Toggle();

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
    QVX_CLASS(TCheckBox, TCustomCheckBox)
public:
    using TCustomCheckBox::TCustomCheckBox;
    static void DeclareProperties(TProperties<TCheckBox>& P);
};
