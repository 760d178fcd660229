// tabledump TABLE: prints a dBase (".dbf") or Paradox (any other extension) table as the program's
// table opens it, as JSON lines in UTF-8. First the table ({"format":"Paradox","count":2}), then one
// line per field ({"field":"Name","type":"String","size":20}), then one line per record
// ({"record":{"Name":"...","Count":5}}). Values are printed as dbfdump prints them. A damaged table
// gives its error on standard error and exit code 1.

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "tests/tools/tableprint/TablePrint.h"

namespace {

// A field of the table's current record.
class TFieldValue : public TPrintedValue {
public:
    explicit TFieldValue(const TField& Field) : FField(Field) {}
    bool Integer(int64_t& Value) const override
    {
        if (FField.IsNull())
            return false;
        Value = FField.AsInteger();
        return true;
    }
    bool Float(double& Value) const override
    {
        if (FField.IsNull())
            return false;
        Value = FField.AsFloat();
        return true;
    }
    bool Boolean(bool& Value) const override
    {
        if (FField.IsNull())
            return false;
        Value = FField.AsBoolean();
        return true;
    }
    std::string Text() const override { return FField.AsString(); }
    std::string Blob() const override { return FField.AsString(); }

private:
    const TField& FField;
};

void Dump(const std::string& FileName)
{
    TTable table(nullptr);
    table.SetTableName(FileName);
    table.SetReadOnly(true);
    table.Open();
    PrintLine({{"format", table.EffectiveTableType() == ttDBase ? "dBase" : "Paradox"},
               {"count", table.RecordCount()}});
    TFields& fields = table.Fields();
    for (int32_t i = 0; i < fields.Count(); ++i)
        PrintLine({{"field", FromCp1250(fields[i]->FieldName())},
                   {"type", FieldTypeName(fields[i]->DataType())},
                   {"size", fields[i]->Size()}});
    for (table.First(); !table.Eof(); table.Next()) {
        QJsonObject values;
        for (int32_t i = 0; i < fields.Count(); ++i)
            values.insert(FromCp1250(fields[i]->FieldName()),
                          ValueJson(fields[i]->DataType(), TFieldValue(*fields[i])));
        PrintLine({{"record", values}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunDump("tabledump", argc, argv, Dump);
}
