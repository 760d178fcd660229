// Opens arbitrary bytes as a Paradox table: every record and field is read; when the table opens,
// a record is appended and the table read again from the file it wrote. The table is a file because
// the reader takes a file name; each fuzzing process keeps its own (TMPDIR on a memory file system
// keeps it fast). The seed corpus in corpus/ holds an empty table, one with every field type our
// tables hold (with empty values) and one that fills two blocks. Damage must be refused with the
// table layer's errors (EDatabaseError and EDBEngineError), or EOutOfResources when the table library
// cannot allocate; any other exception is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Exception.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/ParadoxFile.h"
#include "platform/data/TableFile.h"

namespace {

const std::string& TableFileName()
{
    static const std::string name =
        (std::filesystem::temp_directory_path() / ("paradox-fuzz-" + std::to_string(::getpid()) + ".db"))
            .string();
    return name;
}

void ReadEveryField(TParadoxFile& File)
{
    std::string record;
    for (int32_t i = 0; i < File.RecordCount(); ++i) {
        File.ReadRecord(i, record);
        for (const TFieldLayout& field : File.Fields()) {
            double number = 0;
            bool flag = false;
            FieldStorage::GetText(record.data(), field);
            FieldStorage::GetFloat(record.data(), field, number);
            FieldStorage::GetBoolean(record.data(), field, flag);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string& fileName = TableFileName();
    {
        std::ofstream table(fileName, std::ios::binary | std::ios::trunc);
        table.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        if (!table)
            return 0;
    }
    try {
        TParadoxFile file(fileName, false);
        ReadEveryField(file);
        if (!file.ReadOnly()) {
            std::string record;
            file.BlankRecord(record);
            for (const TFieldLayout& field : file.Fields())
                if (!field.ReadOnly)
                    FieldStorage::SetText(record.data(), field, "1");
            file.AppendRecord(record);
            TParadoxFile written(fileName, true);
            ReadEveryField(written);
        }
    } catch (const EDatabaseError&) {
        // Damaged input is refused with an error; that is the expected outcome.
    } catch (const EOutOfResources&) {
    }
    return 0;
}
