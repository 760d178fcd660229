#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/data/FieldType.h"

// Where a printed field's value comes from: each getter returns false when the value is empty.
class TPrintedValue {
public:
    virtual ~TPrintedValue() = default;
    virtual bool Integer(int64_t& Value) const = 0;
    virtual bool Float(double& Value) const = 0;
    virtual bool Boolean(bool& Value) const = 0;
    virtual std::string Text() const = 0;
    virtual std::string Blob() const = 0;
};

QString FromCp1250(const std::string& Bytes);

// One JSON object on one line of standard output.
void PrintLine(const QJsonObject& Object);

// A value as the dump tools print it: numbers and logicals as such (null when empty), text and memos
// converted from code page 1250, binary blobs as hex.
QJsonValue ValueJson(TFieldType DataType, const TPrintedValue& Value);

// Runs a dump tool's main: one argument, the table; an error goes to standard error with the tool's
// name and gives exit code 1, a wrong call code 2.
int RunDump(const char* Tool, int ArgCount, char** Args, const std::function<void(const std::string&)>& Dump);
