/*
 * TRegistry keeps only the open key's path and the access mask. Every call resolves its key
 * against that path, then either reads the store or loads, edits and rewrites it through
 * RegistryStore.
 */
#include "platform/ui/Registry.h"

#include <cstdint>
#include <string>

#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"

using namespace RegistryStore;

TRegistry::TRegistry(uint32_t Access) : FAccess(Access) {}

void TRegistry::SetRootKey(HKEY Value)
{
    // CheckRoot raises before anything changes; a new root closes the open key.
    CheckRoot(Value);
    FRootKey = Value;
    CloseKey();
}

bool TRegistry::Resolve(const std::string& Key, std::string& Path) const
{
    // "\C" resolves to "C"; with "A\B" open, "C" resolves to "A\B\C" and "" to "A\B" itself.
    const bool absolute = !Key.empty() && Key.front() == '\\';
    return CombinePath(absolute ? std::string() : FCurrentPath, Key, Path);
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate)
{
    std::string path;
    if (!Resolve(Key, path))
        return false;
    if (!KeyExistsIn(path)) {
        // The key and its missing ancestors are created only with CanCreate and KEY_CREATE_SUB_KEY
        // in the access.
        if (!CanCreate || !HasCreateAccess() || !MakeKey(path))
            return false;
    }
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key)
{
    std::string path;
    if (!Resolve(Key, path) || !KeyExistsIn(path))
        return false;
    // The access stays KEY_READ until SetAccess, so later writes raise and DeleteKey and
    // DeleteValue return false.
    FAccess = KEY_READ;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    // An empty path is the root, so relative keys and value calls then count from the root.
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& Key)
{
    std::string path;
    return Resolve(Key, path) && KeyExistsIn(path);
}

bool TRegistry::DeleteKey(const std::string& Key)
{
    std::string path;
    // Deleting the open key or one of its ancestors leaves CurrentPath naming a missing key.
    return HasWriteAccess() && Resolve(Key, path) && RemoveKey(path);
}

void TRegistry::GetKeyNames(TStrings& Strings)
{
    ListSubKeys(FCurrentPath, Strings);
}

void TRegistry::GetValueNames(TStrings& Strings)
{
    ListValues(FCurrentPath, Strings, false);
}

bool TRegistry::HasSubKeys()
{
    TStringList names;
    GetKeyNames(names);
    return names.Count() > 0;
}

bool TRegistry::ValueExists(const std::string& Name)
{
    return QueryValue(FCurrentPath, Name).has_value();
}

TRegDataType TRegistry::GetDataType(const std::string& Name)
{
    const auto value = QueryValue(FCurrentPath, Name);
    return value ? value->Type : rdUnknown;
}

bool TRegistry::DeleteValue(const std::string& Name)
{
    return HasWriteAccess() && RemoveValue(FCurrentPath, Name);
}

std::string TRegistry::ReadString(const std::string& Name)
{
    const auto value = QueryValue(FCurrentPath, Name);
    if (!value)
        return std::string();
    if (value->Type != rdString)
        throw ERegistryException(WithName(ResourceStrings::SInvalidRegType, Name));
    return value->Data;
}

int32_t TRegistry::ReadInteger(const std::string& Name)
{
    const auto value = QueryValue(FCurrentPath, Name);
    if (!value)
        throw ERegistryException(WithName(ResourceStrings::SRegGetDataFailed, Name));
    if (value->Type != rdInteger)
        throw ERegistryException(WithName(ResourceStrings::SInvalidRegType, Name));
    // Integer data was turned into decimal text when the store was loaded, so this parse gets a
    // valid number.
    return StrToInt(value->Data);
}

bool TRegistry::ReadBool(const std::string& Name)
{
    return ReadInteger(Name) != 0;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value)
{
    // No key is created here: the open key must still exist. The root always does, so with no key
    // open the value goes to the root.
    if (!HasWriteAccess() || !StoreValue(FCurrentPath, TRegValue{Name, rdString, Value}, false))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, Name));
}

void TRegistry::WriteInteger(const std::string& Name, int32_t Value)
{
    // Overwriting a value of the same name also changes its type to integer.
    if (!HasWriteAccess() || !StoreValue(FCurrentPath, TRegValue{Name, rdInteger, IntToStr(Value)}, false))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, Name));
}

void TRegistry::WriteBool(const std::string& Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}
