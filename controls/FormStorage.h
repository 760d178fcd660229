#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/FormPlacement.h"
#include "platform/object/Collection.h"

class TPropsStorage;
struct TPropTarget;
class TStoredValue;
class TStringList;
class TStrings;
class TWriter;

// A stored value's text on its way out (OnSave) or in (OnRestore).
using TStoredValueEvent = std::function<void(TStoredValue* Sender, std::string& Value)>;

// Each byte of Text XOR the key's byte at the same place (cycling), as two lower-case hexadecimal
// digits; the key may be empty.
std::string EncodeStoredValue(const std::string& Key, const std::string& Text);
// The reverse: a pair that is no hexadecimal number gives a blank; a trailing single digit is
// ignored.
std::string DecodeStoredValue(const std::string& Key, const std::string& Text);

// A named value a form keeps between runs. Values are texts (what the storage holds).
class TStoredValue : public TCollectionItem {
    QVX_CLASS(TStoredValue, TCollectionItem)
public:
    explicit TStoredValue(TCollection* Collection);

    const std::string& Name() const { return FName; }
    // Names are unique in their collection, without regard to case; a taken name raises
    // EStringListError "String list does not allow duplicates".
    void SetName(const std::string& Value);
    std::string Value;
    // With a key, the value is stored enciphered by EncodeStoredValue.
    std::string KeyString;
    TStoredValueEvent OnSave;
    TStoredValueEvent OnRestore;

    void Save(TFormPlacement& Storage);
    void Restore(TFormPlacement& Storage);
    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TStoredValue>& P);

protected:
    std::string GetDisplayName() override;

private:
    std::string FName;
};

class TStoredValues : public TCollection {
    QVX_CLASS(TStoredValues, TCollection)
public:
    explicit TStoredValues(TPersistent* AOwner = nullptr);

    TStoredValue* Add() { return static_cast<TStoredValue*>(TCollection::Add()); }
    TStoredValue* Items(int32_t Index) const { return static_cast<TStoredValue*>(TCollection::Items(Index)); }
    // The value of that name (case ignored), nullptr when none.
    TStoredValue* FindValue(const std::string& Name) const;
    int32_t IndexOf(const std::string& Name) const;
};

// A form placement that also keeps chosen published properties of the form's components
// ("Panel2.Width") and named values. An entry of StoredProps names a component of the form and one
// of its properties; entries whose component is missing are dropped, properties the component does
// not have are skipped.
class TFormStorage : public TFormPlacement {
    QVX_CLASS(TFormStorage, TFormPlacement)
public:
    explicit TFormStorage(TComponent* AOwner);
    ~TFormStorage() override;

    TStrings* StoredProps() const;
    void SetStoredProps(TStrings* Value);
    TStoredValues* StoredValues() const { return FStoredValues.get(); }
    void SetStoredValues(TStoredValues* Value);

    void SaveProperties();
    void RestoreProperties();

    static void DeclareProperties(TProperties<TFormStorage>& P);

protected:
    void SavePlacement() override;
    void RestorePlacement() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WriteState(TWriter& Writer) override;

private:
    // Attaches each entry's component; drops entries that do not parse or name no component.
    void ResolveStoredProps();
    TPropsStorage MakePropsStorage();
    // Each stored property that the form has, with the storage open and its key in the section.
    using TStoredPropProc = std::function<void(TPropsStorage& Props, const TPropTarget& Target,
                                               const std::string& Section, const std::string& Key)>;
    void ForEachStoredProp(bool ForReading, const TStoredPropProc& Proc);

    std::unique_ptr<TStringList> FStoredProps;
    std::unique_ptr<TStoredValues> FStoredValues;
};
