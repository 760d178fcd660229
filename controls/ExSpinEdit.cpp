/*
 * Implements a one-line edit whose text is read and written through its value type (integer, real
 * or hexadecimal) and kept within MinValue and MaxValue, with side buttons that step the value.
 * TryReadText is the one parser: Value, IsValidText, Change, RefusalReason and DoExit all go
 * through it. FormatValue is the one writer, clamping through CheckValue. KeyPress checks typed
 * keys with IsValidChar and RefusalReason and hands a refusal to TEntryRefusal, which holds later
 * keys until Change, a correction key, a click or DoExit ends it. RecreateButtons builds either a
 * TExUpDown, reporting through WM_VSCROLL in Dispatch, or a TExSpinButton calling UpClick and
 * DownClick; both end in Step.
 */
#include "controls/ExSpinEdit.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "controls/EntryRefusal.h"
#include "controls/ExSpinButton.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"

namespace {

// The separator TryReadText turns a point into before parsing a real.
constexpr char DecimalSeparator = ',';
// The numeric keypad's key, and what a real typed or pasted elsewhere holds: taken as the separator.
constexpr char DecimalPoint = '.';

// Either separator counts, so a real never gets a second one of either kind.
bool HasDecimalSeparator(const std::string& Text)
{
    return Text.find_first_of(",.") != std::string::npos;
}

// A value as a whole number of 64 bits: far too large values (a real typed in exponent form, then
// the kind changed) stop at the ends instead of failing.
int64_t WholeNumber(double Value)
{
    // Just inside the int64 range of about 9.22e18, so the rounded value fits: 1e20 becomes
    // 9200000000000000000.
    constexpr double Limit = 9.2e18;
    return Round(std::clamp(Value, -Limit, Limit));
}

bool HasExponent(const std::string& Text)
{
    return Text.find_first_of("Ee") != std::string::npos;
}

bool IsSign(char C)
{
    return C == '+' || C == '-';
}

} // namespace

// ----- TExUpDown -----

TExUpDown::TExUpDown(TComponent* AOwner) : TUpDown(AOwner)
{
    SetOrientation(udVertical);
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
    // Vertical scroll bar width, capped at 15 pixels.
    SetWidth(std::min(GetSystemMetrics(SM_CXVSCROLL), 15));
}

// ----- TExSpinEdit -----

TExSpinEdit::TExSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner), FRefusal(new TEntryRefusal(this))
{
    // Starts at 0, the value that the initial limits (0 and 0, so none) and FLastValid agree with.
    SetText("0");
    SetControlStyle(ControlStyle() - csSetCaption);
    // Builds the buttons for the initial kind, bkDiagonal.
    RecreateButtons();
}

TExSpinEdit::~TExSpinEdit() = default;

// ----- Value -----

bool TExSpinEdit::TryReadText(const std::string& Text, double& Result) const
{
    try {
        switch (FValueType) {
        case vtFloat: {
            // Works on a copy. Points become commas only when the text has no comma: '30.5' is
            // read as '30,5', while '1,5.2' keeps its point and fails.
            std::string text = Text;
            if (text.find(DecimalSeparator) == std::string::npos)
                std::replace(text.begin(), text.end(), DecimalPoint, DecimalSeparator);
            Result = StrToFloat(text);
            // A result that is not finite counts as invalid text.
            return std::isfinite(Result);
        }
        case vtHex:
            // Hex text carries no prefix in the field; the '$' makes StrToInt64 read it as
            // hexadecimal: 'FF' gives 255.
            Result = static_cast<double>(StrToInt64("$" + Text));
            return true;
        default:
            Result = static_cast<double>(StrToInt64(Text));
            return true;
        }
    } catch (const EConvertError&) {
        return false;
    }
}

bool TExSpinEdit::IsValidText()
{
    double value = 0;
    return TryReadText(Text(), value);
}

double TExSpinEdit::Value()
{
    double value = 0;
    if (TryReadText(Text(), value))
        return value;
    // Invalid text reads as the minimum, truncated for the whole kinds: with MinValue 2.7 an
    // integer edit reads 2.
    return FValueType == vtFloat ? FMinValue : std::trunc(FMinValue);
}

