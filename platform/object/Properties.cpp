/*
 * Gives by-name access to published properties at run time. Each public routine first resolves a
 * path that may be dotted, walking nested object properties or owned components down to the object
 * that holds the last name. It then checks the property's kind and, for writes, that the needed
 * setter exists, and finally calls the type-erased accessors in TPropInfo. GetPropValue and
 * SetPropValue convert every kind to and from one text form, passing enumerations, sets and
 * strings to the typed routines on the already resolved instance.
 */
#include "platform/object/Properties.h"

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"

namespace {

// Each pass takes the name before the next dot. For "Font.Style", the step "Font" is an object
// property, so its getter gives the next target, and "Style" is then looked up on that object and
// returned. The last step returns its target even when the lookup found nothing, so Info may be
// null there.
TPropTarget Resolve(TObject* Instance, std::string_view PropPath)
{
    TObject* target = Instance;
    for (;;) {
        // An intermediate getter or FindComponent that yielded nullptr ends the walk here.
        if (!target)
            return {};
        size_t dot = PropPath.find('.');
        std::string_view step = PropPath.substr(0, dot);
        const TPropInfo* info = target->ClassType()->FindProperty(step);
        if (dot == std::string_view::npos)
            return {target, info};
        PropPath.remove_prefix(dot + 1);
        // A known property takes precedence over an owned component of the same name. A property
        // of a non-object kind in mid-path stops the walk rather than falling back to components.
        if (info) {
            if (info->Kind != TPropKind::pkObject && info->Kind != TPropKind::pkComponent &&
                info->Kind != TPropKind::pkCollection)
                return {};
            target = info->GetObject(*target);
        } else if (auto* component = dynamic_cast<TComponent*>(target)) {
            // From a form, "Panel2.Width" names an owned component first.
            target = component->FindComponent(step);
        } else {
            return {};
        }
    }
}

TPropTarget Require(TObject* Instance, std::string_view PropPath)
{
    // Only a missing Info is checked, because Resolve never returns an Info without an Instance.
    TPropTarget target = Resolve(Instance, PropPath);
    if (!target.Info)
        throw EPropertyError(Format(ResourceStrings::SUnknownProperty, {PropPath}));
    return target;
}

[[noreturn]] void KindError(const TPropInfo& Info)
{
    throw EPropertyConvertError(Format(ResourceStrings::SInvalidPropertyType, {Info.Name}));
}

void RequireWritable(bool Writable)
{
    if (!Writable)
        throw EPropertyError(ResourceStrings::SReadOnlyProperty);
}

TPropTarget RequireKind(TObject* Instance, std::string_view PropPath, std::initializer_list<TPropKind> Kinds)
{
    TPropTarget target = Require(Instance, PropPath);
    for (TPropKind kind : Kinds)
        if (target.Info->Kind == kind)
            return target;
    // KindError is [[noreturn]], so no return is needed after the loop.
    KindError(*target.Info);
}

// The component a reference is resolved against: the instance's owner, or the instance itself.
TComponent* LookupRoot(TObject* Instance)
{
    auto* component = dynamic_cast<TComponent*>(Instance);
    if (!component)
        return nullptr;
    // A component without an owner is its own root, such as a form looking up its children.
    return component->Owner() ? component->Owner() : component;
}

// For example, from a button owned by Form1, Edit1 on Form1 gives "Edit1", while Table1 owned by
// DataModule1 gives "DataModule1.Table1". A reference with no owner, or whose owner has an empty
// name, is given by its bare name.
std::string ReferenceText(TObject* Instance, TComponent* Reference)
{
    TComponent* root = LookupRoot(Instance);
    if (Reference == root || Reference->Owner() == root || !Reference->Owner() ||
        Reference->Owner()->Name().empty())
        return Reference->Name();
    return Reference->Owner()->Name() + "." + Reference->Name();
}

// A non-component instance has no root, so no text resolves for it.
TComponent* FindReference(TObject* Instance, std::string_view Text)
{
    TComponent* root = LookupRoot(Instance);
    if (!root)
        return nullptr;
    if (SameText(Text, root->Name()))
        return root;
    size_t dot = Text.find('.');
    if (dot == std::string_view::npos)
        return root->FindComponent(Text);
    // With a dot, only the root's own name is accepted before it; any other prefix yields nullptr.
    if (!SameText(Text.substr(0, dot), root->Name()))
        return nullptr;
    return root->FindComponent(Text.substr(dot + 1));
}

std::string SetToText(const TPropInfo& Info, uint64_t Mask, bool Brackets)
{
    std::string result;
    // Bits run only up to the enumeration's count, and at most 64 because the mask is 64 bits
    // wide. For example, mask 5 with names {A,B,C} gives "[A,C]".
    for (int32_t i = 0; i < Info.EnumType->Count() && i < 64; ++i)
        if (Mask & (uint64_t{1} << i)) {
            if (!result.empty())
                result += ',';
            result += Info.EnumType->Name(i);
        }
    return Brackets ? "[" + result + "]" : result;
}

uint64_t TextToSet(const TPropInfo& Info, std::string_view Text)
{
    // Blanks around the whole text, around the brackets and around each name are all ignored, so
    // "[ A , C ]" gives mask 5 when the names are {A,B,C}. An empty text gives 0.
    std::string text = Trim(Text);
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '[')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == ']')
        rest.remove_suffix(1);
    uint64_t mask = 0;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string name = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // A blank after the last comma ends the list, as in "A, ". An empty element between two
        // commas still goes to the lookup.
        if (name.empty() && comma == std::string_view::npos)
            break;
        int32_t value = Info.EnumType->Value(name);
        // An ordinal of 64 or more is rejected because it has no bit in the mask.
        if (value < 0 || value >= 64)
            throw EPropertyConvertError(Format(ResourceStrings::SInvalidPropertyElement, {name}));
        mask |= uint64_t{1} << value;
    }
    return mask;
}

} // namespace

