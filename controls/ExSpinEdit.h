#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/UpDown.h"

class TExSpinButton;
class TCustomControl;
class TEntryRefusal;
class TPanel;

enum TValueType { vtInteger, vtFloat, vtHex };
enum TSpinButtonKind { bkStandard, bkDiagonal };
inline const TEnumNames<TValueType> ValueTypeNames{"TValueType", {"vtInteger", "vtFloat", "vtHex"}};
inline const TEnumNames<TSpinButtonKind> SpinButtonKindNames{"TSpinButtonKind", {"bkStandard", "bkDiagonal"}};

// The platform's up-down control as the spin edit's standard buttons: vertical, range -1 to 1 and
// position 0, so that every click reports its direction and is set back; at most 15 pixels wide.
class TExUpDown : public TUpDown {
    QVX_CLASS(TExUpDown, TUpDown)
public:
    explicit TExUpDown(TComponent* AOwner);
};

// A one-line edit for a number (integer, real or hexadecimal) with spin buttons at its side and the
// arrow keys that add or subtract Increment. MinValue = MaxValue means no limits.
//
// A real takes "," and "." (the numeric keypad's key) as its decimal separator; "." is typed as ",".
// A typed key that cannot make a number of the kind within the limits (a separator in a whole number,
// a blank, a sign not at the start, a minus where the minimum is 0 or more, a digit beyond the maximum)
// is refused with a beep and a note beside the field saying why, and every key typed after it is
// refused too until the entry is corrected (a change of the text, a caret move, a click or leaving):
// "300,5" never becomes 3005.
// While the text is not a number of the kind, Value reads MinValue; on leaving the field such text is
// put back to the last valid value (with a beep), so a pasted "30.5" never silently becomes the
// minimum, and a value outside the limits is written back clamped.
class TExSpinEdit : public TCustomEdit {
    QVX_CLASS(TExSpinEdit, TCustomEdit)
public:
    explicit TExSpinEdit(TComponent* AOwner);
    ~TExSpinEdit() override;

    double Value();
    void SetValue(double NewValue);
    // Whether the text reads as a number of the kind (Value is then what it says).
    bool IsValidText();
    TValueType ValueType() const { return FValueType; }
    void SetValueType(TValueType NewValue);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double NewValue);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double NewValue);
    double Increment() const { return FIncrement; }
    void SetIncrement(double NewValue) { FIncrement = NewValue; }
    uint8_t Decimal() const { return FDecimal; }
    void SetDecimal(uint8_t NewValue);
    TSpinButtonKind ButtonKind() const { return FButtonKind; }
    void SetButtonKind(TSpinButtonKind NewValue);
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool NewValue) { FArrowKeys = NewValue; }
    // Off: the text changes only through the buttons and arrow keys.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool NewValue) { FEditorEnabled = NewValue; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment NewValue);

    // The buttons: the up-down control (standard) or the diagonal button (nullptr for the other kind).
    TExUpDown* UpDown() const { return FUpDown; }
    TExSpinButton* SpinButton() const { return FButton; }
    // The note that says why the last key was refused (nullptr before the first refusal); it shows
    // while the typing waits for a correction.
    TPanel* RefusalNote() const;
    bool Refusing() const;

    // The width the buttons take at the right.
    int32_t ButtonWidth() const;
    // The smallest height the edit takes: four border heights, the font's character height and 1.
    int32_t MinHeight();

    // What the buttons do: Value plus (minus) Increment, OnChange once when the text changed, then
    // OnTopClick (OnBottomClick). A read-only edit only beeps.
    virtual void UpClick(TObject* Sender);
    virtual void DownClick(TObject* Sender);

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TExSpinEdit>& P);

protected:
    // Whether a typed character may go into the text.
    virtual bool IsValidChar(char Key);
    // Why a typed character cannot go into the text at the caret, in the user's words; empty when it can.
    std::string RefusalReason(char Key);
    void Change() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void CreateWindowHandleDone() override;
    void ApplyOptions() override;

private:
    // The text of a value of the kind, clamped to the limits.
    std::string FormatValue(double NewValue) const;
    bool TryReadText(const std::string& Text, double& Result) const;
    double CheckValue(double NewValue) const;
    void RecreateButtons();
    void ResizeButtons();
    void SetEditRect();
    void Step(double Delta, bool Up);
    // The text the character would make, typed over the selection.
    std::string TextWith(char Key);
    std::string RangeText() const;

    TValueType FValueType = vtInteger;
    double FMinValue = 0;
    double FMaxValue = 0;
    double FIncrement = 1;
    uint8_t FDecimal = 2;
    TSpinButtonKind FButtonKind = bkDiagonal;
    bool FArrowKeys = true;
    bool FEditorEnabled = true;
    TAlignment FAlignment = taLeftJustify;
    bool FChanging = false;
    // The last value the text held as a valid number.
    double FLastValid = 0;
    TExUpDown* FUpDown = nullptr;
    TCustomControl* FButtonWindow = nullptr;
    TExSpinButton* FButton = nullptr;
    // Owned as a component: the note of a refused key and the holding of the keys after it.
    TEntryRefusal* FRefusal;
};
