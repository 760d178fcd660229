/*
 * Converts published properties to and from text, one key each, in the sections of a
 * TPropsStorageIO. Scalars go through StoreProperty and LoadProperty, and both pass through
 * LoadText or a switch on the kind. String lists, collections, nested objects and events go to
 * TransferCompound, which sends each to its own section writer or reader, or to
 * TransferObjectProperties. That walker visits every property of an object and calls back into
 * StoreProperty or LoadProperty. FDepth is shared by all nested calls and is raised and lowered
 * around each walk. Component references are written relative to FRoot and resolved against it,
 * the screen's forms and its data modules.
 */
#include "controls/FormStorageProps.h"

#include <algorithm>

#include "controls/ControlUtils.h"

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

namespace {

const char* const NullReference = "(null)";
// Nested objects of nested objects: deeper than any property structure of the program.
constexpr int32_t MaxObjectDepth = 8;

// Gives the general-format digits used for each float type, so the text keeps what the type can
// hold.
int32_t SignificantDigits(TFloatType Type)
{
    switch (Type) {
    case ftSingle:
        return 7;
    case ftDouble:
    case ftDateTime:
        return 15;
    default:
        // Extended, comp and currency keep 18 or 19 digits; a double holds no more than 18.
        return 18;
    }
}

std::string FloatText(double Value, TFloatType Type)
{
    // Any "," in the formatted number becomes ".", and LoadText turns "." back into "," before
    // parsing, so the two directions mirror each other.
    return StringReplace(FloatToStrF(Value, ffGeneral, SignificantDigits(Type), 0), ",", ".",
                         TReplaceFlag::rfReplaceAll);
}

// Builds "[name,name]" from the set bits, in ordinal order and with no spaces; for example, mask
// 0b101 over names a, b, c gives "[a,c]". Only ordinals below 64 can be represented.
std::string SetText(const TPropInfo& Info, uint64_t Mask)
{
    std::string text = "[";
    bool first = true;
    for (int32_t i = 0; i < Info.EnumType->Count() && i < 64; ++i) {
        if (!(Mask & (uint64_t{1} << i)))
            continue;
        if (!first)
            text += ",";
        text += Info.EnumType->Name(i);
        first = false;
    }
    return text + "]";
}

// The mask of a set text ("[a, b]", "a b"); false when a name is not one of the set's.
bool ParseSetText(const TPropInfo& Info, const std::string& Text, uint64_t& Mask)
{
    // Spaces, commas and brackets all separate words, so "[a, b]", "a,b" and "a b" parse the same;
    // an empty text gives mask 0 and true.
    const char* const delimiters = " ,[]";
    Mask = 0;
    for (int32_t i = 1; i <= CountWords(Text, delimiters); ++i) {
        const int32_t ordinal = Info.EnumType->Value(GetWord(i, Text, delimiters));
        // A name the enumeration does not know gives a negative ordinal; the whole text is then
        // rejected and the caller leaves the property unchanged.
        if (ordinal < 0 || ordinal >= 64)
            return false;
        Mask |= uint64_t{1} << ordinal;
    }
    return true;
}

} // namespace

// A component owned by FRoot, or by nothing, is written by its bare name. Otherwise the owner's
// name is prefixed; an unnamed owner falls back to its class name without a leading "T", so
// TMainForm gives "MainForm.Button1".
std::string TPropsStorage::ComponentReferenceText(TComponent* Component) const
{
    if (!Component)
        return NullReference;
    TComponent* owner = Component->Owner();
    if (!owner || owner == FRoot)
        return Component->Name();
    std::string ownerName = owner->Name();
    if (ownerName.empty()) {
        ownerName = owner->ClassType()->ClassName();
        if (!ownerName.empty() && ownerName[0] == 'T')
            ownerName.erase(0, 1);
    }
    return ownerName + "." + Component->Name();
}

TComponent* TPropsStorage::FindReferencedComponent(const std::string& Text) const
{
    // The text splits at the first dot only; without a dot the name is looked up among FRoot's
    // components.
    const size_t dot = Text.find('.');
    if (dot == std::string::npos)
        return FRoot ? FRoot->FindComponent(Text) : nullptr;
    const std::string ownerName = Text.substr(0, dot);
    const std::string name = Text.substr(dot + 1);
    // The first form whose name matches, ignoring case, decides the result even when it has no
    // such component; data modules are searched only if no form matches.
    for (int32_t i = 0; i < Screen->FormCount(); ++i)
        if (SameText(Screen->Forms(i)->Name(), ownerName))
            return Screen->Forms(i)->FindComponent(name);
    for (int32_t i = 0; i < Screen->DataModuleCount(); ++i)
        if (SameText(Screen->DataModules(i)->Name(), ownerName))
            return Screen->DataModules(i)->FindComponent(name);
    return nullptr;
}

int32_t TPropsStorage::BoundedCount(const std::string& Section, int32_t Count) const
{
    // A damaged count cannot make us read (or make) more entries than the section holds.
    TStringList idents;
    // Without a ReadSection callback the key list stays empty and every count is bounded to 0.
    if (FIO.ReadSection)
        FIO.ReadSection(Section, idents);
    // The bound is the number of keys in the section, and that includes a "Count" key if one is
    // there; for example, a count of 1000 over a section of 4 keys gives 4.
    return std::clamp(Count, 0, idents.Count());
}