TPropTarget FindPropTarget(TObject* Instance, std::string_view PropPath)
{
    return Resolve(Instance, PropPath);
}

const TPropInfo* GetPropInfo(TObject* Instance, std::string_view PropPath)
{
    return Resolve(Instance, PropPath).Info;
}

const TPropList& GetPropList(TObject* Instance)
{
    return Instance->ClassType()->Properties();
}

bool IsPublishedProp(TObject* Instance, std::string_view PropPath)
{
    return GetPropInfo(Instance, PropPath) != nullptr;
}

bool IsStoredProp(TObject* Instance, std::string_view PropPath)
{
    // Throws for a missing property, unlike IsPublishedProp.
    TPropTarget target = Require(Instance, PropPath);
    return target.Info->IsStored(*target.Instance);
}

bool IsDefaultPropValue(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = Require(Instance, PropPath);
    const TPropInfo& info = *target.Info;
    // Without a declared default, the property counts as non-default, which makes a stream write
    // it every time.
    if (!info.HasDefault)
        return false;
    switch (info.Kind) {
    case TPropKind::pkFloat:
        return info.GetFloat(*target.Instance) == info.FloatDefault;
    case TPropKind::pkString:
        return info.GetStr(*target.Instance) == info.StrDefault;
    case TPropKind::pkWideString:
        return info.GetWide(*target.Instance) == info.WideDefault;
    case TPropKind::pkObject:
    case TPropKind::pkCollection:
    case TPropKind::pkComponent:
        // Object kinds count as default only when nil.
        return info.GetObject(*target.Instance) == nullptr;
    case TPropKind::pkStrings: {
        TStrings* strings = info.GetStrings(*target.Instance);
        // A missing list and an empty list both count as default.
        return !strings || strings->Count() == 0;
    }
    case TPropKind::pkEvent:
        return !info.EventAssigned(*target.Instance);
    default:
        // Integer, int64, char, enumeration and set are all compared as ordinals.
        return info.GetOrd(*target.Instance) == info.OrdDefault;
    }
}

int64_t GetOrdProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = Require(Instance, PropPath);
    if (!target.Info->IsOrdinal())
        KindError(*target.Info);
    return target.Info->GetOrd(*target.Instance);
}

void SetOrdProp(TObject* Instance, std::string_view PropPath, int64_t Value)
{
    TPropTarget target = Require(Instance, PropPath);
    if (!target.Info->IsOrdinal())
        KindError(*target.Info);
    RequireWritable(static_cast<bool>(target.Info->SetOrd));
    target.Info->SetOrd(*target.Instance, Value);
}

