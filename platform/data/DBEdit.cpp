#include "platform/data/DBEdit.h"

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/data/DBEditing.h"
#include "platform/ui/Window.h"

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    TCustomEdit::SetReadOnly(true);
    FDataLink->Bind(this, {&TDBEdit::DataChange, &TDBEdit::EditingChange, &TDBEdit::UpdateData});
}

namespace {

// An integer field takes any number of this many digits; more could overflow it. Other kinds of
// field have no such limit (0).
int32_t DigitsThatAlwaysFit(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftWord:
        return 4;
    case ftInteger:
    case ftAutoInc:
        return 9;
    default:
        return 0;
    }
}

bool HoldsWholeNumbers(TFieldType Type)
{
    return DigitsThatAlwaysFit(Type) > 0;
}

// What the person who typed the text reads when the field cannot take it.
constexpr const char* SNotAWholeNumber = "„%s“ není celé číslo."_cp1250;
constexpr const char* SNotANumber = "„%s“ není číslo."_cp1250;

} // namespace

void TDBEdit::DataChange(TObject* Sender)
{
    TField* field = FDataLink->Field();
    if (!field) {
        SetText("");
        return;
    }
    if (MaxLength() == 0)
        SetMaxLength(field->DataType() == ftString ? field->Size() : DigitsThatAlwaysFit(field->DataType()));
    SetText(FFocused && FDataLink->CanModify() ? field->Text() : field->DisplayText());
}

void TDBEdit::EditingChange(TObject* Sender)
{
    // The edit window puts its caret at the end when its options change; the character being
    // typed goes where the user put the caret.
    int32_t start = 0;
    int32_t end = 0;
    GetSelection(start, end);
    TCustomEdit::SetReadOnly(!FDataLink->Editing());
    if (Widget())
        SetSelection(start, end);
}

void TDBEdit::UpdateData(TObject* Sender)
{
    TField* field = FDataLink->Field();
    try {
        field->SetText(Text());
    } catch (const EConvertError&) {
        throw EConvertError(
            Format(HoldsWholeNumbers(field->DataType()) ? SNotAWholeNumber : SNotANumber, {Text()}));
    }
}

void TDBEdit::Change()
{
    FDataLink->Modified();
    TCustomEdit::Change();
}

void TDBEdit::SetFocused(bool Value)
{
    if (FFocused != Value) {
        FFocused = Value;
        FDataLink->Reset();
    }
}

void TDBEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    if (DBEditing::DeletesText(Key, Shift))
        FDataLink->Edit();
}

void TDBEdit::KeyPress(char& Key)
{
    TCustomEdit::KeyPress(Key);
    DBEditing::RefuseInvalidChar(FDataLink->Field(), Key);
    const auto code = static_cast<uint8_t>(Key);
    if (DBEditing::ChangesEditText(code)) {
        FDataLink->Edit();
    } else if (code == 27) {
        FDataLink->Reset();
        SelectAll();
        Key = 0;
    }
}

void TDBEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENTER:
        SetFocused(true);
        break;
    case CM_EXIT:
        DBEditing::UpdateRecordOnExit(*this, *FDataLink, true);
        SetFocused(false);
        break;
    case WM_PASTE:
    case WM_CUT:
        FDataLink->Edit();
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
}
