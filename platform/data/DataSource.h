#pragma once

#include <functional>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/object/Component.h"

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// The go-between of a data set and the data links of controls. It passes the data set's events on to
// its links (the last attached first), follows the data set's state (inactive while disabled or
// detached) and fires its own events after the links have heard.
class TDataSource : public TComponent {
    QVX_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Detaches from the old data set and attaches to the new one (nullptr detaches only).
    void SetDataSet(TDataSet* ADataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Whether a control may put the data set into edit mode when the user types.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    TDataSetState State() const { return FState; }
    // Starts editing the data set when AutoEdit allows and it is browsing.
    void Edit();

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

    // ----- Used by data sets and data links -----
    void DataEvent(TDataEvent Event, TField* Info);
    void AddDataLink(TDataLink* DataLink);
    void RemoveDataLink(TDataLink* DataLink);

private:
    void UpdateState();
    void SetState(TDataSetState Value);
    void NotifyDataLinks(TDataEvent Event, TField* Info);

    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FDataLinks;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
};
