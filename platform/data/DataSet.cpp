/*
 * Runs a data set over a table file. Opening makes one TField per file column and loads the first
 * record into the single buffer. Navigation moves an index into the file, and editing writes the
 * buffer and any changed blobs back on Post. Each state change and move is announced through
 * DataEvent to the attached data sources; DisableControls holds those events back and keeps one
 * event to send on re-enable. Before a move or mode change, CheckBrowseMode has the links flush
 * pending text, then posts or cancels depending on FModified.
 */
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/data/DataSource.h"
#include "platform/data/TableFile.h"

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    try {
        // Closing announces the state change to handlers, which may raise.
        SetActive(false);
    } catch (...) {
        // A handler that fails while the data set goes away must not stop it going.
        CloseCursor();
    }
    // Iterates a copy because detaching a source can change FDataSources.
    const std::vector<TDataSource*> sources = FDataSources;
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        (*it)->SetDataSet(nullptr);
}

void TDataSet::Error(std::string_view Message)
{
    DatabaseError(Message, this);
}

void TDataSet::CheckActive() const
{
    if (FState == dsInactive)
        DatabaseError(ResourceStrings::SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const
{
    if (FState != dsInactive)
        DatabaseError(ResourceStrings::SDataSetOpen, const_cast<TDataSet*>(this));
}

bool TDataSet::CanModify() const
{
    return FState != dsInactive && FFile && !FFile->ReadOnly();
}

void TDataSet::CheckCanModify()
{
    if (!CanModify())
        Error(ResourceStrings::SDataSetReadOnly);
}

// ----- Opening and closing -----

void TDataSet::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value) {
        OpenCursor();
        // State goes to browse before the scroll handler runs; AfterScroll fires only when there
        // is a record.
        SetState(dsBrowse);
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        // State goes inactive first, so links drop their fields while the fields still exist; the
        // cursor is closed after.
        SetState(dsInactive);
        CloseCursor();
    }
}

void TDataSet::OpenCursor()
{
    // The data set owns the file from here. A failure in CreateFields or LoadCurrent closes the
    // cursor again and rethrows, so no half-open cursor remains.
    FFile = OpenFile();
    try {
        CreateFields();
    } catch (...) {
        CloseCursor();
        throw;
    }
    // Index 0 when there are records, -1 when empty; Bof is always true, Eof only when empty.
    FCurrent = FFile->RecordCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = FCurrent < 0;
    FModified = false;
    try {
        LoadCurrent();
    } catch (...) {
        CloseCursor();
        throw;
    }
}

void TDataSet::CloseCursor()
{
    DestroyFields();
    FFile.reset();
    FBuffer.clear();
    FHasRecord = false;
    FCurrent = -1;
    FBof = FEof = true;
    FBlobs.clear();
}

void TDataSet::CreateFields()
{
    const std::vector<TFieldLayout>& layout = FFile->Fields();
    // One blob cache per column, indexed by FieldNo - 1.
    FBlobs.assign(layout.size(), TBlobCache{});
    for (size_t i = 0; i < layout.size(); ++i) {
        TField* field = nullptr;
        switch (layout[i].DataType) {
        case ftSmallint:
            field = new TSmallintField(this);
            break;
        case ftInteger:
        case ftWord:
        case ftAutoInc:
            field = new TIntegerField(this);
            break;
        case ftBoolean:
            field = new TBooleanField(this);
            break;
        case ftFloat:
        case ftCurrency:
            field = new TFloatField(this);
            break;
        case ftMemo:
            field = new TMemoField(this);
            break;
        case ftBlob:
            field = new TBlobField(this);
            break;
        // Any other type becomes a string field.
        default:
            field = new TStringField(this);
            break;
        }
        // Field numbers start at 1.
        field->Bind(this, &layout[i], static_cast<int32_t>(i) + 1);
        FFields.Add(field);
        FieldCreated(field);
    }
}

void TDataSet::DestroyFields()
{
    for (int32_t i = FFields.Count() - 1; i >= 0; --i)
        delete FFields[i];
    FFields.Clear();
}

