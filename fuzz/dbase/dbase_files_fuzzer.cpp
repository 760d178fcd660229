// Feeds the table layer a dBase table and its memo file on disk, as the program opens a database: the
// first two bytes give the table's length, the table's bytes follow, the rest is the memo file. The
// table is opened, every record and field read; when it opens for writing, a record is appended, the
// first one edited and the last one deleted, and the table must then open again with the records it
// was left with. Damage is to be refused with the table layer's errors (EDatabaseError and
// EDBEngineError), a value a field cannot hold with EConvertError or EDatabaseError; any other
// exception, a crash, a leak, or a table that we wrote and cannot read back, is a finding.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzFolder.h"
#include "platform/base/Exception.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DbfFile.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace {

void WriteFile(const std::string& Name, std::string_view Bytes)
{
    std::ofstream(Name, std::ios::binary | std::ios::trunc)
        .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Reads every field of every record; returns the number of records seen.
int32_t ReadAll(TTable& Table)
{
    int32_t seen = 0;
    for (Table.First(); !Table.Eof(); Table.Next()) {
        TFields& fields = Table.Fields();
        for (int32_t i = 0; i < fields.Count(); ++i) {
            TField* field = fields[i];
            field->AsString();
            field->DisplayText();
            field->IsNull();
        }
        ++seen;
    }
    return seen;
}

// Gives every writable field of the current record a value of its kind.
void FillRecord(TTable& Table, const std::string& Text)
{
    TFields& fields = Table.Fields();
    for (int32_t i = 0; i < fields.Count(); ++i) {
        TField* field = fields[i];
        if (field->ReadOnly())
            continue;
        try {
            if (field->IsBlob())
                field->SetAsString(Text);
            else
                field->SetAsString(i % 2 ? "1" : Text.substr(0, 8));
        } catch (const EConvertError&) {
            // A value the field refuses (a text in a number field) leaves the field as it was.
        } catch (const EDatabaseError&) {
        }
    }
}

// Appends a record, edits the first and deletes the last. Returns false when a step was refused.
bool Change(TTable& Table, const std::string& Text)
{
    try {
        Table.Append();
        FillRecord(Table, Text);
        Table.Post();
        Table.First();
        Table.Edit();
        FillRecord(Table, Text + Text);
        Table.Post();
        Table.Last();
        Table.Delete();
        return true;
    } catch (const EDatabaseError&) {
        if (Table.Active() && Table.State() != dsBrowse)
            Table.Cancel();
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return 0;
    const size_t tableLength = std::min<size_t>(Data[0] | Data[1] << 8, Size - 2);
    const std::string_view table(reinterpret_cast<const char*>(Data) + 2, tableLength);
    const std::string_view memo(reinterpret_cast<const char*>(Data) + 2 + tableLength,
                                Size - 2 - tableLength);

    TFuzzFolder::Reset();
    const std::string tableName = TFuzzFolder::Path() + "/fuzz.dbf";
    WriteFile(tableName, table);
    WriteFile(TDbfFile::MemoFileName(tableName), memo);

    int32_t expected = -1;
    {
        TTable dataset(nullptr);
        dataset.SetTableName(tableName);
        try {
            dataset.Open();
        } catch (const EDatabaseError&) {
            return 0; // refused at open
        }
        try {
            ReadAll(dataset);
            dataset.Locate(dataset.Fields().Count() > 0 ? dataset.Fields()[0]->FieldName() : "x", "a",
                           {loCaseInsensitive, loPartialKey});
        } catch (const EDatabaseError&) {
            return 0; // damage found while reading
        }
        if (!dataset.CanModify())
            return 0;
        if (Change(dataset, std::string(memo.substr(0, 64))))
            expected = dataset.RecordCount();
        dataset.Close();
    }
    if (expected < 0)
        return 0;

    // What the table layer wrote, it reads back.
    TTable again(nullptr);
    again.SetTableName(tableName);
    again.Open();
    if (ReadAll(again) != expected)
        __builtin_trap();
    return 0;
}
