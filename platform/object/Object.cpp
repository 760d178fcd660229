#include "platform/object/Object.h"

#include <algorithm>
#include <map>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"

// ----- TEnumInfo -----

TEnumInfo::TEnumInfo(std::string TypeName, std::initializer_list<const char*> Names)
    : FTypeName(std::move(TypeName))
{
    for (const char* name : Names)
        FNames.emplace_back(name);
}

const std::string& TEnumInfo::Name(int64_t Ordinal) const
{
    static const std::string empty;
    if (Ordinal < 0 || Ordinal >= static_cast<int64_t>(FNames.size()))
        return empty;
    return FNames[static_cast<size_t>(Ordinal)];
}

int32_t TEnumInfo::Value(std::string_view Name) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], Name))
            return static_cast<int32_t>(i);
    return -1;
}

const TEnumNames<bool> BooleanNames{"Boolean", {"False", "True"}};

// ----- TPropInfo -----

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
    if (StoredProc)
        return StoredProc(Instance);
    return StoredFlag;
}

// ----- TPropTableBuilder -----

TPropInfo& TPropTableBuilder::Add(std::string_view Name, TPropKind Kind)
{
    auto info = std::make_unique<TPropInfo>();
    info->Name = std::string(Name);
    info->Kind = Kind;
    TPropInfo* raw = info.get();
    FOwn.push_back(std::move(info));
    auto same = std::find_if(FList.begin(), FList.end(),
                             [&](const TPropInfo* existing) { return SameText(existing->Name, Name); });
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

// ----- TClassInfo -----

TClassInfo::TClassInfo(const char* ClassName, TClass Parent, TClassFactory Factory, TDeclareProc Declare)
    : FClassName(ClassName), FParent(Parent), FFactory(Factory), FDeclare(Declare)
{
}

bool TClassInfo::InheritsFrom(TClass Other) const
{
    for (TClass c = this; c; c = c->FParent)
        if (c == Other)
            return true;
    return false;
}

void TClassInfo::Build() const
{
    std::call_once(FBuilt, [this] {
        if (FParent) {
            FProps = FParent->Properties();
            FObsolete = FParent->FObsolete;
        }
        if (FDeclare) {
            TPropTableBuilder builder(FProps, FOwnProps, FObsolete);
            FDeclare(builder);
        }
    });
}

const TPropList& TClassInfo::Properties() const
{
    Build();
    return FProps;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view Name) const
{
    for (const TPropInfo* info : Properties())
        if (SameText(info->Name, Name))
            return info;
    return nullptr;
}

bool TClassInfo::IsObsolete(std::string_view Name) const
{
    Build();
    return std::any_of(FObsolete.begin(), FObsolete.end(),
                       [&](const std::string& obsolete) { return SameText(obsolete, Name); });
}

std::unique_ptr<TPersistent> TClassInfo::CreatePersistent() const
{
    if (FFactory.Kind != TFactoryKind::fkDefault)
        return nullptr;
    std::unique_ptr<TObject> object(FFactory.Create(nullptr));
    auto* persistent = dynamic_cast<TPersistent*>(object.get());
    if (!persistent)
        return nullptr;
    object.release();
    return std::unique_ptr<TPersistent>(persistent);
}

TComponent* TClassInfo::CreateComponent(TComponent* Owner) const
{
    if (FFactory.Kind != TFactoryKind::fkOwner)
        return nullptr;
    return static_cast<TComponent*>(FFactory.Create(Owner));
}

TCollectionItem* TClassInfo::CreateCollectionItem(TCollection* Collection) const
{
    if (FFactory.Kind != TFactoryKind::fkCollection)
        return nullptr;
    return static_cast<TCollectionItem*>(FFactory.Create(Collection));
}

// ----- TObject and TPersistent -----

TClass TObject::StaticClass()
{
    static const TClassInfo info("TObject", nullptr, {}, nullptr);
    return &info;
}

void TPersistent::Assign(TPersistent* Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    std::string sourceName = Source ? Source->ClassName() : std::string("nil");
    throw EConvertError(Format(ResourceStrings::SAssignError, {sourceName, ClassName()}));
}

std::string TPersistent::GetNamePath()
{
    std::string result = ClassName();
    if (TPersistent* owner = GetOwner()) {
        std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty())
            result = ownerPath + "." + result;
    }
    return result;
}