double TExSpinEdit::CheckValue(double NewValue) const
{
    // Equal limits mean no limits. The limits may come in either order: Min 10 and Max 0 still
    // clamp to 0..10, so 15 becomes 10.
    if (FMinValue != FMaxValue)
        return std::clamp(NewValue, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    return NewValue;
}

std::string TExSpinEdit::FormatValue(double NewValue) const
{
    const double value = CheckValue(NewValue);
    switch (FValueType) {
    case vtFloat:
        // Fixed notation with FDecimal decimals.
        return FloatToStrF(value, ffFixed, 15, FDecimal);
    case vtHex:
        // The whole kinds round the clamped value: 2.7 is written as '3', and 255 in hex as 'FF'.
        return IntToHex(WholeNumber(value), 1);
    default:
        return IntToStr(WholeNumber(value));
    }
}

void TExSpinEdit::SetValue(double NewValue)
{
    SetText(FormatValue(NewValue));
    // FLastValid is read back from the written text, so it holds the clamped and rounded value:
    // with limits 0..10, SetValue(15) stores 10.
    FLastValid = Value();
}

void TExSpinEdit::SetValueType(TValueType NewValue)
{
    if (FValueType == NewValue)
        return;
    // Read with the old kind and written with the new one: an integer 255 becomes 'FF' as hex, a
    // real 1.7 becomes '2' as an integer.
    const double value = Value();
    FValueType = NewValue;
    SetValue(value);
    if (FValueType != vtFloat) {
        // The whole kinds need a whole, non-zero step: 0.3 rounds to 0 and becomes 1.
        FIncrement = static_cast<double>(Round(FIncrement));
        if (FIncrement == 0)
            FIncrement = 1;
    }
}

void TExSpinEdit::SetMinValue(double NewValue)
{
    if (FMinValue == NewValue)
        return;
    FMinValue = NewValue;
    // Rewriting the current value applies the new limit to the text at once.
    SetValue(Value());
}

void TExSpinEdit::SetMaxValue(double NewValue)
{
    if (FMaxValue == NewValue)
        return;
    FMaxValue = NewValue;
    SetValue(Value());
}

void TExSpinEdit::SetDecimal(uint8_t NewValue)
{
    if (FDecimal == NewValue)
        return;
    FDecimal = NewValue;
    // Rewrites the text with the new number of decimals.
    SetValue(Value());
}

void TExSpinEdit::Change()
{
    // Any change of the text is the correction a refused key waits for.
    FRefusal->End();
    // Only text that parses updates FLastValid, so DoExit can put back the last number seen.
    double value = 0;
    if (TryReadText(Text(), value))
        FLastValid = value;
    // During Step, OnChange is held back; Step raises it itself, once and only if the text
    // changed.
    if (!FChanging)
        TCustomEdit::Change();
}

// ----- Buttons -----

void TExSpinEdit::Step(double Delta, bool Up)
{
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    // Kept to tell whether the step changed anything; at a limit the clamped text stays the same
    // and no OnChange follows.
    const std::string before = Text();
    // Reset on both paths, so an exception from SetValue does not leave OnChange suppressed.
    FChanging = true;
    try {
        SetValue(Value() + Delta);
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
    // Case-insensitive, so a hex text that differs only in letter case counts as unchanged.
    if (AnsiCompareText(before, Text()) != 0) {
        SetModified(true);
        TCustomEdit::Change();
    }
    // The click events fire even when the text did not change, such as at a limit.
    if (Up) {
        if (OnTopClick)
            OnTopClick(this);
    } else if (OnBottomClick) {
        OnBottomClick(this);
    }
}

void TExSpinEdit::UpClick(TObject* Sender)
{
    Step(FIncrement, true);
}

void TExSpinEdit::DownClick(TObject* Sender)
{
    Step(-FIncrement, false);
}

void TExSpinEdit::SetButtonKind(TSpinButtonKind NewValue)
{
    if (FButtonKind == NewValue)
        return;
    FButtonKind = NewValue;
    RecreateButtons();
}

void TExSpinEdit::RecreateButtons()
{
    // Tears down whichever kind exists and clears its pointers, so ButtonWidth, ResizeButtons and
    // Dispatch never see a freed button.
    delete FUpDown;
    FUpDown = nullptr;
    delete FButtonWindow; // frees the button with it
    FButtonWindow = nullptr;
    FButton = nullptr;
    if (FButtonKind == bkStandard) {
        FUpDown = new TExUpDown(this);
        FUpDown->SetParent(this);
        FUpDown->SetEnabled(Enabled());
    } else {
        // The diagonal button sits in a window of its own, which ResizeButtons places, and fills
        // it through alClient.
        FButtonWindow = new TCustomControl(this);
        FButtonWindow->SetParent(this);
        FButton = new TExSpinButton(this);
        FButton->SetParent(FButtonWindow);
        FButton->SetAlign(alClient);
        // Pressing the diagonal button moves the focus to this edit.
        FButton->SetFocusControl(this);
        FButton->SetEnabled(Enabled());
        FButton->OnTopClick = [this](TObject* Sender) { UpClick(Sender); };
        FButton->OnBottomClick = [this](TObject* Sender) { DownClick(Sender); };
    }
    ResizeButtons();
}

int32_t TExSpinEdit::ButtonWidth() const
{
    // The up-down keeps its own width; the diagonal window is square, as wide as the client
    // height.
    if (FUpDown)
        return FUpDown->Width();
    if (FButtonWindow)
        return FButtonWindow->Width();
    return 0;
}

void TExSpinEdit::ResizeButtons()
{
    const int32_t width = ClientWidth();
    const int32_t height = ClientHeight();
    if (FUpDown)
        FUpDown->SetBounds(width - FUpDown->Width(), 0, FUpDown->Width(), height);
    else if (FButtonWindow)
        FButtonWindow->SetBounds(width - height, 0, height, height);
    // The text rectangle depends on the button width, so it is set again on every resize.
    SetEditRect();
}

// The rectangle ends 2 pixels before the buttons and reaches 1 pixel below the client: a 100-wide
// client with a 20-wide button gives a right edge of 78.
void TExSpinEdit::SetEditRect()
{
    // The text keeps clear of the buttons.
    SetTextRect(Rect(0, 0, ClientWidth() - ButtonWidth() - 2, ClientHeight() + 1));
}

int32_t TExSpinEdit::MinHeight()
{
    // Measured on a separate canvas set to the edit's font.
    TCanvas canvas;
    canvas.SetFont(*Font());
    TTextMetric metrics{};
    canvas.GetTextMetrics(metrics);
    // With a 1-pixel border and a 16-pixel character height: 4 + 16 + 1 = 21.
    return 4 * GetSystemMetrics(SM_CYBORDER) + metrics.tmHeight + 1;
}

void TExSpinEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // A height below MinHeight is raised to it; larger heights are kept.
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, MinHeight()));
    ResizeButtons();
}

