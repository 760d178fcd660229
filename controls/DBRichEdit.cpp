/*
 * Shows one field of a data set in a rich edit, through a TFieldDataLink whose three callbacks are
 * bound here: DataChange when the record or field changes, EditingChange when edit mode starts or
 * ends, and UpdateData when the record is written. FLoaded marks text that came from the current
 * field, FLoading marks a load in progress so that Change does not treat it as typing, and FShown
 * remembers the record number and content that were loaded so that a return to the same record
 * skips the reload. Keys, clipboard and formatting messages call BeginFieldEdit before the text
 * changes, and UpdateWindowReadOnly recomputes the window's read-only state after each load and
 * editing change.
 */
#include "controls/DBRichEdit.h"

#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/data/DBEditing.h"
#include "platform/data/Field.h"
#include "platform/ui/RichEditMessages.h"
#include "platform/ui/Window.h"

TExDBRichEdit::TExDBRichEdit(TComponent* AOwner)
    : TExCustomRichEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    // The window starts read-only; UpdateWindowReadOnly lifts this only once the link edits and
    // content is loaded.
    TCustomEdit::SetReadOnly(true);
    FDataLink->Bind(this,
                    {&TExDBRichEdit::DataChange, &TExDBRichEdit::EditingChange, &TExDBRichEdit::UpdateData});
}

TExDBRichEdit::~TExDBRichEdit() = default;

void TExDBRichEdit::SetDataSource(TDataSource* Value)
{
    FDataLink->SetDataSource(Value);
    // The free notification makes Notification hear when the data source is destroyed, so the link
    // drops it.
    if (Value)
        Value->FreeNotification(this);
}

void TExDBRichEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomRichEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == DataSource())
        FDataLink->SetDataSource(nullptr);
}

void TExDBRichEdit::Loaded()
{
    TExCustomRichEdit::Loaded();
    // At design time this shows the component's name, which DataChange uses when no field is
    // found.
    if (ComponentState().Contains(csDesigning))
        DataChange(this);
}

void TExDBRichEdit::SetAutoDisplay(bool Value)
{
    if (FAutoDisplay == Value)
        return;
    FAutoDisplay = Value;
    // Turning AutoDisplay off leaves whatever is shown in place; turning it on loads at once.
    if (Value)
        LoadFieldData();
}

void TExDBRichEdit::ShowText(const std::string& Text)
{
    Lines()->SetText(Text);
}

void TExDBRichEdit::UpdateWindowReadOnly()
{
    TCustomEdit::SetReadOnly(!(FDataLink->Editing() && FLoaded));
}

void TExDBRichEdit::LoadFieldData()
{
    TField* field = FDataLink->Field();
    // Non-blob fields are never read here; DataChange shows them directly, so only the read-only
    // state is recomputed for them.
    if (FLoaded || !field)
        return;
    if (field->IsBlob()) {
        FLoading = true;
        try {
            TMemoryStream stream(field->AsString());
            Lines()->LoadFromStream(stream);
            FLoaded = true;
            // FShown is set only after a load that succeeded, and only while FLoading still keeps
            // Change from clearing it.
            FShown = TShownField{FDataLink->DataSet()->RecNo(), field->AsString()};
            ReportKeptPictures();
        } catch (const EOutOfResources& E) {
            // The message stands in the field's place; it stays read-only, so it can never be
            // written over what the field holds.
            FLoading = false;
            // FLoading is cleared first so that the Change caused by this text resets FShown like
            // any other text not from the field.
            ShowText("(" + E.Message() + ")");
            // With FLoaded false the window stays read-only and UpdateData skips the field.
            FLoaded = false;
        }
        FLoading = false;
    }
    UpdateWindowReadOnly();
}

bool TExDBRichEdit::ShowsCurrentField(const TField& Field)
{
    // Example: record 5 is loaded, the user moves to record 6 (not auto-displayed) and back to 5
    // while the field still holds the same content and nothing was typed; every condition holds
    // and DataChange keeps the laid-out text.
    return FLoaded && FShown && !Modified() && !FDataLink->Editing() &&
           FShown->RecNo == FDataLink->DataSet()->RecNo() && FShown->Content == Field.AsString();
}

