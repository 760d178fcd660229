// Feeds the dBase reader a table and a memo file: the first two bytes give the table's length, the
// table's bytes follow, the rest is the memo file. Every record, field and memo is read; then a
// record with a memo is appended and read back. Damage must be refused with the table layer's errors
// (EDatabaseError and EDBEngineError); any other exception is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/DatabaseError.h"
#include "platform/base/Stream.h"
#include "platform/data/DbfFile.h"
#include "platform/data/TableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return 0;
    const size_t tableLength = std::min<size_t>(Data[0] | Data[1] << 8, Size - 2);
    const std::string table(reinterpret_cast<const char*>(Data) + 2, tableLength);
    const std::string memo(reinterpret_cast<const char*>(Data) + 2 + tableLength, Size - 2 - tableLength);
    try {
        TDbfFile file(std::make_unique<TMemoryStream>(table), "fuzz.dbf", false);
        file.AttachMemo(std::make_unique<TMemoryStream>(memo), "fuzz.DBT");
        std::string record;
        for (int32_t i = 0; i < file.PhysicalCount(); ++i) {
            file.ReadPhysical(i, record);
            for (int32_t f = 0; f < static_cast<int32_t>(file.Fields().size()); ++f) {
                const TFieldLayout& field = file.Fields()[static_cast<size_t>(f)];
                int64_t integer = 0;
                double number = 0;
                bool flag = false;
                FieldStorage::GetText(record.data(), field);
                FieldStorage::IsNull(record.data(), field);
                FieldStorage::GetInteger(record.data(), field, integer);
                FieldStorage::GetFloat(record.data(), field, number);
                FieldStorage::GetBoolean(record.data(), field, flag);
                if (field.Storage == TFieldStorage::fsBlockRef) {
                    try {
                        file.ReadBlob(record, f);
                    } catch (const EDatabaseError&) {
                    }
                }
            }
        }
        file.BlankRecord(record);
        for (int32_t f = 0; f < static_cast<int32_t>(file.Fields().size()); ++f) {
            const TFieldLayout& field = file.Fields()[static_cast<size_t>(f)];
            if (field.Storage == TFieldStorage::fsBlockRef && !field.ReadOnly)
                file.WriteBlob(record, f, "memo");
            else if (!field.ReadOnly)
                FieldStorage::SetText(record.data(), field, "1");
        }
        const int32_t index = file.AppendRecord(record);
        file.ReadRecord(index, record);
        for (int32_t f = 0; f < static_cast<int32_t>(file.Fields().size()); ++f)
            if (file.Fields()[static_cast<size_t>(f)].Storage == TFieldStorage::fsBlockRef)
                file.ReadBlob(record, f);
    } catch (const EDatabaseError&) {
        // Damaged input is refused with an error; that is the expected outcome.
    }
    return 0;
}
