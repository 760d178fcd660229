/*
 * Maps the INI-file calls onto keys and values of the settings store. Every section is joined to
 * the base key taken from FileName, then each call reads or rewrites the store through
 * RegistryStore. Reads fall back to the default or an empty list; writes and deletions raise
 * ERegistryException when they fail.
 */
#include "platform/ui/RegIniFile.h"

#include <cstdint>
#include <string>

#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"

using namespace RegistryStore;

TRegIniFile::TRegIniFile(const std::string& FileName, uint32_t Access)
    : TCustomIniFile(FileName), FAccess(Access)
{
    // The key counts from the root, with or without its leading "\".
    FBaseValid = CombinePath(std::string(), FileName, FBasePath);
}

void TRegIniFile::SetRootKey(HKEY Value)
{
    CheckRoot(Value);
    FRootKey = Value;
}

bool TRegIniFile::SectionPath(const std::string& Section, std::string& Path) const
{
    // An empty section names the base key itself; section "C\D" under base "A\B" gives "A\B\C\D".
    // False when the base or the joined path is invalid, for instance too deep.
    return FBaseValid && CombinePath(FBasePath, Section, Path);
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default)
{
    std::string path;
    if (!SectionPath(Section, path))
        return Default;
    const auto value = QueryValue(path, Ident);
    return value ? value->Data : Default;
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    std::string path;
    if (!SectionPath(Section, path))
        throw ERegistryException(WithName(ResourceStrings::SRegCreateFailed, Section));
    // True here creates the section's key and its missing ancestors before the value is stored.
    if ((FAccess & KEY_SET_VALUE) == 0 || !StoreValue(path, TRegValue{Ident, rdString, Value}, true))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, Ident));
}

int32_t TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default)
{
    std::string path;
    if (!SectionPath(Section, path))
        return Default;
    const auto value = QueryValue(path, Ident);
    // Data is text for both value types, so an integer value and a string holding digits read
    // alike.
    return value ? StrToIntDef(value->Data, Default, true) : Default;
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
    // Written as a string value, which TRegistry::ReadInteger would refuse as the wrong type.
    WriteString(Section, Ident, IntToStr(Value));
}

void TRegIniFile::ReadSection(const std::string& Section, TStrings& Strings)
{
    std::string path;
    if (!SectionPath(Section, path)) {
        Strings.Clear();
        return;
    }
    ListValues(path, Strings, false);
}

void TRegIniFile::ReadSections(TStrings& Strings)
{
    if (!FBaseValid) {
        Strings.Clear();
        return;
    }
    ListSubKeys(FBasePath, Strings);
}

void TRegIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings)
{
    std::string path;
    if (!SectionPath(Section, path)) {
        Strings.Clear();
        return;
    }
    ListValues(path, Strings, true);
}

void TRegIniFile::EraseSection(const std::string& Section)
{
    std::string path;
    // The existence check comes before the access check, so a read-only object may erase a missing
    // section without error.
    if (!SectionPath(Section, path) || !KeyExistsIn(path))
        return;
    if ((FAccess & KEY_SET_VALUE) == 0 || !RemoveKey(path))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, Section));
}

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    std::string path;
    // As in EraseSection, a missing value returns before the access is checked.
    if (!SectionPath(Section, path) || !QueryValue(path, Ident))
        return;
    if ((FAccess & KEY_SET_VALUE) == 0 || !RemoveValue(path, Ident))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, Ident));
}

void TRegIniFile::UpdateFile()
{
    // Every write already went to the store.
}

bool TRegIniFile::SectionExists(const std::string& Section)
{
    std::string path;
    return SectionPath(Section, path) && KeyExistsIn(path);
}

bool TRegIniFile::ValueExists(const std::string& Section, const std::string& Ident)
{
    std::string path;
    return SectionPath(Section, path) && QueryValue(path, Ident).has_value();
}
