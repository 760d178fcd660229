/*
 * Keeps a data source's state in step with its data set and passes the data set's events to
 * attached data links before firing the source's own handlers. SetDataSet and SetEnabled both end
 * in UpdateState, which reduces the state to dsInactive unless the source is enabled and attached.
 * SetState tells the links first, then OnStateChange. DataEvent treats deUpdateState as a cue to
 * re-read the state, while other events reach links and handlers only while the source is active.
 */
#include "platform/data/DataSource.h"

#include <algorithm>

#include "platform/data/DataLink.h"

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // Handlers are cleared first so that detaching below, which can change the state, calls no
    // user code during destruction.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSet(nullptr);
    // The loop ends only when each link's SetDataSource(nullptr) takes it out of FDataLinks.
    while (!FDataLinks.empty())
        FDataLinks.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ADataSet)
{
    if (ADataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    UpdateState();
}

void TDataSource::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit()
{
    if (FAutoEdit && FState == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::UpdateState()
{
    SetState(FEnabled && FDataSet ? FDataSet->State() : dsInactive);
}

void TDataSource::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    const TDataSetState prior = FState;
    FState = Value;
    NotifyDataLinks(deUpdateState, nullptr);
    // Links still hear the state change during destruction, but the handlers do not.
    if (ComponentState().Contains(csDestroying))
        return;
    if (OnStateChange)
        OnStateChange(this);
    // Leaving dsInactive also counts as a data change of the whole record, so the field is
    // nullptr.
    if (prior == dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::NotifyDataLinks(TDataEvent Event, TField* Info)
{
    // Last attached first; a link may detach itself (or another) while it is told.
    const std::vector<TDataLink*> links = FDataLinks;
    // The copy keeps the iteration valid, and the find skips any link that an earlier link
    // detached.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), *it) != FDataLinks.end())
            (*it)->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, TField* Info)
{
    // The event carries no state, so the source re-reads it from the data set, and SetState then
    // tells the links.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    NotifyDataLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, Info);
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddDataLink(TDataLink* DataLink)
{
    FDataLinks.push_back(DataLink);
}

void TDataSource::RemoveDataLink(TDataLink* DataLink)
{
    FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), DataLink), FDataLinks.end());
}
