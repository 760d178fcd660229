/*
 * Implements class identity records and the base copying and naming of persistent objects. A
 * TClassInfo builds its property table lazily and once, by copying its parent's table and obsolete
 * names and then letting the class's declare procedure add or replace entries. The Create
 * functions check the factory kind before calling the factory. TPersistent::Assign hands off to
 * the source's AssignTo, whose default raises the conversion error.
 */
#include "platform/object/Object.h"

#include <algorithm>
#include <map>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"

// ----- TClassInfo -----

TClassInfo::TClassInfo(const char* ClassName, TClass Parent, TClassFactory Factory, TDeclareProc Declare)
    : FClassName(ClassName), FParent(Parent), FFactory(Factory), FDeclare(Declare)
{
}

bool TClassInfo::InheritsFrom(TClass Other) const
{
    // The walk starts at this class, so a class inherits from itself.
    for (TClass c = this; c; c = c->FParent)
        if (c == Other)
            return true;
    return false;
}

void TClassInfo::Build() const
{
    // Concurrent first callers wait on the once_flag. The parent's Properties() builds the parent
    // first, recursively up to the root.
    std::call_once(FBuilt, [this] {
        if (FParent) {
            FProps = FParent->Properties();
            FObsolete = FParent->FObsolete;
        }
        if (FDeclare) {
            // The builder fills FProps, stores the entries it creates in FOwnProps and appends
            // names to FObsolete.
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
                       [&](const std::string& Obsolete) { return SameText(Obsolete, Name); });
}

std::unique_ptr<TPersistent> TClassInfo::CreatePersistent() const
{
    // Components and collection items need an owner or a collection, so only fkDefault factories
    // are called with no argument here.
    if (FFactory.Kind != TFactoryKind::fkDefault)
        return nullptr;
    std::unique_ptr<TObject> object(FFactory.Create(nullptr));
    auto* persistent = dynamic_cast<TPersistent*>(object.get());
    if (!persistent)
        return nullptr;
    // Ownership is released only after the cast succeeds; otherwise the unique_ptr frees the
    // object.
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
        // The default AssignTo calls Dest->AssignError(this), so an unhandled pair reports both
        // class names.
        Source->AssignTo(this);
        return;
    }
    // A null source is reported as "nil".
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
    // The owner's path prefixes the class name. A TFont whose owner's path is "Form1" gives
    // "Form1.TFont", and an owner with an empty path adds nothing.
    if (TPersistent* owner = GetOwner()) {
        std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty())
            result = ownerPath + "." + result;
    }
    return result;
}
