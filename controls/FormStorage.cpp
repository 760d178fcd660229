/*
 * Extends the form placement with named string values and with listed properties of the owner's
 * components, all saved and restored together with the placement. Each StoredProps entry reads
 * "Component.Property"; ResolveStoredProps ties it to its component through the list's objects and
 * asks for free notification, so Notification can drop the entries of freed components and
 * WriteState can rename entries after their components. Properties are read and written through a
 * TPropsStorage whose callbacks lead back to this placement's DoReadString and DoWriteString. A
 * stored value with a KeyString is written as hex text of its bytes XORed with the key.
 */
#include "controls/FormStorage.h"

#include "controls/FormPlacementIni.h"
#include "controls/FormStorageProps.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/StringList.h"
#include "platform/object/Properties.h"

namespace {

const char* const HexDigits = "0123456789abcdef";

// Any character that is not a hex digit gives -1, and DecodeStoredValue turns a pair holding one
// into a space.
int32_t HexValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// "Panel2.Width": the component's and the property's names around the first ".", both trimmed.
bool SplitStoredProp(const std::string& Entry, std::string& ComponentName, std::string& PropName)
{
    // Only the first dot splits: "Panel2.Font.Size" gives the component "Panel2" and the property
    // "Font.Size".
    const size_t dot = Entry.find('.');
    if (dot == std::string::npos)
        return false;
    ComponentName = Trim(std::string_view(Entry).substr(0, dot));
    PropName = Trim(std::string_view(Entry).substr(dot + 1));
    return !ComponentName.empty() && !PropName.empty();
}

} // namespace

// Each byte is XORed with the key repeated cyclically and written as two lowercase hex digits, so
// the result is twice as long. Example: the text "A" (0x41) with the key "B" (0x42) gives the byte
// 0x03, written "03".
std::string EncodeStoredValue(const std::string& Key, const std::string& Text)
{
    std::string result;
    result.reserve(Text.size() * 2);
    for (size_t i = 0; i < Text.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(Text[i]);
        if (!Key.empty())
            b ^= static_cast<uint8_t>(Key[i % Key.size()]);
        result += HexDigits[b >> 4];
        result += HexDigits[b & 0x0F];
    }
    return result;
}

std::string DecodeStoredValue(const std::string& Key, const std::string& Text)
{
    std::string result;
    result.reserve(Text.size() / 2);
    // A trailing odd digit is ignored; the key index i / 2 is the byte index used when encoding,
    // so decoding with the same key gives the text back.
    for (size_t i = 0; i + 1 < Text.size(); i += 2) {
        const int32_t high = HexValue(Text[i]);
        const int32_t low = HexValue(Text[i + 1]);
        uint8_t b = high < 0 || low < 0 ? uint8_t{' '} : static_cast<uint8_t>(high * 16 + low);
        if (!Key.empty())
            b ^= static_cast<uint8_t>(Key[(i / 2) % Key.size()]);
        result += static_cast<char>(b);
    }
    return result;
}

// ----- TStoredValue -----

TStoredValue::TStoredValue(TCollection* Collection) : TCollectionItem(Collection) {}

void TStoredValue::SetName(const std::string& Value)
{
    // Returning early on an unchanged name keeps the item from meeting itself in the duplicate
    // check.
    if (Value == FName)
        return;
    if (auto* values = dynamic_cast<TStoredValues*>(Collection())) {
        // IndexOf compares case-insensitively, so "Width" and "width" clash; on a clash the
        // exception leaves the old name in place.
        const int32_t found = values->IndexOf(Value);
        if (found >= 0 && values->Items(found) != this)
            throw EStringListError(ResourceStrings::SDuplicateString);
    }
    FName = Value;
}

void TStoredValue::Save(TFormPlacement& Storage)
{
    std::string text = Value;
    // OnSave can change the text that is stored, while Value itself stays as it is.
    if (OnSave)
        OnSave(this, text);
    if (!KeyString.empty())
        text = EncodeStoredValue(KeyString, text);
    Storage.WriteString(FName, text);
}