TField* TDataSet::FieldByName(std::string_view FieldName) const
{
    TField* field = FindField(FieldName);
    if (!field)
        DatabaseError(Format(ResourceStrings::SFieldNotFound, {std::string(FieldName)}),
                      const_cast<TDataSet*>(this));
    return field;
}

// ----- State and events -----

void TDataSet::SetState(TDataSetState Value)
{
    if (FState != Value) {
        FState = Value;
        // Any state change clears FModified.
        FModified = false;
        DataEvent(deUpdateState, nullptr);
    }
}

void TDataSet::DataEvent(TDataEvent Event, TField* Info)
{
    // A field change marks the record modified even while controls are disabled.
    if (Event == deFieldChange)
        FModified = true;
    if (FDisableCount == 0) {
        // Calls each source on a copy, but skips any source removed by an earlier handler; a
        // source added during the loop is not called this time.
        const std::vector<TDataSource*> sources = FDataSources;
        for (TDataSource* source : sources)
            if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
                source->DataEvent(Event, Info);
    } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
        // While disabled, closing or a layout change makes the pending event deLayoutChange; other
        // events are dropped.
        FEnableEvent = deLayoutChange;
    }
}

void TDataSet::DisableControls()
{
    if (FDisableCount == 0) {
        // The state is remembered only at the outermost disable.
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // An unbalanced call is ignored.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0) {
        // Example: disabled in browse, then closed and reopened. The states match, so no
        // deUpdateState is sent; both are active, so the deLayoutChange set on closing is sent.
        if (FDisableState != FState)
            DataEvent(deUpdateState, nullptr);
        if (FDisableState != dsInactive && FState != dsInactive)
            DataEvent(FEnableEvent, nullptr);
    }
}

void TDataSet::AddDataSource(TDataSource* DataSource)
{
    FDataSources.push_back(DataSource);
}

void TDataSet::RemoveDataSource(TDataSource* DataSource)
{
    // Removes every occurrence of the source.
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), DataSource), FDataSources.end());
}

void TDataSet::DoAfterScroll()
{
    if (AfterScroll)
        AfterScroll(this);
}

// ----- The record buffer -----

void TDataSet::ClearBlobs()
{
    for (TBlobCache& blob : FBlobs) {
        blob.Loaded = false;
        blob.Modified = false;
        blob.Data.clear();
    }
}

void TDataSet::LoadCurrent()
{
    ClearBlobs();
    // With FCurrent -1 the old bytes stay in FBuffer but FHasRecord is false. Blobs are cleared on
    // each load and read again lazily.
    FHasRecord = FCurrent >= 0;
    if (FHasRecord)
        FFile->ReadRecord(FCurrent, FBuffer);
}

const char* TDataSet::ActiveBuffer() const
{
    // In browse without a record there is no buffer; in edit or insert the buffer is always
    // returned.
    if (FState == dsInactive || (!FHasRecord && FState == dsBrowse))
        return nullptr;
    return FBuffer.data();
}

char* TDataSet::EditBuffer(TField*)
{
    if (FState != dsEdit && FState != dsInsert)
        Error(ResourceStrings::SNotEditing);
    return FBuffer.data();
}

const std::string& TDataSet::GetBlobData(const TField* Field)
{
    TBlobCache& blob = FBlobs[static_cast<size_t>(Field->FieldNo() - 1)];
    if (!blob.Loaded) {
        // With no active buffer the blob is an empty string, still cached as loaded.
        blob.Data = ActiveBuffer() ? FFile->ReadBlob(FBuffer, Field->FieldNo() - 1) : std::string();
        blob.Loaded = true;
    }
    return blob.Data;
}

void TDataSet::SetBlobData(TField* Field, std::string Value)
{
    TBlobCache& blob = FBlobs[static_cast<size_t>(Field->FieldNo() - 1)];
    blob.Data = std::move(Value);
    blob.Loaded = true;
    // Modified makes Post write this blob.
    blob.Modified = true;
}

// ----- Navigation -----

bool TDataSet::IsEmpty() const
{
    // A record being inserted means never empty, even with zero stored records.
    return FState != dsInsert && (!FFile || FFile->RecordCount() == 0);
}

int32_t TDataSet::RecordCount() const
{
    CheckActive();
    return FFile->RecordCount();
}

