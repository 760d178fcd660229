#pragma once

#include <functional>
#include <string>

#include "platform/data/DataSet.h"
#include "platform/object/Object.h"

class TDataSource;

// The tie of a control to a data source. The data source passes the data set's events in through
// DataEvent; a link turns them into its callbacks, which descendants override.
class TDataLink : public TPersistent {
    QVX_CLASS(TDataLink, TPersistent)
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* DataSource() const { return FDataSource; }
    // Detaches from the old data source and attaches to the new one; EDatabaseError while the data
    // source is fixed.
    void SetDataSource(TDataSource* ADataSource);
    bool DataSourceFixed() const { return FDataSourceFixed; }
    void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
    TDataSet* DataSet() const;
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Puts the data set into edit mode (through the data source's AutoEdit); true when it is editing.
    bool Edit();
    // Writes the control's pending change into the record (UpdateData), not re-entered meanwhile.
    void UpdateRecord();

    // Called by the data source.
    void DataEvent(TDataEvent Event, TField* Info);
    void UpdateState();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int32_t Distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField* Field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field) {}
    virtual void UpdateData() {}

private:
    void SetActive(bool Value);
    void SetEditing(bool Value);

    TDataSource* FDataSource = nullptr;
    bool FDataSourceFixed = false;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// A link to one field of the data set, by name, as a data-aware control uses it. Its events:
// OnDataChange when the field's value is to be shown again, OnEditingChange when editing starts or
// ends, OnUpdateData when a modified value is to be written into the record, OnActiveChange when
// the data set opens or closes.
class TFieldDataLink : public TDataLink {
    QVX_CLASS(TFieldDataLink, TDataLink)
public:
    TFieldDataLink() = default;

    // The handlers of the control a link serves; any of them may be left out.
    template <typename TControl> struct THooks {
        void (TControl::*DataChange)(TObject* Sender) = nullptr;
        void (TControl::*EditingChange)(TObject* Sender) = nullptr;
        void (TControl::*UpdateData)(TObject* Sender) = nullptr;
    };
    // Serves Control: names it in errors and calls its handlers on data change, editing change and
    // update. The link owns these bindings and never calls them while it is destroyed, so the control
    // needs no clean-up of its own.
    template <typename TControl> void Bind(TControl* Control, const THooks<TControl>& Hooks)
    {
        SetControl(Control);
        OnDataChange = Hook(Control, Hooks.DataChange);
        OnEditingChange = Hook(Control, Hooks.EditingChange);
        OnUpdateData = Hook(Control, Hooks.UpdateData);
    }

    // The control the link serves; its name prefixes the error of a field that is not there.
    TComponent* Control() const { return FControl; }
    void SetControl(TComponent* Value) { FControl = Value; }
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& Value);
    TField* Field() const { return FField; }
    // Not read-only, a field is bound and the field can be modified.
    bool CanModify() const;
    // The field is being edited through this link (the data set edits and the field can change).
    bool Editing() const { return FEditing; }
    bool Edit();
    // The control changed the value; it is written at the next record update.
    void Modified();
    // Shows the field's value again, dropping the control's change.
    void Reset();

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    template <typename TControl>
    static TNotifyEvent Hook(TControl* Control, void (TControl::*Handler)(TObject* Sender))
    {
        if (!Handler)
            return nullptr;
        return [Control, Handler](TObject* Sender) { (Control->*Handler)(Sender); };
    }

    void UpdateField();
    void SetField(TField* Value);
    void SetEditing(bool Value);

    TComponent* FControl = nullptr;
    std::string FFieldName;
    TField* FField = nullptr;
    bool FEditing = false;
    bool FModified = false;
};