void TExSpinEdit::SetAlignment(TAlignment NewValue)
{
    if (FAlignment == NewValue)
        return;
    FAlignment = NewValue;
    ApplyOptions();
}

void TExSpinEdit::ApplyOptions()
{
    TCustomEdit::ApplyOptions();
    // Only a line-edit widget gets the alignment; the vertical centring keeps the text in the
    // middle of a taller field.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) {
        const Qt::Alignment horizontal = FAlignment == taRightJustify ? Qt::AlignRight
                                         : FAlignment == taCenter     ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
        edit->setAlignment(horizontal | Qt::AlignVCenter);
    }
}

void TExSpinEdit::CreateWindowHandleDone()
{
    TCustomEdit::CreateWindowHandleDone();
    ResizeButtons();
}

// ----- Keys and focus -----

bool TExSpinEdit::IsValidChar(char Key)
{
    const auto key = static_cast<uint8_t>(Key);
    // With the editor on, every control character passes; with it off, only Enter and Escape,
    // which KeyPress forwards to the form.
    if (key < 32)
        return FEditorEnabled || key == '\r' || key == 27;
    if (!FEditorEnabled)
        return false;
    // Signs and digits pass for every kind; RefusalReason judges where a sign may stand.
    if (Key == '+' || Key == '-' || (Key >= '0' && Key <= '9'))
        return true;
    const std::string text = Text();
    if (FValueType == vtFloat) {
        // Checked against the whole text, so a second separator is refused even when the selection
        // holds the first.
        if (Key == DecimalSeparator || Key == DecimalPoint)
            return !HasDecimalSeparator(text);
        if (Key == 'E' || Key == 'e')
            return !HasExponent(text);
    }
    // Hex letters in either case; every other letter, separator and exponent is refused.
    if (FValueType == vtHex)
        return (Key >= 'A' && Key <= 'F') || (Key >= 'a' && Key <= 'f');
    return false;
}

std::string TExSpinEdit::TextWith(char Key)
{
    const std::string text = Text();
    // The selection is clamped into the text so substr cannot throw.
    const size_t start = std::min(static_cast<size_t>(std::max(SelStart(), 0)), text.size());
    const size_t length = std::min(static_cast<size_t>(std::max(SelLength(), 0)), text.size() - start);
    // A point typed into a real counts as the comma KeyPress turns it into.
    const char typed = FValueType == vtFloat && Key == DecimalPoint ? DecimalSeparator : Key;
    // Text '12' with the caret at 1, no selection and key '5' gives '152'.
    return text.substr(0, start) + typed + text.substr(start + length);
}

