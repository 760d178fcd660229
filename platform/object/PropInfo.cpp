/*
 * Implements enumeration name tables, the run-time queries on one property description, and the
 * builder that fills a class's property list. TPropTableBuilder::Add allocates each TPropInfo into
 * the owning vector and keeps a raw pointer in the ordered list, so typed declarations can keep
 * editing the entry through the returned reference.
 */
#include "platform/object/PropInfo.h"

#include "platform/base/AnsiText.h"

TEnumInfo::TEnumInfo(std::string TypeName, std::initializer_list<const char*> Names)
    : FTypeName(std::move(TypeName))
{
    // Names keep their given order, so each name's position is its ordinal.
    for (const char* name : Names)
        FNames.emplace_back(name);
}

const std::string& TEnumInfo::Name(int64_t Ordinal) const
{
    // A static empty string lets an out-of-range ordinal still return a reference that stays
    // valid.
    static const std::string empty;
    if (Ordinal < 0 || Ordinal >= static_cast<int64_t>(FNames.size()))
        return empty;
    return FNames[static_cast<size_t>(Ordinal)];
}

int32_t TEnumInfo::Value(std::string_view Name) const
{
    // Linear search with case ignored; if two names match, the first one wins.
    for (size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], Name))
            return static_cast<int32_t>(i);
    return -1;
}

// False is 0 and True is 1, which matches how boolean getters turn into ordinals.
const TEnumNames<bool> BooleanNames{"Boolean", {"False", "True"}};

bool TPropInfo::IsOrdinal() const
{
    switch (Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
    case TPropKind::pkChar:
    case TPropKind::pkEnumeration:
    case TPropKind::pkSet:
        return true;
    default:
        return false;
    }
}

bool TPropInfo::IsWritable() const
{
    switch (Kind) {
    case TPropKind::pkFloat:
        return static_cast<bool>(SetFloat);
    case TPropKind::pkString:
        return static_cast<bool>(SetStr);
    case TPropKind::pkWideString:
        return static_cast<bool>(SetWide);
    case TPropKind::pkObject:
    case TPropKind::pkCollection:
    case TPropKind::pkStrings:
        // These are filled in place, so they need no setter.
        return true;
    case TPropKind::pkComponent:
        return static_cast<bool>(SetObject);
    case TPropKind::pkEvent:
        return false;
    default:
        return static_cast<bool>(SetOrd);
    }
}

bool TPropInfo::IsStored(TObject& Instance) const
{
    // A stored rule, when present, overrides the flag.
    if (StoredProc)
        return StoredProc(Instance);
    return StoredFlag;
}

TPropInfo& TPropTableBuilder::Add(std::string_view Name, TPropKind Kind)
{
    auto info = std::make_unique<TPropInfo>();
    info->Name = std::string(Name);
    info->Kind = Kind;
    TPropInfo* raw = info.get();
    // FOwn owns the entry and FList only points to it; the heap object stays put while either
    // vector grows.
    FOwn.push_back(std::move(info));
    auto same = std::find_if(FList.begin(), FList.end(),
                             [&](const TPropInfo* Existing) { return SameText(Existing->Name, Name); });
    // A name matching an existing entry (case ignored), such as an inherited one, takes that
    // entry's slot so the order stays the same. The old TPropInfo remains in FOwn.
    if (same != FList.end())
        *same = raw;
    else
        FList.push_back(raw);
    return *raw;
}

void TPropTableBuilder::AddObsolete(std::string_view Name)
{
    FObsolete.emplace_back(Name);
}