void TExDBRichEdit::ReportKeptPictures()
{
    if (!OnPicturesKept || !HandleAllocated())
        return;
    const LRESULT kept = Perform(EM_GETKEPTPICTURES, 0, 0);
    if (kept > 0)
        PostMessage(Handle(), CM_PICTURESKEPT, static_cast<WPARAM>(kept), 0);
}

bool TExDBRichEdit::BeginFieldEdit()
{
    if (FDataLink->Editing())
        return true;
    TField* field = FDataLink->Field();
    // The field's content before Edit lets DataChange recognise the record change that Edit itself
    // triggers and leave the typed text alone.
    FBeginEditText = field ? field->AsString() : std::string();
    FBeginningEdit = true;
    try {
        FDataLink->Edit();
    } catch (...) {
        // The flag is cleared on failure too, so later record changes are not mistaken for our own
        // edit start.
        FBeginningEdit = false;
        throw;
    }
    FBeginningEdit = false;
    // False when the link did not enter edit mode, for example when the data set refused it.
    return FDataLink->Editing();
}

void TExDBRichEdit::SetPlainText(bool Value)
{
    if (PlainText() == Value)
        return;
    TExCustomRichEdit::SetPlainText(Value);
    // The same content is read again in the other form.
    FShown.reset();
    // Only content read from the field is read again; a placeholder or error text is left.
    if (FLoaded)
        FDataLink->Reset();
}

void TExDBRichEdit::SetFocused(bool Value)
{
    if (FFocused == Value)
        return;
    FFocused = Value;
    TField* field = FDataLink->Field();
    // Non-blob fields are shown as Text while focused and editable, DisplayText otherwise, so a
    // focus change resets the link to show the other form; blob content does not depend on focus.
    if (!field || !field->IsBlob())
        FDataLink->Reset();
}

void TExDBRichEdit::DataChange(TObject*)
{
    TField* field = FDataLink->Field();
    // The record change our own start of an edit caused, with the field as it was, changes nothing.
    if (FBeginningEdit && field && field->AsString() == FBeginEditText)
        return;
    if (field && field->IsBlob() && FAutoDisplay && ShowsCurrentField(*field))
        return;
    const bool wasLoaded = FLoaded;
    // Whatever was shown belongs to the record it came from.
    FLoaded = false;
    if (!field) {
        ShowText(ComponentState().Contains(csDesigning) ? Name() : std::string());
    } else if (field->IsBlob()) {
        // While editing, content that was loaded is reloaded even without AutoDisplay, so the
        // editor stays writable.
        if (FAutoDisplay || (FDataLink->Editing() && wasLoaded))
            LoadFieldData();
        else
            ShowText("(" + field->DisplayLabel() + ")");
    } else {
        // Our own edit start on an editable non-blob field keeps the text being typed and its
        // loaded state.
        if (FBeginningEdit && FDataLink->CanModify()) {
            FLoaded = wasLoaded;
            return;
        }
        // Plain text is forced through the base setter, which skips this class's FShown reset and
        // link Reset.
        if (!PlainText())
            TExCustomRichEdit::SetPlainText(true);
        ShowText(FFocused && FDataLink->CanModify() ? field->Text() : field->DisplayText());
        FLoaded = true;
    }
    UpdateWindowReadOnly();
    Invalidate();
}

void TExDBRichEdit::EditingChange(TObject*)
{
    UpdateWindowReadOnly();
}

void TExDBRichEdit::UpdateData(TObject*)
{
    TField* field = FDataLink->Field();
    if (!field || !FLoaded)
        return;
    // Blob fields take the editor's stream (RTF unless plain text); the stream is rewound before
    // the field reads it.
    if (auto* blob = dynamic_cast<TBlobField*>(field)) {
        TMemoryStream stream;
        Lines()->SaveToStream(stream);
        stream.SetPosition(0);
        blob->LoadFromStream(stream);
    } else {
        field->SetText(Text());
    }
}