std::string GetEnumProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkEnumeration});
    // An ordinal outside the table gives an empty name rather than an error.
    return target.Info->EnumType->Name(target.Info->GetOrd(*target.Instance));
}

void SetEnumProp(TObject* Instance, std::string_view PropPath, std::string_view Value)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkEnumeration});
    // The name is checked before writability, so an unknown name raises a convert error even on a
    // read-only property.
    int32_t ordinal = target.Info->EnumType->Value(Value);
    if (ordinal < 0)
        throw EPropertyConvertError(Format(ResourceStrings::SInvalidPropertyElement, {Value}));
    RequireWritable(static_cast<bool>(target.Info->SetOrd));
    target.Info->SetOrd(*target.Instance, ordinal);
}

std::string GetSetProp(TObject* Instance, std::string_view PropPath, bool Brackets)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkSet});
    return SetToText(*target.Info, static_cast<uint64_t>(target.Info->GetOrd(*target.Instance)), Brackets);
}

void SetSetProp(TObject* Instance, std::string_view PropPath, std::string_view Value)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkSet});
    // The text is parsed before the writability check, so a bad element name is reported first.
    uint64_t mask = TextToSet(*target.Info, Value);
    RequireWritable(static_cast<bool>(target.Info->SetOrd));
    target.Info->SetOrd(*target.Instance, static_cast<int64_t>(mask));
}

double GetFloatProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkFloat});
    return target.Info->GetFloat(*target.Instance);
}

void SetFloatProp(TObject* Instance, std::string_view PropPath, double Value)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkFloat});
    RequireWritable(static_cast<bool>(target.Info->SetFloat));
    target.Info->SetFloat(*target.Instance, Value);
}

std::string GetStrProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkString, TPropKind::pkWideString});
    if (target.Info->Kind == TPropKind::pkWideString)
        return UnicodeToCp1250(target.Info->GetWide(*target.Instance));
    return target.Info->GetStr(*target.Instance);
}

void SetStrProp(TObject* Instance, std::string_view PropPath, const std::string& Value)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkString, TPropKind::pkWideString});
    // IsWritable picks SetStr or SetWide according to the kind.
    RequireWritable(target.Info->IsWritable());
    if (target.Info->Kind == TPropKind::pkWideString)
        target.Info->SetWide(*target.Instance, Cp1250ToUnicode(Value));
    else
        target.Info->SetStr(*target.Instance, Value);
}

std::u16string GetWideStrProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkString, TPropKind::pkWideString});
    if (target.Info->Kind == TPropKind::pkString)
        return Cp1250ToUnicode(target.Info->GetStr(*target.Instance));
    return target.Info->GetWide(*target.Instance);
}

void SetWideStrProp(TObject* Instance, std::string_view PropPath, const std::u16string& Value)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkString, TPropKind::pkWideString});
    RequireWritable(target.Info->IsWritable());
    if (target.Info->Kind == TPropKind::pkString)
        target.Info->SetStr(*target.Instance, UnicodeToCp1250(Value));
    else
        target.Info->SetWide(*target.Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath,
                                     {TPropKind::pkObject, TPropKind::pkCollection, TPropKind::pkComponent});
    return target.Info->GetObject(*target.Instance);
}

void SetObjectProp(TObject* Instance, std::string_view PropPath, TObject* Value)
{
    TPropTarget target = RequireKind(Instance, PropPath,
                                     {TPropKind::pkObject, TPropKind::pkCollection, TPropKind::pkComponent});
    RequireWritable(static_cast<bool>(target.Info->SetObject));
    target.Info->SetObject(*target.Instance, Value);
}

TStrings* GetStringsProp(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = RequireKind(Instance, PropPath, {TPropKind::pkStrings});
    return target.Info->GetStrings(*target.Instance);
}