// ----- Storing -----

void TPropsStorage::StoreProperty(TObject* Instance, const TPropInfo& Info, const std::string& Section,
                                  const std::string& Key)
{
    TObject& object = *Instance;
    std::string text;
    switch (Info.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
        text = IntToStr(Info.GetOrd(object));
        break;
    case TPropKind::pkChar:
        // Only the low byte of the ordinal is kept, as a single character.
        text = std::string(1, static_cast<char>(Info.GetOrd(object)));
        break;
    case TPropKind::pkEnumeration:
        text = Info.EnumType->Name(Info.GetOrd(object));
        break;
    case TPropKind::pkSet:
        text = SetText(Info, static_cast<uint64_t>(Info.GetOrd(object)));
        break;
    case TPropKind::pkFloat:
        text = FloatText(Info.GetFloat(object), Info.FloatType);
        break;
    case TPropKind::pkString:
        text = Trim(Info.GetStr(object));
        break;
    case TPropKind::pkWideString:
        text = Trim(UnicodeToCp1250(Info.GetWide(object)));
        break;
    case TPropKind::pkComponent:
        text = ComponentReferenceText(dynamic_cast<TComponent*>(Info.GetObject(object)));
        break;
    default:
        // String lists, collections, nested objects and events write through their own paths; any
        // other kind writes nothing.
        TransferCompound(object, Info, Section, Key, TTransfer::Store);
        return;
    }
    FIO.WriteString(Section, Key, text);
}

void TPropsStorage::StoreStrings(TStrings* Strings, const std::string& Section)
{
    // Erasing first removes items left over from a longer list. An empty list then leaves the
    // section empty, and LoadStrings reads that back as a count of 0.
    FIO.EraseSection(Section);
    if (Strings->Count() == 0)
        return;
    FIO.WriteString(Section, "Count", IntToStr(Strings->Count()));
    for (int32_t i = 0; i < Strings->Count(); ++i)
        FIO.WriteString(Section, "Item" + IntToStr(i), Strings->Get(i));
}

void TPropsStorage::StoreCollection(TObject* Object, const std::string& Section, const std::string& Key)
{
    auto* collection = dynamic_cast<TCollection*>(Object);
    if (!collection)
        return;
    // Items go into their own section, "Section.Key", with keys such as "Item0_Caption"; the item
    // count goes into the parent section as "Key.Count".
    const std::string itemSection = Section + "." + Key;
    FIO.EraseSection(itemSection);
    FIO.WriteString(Section, Key + ".Count", IntToStr(collection->Count()));
    for (int32_t i = 0; i < collection->Count(); ++i)
        StoreObjectProperties(collection->Items(i), itemSection, "Item" + IntToStr(i) + "_");
}

void TPropsStorage::StoreObjectProperties(TObject* Instance, const std::string& Section,
                                          const std::string& Prefix)
{
    TransferObjectProperties(Instance, Section, Prefix, TTransfer::Store);
}

bool TPropsStorage::TransferCompound(TObject& Object, const TPropInfo& Info, const std::string& Section,
                                     const std::string& Key, TTransfer Transfer)
{
    const bool load = Transfer == TTransfer::Load;
    switch (Info.Kind) {
    case TPropKind::pkStrings:
        // A property whose list or collection object is null still counts as handled, so nothing
        // is written for it and nothing is read.
        if (TStrings* strings = Info.GetStrings(Object))
            load ? LoadStrings(strings, Section + "." + Key) : StoreStrings(strings, Section + "." + Key);
        return true;
    case TPropKind::pkCollection:
        if (TObject* collection = Info.GetObject(Object))
            load ? LoadCollection(collection, Section, Key) : StoreCollection(collection, Section, Key);
        return true;
    case TPropKind::pkObject:
        // A nested object's properties stay in the same section and use Key as a prefix with no
        // separator: Key "Font" and property "Size" give "FontSize".
        TransferObjectProperties(Info.GetObject(Object), Section, Key, Transfer);
        return true;
    case TPropKind::pkEvent:
        // Events are reported as handled so that nothing is ever stored or loaded for them.
        return true;
    default:
        return false;
    }
}

void TPropsStorage::TransferObjectProperties(TObject* Instance, const std::string& Section,
                                             const std::string& Prefix, TTransfer Transfer)
{
    // At depth 8 the walk stops silently, which ends loops between objects that refer to each
    // other.
    if (!Instance || FDepth >= MaxObjectDepth)
        return;
    ++FDepth;
    for (const TPropInfo* info : Instance->ClassType()->Properties()) {
        if (Transfer == TTransfer::Load)
            LoadProperty(Instance, *info, Section, Prefix + info->Name);
        else
            StoreProperty(Instance, *info, Section, Prefix + info->Name);
    }
    --FDepth;
}

// ----- Loading -----

