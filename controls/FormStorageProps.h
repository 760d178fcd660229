#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TComponent;
class TObject;
class TPropInfo;
class TStrings;

// Where stored properties are read from and written to: sections of name=value pairs.
struct TPropsStorageIO {
    std::function<std::string(const std::string& Section, const std::string& Ident,
                              const std::string& Default)>
        ReadString;
    std::function<void(const std::string& Section, const std::string& Ident, const std::string& Value)>
        WriteString;
    std::function<void(const std::string& Section)> EraseSection;
    // The keys of a section (bounds the lists read back).
    std::function<void(const std::string& Section, TStrings& Idents)> ReadSection;
};

// Writes published properties as text and reads them back, by their kind: numbers in decimal,
// enumerations and sets by their names, floats with ".", strings trimmed, string lists and
// collections in sections of their own, component references by name, other objects by their own
// properties. Reading takes the current value as the default, so a missing key changes nothing; a
// value that does not parse, or that the property does not keep as given (a negative width), leaves
// the property as it was.
class TPropsStorage {
public:
    // Root is the component whose components a reference without owner name is looked up in.
    TPropsStorage(TPropsStorageIO IO, TComponent* Root) : FIO(std::move(IO)), FRoot(Root) {}

    // One property of Instance under Key in Section.
    void StoreProperty(TObject* Instance, const TPropInfo& Info, const std::string& Section,
                       const std::string& Key);
    void LoadProperty(TObject* Instance, const TPropInfo& Info, const std::string& Section,
                      const std::string& Key);

    // Every published property of Instance (events aside), each under Prefix + its name.
    void StoreObjectProperties(TObject* Instance, const std::string& Section, const std::string& Prefix);
    void LoadObjectProperties(TObject* Instance, const std::string& Section, const std::string& Prefix);

private:
    enum class TTransfer { Store, Load };
    // String lists, collections, nested objects and events: true when Info is one of those (and
    // has been moved).
    bool TransferCompound(TObject& Object, const TPropInfo& Info, const std::string& Section,
                          const std::string& Key, TTransfer Transfer);
    void TransferObjectProperties(TObject* Instance, const std::string& Section, const std::string& Prefix,
                                  TTransfer Transfer);
    std::string ComponentReferenceText(TComponent* Component) const;
    TComponent* FindReferencedComponent(const std::string& Text) const;
    int32_t BoundedCount(const std::string& Section, int32_t Count) const;
    void StoreStrings(TStrings* Strings, const std::string& Section);
    void LoadStrings(TStrings* Strings, const std::string& Section);
    void StoreCollection(TObject* Collection, const std::string& Section, const std::string& Key);
    void LoadCollection(TObject* Collection, const std::string& Section, const std::string& Key);
    void LoadText(TObject* Instance, const TPropInfo& Info, const std::string& Text);

    TPropsStorageIO FIO;
    TComponent* FRoot;
    // Nested objects are walked only this deep.
    int32_t FDepth = 0;
};
