#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/ui/StdCtrls.h"

class TDBLookupListLink;

// A drop-down list of the records of ListSource's data set: each item shows the record's ListField
// (KeyField when ListField is empty) and stands for the record's KeyField value. KeyValue is the
// chosen key ("" for none); showing a key makes its record current in the list's data set.
//
// Bound to a field through DataSource and DataField, the combo box shows the record whose key is
// the field's value, and a choice writes the chosen key into the field (starting an edit of the
// data set, which refuses it when the field cannot be edited). Without a field a choice only sets
// KeyValue. Either way the choice fires OnClick.
//
// The items are read from the list's data set when they are needed after it changed, by walking
// its records with the controls disabled and returning to the record that was current; the list
// and the bound field may not come from one data set.
class TDBLookupComboBox : public TCustomComboBox {
    QVX_CLASS(TDBLookupComboBox, TCustomComboBox)
public:
    explicit TDBLookupComboBox(TComponent* AOwner);
    ~TDBLookupComboBox() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
    TField* Field() const { return FDataLink->Field(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* Value);
    const std::string& KeyField() const { return FKeyField; }
    void SetKeyField(const std::string& Value);
    const std::string& ListField() const { return FListField; }
    void SetListField(const std::string& Value);
    const std::string& KeyValue() const { return FKeyValue; }
    void SetKeyValue(const std::string& Value);

    void Dispatch(TMessage& Message) override;

protected:
    void DropDown() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

private:
    void DataChange(TObject* Sender);
    void ListChanged();
    void ListActiveChanged();
    bool ListActive() const;
    // The list's data set, unless it is missing, closed or the bound field's own data set.
    TDataSet* ListDataSet() const;
    void CheckNotCircular();
    // Reads the items again when the list changed since they were read and can be walked now.
    void EnsureList();
    // Shows the item of KeyValue (none when the list has no such key).
    void KeyValueChanged();
    void ShowItemOf(const std::string& Key);
    void SelectKeyValue(const std::string& Value);
    std::string ListFieldName() const;

    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TDBLookupListLink> FListLink;
    std::string FKeyField;
    std::string FListField;
    std::string FKeyValue;
    std::string FShownKey;          // the key of the shown item, as the list's key field gives it
    std::vector<std::string> FKeys; // the items' keys
    bool FListStale = true;
    int32_t FListBusy = 0; // our own walks and locates: the list's events are ours

    friend class TDBLookupListLink;
};
