/*
 * Shared helpers of the table dump tools. RunDump checks for a single table argument and calls the
 * tool's dump function, which prints each line through PrintLine and each field value through
 * ValueJson. ValueJson picks, by field type, which getter of the TPrintedValue to ask, so an empty
 * integer, float or logical becomes JSON null.
 */
#include "tests/tools/tableprint/TablePrint.h"

#include <exception>
#include <iostream>

#include <QByteArray>
#include <QJsonDocument>

#include "platform/base/CodePage.h"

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

QJsonValue ValueJson(TFieldType DataType, const TPrintedValue& Value)
{
    switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        int64_t number = 0;
        return Value.Integer(number) ? QJsonValue(static_cast<qint64>(number)) : QJsonValue();
    }
    case ftFloat:
    case ftCurrency: {
        double number = 0;
        return Value.Float(number) ? QJsonValue(number) : QJsonValue();
    }
    case ftBoolean: {
        bool flag = false;
        return Value.Boolean(flag) ? QJsonValue(flag) : QJsonValue();
    }
    case ftMemo:
        return FromCp1250(Value.Blob());
    case ftBlob: {
        const std::string blob = Value.Blob();
        // Each byte becomes two lowercase hex digits, so a 3-byte blob gives a 6-character string.
        return QString::fromLatin1(QByteArray(blob.data(), static_cast<qsizetype>(blob.size())).toHex());
    }
    default:
        return FromCp1250(Value.Text());
    }
}

int RunDump(const char* Tool, int ArgCount, char** Args, const std::function<void(const std::string&)>& Dump)
{
    if (ArgCount != 2) {
        std::cerr << "usage: " << Tool << " TABLE\n";
        return 2;
    }
    try {
        // Any std::exception from opening or reading the table ends here, after the lines already
        // printed.
        Dump(Args[1]);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << Tool << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
