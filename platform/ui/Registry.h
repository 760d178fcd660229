#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/RegIniFile.h"
#include "platform/ui/RegistryStore.h"

class TStrings;

// Keys and typed values of the current user, kept in the settings store. Key paths are separated by
// "\"; a path that starts with "\" counts from the root, any other from the open key (or the root
// when none is open). Key and value names are compared without regard to case. Nothing is cached:
// every call reads the store and every change rewrites it whole under a temporary name, so several
// objects (and programs) may use it at once and a failed write leaves the old store intact.
class TRegistry {
public:
    explicit TRegistry(uint32_t Access = KEY_ALL_ACCESS);
    virtual ~TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return FRootKey; }
    // Any root but HKEY_CURRENT_USER raises ERegistryException.
    void SetRootKey(HKEY Value);
    uint32_t Access() const { return FAccess; }
    void SetAccess(uint32_t Value) { FAccess = Value; }

    // Opens key; a missing key is created when CanCreate and the access allows it. False (and the
    // open key unchanged) when the key is missing, the path is not valid or the store cannot be written.
    bool OpenKey(const std::string& Key, bool CanCreate);
    bool OpenKeyReadOnly(const std::string& Key);
    void CloseKey();
    // The open key's path without a leading "\"; empty when no key is open.
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const std::string& Key);
    // Deletes the key with all its subkeys and values; false when it is missing or the root.
    bool DeleteKey(const std::string& Key);
    // Names of the open key's direct subkeys and of its values, in the order they were created.
    void GetKeyNames(TStrings& Strings);
    void GetValueNames(TStrings& Strings);
    bool HasSubKeys();

    bool ValueExists(const std::string& Name);
    TRegDataType GetDataType(const std::string& Name);
    bool DeleteValue(const std::string& Name);

    // A missing string reads as ""; a missing integer raises ERegistryException ("Failed to get data"),
    // and a value of the other type "Invalid data type". Booleans are integers (non-zero is true).
    std::string ReadString(const std::string& Name);
    int32_t ReadInteger(const std::string& Name);
    bool ReadBool(const std::string& Name);
    // Writing raises ERegistryException when the access forbids it, the open key was deleted meanwhile
    // or the store cannot be written.
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteInteger(const std::string& Name, int32_t Value);
    void WriteBool(const std::string& Name, bool Value);

private:
    bool HasWriteAccess() const { return (FAccess & KEY_SET_VALUE) != 0; }
    bool HasCreateAccess() const { return (FAccess & KEY_CREATE_SUB_KEY) != 0; }
    // The absolute path (no leading "\") that key names, or false when it is not a valid path.
    bool Resolve(const std::string& Key, std::string& Path) const;

    HKEY FRootKey = HKEY_CURRENT_USER;
    uint32_t FAccess;
    std::string FCurrentPath;
};
