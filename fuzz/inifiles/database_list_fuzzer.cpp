// Feeds the database list (list.nf in the data folder) arbitrary bytes and runs what the database
// manager does with it: list the databases, find a free number, read names and notes, rename, note,
// stamp and delete the first one, register a new one. A list it cannot read or write is refused with
// EDatabaseListError; anything else thrown, a crash, or a name that reads differently from what was
// just written, is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/DatabaseList.h"
#include "app/Globals.h"
#include "fuzz/FuzzFolder.h"
#include "platform/base/Cp1250Literal.h"

namespace {

void PrepareDataFolder(const uint8_t* Data, size_t Size)
{
    TFuzzFolder::Reset();
    DataFolder = TFuzzFolder::Path();
    std::filesystem::create_directories(DataFolder + "/QVX_data");
    std::ofstream(DatabaseListFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    PrepareDataFolder(Data, Size);
    try {
        const std::vector<TDatabaseListEntry> entries = ReadDatabaseList();
        const int32_t free = FindFreeRecordNumber("rec", DatabaseListFile());
        Check(free >= 1);
        for (const TDatabaseListEntry& entry : entries) {
            Check(entry.Number >= 1 && entry.Number <= DatabaseListLimit && entry.Number != free);
            GetDatabaseName(entry.Number);
            GetDatabaseMemo(entry.Number);
        }
        if (!entries.empty()) {
            const int32_t first = entries.front().Number;
            const std::string name = "Škola \"A\" = [1]"_cp1250;
            RenameDatabase(first, name);
            Check(GetDatabaseName(first) == name);
            SetDatabaseMemo(first, "řádek\r\ndruhý"_cp1250);
            Check(GetDatabaseMemo(first).find_first_of("\r\n") == std::string::npos);
            StampDatabaseTime(first);
            DeleteDatabaseRecord(first);
        }
        CreateDatabaseRecord(DataFolder);
    } catch (const EDatabaseListError&) {
        // A list that cannot be read or written is refused with its message.
    }
    return 0;
}
