// dbfdump TABLE: prints a dBase table as JSON lines in UTF-8. First the table
// ({"version":139,"languageDriver":200,"count":2}), then one line per field descriptor
// ({"field":"Name","type":"C","length":20,"decimals":0}), then one line per stored record, the deleted
// ones included ({"deleted":false,"record":{"Name":"...","Count":5,"Note":"..."}}). Text and memos
// are converted from code page 1250; empty numbers and logicals are null; binary memos are hex.

#include <cstdio>
#include <iostream>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "platform/base/CodePage.h"
#include "platform/data/DbfFile.h"
#include "platform/data/TableFile.h"

namespace {

QString FromCp1250(const std::string& Bytes)
{
    return QString::fromStdString(Cp1250ToUtf8(Bytes));
}

void PrintLine(const QJsonObject& Object)
{
    const QByteArray line = QJsonDocument(Object).toJson(QJsonDocument::Compact);
    std::cout.write(line.constData(), line.size());
    std::cout << '\n';
}

QJsonValue ValueOf(TDbfFile& File, const std::string& Record, int32_t Index)
{
    const TFieldLayout& field = File.Fields()[static_cast<size_t>(Index)];
    const char* bytes = Record.data();
    switch (field.DataType) {
    case ftInteger: {
        int64_t value = 0;
        return FieldStorage::GetInteger(bytes, field, value) ? QJsonValue(static_cast<qint64>(value))
                                                             : QJsonValue();
    }
    case ftFloat: {
        double value = 0;
        return FieldStorage::GetFloat(bytes, field, value) ? QJsonValue(value) : QJsonValue();
    }
    case ftBoolean: {
        bool value = false;
        return FieldStorage::GetBoolean(bytes, field, value) ? QJsonValue(value) : QJsonValue();
    }
    case ftMemo:
        return FromCp1250(File.ReadBlob(Record, Index));
    case ftBlob: {
        const std::string blob = File.ReadBlob(Record, Index);
        return QString::fromLatin1(QByteArray(blob.data(), static_cast<qsizetype>(blob.size())).toHex());
    }
    default:
        return FromCp1250(FieldStorage::GetText(bytes, field));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: dbfdump TABLE\n";
        return 2;
    }
    try {
        std::unique_ptr<TDbfFile> file = TDbfFile::Open(argv[1], true);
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
                values.insert(FromCp1250(file->Fields()[static_cast<size_t>(f)].Name),
                              ValueOf(*file, record, f));
            PrintLine({{"deleted", deleted}, {"record", values}});
        }
    } catch (const std::exception& error) {
        std::cerr << "dbfdump: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