void TExDBRichEdit::Change()
{
    // Whatever changed the text since it was loaded, it no longer shows the field as loaded.
    if (!FLoading)
        FShown.reset();
    if (FLoaded)
        FDataLink->Modified();
    else if (!FLoading && FDataLink->Field() && !FDataLink->Field()->IsBlob())
        FLoaded = true;
    TExCustomRichEdit::Change();
}

void TExDBRichEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TExCustomRichEdit::KeyDown(Key, Shift);
    // Until content is loaded, Enter loads it and every key is swallowed, so no text change
    // reaches an unloaded editor.
    if (!FLoaded) {
        // Enter asks for the field's content; every other key waits for it.
        if (Key == VK_RETURN)
            LoadFieldData();
        Key = 0;
        return;
    }
    // Backspace, Clear, Delete, Shift+Insert, Ctrl+V and Ctrl+X change the text, so editing starts
    // before the key takes effect.
    if (Key == VK_BACK || Key == VK_CLEAR || Key == VK_DELETE ||
        (Key == VK_INSERT && Shift.Contains(ssShift)) ||
        ((Key == 'V' || Key == 'X') && Shift.Contains(ssCtrl)))
        BeginFieldEdit();
}

void TExDBRichEdit::KeyPress(char& Key)
{
    TExCustomRichEdit::KeyPress(Key);
    if (!FLoaded) {
        if (Key == '\r') {
            LoadFieldData();
            // Enter is consumed only when the load succeeded; other characters pass on to the
            // still read-only window.
            if (FLoaded)
                Key = 0;
        }
        return;
    }
    // The field may refuse the character by setting Key to 0, which ends handling just below.
    DBEditing::RefuseInvalidChar(FDataLink->Field(), Key);
    const auto code = static_cast<uint8_t>(Key);
    if (Key == 0)
        return;
    // Tab, line feed and carriage return insert text in a memo, so they start editing; Escape
    // resets the link instead.
    if (DBEditing::ChangesEditText(code) || code == 9 || code == 10 || code == 13)
        BeginFieldEdit();
    else if (code == 27)
        FDataLink->Reset();
}

void TExDBRichEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_PICTURESKEPT:
        if (OnPicturesKept)
            OnPicturesKept(this, static_cast<int32_t>(Message.WParam));
        return;
    case CM_GETDATALINK:
        // The link's address is handed back as the message result to whoever asks for it.
        Message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
        return;
    case CM_ENTER:
        SetFocused(true);
        TExCustomRichEdit::Dispatch(Message);
        return;
    case CM_EXIT:
        // The record is updated while the control still counts as focused; SetFocused(false) then
        // resets the link for non-blob fields.
        DBEditing::UpdateRecordOnExit(*this, *FDataLink, false);
        SetFocused(false);
        TExCustomRichEdit::Dispatch(Message);
        return;
    case WM_LBUTTONDBLCLK:
        // A double click on an unloaded editor only loads and is not passed on.
        if (!FLoaded) {
            LoadFieldData();
            return;
        }
        break;
    case WM_CUT:
    case WM_PASTE:
        // Editing starts before the base class cuts or pastes, so the change lands in an edited
        // record.
        BeginFieldEdit();
        break;
    case EM_SETCHARFORMAT:
    case EM_SETPARAFORMAT:
        // Formatting a record that can be edited changes the field, as typing does.
        if (FLoaded && !FLoading && BeginFieldEdit())
            Change();
        break;
    default:
        break;
    }
    TExCustomRichEdit::Dispatch(Message);
}

void TExDBRichEdit::DeclareProperties(TProperties<TExDBRichEdit>& P)
{
    // These defaults match the initial field values; ReadOnly is the link's own flag.
    P.Boolean("AutoDisplay", &TExDBRichEdit::AutoDisplay, &TExDBRichEdit::SetAutoDisplay).Default(true);
    P.String("DataField", &TExDBRichEdit::DataField, &TExDBRichEdit::SetDataField);
    P.Boolean("ReadOnly", &TExDBRichEdit::ReadOnly, &TExDBRichEdit::SetReadOnly).Default(false);
}
