// Loads arbitrary bytes as a store, plain or enciphered (first byte), reads everything back, and checks
// that saving and reloading gives the same store.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/MemIniCrypt.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string passphrase = (data[0] & 1) ? "fuzz" : "";
    TMemoryStream input(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    TMemIniCrypt store("", passphrase);
    try {
        store.LoadFromStream(input);
    } catch (const EConvertError&) {
        return 0; // not Base64
    }

    TStringList sections;
    TStringList lines;
    store.ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const std::string section = sections[i];
        store.ReadSection(section, lines);
        for (int32_t j = 0; j < lines.Count(); ++j) {
            store.ReadString(section, lines[j], "");
            store.ReadInteger(section, lines[j], 0);
            store.ReadFloat(section, lines[j], 0.0);
        }
        store.ReadSectionValues(section, lines);
    }

    TMemoryStream saved;
    store.SaveToStream(saved);
    TMemIniCrypt again("", passphrase);
    again.LoadFromStream(saved);
    if (again.GetStrings() != store.GetStrings())
        __builtin_trap();
    return 0;
}
