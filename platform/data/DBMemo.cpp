/*
 * Binds a memo control to one field through an owned TFieldDataLink. The link calls DataChange to
 * fill the memo from the field, EditingChange to allow typing only while the link edits, and
 * UpdateData to write the text back when the data set updates its record. Keystrokes, paste and
 * cut put the data set into edit mode, and Change marks the text as a pending change. Entering and
 * leaving the control resets the link, so a non-blob field switches between its editable Text and
 * its DisplayText.
 */
#include "platform/data/DBMemo.h"

#include "platform/data/DBEditing.h"
#include "platform/ui/Window.h"

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    // The edit's own read-only flag, not the link's: typing stays locked until EditingChange sees
    // the link editing.
    TCustomEdit::SetReadOnly(true);
    FDataLink->Bind(this, {&TDBMemo::DataChange, &TDBMemo::EditingChange, &TDBMemo::UpdateData});
}

void TDBMemo::DataChange(TObject* Sender)
{
    TField* field = FDataLink->Field();
    if (!field)
        Lines()->Clear();
    else if (field->IsBlob())
        Lines()->SetText(field->AsString());
    else
        SetText(FFocused && FDataLink->CanModify() ? field->Text() : field->DisplayText());
}

void TDBMemo::EditingChange(TObject* Sender)
{
    TCustomEdit::SetReadOnly(!FDataLink->Editing());
}

void TDBMemo::UpdateData(TObject* Sender)
{
    // The whole text, not the lines one by one: a memo that did not end with a line break keeps
    // ending without one.
    FDataLink->Field()->SetAsString(Text());
}

void TDBMemo::Change()
{
    // The link holds the change as pending before the base class handles it.
    FDataLink->Modified();
    TCustomMemo::Change();
}

void TDBMemo::SetFocused(bool Value)
{
    if (FFocused != Value) {
        FFocused = Value;
        // Reset re-shows the field in the form that matches the new focus state and drops any
        // unsaved change.
        FDataLink->Reset();
    }
}

void TDBMemo::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomMemo::KeyDown(Key, Shift);
    // Runs after the base handling; a key that deletes text starts editing.
    if (DBEditing::DeletesText(Key, Shift))
        FDataLink->Edit();
}

void TDBMemo::KeyPress(char& Key)
{
    TCustomMemo::KeyPress(Key);
    DBEditing::RefuseInvalidChar(FDataLink->Field(), Key);
    // Code 27 (Escape) resets the link, dropping the typed change and showing the field's value
    // again.
    const auto code = static_cast<uint8_t>(Key);
    // Tab, line feed and Enter change a memo's text too.
    if (DBEditing::ChangesEditText(code) || code == 9 || code == 10 || code == 13)
        FDataLink->Edit();
    else if (code == 27)
        FDataLink->Reset();
}

void TDBMemo::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENTER:
        SetFocused(true);
        break;
    case CM_EXIT:
        // The record is updated before focus is cleared, because SetFocused resets the link, which
        // would drop the pending text.
        DBEditing::UpdateRecordOnExit(*this, *FDataLink, false);
        SetFocused(false);
        break;
    case WM_PASTE:
    case WM_CUT:
        FDataLink->Edit();
        break;
    default:
        break;
    }
    // Every message also reaches the base class, after the link has been prepared.
    TCustomMemo::Dispatch(Message);
}
