// Feeds the two settings files arbitrary bytes: the program's INI file (read and written through
// TIniFile) and the per-user settings store of the registry objects. Everything is read, then a value
// is written and must read back as written, and keys are removed. A crash, a leak, an exception other
// than the stores' own, or a value that does not read back, is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzFolder.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/StringList.h"
#include "platform/ui/RegistryStore.h"

namespace {

void WriteFile(const std::string& Name, std::string_view Bytes)
{
    std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
    std::ofstream(Name, std::ios::binary | std::ios::trunc)
        .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

void ExerciseIniFile(const std::string& FileName)
{
    TIniFile ini(FileName);
    TStringList sections;
    TStringList keys;
    ini.ReadSections(sections);
    for (int32_t i = 0; i < sections.Count() && i < 64; ++i) {
        ini.ReadSection(sections[i], keys);
        for (int32_t k = 0; k < keys.Count() && k < 64; ++k) {
            ini.ReadString(sections[i], keys[k], "");
            ini.ReadInteger(sections[i], keys[k], 0);
            ini.ReadBool(sections[i], keys[k], false);
            ini.ReadFloat(sections[i], keys[k], 0.0);
            ini.ReadDateTime(sections[i], keys[k], 0.0);
            ini.ValueExists(sections[i], keys[k]);
        }
        ini.ReadSectionValues(sections[i], keys);
    }
    try {
        const std::string section = sections.Count() > 0 ? sections[0] : std::string("Placement");
        ini.WriteString(section, "FuzzKey", "a=b; [c]");
        Check(ini.ReadString(section, "FuzzKey", "") == "a=b; [c]");
        ini.WriteInteger(section, "FuzzKey", -12);
        Check(ini.ReadInteger(section, "FuzzKey", 0) == -12);
        ini.DeleteKey(section, "FuzzKey");
        if (sections.Count() > 1)
            ini.EraseSection(sections[1]);
    } catch (const EIniFileException&) {
        // A section name that cannot be written back (it holds a line break) is refused.
    }
}

// Reads every key down to a few levels, then writes, reads back and removes a value.
void WalkKeys(const std::string& Path, int Depth)
{
    RegistryStore::KeyExistsIn(Path);
    TStringList values;
    RegistryStore::ListValues(Path, values, false);
    for (int32_t i = 0; i < values.Count() && i < 64; ++i)
        RegistryStore::QueryValue(Path, values[i]);
    RegistryStore::ListValues(Path, values, true);
    if (Depth == 0)
        return;
    TStringList subKeys;
    RegistryStore::ListSubKeys(Path, subKeys);
    for (int32_t i = 0; i < subKeys.Count() && i < 16; ++i) {
        std::string child;
        if (RegistryStore::CombinePath(Path, subKeys[i], child))
            WalkKeys(child, Depth - 1);
    }
}

void ExerciseSettingsStore()
{
    WalkKeys("", 4);
    const std::string key = "Software\\QVX\\Fuzz";
    const RegistryStore::TRegValue value{"Width", rdInteger, "640"};
    if (RegistryStore::StoreValue(key, value, true)) {
        const auto back = RegistryStore::QueryValue(key, "Width");
        Check(back && back->Type == rdInteger && back->Data == "640");
        RegistryStore::RemoveValue(key, "Width");
        RegistryStore::RemoveKey(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    // The settings store and the program's INI file live in the configuration folder.
    TFuzzFolder::Reset();
    ::setenv("QVX_CONFIG_HOME", TFuzzFolder::Path().c_str(), 1);
    try {
        WriteFile(ProgramIniFileName(), bytes);
        ExerciseIniFile(ProgramIniFileName());
        WriteFile(RegistryFileName(), bytes);
        ExerciseSettingsStore();
    } catch (const ERegistryException&) {
        // The store refuses a path it cannot hold.
    }
    return 0;
}
