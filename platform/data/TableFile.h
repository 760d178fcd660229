#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/FieldType.h"

// How a field's value sits in the record bytes of a table file.
enum class TFieldStorage : uint8_t {
    fsChars,    // text padded with blanks; trailing blanks and anything from a NUL on are not part of it
    fsZChars,   // text padded with NUL bytes
    fsDigits,   // a number in ASCII, right-aligned; all blanks is null
    fsInt32,    // four bytes, little-endian, never null
    fsDouble,   // a presence byte (0 null) and eight bytes of a double
    fsLogical,  // one character: T/t/Y/y true, F/f/N/n false, anything else null
    fsBlockRef, // the number of a memo block in ASCII (or four bytes little-endian); blanks or 0 is none
};

// One field of a table file: its name and kind, and where its bytes are in a record.
struct TFieldLayout {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int32_t Size = 0;     // characters of a string, digits of a number
    int32_t Decimals = 0; // digits after the point of a number
    int32_t Offset = 0;
    int32_t Length = 0;
    TFieldStorage Storage = TFieldStorage::fsChars;
    char NativeType = 0; // the file format's own type letter or code
    bool ReadOnly = false;
};

// Reading and writing one field's value in record bytes.
namespace FieldStorage {
// The text of a string value, or the digits of a number (empty when null).
std::string GetText(const char* Record, const TFieldLayout& Field);
// Stores text: cut at a NUL and to the field's length, padded as the storage wants.
void SetText(char* Record, const TFieldLayout& Field, std::string_view Value);
// The text as it would read back after SetText.
std::string Normalize(const TFieldLayout& Field, std::string_view Value);
bool IsNull(const char* Record, const TFieldLayout& Field);
void SetNull(char* Record, const TFieldLayout& Field);
// Numbers: false when null (or not a number).
bool GetInteger(const char* Record, const TFieldLayout& Field, int64_t& Value);
bool GetFloat(const char* Record, const TFieldLayout& Field, double& Value);
// False when the value does not fit the field.
bool SetInteger(char* Record, const TFieldLayout& Field, int64_t Value);
bool SetFloat(char* Record, const TFieldLayout& Field, double Value);
bool GetBoolean(const char* Record, const TFieldLayout& Field, bool& Value);
void SetBoolean(char* Record, const TFieldLayout& Field, bool Value);
// The largest and smallest whole numbers a digits field holds (int64 limits otherwise).
void IntegerRange(const TFieldLayout& Field, int64_t& Min, int64_t& Max);
} // namespace FieldStorage

// The storage behind a table: a file of fixed-length records (the deleted ones hidden) with blobs
// kept beside them. Indexes count the live records from 0.
class TTableFile {
public:
    virtual ~TTableFile() = default;

    const std::vector<TFieldLayout>& Fields() const { return FFields; }
    int32_t RecordSize() const { return FRecordSize; }
    const std::string& FileName() const { return FFileName; }
    bool ReadOnly() const { return FReadOnly; }
    // Why a table asked for writing was opened read-only: its file is damaged and only the whole
    // part is shown. Empty when nothing is wrong.
    const std::string& DamageNote() const { return FDamageNote; }

    virtual int32_t RecordCount() const = 0;
    // Copies the record's bytes into Record (resized to RecordSize).
    virtual void ReadRecord(int32_t Index, std::string& Record) = 0;
    // A new record's bytes: every field empty.
    virtual void BlankRecord(std::string& Record) const = 0;
    // Replaces a record; the change reaches the file system before it returns.
    virtual void WriteRecord(int32_t Index, const std::string& Record) = 0;
    // Adds a record at the end and returns its index.
    virtual int32_t AppendRecord(const std::string& Record) = 0;
    virtual void DeleteRecord(int32_t Index) = 0;

    // The blob a record refers to in field FieldIndex.
    virtual std::string ReadBlob(const std::string& Record, int32_t FieldIndex) = 0;
    // Stores a blob and points the record's field at it; the record itself is written afterwards.
    virtual void WriteBlob(std::string& Record, int32_t FieldIndex, std::string_view Value) = 0;

    // Asks the operating system to put the files on disk.
    virtual void Flush() = 0;

protected:
    TTableFile(std::string FileName, bool ReadOnly) : FFileName(std::move(FileName)), FReadOnly(ReadOnly) {}
    // EDatabaseError when the table was opened read-only.
    void CheckWritable() const;

    std::string FFileName;
    bool FReadOnly = false;
    std::string FDamageNote;
    std::vector<TFieldLayout> FFields;
    int32_t FRecordSize = 0;
};