std::string GetPropValue(TObject* Instance, std::string_view PropPath)
{
    TPropTarget target = Require(Instance, PropPath);
    const TPropInfo& info = *target.Info;
    TObject& object = *target.Instance;
    switch (info.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
        return IntToStr(info.GetOrd(object));
    case TPropKind::pkChar:
        // The ordinal is cut to one byte.
        return std::string(1, static_cast<char>(info.GetOrd(object)));
    case TPropKind::pkEnumeration:
        // Booleans go through this branch and give "False" or "True".
        return info.EnumType->Name(info.GetOrd(object));
    case TPropKind::pkSet:
        return SetToText(info, static_cast<uint64_t>(info.GetOrd(object)), true);
    case TPropKind::pkFloat:
        return FloatToStr(info.GetFloat(object));
    case TPropKind::pkString:
        return info.GetStr(object);
    case TPropKind::pkWideString:
        return UnicodeToCp1250(info.GetWide(object));
    case TPropKind::pkObject:
    case TPropKind::pkCollection: {
        TObject* value = info.GetObject(object);
        return value ? "(" + value->ClassName() + ")" : "(null)";
    }
    case TPropKind::pkComponent: {
        auto* value = dynamic_cast<TComponent*>(info.GetObject(object));
        // The getter's result is cast to TComponent. A result that is not a component appears as
        // "(null)".
        return value ? ReferenceText(target.Instance, value) : "(null)";
    }
    case TPropKind::pkStrings: {
        TStrings* value = info.GetStrings(object);
        return value ? value->Text() : "";
    }
    case TPropKind::pkEvent:
        return info.EventAssigned(object) ? "(event)" : "(null)";
    }
    // Reached only for a kind value outside the enumerators listed above.
    return "";
}

void SetPropValue(TObject* Instance, std::string_view PropPath, std::string_view Value)
{
    TPropTarget target = Require(Instance, PropPath);
    const TPropInfo& info = *target.Info;
    TObject& object = *target.Instance;
    switch (info.Kind) {
    case TPropKind::pkInteger: {
        int32_t value = 0;
        // An identifier from the type's table (set by Type()) is tried first. For example, with
        // TypeName "TColor", a name in that table converts to its number, and anything else is
        // parsed as a decimal integer.
        if (!IdentToInt(info.TypeName, Trim(Value), value))
            value = StrToInt(Trim(Value));
        RequireWritable(static_cast<bool>(info.SetOrd));
        info.SetOrd(object, value);
        return;
    }
    case TPropKind::pkInt64:
        RequireWritable(static_cast<bool>(info.SetOrd));
        info.SetOrd(object, StrToInt64(Trim(Value)));
        return;
    case TPropKind::pkChar:
        // The text is not trimmed, so " " is a valid one-byte character. The byte is stored
        // unsigned, in 0..255.
        if (Value.size() != 1)
            throw EPropertyConvertError(ResourceStrings::SInvalidPropertyValue);
        RequireWritable(static_cast<bool>(info.SetOrd));
        info.SetOrd(object, static_cast<uint8_t>(Value[0]));
        return;
    case TPropKind::pkEnumeration:
        // The path is already resolved, so only the last name is passed, on the resolved instance.
        SetEnumProp(target.Instance, info.Name, Trim(Value));
        return;
    case TPropKind::pkSet:
        SetSetProp(target.Instance, info.Name, Value);
        return;
    case TPropKind::pkFloat:
        RequireWritable(static_cast<bool>(info.SetFloat));
        info.SetFloat(object, StrToFloat(Value));
        return;
    case TPropKind::pkString:
    case TPropKind::pkWideString:
        SetStrProp(target.Instance, info.Name, std::string(Value));
        return;
    case TPropKind::pkComponent: {
        RequireWritable(static_cast<bool>(info.SetObject));
        std::string text = Trim(Value);
        // Both the empty text and "(null)", the form GetPropValue writes for nil, clear the
        // reference.
        if (text.empty() || text == "(null)") {
            info.SetObject(object, nullptr);
            return;
        }
        TComponent* reference = FindReference(target.Instance, text);
        if (!reference)
            throw EPropertyConvertError(ResourceStrings::SInvalidPropertyValue);
        info.SetObject(object, reference);
        return;
    }
    case TPropKind::pkStrings: {
        // String lists are filled in place through SetText, so no setter or writability check is
        // involved. A nil list cannot take text.
        TStrings* value = info.GetStrings(object);
        if (!value)
            throw EPropertyConvertError(ResourceStrings::SInvalidPropertyValue);
        value->SetText(Value);
        return;
    }
    case TPropKind::pkObject:
    case TPropKind::pkCollection:
    case TPropKind::pkEvent:
        // These kinds have no text form to parse.
        KindError(info);
    }
}