int32_t TDataSet::RecNo() const
{
    if (FState == dsInactive)
        return 0;
    // An inserted record is numbered after the last, because posting appends it.
    if (FState == dsInsert)
        return FFile->RecordCount() + 1;
    return FCurrent + 1;
}

void TDataSet::SetRecNo(int32_t Value)
{
    CheckBrowseMode();
    // CheckBrowseMode runs before RecNo is read, so a pending insert is posted first. Example:
    // SetRecNo(5) at record 2 calls MoveBy(3).
    if (Value != RecNo())
        MoveBy(Value - RecNo());
}

void TDataSet::First()
{
    CheckBrowseMode();
    FCurrent = FFile->RecordCount() > 0 ? 0 : -1;
    LoadCurrent();
    FBof = true;
    FEof = FCurrent < 0;
    DataEvent(deDataSetChange, nullptr);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    // An empty file gives -1, so no record is loaded and Bof is true.
    FCurrent = FFile->RecordCount() - 1;
    LoadCurrent();
    FEof = true;
    FBof = FCurrent < 0;
    DataEvent(deDataSetChange, nullptr);
    DoAfterScroll();
}

int32_t TDataSet::MoveBy(int32_t Distance)
{
    CheckBrowseMode();
    // Moving toward an edge already reached, or a distance of 0, returns 0 without any event.
    if (!((Distance > 0 && !FEof) || (Distance < 0 && !FBof)))
        return 0;
    FBof = FEof = false;
    // 64-bit arithmetic keeps FCurrent + Distance from overflowing for large distances.
    const int64_t count = FFile->RecordCount();
    int64_t target = static_cast<int64_t>(FCurrent) + Distance;
    // Example: 10 records, index 8, MoveBy(5) gives target 13, clamped to 9 with Eof set and 1
    // returned.
    if (target >= count) {
        target = count - 1;
        FEof = true;
    } else if (target < 0) {
        target = count > 0 ? 0 : -1;
        FBof = true;
    }
    const auto moved = static_cast<int32_t>(target - FCurrent);
    // A clamp back to the same record still sets the edge flag and fires the scroll event.
    if (moved != 0) {
        FCurrent = static_cast<int32_t>(target);
        LoadCurrent();
    }
    DataEvent(deDataSetScroll, nullptr);
    DoAfterScroll();
    return moved;
}

bool TDataSet::FieldMatches(TField* Field, const std::string& Key, TLocateOptions Options)
{
    // Reads FBuffer, the record Locate has just read.
    const TFieldLayout& layout = FFile->Fields()[static_cast<size_t>(Field->FieldNo() - 1)];
    const char* record = FBuffer.data();
    std::string value;
    switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency: {
        double stored = 0;
        // Numeric types compare as doubles. An empty key matches only a value that is not present,
        // and a key that does not parse never matches.
        const bool present = FieldStorage::GetFloat(record, layout, stored);
        if (Key.empty())
            return !present;
        double wanted = 0;
        return present && TryStrToFloat(Key, wanted) && stored == wanted;
    }
    case ftMemo:
    case ftBlob:
        value = FFile->ReadBlob(FBuffer, Field->FieldNo() - 1);
        break;
    default:
        value = FieldStorage::GetText(record, layout);
        break;
    }
    // Non-blob keys are normalized as a stored value would be; the options apply only to text
    // comparisons.
    std::string key = Field->IsBlob() ? Key : FieldStorage::Normalize(layout, Key);
    if (Options.Contains(loCaseInsensitive)) {
        value = AnsiUpperCase(value);
        key = AnsiUpperCase(key);
    }
    // A partial key is a prefix match.
    return Options.Contains(loPartialKey) ? value.starts_with(key) : value == key;
}

