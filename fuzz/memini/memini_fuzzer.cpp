// Loads arbitrary bytes as a store, plain or enciphered (first byte), over a store that already holds
// a section. The load either succeeds or raises one of the errors the store promises (a line that is
// not Base64, a deciphered line holding a line break) and then leaves the store as it was. Everything
// that loaded is read back, and saving and reloading must give the same store. Any other exception, a
// changed store after a refused load, a crash or a leak is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MemIniCrypt.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

namespace {

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

void ReadEverything(TMemIniCrypt& Store)
{
    TStringList sections;
    TStringList lines;
    Store.ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const std::string section = sections[i];
        Store.ReadSection(section, lines);
        for (int32_t j = 0; j < lines.Count(); ++j) {
            Store.ReadString(section, lines[j], "");
            Store.ReadInteger(section, lines[j], 0);
            Store.ReadFloat(section, lines[j], 0.0);
        }
        Store.ReadSectionValues(section, lines);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const std::string passphrase = (Data[0] & 1) ? "fuzz" : "";
    TMemoryStream input(std::string(reinterpret_cast<const char*>(Data) + 1, Size - 1));
    TMemIniCrypt store("", passphrase);
    store.WriteString("Before", "Key", "Value");
    const std::vector<std::string> before = store.GetStrings();
    try {
        store.LoadFromStream(input);
    } catch (const EConvertError&) {
        Check(store.GetStrings() == before); // a line that is not Base64
        return 0;
    } catch (const EIniFileException&) {
        Check(store.GetStrings() == before); // a deciphered line holding a line break
        return 0;
    }
    ReadEverything(store);

    TMemoryStream saved;
    store.SaveToStream(saved);
    TMemIniCrypt again("", passphrase);
    again.LoadFromStream(saved);
    Check(again.GetStrings() == store.GetStrings());
    return 0;
}
