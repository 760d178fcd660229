#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/object/Component.h"

class TDataSource;
class TTableFile;
struct TFieldLayout;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources and they their links.
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl
};

enum TLocateOption { loCaseInsensitive, loPartialKey };

class TLocateOptions {
public:
    constexpr TLocateOptions() = default;
    constexpr TLocateOptions(std::initializer_list<TLocateOption> Items)
    {
        for (TLocateOption item : Items)
            FMask |= 1u << item;
    }
    constexpr bool Contains(TLocateOption Item) const { return (FMask & (1u << Item)) != 0; }
    constexpr TLocateOptions operator+(TLocateOption Item) const
    {
        TLocateOptions options = *this;
        options.FMask |= 1u << Item;
        return options;
    }

private:
    uint32_t FMask = 0;
};

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

// The record set behind fields and data sources: state, navigation and editing, with the class
// library's order of events. The records come from a table file, which a descendant opens in
// OpenFile; the data set keeps one record buffer (the current record, or the one being edited or
// inserted) and the blobs of that record as far as they were read or changed.
//
// Records are numbered from 1 in file order; deleted records are not counted. Insert and Append
// both add the record at the end of the file when it is posted.
class TDataSet : public TComponent {
    QVX_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    bool Modified() const { return FModified; }
    virtual bool CanModify() const;

    // Navigation. Each one posts a modified record being edited first (or cancels an unmodified one).
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int32_t MoveBy(int32_t Distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const;
    // The current record's number from 1; 0 when there is none, RecordCount + 1 while inserting.
    int32_t RecNo() const;
    void SetRecNo(int32_t Value);
    int32_t RecordCount() const;

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Asks the data links to write their pending changes into the record buffer.
    void UpdateRecord();

    // The first record from the start whose field KeyField equals KeyValue (see TLocateOptions)
    // becomes current; false, with the position unchanged, when there is none. The key is cut to
    // the field's size first, as a stored value would be.
    bool Locate(const std::string& KeyField, const std::string& KeyValue, TLocateOptions Options);

    TFields& Fields() { return FFields; }
    TField* FindField(std::string_view FieldName) const { return FFields.FindField(FieldName); }
    TField* FieldByName(std::string_view FieldName) const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount != 0; }

    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent AfterScroll;

    // ----- Used by fields and data sources -----

    // The bytes of the current record (or the one being edited); nullptr when there is none.
    const char* ActiveBuffer() const;
    // The buffer a field writes into; EDatabaseError unless editing or inserting.
    char* EditBuffer(TField* Field);
    const std::string& GetBlobData(const TField* Field);
    void SetBlobData(TField* Field, std::string Value);
    void DataEvent(TDataEvent Event, TField* Info);
    void AddDataSource(TDataSource* DataSource);
    void RemoveDataSource(TDataSource* DataSource);

protected:
    // Opens the table file whose records the data set shows.
    virtual std::unique_ptr<TTableFile> OpenFile() = 0;
    // Called with each field made for the file, before the data set becomes active.
    virtual void FieldCreated(TField* Field) {}
    TTableFile* File() const { return FFile.get(); }
    void CheckActive() const;
    void CheckInactive() const;
    [[noreturn]] void Error(std::string_view Message);

private:
    void OpenCursor();
    void CloseCursor();
    void CreateFields();
    void DestroyFields();
    void SetState(TDataSetState Value);
    void LoadCurrent();
    void ClearBlobs();
    void CheckCanModify();
    void CheckRequiredFields();
    void BeginInsertAppend();
    void EndInsertAppend();
    void DoAfterScroll();
    bool FieldMatches(TField* Field, const std::string& Key, TLocateOptions Options);

    struct TBlobCache {
        bool Loaded = false;
        bool Modified = false;
        std::string Data;
    };

    std::unique_ptr<TTableFile> FFile;
    TFields FFields;
    std::vector<TDataSource*> FDataSources;
    TDataSetState FState = dsInactive;
    std::string FBuffer;        // the current record, or the record being edited or inserted
    bool FHasRecord = false;    // FBuffer holds a record
    int32_t FCurrent = -1;      // index of the current record in the file, -1 when none
    int32_t FInsertReturn = -1; // the record to go back to when an insert is cancelled
    std::vector<TBlobCache> FBlobs;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    int32_t FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
};