bool TDataSet::Locate(const std::string& KeyField, const std::string& KeyValue, TLocateOptions Options)
{
    CheckBrowseMode();
    TField* field = FieldByName(KeyField);
    // The scan overwrites FBuffer, so it is restored when nothing matches or the scan raises.
    const std::string saved = FBuffer;
    const int32_t count = FFile->RecordCount();
    int32_t found = -1;
    try {
        for (int32_t i = 0; i < count && found < 0; ++i) {
            FFile->ReadRecord(i, FBuffer);
            if (FieldMatches(field, KeyValue, Options))
                found = i;
        }
    } catch (...) {
        FBuffer = saved;
        throw;
    }
    if (found < 0) {
        FBuffer = saved;
        return false;
    }
    FCurrent = found;
    // Reloaded through LoadCurrent so the blob cache belongs to the found record.
    LoadCurrent();
    FBof = FEof = false;
    DataEvent(deDataSetChange, nullptr);
    DoAfterScroll();
    return true;
}

// ----- Editing -----

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, nullptr);
    if (FState == dsEdit || FState == dsInsert) {
        // Links write their pending text first, so changes typed but not yet written can still
        // count toward FModified.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert)
        Error(ResourceStrings::SNotEditing);
    DataEvent(deUpdateRecord, nullptr);
}

void TDataSet::Edit()
{
    // Already editing or inserting returns without any event.
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    // Editing an empty file becomes an insert.
    if (FFile->RecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    SetState(dsEdit);
    DataEvent(deRecordChange, nullptr);
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    // Remembers the position to return to if the insert is cancelled.
    FInsertReturn = FCurrent;
    FFile->BlankRecord(FBuffer);
    // Blobs are marked loaded and empty, so a new record never reads blob data from the file.
    for (TBlobCache& blob : FBlobs) {
        blob.Loaded = true;
        blob.Modified = false;
        blob.Data.clear();
    }
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    FModified = false;
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    // The same as Insert but with Eof set.
    FEof = true;
    EndInsertAppend();
}

void TDataSet::CheckRequiredFields()
{
    for (int32_t i = 0; i < FFields.Count(); ++i) {
        TField* field = FFields[i];
        // Read-only fields are exempt from the required check.
        if (field->Required() && !field->ReadOnly() && field->IsNull())
            DatabaseError(Format(ResourceStrings::SFieldRequired, {field->DisplayName()}));
    }
}

void TDataSet::Post()
{
    // Outside edit or insert this raises the not-editing error. The check below returns when the
    // links' update has left the data set in another state.
    UpdateRecord();
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, nullptr);
    if (BeforePost)
        BeforePost(this);
    CheckRequiredFields();

    // Blobs first, the record that points at them after: a failure leaves the stored record whole.
    std::string record = FBuffer;
    // Only changed blobs are written, against a copy of the buffer; that copy is what goes to the
    // file.
    for (size_t i = 0; i < FBlobs.size(); ++i)
        if (FBlobs[i].Modified)
            FFile->WriteBlob(record, static_cast<int32_t>(i), FBlobs[i].Data);
    // An insert is appended at the end and becomes the current record.
    if (FState == dsInsert)
        FCurrent = FFile->AppendRecord(record);
    else
        FFile->WriteRecord(FCurrent, record);

    // Reloading after the switch to browse makes the buffer and blobs match the stored record.
    SetState(dsBrowse);
    LoadCurrent();
    FBof = FEof = false;
    DataEvent(deDataSetChange, nullptr);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, nullptr);
    const bool inserting = FState == dsInsert;
    // A cancelled insert goes back to the saved position.
    if (inserting)
        FCurrent = FInsertReturn;
    LoadCurrent();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, nullptr);
    // Only a cancelled insert fires AfterScroll, since only it can change the position.
    if (inserting)
        DoAfterScroll();
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a record that is being inserted just cancels it.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FFile->RecordCount() == 0)
        Error(ResourceStrings::SDataSetEmpty);
    CheckCanModify();
    DataEvent(deCheckBrowseMode, nullptr);
    // FCurrent stays put, so the next record moves into place. Example: with 3 records, deleting
    // index 2 leaves FCurrent 1; deleting the only record gives -1 with Bof and Eof set.
    FFile->DeleteRecord(FCurrent);
    const int32_t count = FFile->RecordCount();
    if (FCurrent >= count)
        FCurrent = count - 1;
    LoadCurrent();
    SetState(dsBrowse);
    FBof = FEof = count == 0;
    DataEvent(deDataSetChange, nullptr);
    DoAfterScroll();
}