void TStoredValue::Restore(TFormPlacement& Storage)
{
    // The default is the current Value encoded the same way, so a missing entry decodes back to
    // Value.
    const std::string current = KeyString.empty() ? Value : EncodeStoredValue(KeyString, Value);
    std::string text = Storage.ReadString(FName, current);
    if (!KeyString.empty())
        text = DecodeStoredValue(KeyString, text);
    if (OnRestore)
        OnRestore(this, text);
    Value = text;
}

void TStoredValue::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TStoredValue*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    Value = source->Value;
    KeyString = source->KeyString;
    OnSave = source->OnSave;
    OnRestore = source->OnRestore;
    // The name is set last, so a duplicate name throws only after the other fields have been
    // copied.
    SetName(source->FName);
}

std::string TStoredValue::GetDisplayName()
{
    return FName.empty() ? TCollectionItem::GetDisplayName() : FName;
}

void TStoredValue::DeclareProperties(TProperties<TStoredValue>& P)
{
    P.String("Name", &TStoredValue::Name, &TStoredValue::SetName);
    P.String("Value", &TStoredValue::Value);
    P.String("KeyString", &TStoredValue::KeyString);
    P.Event("OnSave", &TStoredValue::OnSave);
    P.Event("OnRestore", &TStoredValue::OnRestore);
}

// ----- TStoredValues -----

TStoredValues::TStoredValues(TPersistent* AOwner) : TCollection(TStoredValue::StaticClass(), AOwner) {}

int32_t TStoredValues::IndexOf(const std::string& Name) const
{
    // A linear search that returns the first case-insensitive match, or -1.
    for (int32_t i = 0; i < Count(); ++i)
        if (AnsiSameText(Items(i)->Name(), Name))
            return i;
    return -1;
}

TStoredValue* TStoredValues::FindValue(const std::string& Name) const
{
    const int32_t index = IndexOf(Name);
    return index < 0 ? nullptr : Items(index);
}

// ----- TFormStorage -----

TFormStorage::TFormStorage(TComponent* AOwner)
    : TFormPlacement(AOwner), FStoredProps(std::make_unique<TStringList>()),
      FStoredValues(std::make_unique<TStoredValues>(this))
{
}

TFormStorage::~TFormStorage() = default;

TStrings* TFormStorage::StoredProps() const
{
    return FStoredProps.get();
}

void TFormStorage::SetStoredProps(TStrings* Value)
{
    FStoredProps->Assign(*Value);
}

void TFormStorage::SetStoredValues(TStoredValues* Value)
{
    FStoredValues->Assign(Value);
}

void TFormStorage::Loaded()
{
    TFormPlacement::Loaded();
    // Once loading is done, the entries are tied to the components of the owner.
    ResolveStoredProps();
}

void TFormStorage::ResolveStoredProps()
{
    TComponent* owner = Owner();
    // Going backwards lets Delete remove an entry without shifting the entries not yet visited.
    for (int32_t i = FStoredProps->Count() - 1; i >= 0; --i) {
        std::string componentName;
        std::string propName;
        TComponent* component = nullptr;
        if (owner && SplitStoredProp(FStoredProps->Get(i), componentName, propName))
            component = owner->FindComponent(componentName);
        // An entry is removed when there is no owner, when it has no dot or an empty name, or when
        // the owner has no component of that name.
        if (!component) {
            FStoredProps->Delete(i);
            continue;
        }
        FStoredProps->SetObjects(i, component);
        // Free notification makes Notification run when the component is freed, so its entries can
        // go.
        component->FreeNotification(this);
    }
}

void TFormStorage::Notification(TComponent* AComponent, TOperation Operation)
{
    TFormPlacement::Notification(AComponent, Operation);
    // Only removals matter, and a null list is skipped.
    if (Operation != opRemove || !AComponent || !FStoredProps)
        return;
    for (int32_t i = FStoredProps->Count() - 1; i >= 0; --i)
        if (FStoredProps->Objects(i) == AComponent)
            FStoredProps->Delete(i);
}