// ----- The class registry -----

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<TClass>& RegisteredClasses()
{
    static std::vector<TClass> classes;
    return classes;
}

struct TIdentTable {
    std::string TypeName;
    std::vector<TIdentMapEntry> Map;
};

std::vector<TIdentTable>& IdentTables()
{
    static std::vector<TIdentTable> tables;
    return tables;
}

} // namespace

void RegisterClass(TClass Class)
{
    std::lock_guard lock(RegistryMutex());
    for (TClass existing : RegisteredClasses()) {
        if (existing == Class)
            return;
        if (SameText(existing->ClassName(), Class->ClassName()))
            throw EFilerError(Format(ResourceStrings::SDuplicateClass, {Class->ClassName()}));
    }
    RegisteredClasses().push_back(Class);
}

void RegisterClasses(std::initializer_list<TClass> Classes)
{
    for (TClass c : Classes)
        RegisterClass(c);
}

void UnRegisterClass(TClass Class)
{
    std::lock_guard lock(RegistryMutex());
    auto& classes = RegisteredClasses();
    classes.erase(std::remove(classes.begin(), classes.end(), Class), classes.end());
}

TClass GetClass(std::string_view ClassName)
{
    std::lock_guard lock(RegistryMutex());
    for (TClass c : RegisteredClasses())
        if (SameText(c->ClassName(), ClassName))
            return c;
    return nullptr;
}

TClass FindClass(std::string_view ClassName)
{
    TClass result = GetClass(ClassName);
    if (!result)
        throw EClassNotFound(Format(ResourceStrings::SClassNotFound, {ClassName}));
    return result;
}

TClass FindAllowedClass(const TClassAllowList& Allowed, std::string_view ClassName)
{
    for (TClass c : Allowed)
        if (c && SameText(c->ClassName(), ClassName))
            return c;
    return nullptr;
}

// ----- Identifier tables -----

void RegisterIntegerConsts(std::string_view TypeName, std::vector<TIdentMapEntry> Map)
{
    std::lock_guard lock(RegistryMutex());
    for (TIdentTable& table : IdentTables())
        if (SameText(table.TypeName, TypeName)) {
            table.Map = std::move(Map);
            return;
        }
    IdentTables().push_back({std::string(TypeName), std::move(Map)});
}

namespace {

const std::vector<TIdentMapEntry>* FindIdentTable(std::string_view TypeName)
{
    if (TypeName.empty())
        return nullptr;
    for (const TIdentTable& table : IdentTables())
        if (SameText(table.TypeName, TypeName))
            return &table.Map;
    return nullptr;
}

} // namespace

bool HasIntegerConsts(std::string_view TypeName)
{
    std::lock_guard lock(RegistryMutex());
    return FindIdentTable(TypeName) != nullptr;
}

bool IdentToInt(std::string_view TypeName, std::string_view Ident, int32_t& Value)
{
    std::lock_guard lock(RegistryMutex());
    const auto* map = FindIdentTable(TypeName);
    return map && IdentToInt(Ident, Value, *map);
}

bool IntToIdent(std::string_view TypeName, int32_t Value, std::string& Ident)
{
    std::lock_guard lock(RegistryMutex());
    const auto* map = FindIdentTable(TypeName);
    return map && IntToIdent(Value, Ident, *map);
}

bool IdentToInt(std::string_view Ident, int32_t& Value, const std::vector<TIdentMapEntry>& Map)
{
    for (const TIdentMapEntry& entry : Map)
        if (SameText(entry.Name, Ident)) {
            Value = entry.Value;
            return true;
        }
    return false;
}

bool IntToIdent(int32_t Value, std::string& Ident, const std::vector<TIdentMapEntry>& Map)
{
    for (const TIdentMapEntry& entry : Map)
        if (entry.Value == Value) {
            Ident = entry.Name;
            return true;
        }
    return false;
}
