#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/TableFile.h"

// A field of a new Paradox table: alpha (ftString, 1 to 255 characters), short, long, number,
// logical or auto-increment.
struct TParadoxFieldDef {
    std::string Name;
    TFieldType DataType = ftString;
    int32_t Size = 0;
};

// A Paradox table, checked whole and read by our own code, written through pxlib. The table is small (the
// substances catalogue), so its records are kept in memory; every change writes the whole table under a
// temporary name and renames it into place, which keeps the record order (no free slot in the middle is
// reused) and never leaves a half-written table behind. Text bytes pass through unchanged (code page 1250).
// Keyed tables (with a primary index beside them) are opened read-only, as the index could not be
// kept in step.
class TParadoxFile : public TTableFile {
public:
    // Reads the whole table once the whole file has been checked.
    TParadoxFile(const std::string& FileName, bool ReadOnly);
    ~TParadoxFile() override;

    // Writes a new, empty table, replacing the old one.
    static void Create(const std::string& FileName, const std::vector<TParadoxFieldDef>& Fields);

    int32_t CodePage() const { return FCodePage; }

    int32_t RecordCount() const override { return static_cast<int32_t>(FRecords.size()); }
    void ReadRecord(int32_t Index, std::string& Record) override;
    void BlankRecord(std::string& Record) const override;
    void WriteRecord(int32_t Index, const std::string& Record) override;
    int32_t AppendRecord(const std::string& Record) override;
    void DeleteRecord(int32_t Index) override;
    std::string ReadBlob(const std::string& Record, int32_t FieldIndex) override;
    void WriteBlob(std::string& Record, int32_t FieldIndex, std::string_view Value) override;
    void Flush() override {}

private:
    // Writes Records as the whole table; the file keeps its old content when this fails.
    void Save(const std::vector<std::string>& Records);

    int32_t FCodePage = 1250;
    std::vector<std::string> FRecords;
};
