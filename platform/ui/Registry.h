#pragma once

#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"

#include <cstdint>
#include <string>

class TStrings;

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

    // Opens key; a missing key is created when canCreate and the access allows it. False (and the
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

// The settings store seen as an INI file: FileName is a key ("\Software\Trux\LWD"), sections are its
// subkeys (nested with "\"; the empty section is the key itself), idents are value names. Integers
// and Booleans are written as strings and read from either type; a text that is no number reads as
// the default. With an access without KEY_SET_VALUE the object only reads.
class TRegIniFile : public TCustomIniFile {
public:
    explicit TRegIniFile(const std::string& FileName, uint32_t Access = KEY_ALL_ACCESS);

    HKEY RootKey() const { return FRootKey; }
    // Any root but HKEY_CURRENT_USER raises ERegistryException.
    void SetRootKey(HKEY Value);

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) override;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) override;
    void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) override;
    // Value names of the section / subkeys of the key / "name=value" lines of the section.
    void ReadSection(const std::string& Section, TStrings& Strings) override;
    void ReadSections(TStrings& Strings) override;
    void ReadSectionValues(const std::string& Section, TStrings& Strings) override;
    // Delete the section's key with everything below it / one value. Nothing to delete is no error;
    // a store that may not or cannot be written raises ERegistryException.
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    void UpdateFile() override;
    bool SectionExists(const std::string& Section) override;
    bool ValueExists(const std::string& Section, const std::string& Ident) override;

private:
    // The absolute path of a section, or false when it is not a valid path.
    bool SectionPath(const std::string& Section, std::string& Path) const;

    HKEY FRootKey = HKEY_CURRENT_USER;
    uint32_t FAccess;
    std::string FBasePath;
    bool FBaseValid = false;
};
