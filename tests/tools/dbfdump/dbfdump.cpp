// dbfdump TABLE: prints a dBase table as JSON lines in UTF-8. First the table
// ({"version":139,"languageDriver":200,"count":2}), then one line per field descriptor
// ({"field":"Name","type":"C","length":20,"decimals":0}), then one line per stored record, the deleted
// ones included ({"deleted":false,"record":{"Name":"...","Count":5,"Note":"..."}}). Text and memos
// are converted from code page 1250; empty numbers and logicals are null; binary memos are hex.

#include <memory>

#include "platform/data/DbfFile.h"
#include "platform/data/TableFile.h"
#include "tests/tools/tableprint/TablePrint.h"

namespace {

// A field of a stored record, read from its bytes.
class TRecordValue : public TPrintedValue {
public:
    TRecordValue(TDbfFile& File, const std::string& Record, int32_t Index)
        : FFile(File), FRecord(Record), FIndex(Index), FField(File.Fields()[static_cast<size_t>(Index)])
    {
    }
    bool Integer(int64_t& Value) const override
    {
        return FieldStorage::GetInteger(FRecord.data(), FField, Value);
    }
    bool Float(double& Value) const override { return FieldStorage::GetFloat(FRecord.data(), FField, Value); }
    bool Boolean(bool& Value) const override
    {
        return FieldStorage::GetBoolean(FRecord.data(), FField, Value);
    }
    std::string Text() const override { return FieldStorage::GetText(FRecord.data(), FField); }
    std::string Blob() const override { return FFile.ReadBlob(FRecord, FIndex); }

private:
    TDbfFile& FFile;
    const std::string& FRecord;
    int32_t FIndex;
    const TFieldLayout& FField;
};

void Dump(const std::string& FileName)
{
    std::unique_ptr<TDbfFile> file = TDbfFile::Open(FileName, true);
    PrintLine({{"version", file->Version()},
               {"languageDriver", file->LanguageDriver()},
               {"count", file->PhysicalCount()}});
    for (const TFieldLayout& field : file->Fields())
        PrintLine({{"field", FromCp1250(field.Name)},
                   {"type", QString(QChar::fromLatin1(field.NativeType))},
                   {"length", field.Length},
                   {"decimals", field.Decimals}});
    std::string record;
    for (int32_t i = 0; i < file->PhysicalCount(); ++i) {
        const bool deleted = file->ReadPhysical(i, record);
        QJsonObject values;
        for (int32_t f = 0; f < static_cast<int32_t>(file->Fields().size()); ++f)
            values.insert(
                FromCp1250(file->Fields()[static_cast<size_t>(f)].Name),
                ValueJson(file->Fields()[static_cast<size_t>(f)].DataType, TRecordValue(*file, record, f)));
        PrintLine({{"deleted", deleted}, {"record", values}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunDump("dbfdump", argc, argv, Dump);
}
