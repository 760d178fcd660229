// dbfmake JSONL TABLE: creates a dBase table (and its memo file) with the table engine from JSON lines
// as dbfdump prints them: field descriptor lines give the fields in order, record lines the records
// (a deleted one is added and then deleted); other lines are ignored. Text is UTF-8 in the input and
// code page 1250 in the table.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "platform/base/CodePage.h"
#include "platform/data/DbfFile.h"
#include "platform/data/Table.h"

namespace {

// Stores one JSON value by its JSON type. Null clears the field. A number goes in as an integer
// for integer and smallint fields and as a float otherwise. A string is hex-decoded for blob
// fields and converted from UTF-8 to code page 1250 for the rest.
void SetField(TField* Field, const QJsonValue& Value)
{
    if (Value.isNull() || Value.isUndefined())
        Field->Clear();
    else if (Value.isBool())
        Field->SetAsBoolean(Value.toBool());
    else if (Value.isDouble() && (Field->DataType() == ftInteger || Field->DataType() == ftSmallint))
        Field->SetAsInteger(static_cast<int32_t>(Value.toInteger()));
    else if (Value.isDouble())
        Field->SetAsFloat(Value.toDouble());
    else if (Field->DataType() == ftBlob) {
        const QByteArray bytes = QByteArray::fromHex(Value.toString().toLatin1());
        Field->SetAsString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    } else
        Field->SetAsString(Utf8ToCp1250(Value.toString().toStdString()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: dbfmake JSONL TABLE\n";
        return 2;
    }
    try {
        std::ifstream input(argv[1], std::ios::binary);
        if (!input) {
            std::cerr << "dbfmake: cannot read " << argv[1] << '\n';
            return 1;
        }
        std::vector<TDbfFieldDef> fields;
        std::vector<QJsonObject> records;
        std::string line;
        int lineNumber = 0;
        while (std::getline(input, line)) {
            ++lineNumber;
            // Blank lines are skipped rather than failing the JSON parse.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
            // Any line that is not a JSON object stops the program with status 1 and the parse
            // error.
            if (!document.isObject()) {
                std::cerr << "dbfmake: line " << lineNumber << ": " << error.errorString().toStdString()
                          << '\n';
                return 1;
            }
            const QJsonObject object = document.object();
            if (object.contains("field")) {
                const std::string type = object.value("type").toString().toStdString();
                // A missing type gives 'C' and only its first character counts; a missing length
                // or decimals gives 0.
                fields.push_back({Utf8ToCp1250(object.value("field").toString().toStdString()),
                                  type.empty() ? 'C' : type[0], object.value("length").toInt(),
                                  object.value("decimals").toInt()});
            } else if (object.contains("record")) {
                // Records are kept until the end of input, since the table is created only once
                // every field line has been read, wherever those lines appear.
                records.push_back(object);
            }
        }

        // Create writes the empty table with the fields; it is then opened through the table
        // engine to append.
        TDbfFile::Create(argv[2], fields);
        TTable table(nullptr);
        table.SetTableName(argv[2]);
        table.SetTableType(ttDBase);
        table.Open();
        for (const QJsonObject& object : records) {
            const QJsonObject values = object.value("record").toObject();
            table.Append();
            for (auto it = values.begin(); it != values.end(); ++it)
                SetField(table.FieldByName(Utf8ToCp1250(it.key().toStdString())), it.value());
            table.Post();
            // A deleted record is posted like the others and only then deleted.
            if (object.value("deleted").toBool())
                table.Delete();
        }
        table.FlushBuffers();
        table.Close();
    } catch (const std::exception& error) {
        // Any std::exception from reading or from the table gives status 1; a bad command line
        // gives 2.
        std::cerr << "dbfmake: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