std::string TExSpinEdit::RangeText() const
{
    const std::string kind =
        FValueType == vtInteger ? "Zadejte celé číslo od "_cp1250 : "Zadejte číslo od "_cp1250;
    // Both limits go through FormatValue, so they appear in the field's own notation.
    return kind + FormatValue(FMinValue) + " do " + FormatValue(FMaxValue);
}

std::string TExSpinEdit::RefusalReason(char Key)
{
    if (!IsValidChar(Key)) {
        // A blank, or any refused character in an integer edit, takes the shared whole-number
        // reason.
        if (FValueType == vtInteger || Key == ' ')
            return WholeNumberRefusalReason(Key);
        if (FValueType == vtHex)
            return "Zadejte šestnáctkové číslo"_cp1250;
        return Key == DecimalSeparator || Key == DecimalPoint ? "Číslo má jen jednu desetinnou čárku"_cp1250
                                                              : "Zadejte číslo"_cp1250;
    }
    // Control characters that passed need no further check.
    if (static_cast<uint8_t>(Key) < 32)
        return {};
    const std::string text = TextWith(Key);
    // A sign after the first position is refused, except in a real right after an exponent letter:
    // '1E-5' passes, '1-' does not.
    for (size_t i = 1; i < text.size(); ++i)
        if (IsSign(text[i]) && !(FValueType == vtFloat && (text[i - 1] == 'E' || text[i - 1] == 'e')))
            return "Znaménko patří na začátek čísla"_cp1250;
    // Limits that take no negative number: a minus or a number beyond the maximum cannot come right
    // by typing further (more digits only make it larger).
    if (FMinValue != FMaxValue && std::min(FMinValue, FMaxValue) >= 0) {
        double value = 0;
        // With limits 0..100, typing '5' after '20' makes '205' and is refused with the range
        // text. A minus is refused even when the text would not parse.
        if (text.find('-') != std::string::npos ||
            (TryReadText(text, value) && value > std::max(FMinValue, FMaxValue)))
            return RangeText();
    }
    return {};
}

TPanel* TExSpinEdit::RefusalNote() const
{
    return FRefusal->Note();
}

bool TExSpinEdit::Refusing() const
{
    return FRefusal->Refusing();
}

void TExSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Moving the caret or deleting is the correction a refused key waits for.
    if (TEntryRefusal::IsCorrectionKey(Key))
        FRefusal->End();
    // The arrow keys step like the buttons, and the key is consumed so the caret stays.
    if (FArrowKeys && (Key == VK_UP || Key == VK_DOWN)) {
        if (Key == VK_UP)
            UpClick(this);
        else
            DownClick(this);
        Key = 0;
        return;
    }
    // Without the editor, deleting and the clipboard's cut and paste keys change nothing.
    const bool editingKey = Key == VK_DELETE || (Shift.Contains(ssShift) && Key == VK_INSERT) ||
                            (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X'));
    // A read-only edit swallows these keys too.
    if (editingKey && (!FEditorEnabled || ReadOnly())) {
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TExSpinEdit::KeyPress(char& Key)
{
    // Nothing joins a refused entry, and Enter does not take it, until it is corrected.
    if (FRefusal->HoldKey(Key))
        return;
    // With the editor off no reason is given; IsValidChar then lets only Enter and Escape through
    // and beeps for the rest.
    if (const std::string reason = FEditorEnabled ? RefusalReason(Key) : std::string(); !reason.empty()) {
        // The key is dropped; TEntryRefusal shows the reason and holds the keys that follow.
        FRefusal->Refuse(reason);
        Key = 0;
        return;
    }
    if (!IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    } else if (FValueType == vtFloat && Key == DecimalPoint) {
        // A point becomes the comma that a real's text uses.
        Key = DecimalSeparator;
    }
    if (Key != 0)
        TCustomEdit::KeyPress(Key);
    if (Key == '\r' || Key == 27) {
        // Default and cancel buttons of the form react to the edit's Enter and Escape.
        if (TCustomForm* form = GetParentForm(this))
            form->Perform(CM_DIALOGKEY, Key == '\r' ? VK_RETURN : VK_ESCAPE, 0);
        // Enter is consumed after the form has seen it; Escape is left as it is.
        if (Key == '\r')
            Key = 0;
    }
}

void TExSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A click puts the caret somewhere else: the entry is being corrected.
    FRefusal->End();
    TCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TExSpinEdit::DoExit()
{
    // Leaving is a correction too, so the hold ends before the text is checked.
    FRefusal->End();
    double value = 0;
    // Unreadable text returns to FLastValid with a beep. Readable text outside the limits is
    // rewritten clamped: with limits 0..10, '25' becomes '10'.
    if (!TryReadText(Text(), value)) {
        MessageBeep(0);
        SetValue(FLastValid);
    } else if (CheckValue(value) != value) {
        SetValue(value);
    }
    // The base runs last, so OnExit sees the corrected text.
    TCustomEdit::DoExit();
}

void TExSpinEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_VSCROLL:
        // Only scroll reports from this edit's own up-down are handled here.
        if (FUpDown && reinterpret_cast<HWND>(Message.LParam) == FUpDown->WindowHandle()) {
            // The up-down rests at 0 within -1..1, so its new position in the high word gives the
            // direction: +1 up, -1 down.
            if ((Message.WParam & 0xFFFF) == SB_THUMBPOSITION) {
                const auto position = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
                if (CanFocus() && !Focused())
                    SetFocus();
                if (position > 0)
                    UpClick(this);
                else if (position < 0)
                    DownClick(this);
                // Set back to 0 so the next click reports a direction again.
                FUpDown->SetPosition(0);
            }
            // The up-down's scroll message is consumed and never reaches the base class.
            return;
        }
        break;
    case CM_WANTSPECIALKEY:
        // Enter stays in a field whose entry waits for its correction: no default button takes it.
        if (FRefusal->Refusing() && (Message.WParam & 0xFFFF) == VK_RETURN) {
            // Result 1 claims Enter for the edit.
            Message.Result = 1;
            return;
        }
        break;
    case WM_PASTE:
    case WM_CUT:
        // Dropped without the editor or when read-only, like the keys KeyDown swallows.
        if (!FEditorEnabled || ReadOnly())
            return;
        break;
    case CM_ENABLEDCHANGED:
        // The base runs first, so Enabled() already reports the new state when it is copied to the
        // buttons.
        TCustomEdit::Dispatch(Message);
        if (FUpDown)
            FUpDown->SetEnabled(Enabled());
        if (FButton)
            FButton->SetEnabled(Enabled());
        return;
    case CM_FONTCHANGED:
        TCustomEdit::Dispatch(Message);
        // Re-applying the bounds raises the height to the new font's MinHeight and lays out the
        // buttons again.
        SetBounds(Left(), Top(), Width(), Height());
        return;
    case WM_SIZE:
        TCustomEdit::Dispatch(Message);
        // The buttons follow the new client size.
        ResizeButtons();
        return;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
}

void TExSpinEdit::DeclareProperties(TProperties<TExSpinEdit>& P)
{
    P.Enumeration("Alignment", &TExSpinEdit::Alignment, &TExSpinEdit::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Boolean("ArrowKeys", &TExSpinEdit::ArrowKeys, &TExSpinEdit::SetArrowKeys).Default(true);
    P.Enumeration("ButtonKind", &TExSpinEdit::ButtonKind, &TExSpinEdit::SetButtonKind, SpinButtonKindNames)
        .Default(bkDiagonal);
    P.Integer("Decimal", &TExSpinEdit::Decimal, &TExSpinEdit::SetDecimal).Default(2);
    P.Boolean("EditorEnabled", &TExSpinEdit::EditorEnabled, &TExSpinEdit::SetEditorEnabled).Default(true);
    // Stored only when it differs from 1, the field's initial value.
    P.Float("Increment", &TExSpinEdit::Increment, &TExSpinEdit::SetIncrement, ftExtended)
        .Stored([](TExSpinEdit& Edit) { return Edit.Increment() != 1.0; });
    P.Float("MaxValue", &TExSpinEdit::MaxValue, &TExSpinEdit::SetMaxValue, ftExtended);
    P.Float("MinValue", &TExSpinEdit::MinValue, &TExSpinEdit::SetMinValue, ftExtended);
    P.Enumeration("ValueType", &TExSpinEdit::ValueType, &TExSpinEdit::SetValueType, ValueTypeNames)
        .Default(vtInteger);
    P.Float("Value", &TExSpinEdit::Value, &TExSpinEdit::SetValue, ftExtended);
    P.Event("OnTopClick", &TExSpinEdit::OnTopClick);
    P.Event("OnBottomClick", &TExSpinEdit::OnBottomClick);
}
