/*
 * Keeps a process-wide list of registered classes behind one mutex. Registration, removal and
 * lookup by name (case ignored) each take the lock, while allow-list lookups search only the list
 * they are given.
 */
#include "platform/object/ClassRegistry.h"

#include <algorithm>
#include <mutex>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/object/Object.h"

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

} // namespace

void RegisterClass(TClass Class)
{
    std::lock_guard lock(RegistryMutex());
    for (TClass existing : RegisteredClasses()) {
        // The identity check comes first, so registering the same class again is a no-op and not a
        // name clash.
        if (existing == Class)
            return;
        if (SameText(existing->ClassName(), Class->ClassName()))
            throw EFilerError(Format(ResourceStrings::SDuplicateClass, {Class->ClassName()}));
    }
    RegisteredClasses().push_back(Class);
}

void RegisterClasses(std::initializer_list<TClass> Classes)
{
    // Each class is registered under its own lock; if one clashes, the classes before it stay
    // registered.
    for (TClass c : Classes)
        RegisterClass(c);
}

void UnRegisterClass(TClass Class)
{
    std::lock_guard lock(RegistryMutex());
    auto& classes = RegisteredClasses();
    // Removes by identity; a class that was never registered leaves the list unchanged.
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