void TPropsStorage::LoadProperty(TObject* Instance, const TPropInfo& Info, const std::string& Section,
                                 const std::string& Key)
{
    TObject& object = *Instance;
    try {
        // Compound kinds run first, because a read-only list, collection or object property is
        // still filled in place; only scalar kinds need a setter.
        if (TransferCompound(object, Info, Section, Key, TTransfer::Load) || !Info.IsWritable())
            return;
        // A missing key changes nothing (the current value is the default).
        const std::string missing = "\x01";
        // ReadString hands back the default when the key is absent, so getting the default back
        // means the key is missing.
        const std::string text = FIO.ReadString(Section, Key, missing);
        if (text == missing)
            return;
        LoadText(Instance, Info, text);
    } catch (const Exception&) {
        // A value that cannot be taken leaves the property as it was.
    }
}

void TPropsStorage::LoadText(TObject* Instance, const TPropInfo& Info, const std::string& Text)
{
    TObject& object = *Instance;
    switch (Info.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64: {
        // Text that is no number throws, and LoadProperty catches it; a pkInteger value outside 32
        // bits is ignored.
        const int64_t value = StrToInt64(Trim(Text));
        if (Info.Kind == TPropKind::pkInteger && (value < INT32_MIN || value > INT32_MAX))
            return;
        const int64_t old = Info.GetOrd(object);
        Info.SetOrd(object, value);
        // Out of range for the property (a negative width): it keeps what it had.
        if (Info.GetOrd(object) != value)
            Info.SetOrd(object, old);
        break;
    }
    case TPropKind::pkChar:
        // The first byte is taken as unsigned, so characters above 127 do not become negative
        // ordinals.
        if (!Text.empty())
            Info.SetOrd(object, static_cast<uint8_t>(Text[0]));
        break;
    case TPropKind::pkEnumeration: {
        const int32_t ordinal = Info.EnumType->Value(Trim(Text));
        if (ordinal >= 0)
            Info.SetOrd(object, ordinal);
        break;
    }
    case TPropKind::pkSet: {
        uint64_t mask = 0;
        if (ParseSetText(Info, Text, mask))
            Info.SetOrd(object, static_cast<int64_t>(mask));
        break;
    }
    case TPropKind::pkFloat: {
        double value = 0;
        if (TryStrToFloat(StringReplace(Trim(Text), ".", ",", TReplaceFlag::rfReplaceAll), value))
            Info.SetFloat(object, value);
        break;
    }
    case TPropKind::pkString:
        // Strings are set exactly as read, with no trimming, unlike the trimmed text that
        // StoreProperty writes.
        Info.SetStr(object, Text);
        break;
    case TPropKind::pkWideString:
        Info.SetWide(object, Cp1250ToUnicode(Text));
        break;
    case TPropKind::pkComponent:
        // "(null)" clears the reference, while a name that cannot be resolved leaves the reference
        // as it was.
        if (Trim(Text) == NullReference)
            Info.SetObject(object, nullptr);
        else if (TComponent* component = FindReferencedComponent(Trim(Text)))
            Info.SetObject(object, component);
        break;
    default:
        break;
    }
}

void TPropsStorage::LoadStrings(TStrings* Strings, const std::string& Section)
{
    // A Count that is missing or not a number reads as 0 and leaves the list untouched; otherwise
    // Assign replaces the whole list with Item0 and onward, and a missing item reads as "".
    const int32_t count = BoundedCount(Section, StrToIntDef(FIO.ReadString(Section, "Count", "0"), 0));
    if (count <= 0)
        return;
    TStringList items;
    for (int32_t i = 0; i < count; ++i)
        items.Add(FIO.ReadString(Section, "Item" + IntToStr(i), ""));
    Strings->Assign(items);
}

void TPropsStorage::LoadCollection(TObject* Object, const std::string& Section, const std::string& Key)
{
    auto* collection = dynamic_cast<TCollection*>(Object);
    if (!collection)
        return;
    const std::string itemSection = Section + "." + Key;
    const int32_t size = collection->Count();
    // The current size is the default count, so a collection with no stored count keeps its items
    // and only reloads their properties.
    int32_t count = StrToIntDef(FIO.ReadString(Section, Key + ".Count", IntToStr(size)), size);
    // The stored count may go above the current size only as far as the item section's key count
    // allows. Example: size 3, stored 5 and an empty item section give min(5, max(3, 0)) = 3, so
    // nothing is rebuilt.
    count = std::min(std::max(count, 0), std::max(size, BoundedCount(itemSection, count)));
    if (count != size) {
        collection->BeginUpdate();
        // When the count changes, every item is replaced by a fresh one from Add and then loaded,
        // so old item state is not kept.
        collection->Clear();
        for (int32_t i = 0; i < count; ++i)
            collection->Add();
        collection->EndUpdate();
    }
    for (int32_t i = 0; i < collection->Count(); ++i)
        LoadObjectProperties(collection->Items(i), itemSection, "Item" + IntToStr(i) + "_");
}

void TPropsStorage::LoadObjectProperties(TObject* Instance, const std::string& Section,
                                         const std::string& Prefix)
{
    TransferObjectProperties(Instance, Section, Prefix, TTransfer::Load);
}
