#pragma once

#include <cstdint>
#include <string>

#include "platform/base/IniFile.h"
#include "platform/ui/RegistryStore.h"

class TStrings;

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