void TFormStorage::WriteState(TWriter& Writer)
{
    // The entries follow renamed components; those without a component go.
    for (int32_t i = FStoredProps->Count() - 1; i >= 0; --i) {
        auto* component = static_cast<TComponent*>(FStoredProps->Objects(i));
        std::string componentName;
        std::string propName;
        if (!component || !SplitStoredProp(FStoredProps->Get(i), componentName, propName)) {
            FStoredProps->Delete(i);
            continue;
        }
        // If Panel2 is renamed SidePanel, "Panel2.Width" is written as "SidePanel.Width".
        FStoredProps->Put(i, component->Name() + "." + propName);
    }
    TFormPlacement::WriteState(Writer);
}

TPropsStorage TFormStorage::MakePropsStorage()
{
    TPropsStorageIO io;
    // The callbacks capture this, so the returned storage may be used only while this component
    // exists.
    io.ReadString = [this](const std::string& Section, const std::string& Ident, const std::string& Default) {
        return DoReadString(Section, Ident, Default);
    };
    io.WriteString = [this](const std::string& Section, const std::string& Ident, const std::string& Value) {
        DoWriteString(Section, Ident, Value);
    };
    io.EraseSection = [this](const std::string& Section) { EraseSection(Section); };
    io.ReadSection = [this](const std::string& Section, TStrings& Idents) {
        // Reading a section opens the storage itself; inside ForEachStoredProp it shares the
        // storage that is already open.
        TOpenStorage storage(*this, true);
        IniReadSection(IniFileObject(), Section, Idents);
    };
    return TPropsStorage(std::move(io), Owner());
}

void TFormStorage::ForEachStoredProp(bool ForReading, const TStoredPropProc& Proc)
{
    // Resolving again first drops entries whose components are gone, so every entry the loop sees
    // has a component.
    ResolveStoredProps();
    // The storage stays open for the whole loop, so each property's read or write uses that one
    // open storage.
    TOpenStorage storage(*this, ForReading);
    TPropsStorage props = MakePropsStorage();
    const std::string section = IniSection();
    for (int32_t i = 0; i < FStoredProps->Count(); ++i) {
        auto* component = static_cast<TComponent*>(FStoredProps->Objects(i));
        std::string componentName;
        std::string propName;
        SplitStoredProp(FStoredProps->Get(i), componentName, propName);
        // A property the component no longer has is skipped.
        const TPropTarget target = FindPropTarget(component, propName);
        if (target.Info)
            Proc(props, target, section, component->Name() + "_" + target.Info->Name);
    }
}

void TFormStorage::SaveProperties()
{
    ForEachStoredProp(false, [](TPropsStorage& Props, const TPropTarget& Target, const std::string& Section,
                                const std::string& Key) {
        Props.StoreProperty(Target.Instance, *Target.Info, Section, Key);
    });
}

void TFormStorage::RestoreProperties()
{
    ForEachStoredProp(true, [](TPropsStorage& Props, const TPropTarget& Target, const std::string& Section,
                               const std::string& Key) {
        Props.LoadProperty(Target.Instance, *Target.Info, Section, Key);
    });
}

void TFormStorage::SavePlacement()
{
    TFormPlacement::SavePlacement();
    // The properties are saved after the base placement, and the stored values after the
    // properties.
    SaveProperties();
    for (int32_t i = 0; i < FStoredValues->Count(); ++i)
        FStoredValues->Items(i)->Save(*this);
}

void TFormStorage::RestorePlacement()
{
    TFormPlacement::RestorePlacement();
    // Marking the placement restored before the properties are read lets later saves run even when
    // reading a property throws.
    MarkRestored();
    try {
        RestoreProperties();
    } catch (const Exception&) {
        // A stored property that cannot be read back leaves the form as it was.
    }
    // The values are restored after the properties, whether or not reading the properties failed.
    for (int32_t i = 0; i < FStoredValues->Count(); ++i)
        FStoredValues->Items(i)->Restore(*this);
}

void TFormStorage::DeclareProperties(TProperties<TFormStorage>& P)
{
    P.Strings("StoredProps", &TFormStorage::StoredProps, &TFormStorage::SetStoredProps);
    P.Object("StoredValues", &TFormStorage::StoredValues, &TFormStorage::SetStoredValues);
}
