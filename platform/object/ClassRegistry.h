#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

// The registry of classes that streams create by name.

class TClassInfo;
// A class's identity: one TClassInfo per class, compared by address.
using TClass = const TClassInfo*;
// The classes one read accepts; nothing else is created from stream data.
using TClassAllowList = std::vector<TClass>;

// Registers a class by its name; registering the same class again does nothing, another class of
// the same name raises EFilerError "A class named %s already exists".
void RegisterClass(TClass Class);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass Class);
template <class T> void RegisterClass()
{
    RegisterClass(T::StaticClass());
}
// By name, case ignored: nullptr when absent; FindClass raises EClassNotFound "Class %s not found".
TClass GetClass(std::string_view ClassName);
TClass FindClass(std::string_view ClassName);
// The class of the allow-list with that name (case ignored), nullptr when none.
TClass FindAllowedClass(const TClassAllowList& Allowed, std::string_view ClassName);
