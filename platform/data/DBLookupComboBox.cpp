/*
 * Implements the lookup combo box on two links: the field link reports the bound record, and the
 * list link reports changes in the list's data set. A change only marks the items stale.
 * EnsureList rereads them the next time they are needed, which is when a key is shown, the list
 * drops down or a key is pressed. It does this with FListBusy raised, so the events its own moves
 * cause are ignored. Items and FKeys share indexes, so the selected item index gives its key,
 * which SelectKeyValue writes to the field or to KeyValue.
 */
#include "platform/data/DBLookupComboBox.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/base/UpdateScope.h"
#include "platform/ui/Window.h"

// Tells the lookup combo box when the list's records may have changed; scrolling changes nothing.
class TDBLookupListLink : public TDataLink {
public:
    explicit TDBLookupListLink(TDBLookupComboBox* Control) : FControl(Control) {}

protected:
    void ActiveChanged() override { FControl->ListActiveChanged(); }
    void DataSetScrolled(int32_t Distance) override {}
    void RecordChanged(TField* Field) override { FControl->ListChanged(); }

private:
    TDBLookupComboBox* FControl;
};

namespace {

// Counts a walk or locate of our own while it lasts, also when it raises.
class TBusyScope {
public:
    explicit TBusyScope(int32_t& Counter) : FCounter(Counter) { ++FCounter; }
    ~TBusyScope() { --FCounter; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    int32_t& FCounter;
};

} // namespace

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FListLink(std::make_unique<TDBLookupListLink>(this))
{
    SetStyle(csDropDownList);
    FDataLink->Bind(this, {&TDBLookupComboBox::DataChange});
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

TDataSource* TDBLookupComboBox::ListSource() const
{
    return FListLink->DataSource();
}

void TDBLookupComboBox::SetDataSource(TDataSource* Value)
{
    // Walking the list would post or move the very record the field belongs to.
    if (Value && Value->DataSet() && Value->DataSet() == FListLink->DataSet())
        DatabaseError(ResourceStrings::SCircularDataLink, this);
    FDataLink->SetDataSource(Value);
}

void TDBLookupComboBox::SetListSource(TDataSource* Value)
{
    // The same check from the list's side, so neither setter lets the two links share a data set.
    if (Value && Value->DataSet() && Value->DataSet() == FDataLink->DataSet())
        DatabaseError(ResourceStrings::SCircularDataLink, this);
    FListLink->SetDataSource(Value);
}

void TDBLookupComboBox::SetKeyField(const std::string& Value)
{
    if (FKeyField != Value) {
        FKeyField = Value;
        // Changing the key or list field makes the items meaningless, so this takes the same path
        // as the list opening or closing.
        ListActiveChanged();
    }
}

void TDBLookupComboBox::SetListField(const std::string& Value)
{
    if (FListField != Value) {
        FListField = Value;
        ListActiveChanged();
    }
}

void TDBLookupComboBox::SetKeyValue(const std::string& Value)
{
    if (FKeyValue != Value) {
        FKeyValue = Value;
        KeyValueChanged();
    }
}

std::string TDBLookupComboBox::ListFieldName() const
{
    return FListField.empty() ? FKeyField : FListField;
}

bool TDBLookupComboBox::ListActive() const
{
    return !FKeyField.empty() && ListDataSet() != nullptr;
}

TDataSet* TDBLookupComboBox::ListDataSet() const
{
    if (!FListLink->Active())
        return nullptr;
    TDataSet* list = FListLink->DataSet();
    return list != FDataLink->DataSet() ? list : nullptr;
}

void TDBLookupComboBox::ListChanged()
{
    // While our own walk or locate runs, the list's record events come from us and must not mark
    // the items stale.
    if (FListBusy == 0)
        FListStale = true;
}

void TDBLookupComboBox::ListActiveChanged()
{
    if (FListBusy != 0)
        return;
    FListStale = true;
    // With no usable list, the items, the keys and the shown key are emptied, and no item is
    // selected.
    if (!ListActive()) {
        FKeys.clear();
        FShownKey.clear();
        Items()->Clear();
        SetItemIndex(-1);
        return;
    }
    // A list naming fields its data set does not have is a mistake to hear about now.
    TDataSet* list = ListDataSet();
    list->FieldByName(FKeyField);
    list->FieldByName(ListFieldName());
    KeyValueChanged();
}

void TDBLookupComboBox::EnsureList()
{
    TDataSet* list = ListDataSet();
    // Nothing is reread unless the items are stale and the data set is browsing. Otherwise the old
    // items stay and FListStale keeps asking for a later reread.
    if (!list || FKeyField.empty() || !FListStale || list->State() != dsBrowse)
        return;
    TField* keyField = list->FieldByName(FKeyField);
    TField* listField = list->FieldByName(ListFieldName());
    std::vector<std::string> texts;
    std::vector<std::string> keys;
    {
        TBusyScope busy(FListBusy);
        // The controls stay quiet while the records pass; enabling them again may raise, which
        // must not happen in a destructor.
        list->DisableControls();
        try {
            const int32_t current = list->RecNo();
            const bool wasEof = list->Eof();
            list->First();
            while (!list->Eof()) {
                texts.push_back(listField->DisplayText());
                keys.push_back(keyField->AsString());
                list->Next();
            }
            // Back to the record that was current.
            list->First();
            // RecNo counts from 1. With current = 4, First and then MoveBy(3) return to the fourth
            // record. At Eof the last record was current, so one more Next restores Eof.
            if (current > 1)
                list->MoveBy(current - 1);
            if (wasEof)
                list->Next();
        } catch (...) {
            list->EnableControls();
            throw;
        }
        list->EnableControls();
    }
    // Cleared only after a walk that did not raise. An exception leaves the items stale, so the
    // next need tries again.
    FListStale = false;
    FKeys.clear();
    // The items are refilled inside one update, which ends even if Add raises.
    TUpdateScope update(*Items());
    Items()->Clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        const int32_t index = Items()->Add(texts[i]);
        // Add returns where the line landed, which may differ from i if the item list sorts. The
        // key is inserted at that same index to follow its item.
        FKeys.insert(FKeys.begin() + index, keys[i]);
    }
}

void TDBLookupComboBox::ShowItemOf(const std::string& Key)
{
    FShownKey = Key;
    // An empty key, or one the items lack, selects no item (-1). FShownKey still keeps the key, so
    // a later reread can show it.
    int32_t index = -1;
    if (!Key.empty()) {
        const auto it = std::find(FKeys.begin(), FKeys.end(), Key);
        if (it != FKeys.end())
            index = static_cast<int32_t>(it - FKeys.begin());
    }
    SetItemIndex(index);
}

void TDBLookupComboBox::KeyValueChanged()
{
    TDataSet* list = ListDataSet();
    // Here list is only null when ListActive is false, so it is never used null below.
    if (!ListActive() || FKeyValue.empty()) {
        ShowItemOf("");
        return;
    }
    // What is being edited in the list is posted first, as moving to another record would.
    list->CheckBrowseMode();
    EnsureList();
    bool found = false;
    {
        TBusyScope busy(FListBusy);
        // Locate makes the found record current. The busy count keeps the events it raises from
        // marking the items stale.
        found = list->Locate(FKeyField, FKeyValue, {});
    }
    // The key is read back from the list's field, so FShownKey has the same form as the strings in
    // FKeys, which ShowItemOf compares exactly.
    ShowItemOf(found ? list->FieldByName(FKeyField)->AsString() : std::string());
}

void TDBLookupComboBox::DataChange(TObject* Sender)
{
    TField* field = FDataLink->Field();
    // FKeyValue is set directly rather than through SetKeyValue, so the shown item is refreshed
    // even when the key did not change.
    FKeyValue = field ? field->AsString() : std::string();
    KeyValueChanged();
}

void TDBLookupComboBox::SelectKeyValue(const std::string& Value)
{
    if (TField* field = FDataLink->Field()) {
        if (FDataLink->Edit()) {
            try {
                field->SetAsString(Value);
            } catch (...) {
                // A value the field rejects also puts the previous item back before the error
                // passes on.
                ShowItemOf(FShownKey);
                throw;
            }
        } else {
            // The field cannot take it: the choice goes back.
            ShowItemOf(FShownKey);
        }
    } else {
        // Without a field, the choice sets KeyValue, which locates its record in the list and
        // shows its item.
        SetKeyValue(Value);
    }
    Click();
}

void TDBLookupComboBox::DropDown()
{
    // Dropping down rereads a stale list first and reselects the shown key, whose index may have
    // moved.
    if (FListStale) {
        EnsureList();
        ShowItemOf(FShownKey);
    }
    TCustomComboBox::DropDown();
}

void TDBLookupComboBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomComboBox::KeyDown(Key, Shift);
    // The keys that move the choice work on the current items.
    if (Key != 0 && FListStale) {
        EnsureList();
        ShowItemOf(FShownKey);
    }
}

void TDBLookupComboBox::KeyPress(char& Key)
{
    TCustomComboBox::KeyPress(Key);
    // Only a key the base handling did not consume (Key != 0) triggers the reread.
    if (Key != 0 && FListStale) {
        EnsureList();
        ShowItemOf(FShownKey);
    }
}

void TDBLookupComboBox::Dispatch(TMessage& Message)
{
    // A user's selection change is turned into a key through FKeys and is not passed on to the
    // base handling. An index outside FKeys is dropped.
    if (Message.Msg == CN_COMMAND && HiWord(Message.WParam) == CBN_SELCHANGE) {
        const int32_t index = ItemIndex();
        if (index >= 0 && index < static_cast<int32_t>(FKeys.size()))
            SelectKeyValue(FKeys[static_cast<size_t>(index)]);
        return;
    }
    TCustomComboBox::Dispatch(Message);
}
