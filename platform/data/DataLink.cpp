/*
 * Implements two link levels. TDataLink tracks whether its data source's data set is active and
 * editing and routes data events to virtual handlers. TFieldDataLink finds a field by name and
 * turns those handlers into the control's notify events. State reaches a link through
 * DataEvent(deUpdateState) and UpdateState, which fire ActiveChanged and EditingChanged only on
 * real transitions. FModified gates write-back: Modified sets it, and each data change, editing
 * change and update clears it.
 */
#include "platform/data/DataLink.h"

#include "platform/base/Format.h"
#include "platform/data/DataSource.h"

// ----- TDataLink -----

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    FActive = false;
    FEditing = false;
    FDataSourceFixed = false;
    // Detaches so the data source no longer holds this link.
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = nullptr;
}

void TDataLink::SetDataSource(TDataSource* ADataSource)
{
    if (FDataSource == ADataSource)
        return;
    if (FDataSourceFixed)
        DatabaseError(ResourceStrings::SDataSourceChange);
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = ADataSource;
    if (FDataSource)
        FDataSource->AddDataLink(this);
    // Recomputes active and editing for the new source; with nullptr both become false.
    UpdateState();
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    if (FReadOnly != Value) {
        FReadOnly = Value;
        UpdateState();
    }
}

void TDataLink::UpdateState()
{
    SetActive(FDataSource && FDataSource->State() != dsInactive);
    // Editing needs dsEdit or dsInsert and a link that is not read-only.
    SetEditing(FDataSource && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert) &&
               !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
    if (FActive != Value) {
        FActive = Value;
        ActiveChanged();
    }
}

void TDataLink::SetEditing(bool Value)
{
    if (FEditing != Value) {
        FEditing = Value;
        EditingChanged();
    }
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // Returns the editing state as the data set's events left it after the call.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While set, field and record change events raised by UpdateData are not passed on, so the
    // control is not refreshed over its own text. The flag is cleared on an exception too.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent Event, TField* Info)
{
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive link ignores every event but state updates.
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(Info);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(0);
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(Info);
        break;
    default:
        break;
    }
}

// ----- TFieldDataLink -----

void TFieldDataLink::SetFieldName(const std::string& Value)
{
    if (FFieldName != Value) {
        FFieldName = Value;
        UpdateField();
    }
}

void TFieldDataLink::UpdateField()
{
    if (Active() && !FFieldName.empty()) {
        // Clearing FField first makes SetField see a change even for the same field, so the
        // control is always notified; a missing field raises with FField left null.
        FField = nullptr;
        TField* field = DataSet()->FindField(FFieldName);
        if (!field)
            DatabaseError(Format(ResourceStrings::SFieldNotFound, {FFieldName}), FControl);
        SetField(field);
    } else {
        SetField(nullptr);
    }
}

void TFieldDataLink::SetField(TField* Value)
{
    if (FField != Value) {
        FField = Value;
        // Editing is recomputed before the control re-shows, so CanModify already reflects the new
        // field.
        EditingChanged();
        RecordChanged(nullptr);
    }
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::SetEditing(bool Value)
{
    if (FEditing != Value) {
        FEditing = Value;
        // Starting or ending editing drops any pending change.
        FModified = false;
        if (OnEditingChange)
            OnEditingChange(this);
    }
}

bool TFieldDataLink::Edit()
{
    // Only a modifiable field starts editing; the result is this link's editing state, not the
    // base's.
    if (CanModify())
        TDataLink::Edit();
    return FEditing;
}

void TFieldDataLink::Modified()
{
    FModified = true;
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    // The field link edits only when the base link edits and the field can be modified.
    SetEditing(TDataLink::Editing() && CanModify());
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField* Field)
{
    // A change to another field is ignored; nullptr stands for the whole record.
    if (!Field || Field == FField) {
        if (OnDataChange)
            OnDataChange(this);
        FModified = false;
    }
}

void TFieldDataLink::UpdateData()
{
    // Nothing is written unless modified; the flag is cleared even with no field bound.
    if (FModified) {
        if (FField && OnUpdateData)
            OnUpdateData(this);
        FModified = false;
    }
}
