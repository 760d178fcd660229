#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Exception.h"

class TStrings;

// The per-user settings store: one file of keys and typed values that the registry objects share.

QVX_DECLARE_EXCEPTION(ERegistryException, Exception);

namespace ResourceStrings {
inline constexpr const char* SRegCreateFailed = "Failed to create key %s";
inline constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
inline constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
inline constexpr const char* SInvalidRegType = "Invalid data type for '%s'";
inline constexpr const char* SRegRootNotSupported =
    "Registry root $%s is not available: only the current user's settings are kept (HKEY_CURRENT_USER)";
} // namespace ResourceStrings

// The platform's predefined root keys. Only the current user's root exists here.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006;

// Access rights; a registry object without KEY_SET_VALUE never writes the store.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The per-user settings store: UserConfigFolder() + "/QVX/registry.ini"; empty when there is no
// configuration folder (then nothing can be stored and every read gives its default).
std::string RegistryFileName();
// The program's own INI file beside it: UserConfigFolder() + "/QVX/" + program name + ".ini". The
// folder is created, so that the first write finds it.
std::string ProgramIniFileName();

namespace RegistryStore {

// A value of a key.
struct TRegValue {
    std::string Name;
    TRegDataType Type = rdString;
    std::string Data; // the text, or the integer in decimal
};

// Joins a relative key to a base path; false when the result is not a valid path.
bool CombinePath(const std::string& Base, std::string_view Relative, std::string& Path);
// A message with Name in place of its "%s".
std::string WithName(const char* Pattern, const std::string& Name);
// Raises ERegistryException for any root but HKEY_CURRENT_USER.
void CheckRoot(HKEY Value);

// Every call reads the store; a missing or unreadable store holds nothing.
bool KeyExistsIn(const std::string& Path);
// The value of the key; none when the key or the value is missing.
std::optional<TRegValue> QueryValue(const std::string& Path, const std::string& Name);
// Fills Strings with the names of the key's direct subkeys.
void ListSubKeys(const std::string& Path, TStrings& Strings);
// Fills Strings with the key's value names, or with "name=text" lines.
void ListValues(const std::string& Path, TStrings& Strings, bool WithData);

// Every change rewrites the store whole; false when what it changes is missing or the store cannot
// be written.
// Creates the key with its missing ancestors.
bool MakeKey(const std::string& Path);
// Sets a value of an existing key (with CreateKey, the key is created first).
bool StoreValue(const std::string& Path, const TRegValue& Value, bool CreateKey);
bool RemoveValue(const std::string& Path, const std::string& Name);
// Removes the key with everything below it; never the root.
bool RemoveKey(const std::string& Path);

} // namespace RegistryStore
