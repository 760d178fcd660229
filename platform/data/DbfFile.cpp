/*
 * Reads and writes a table file made of a 32-byte header, one 32-byte descriptor per field closed
 * by HeaderEnd, and then fixed-size records whose first byte marks deletion. Opening parses the
 * header into field layouts and builds FLive, the physical numbers of the undeleted records, so
 * ReadRecord, WriteRecord and DeleteRecord take positions in FLive. Reads go through a cached
 * window of whole records, and WriteAt copies each write into that window. Memo and blob fields
 * hold a block number in a separate memo file that AttachMemo attaches. Static helpers check field
 * definitions, build new files, copy a table with fresh memo storage and find unreadable files.
 */
#include "platform/data/DbfFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/base/AnsiText.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/Stream.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DbtFile.h"

namespace {

// ReadHeader reads the record count at header byte 4, the header length at byte 8, the record
// length at byte 10 and the language driver at byte 29.
constexpr int32_t HeaderSize = 32;
constexpr int32_t DescriptorSize = 32;
constexpr char HeaderEnd = 0x0D;
// Written after the last record by AppendRecord and at the end of each new file.
constexpr char EndOfFile = 0x1A;
constexpr char LiveFlag = ' ';
constexpr char DeletedFlag = '*';
constexpr uint8_t VersionDBase3 = 0x03;
constexpr uint8_t VersionDBase3Memo = 0x83;
constexpr uint8_t VersionDBase4Memo = 0x8B;
// With 100-byte records the window holds 65536 / 100 = 655 records, and a record longer than this
// still gets a window of one.
constexpr int32_t CacheBytes = 64 * 1024;

// Little-endian, so the bytes 0x34 0x12 give 0x1234.
uint16_t GetUInt16(const char* Bytes)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(Bytes[0]) | static_cast<uint8_t>(Bytes[1]) << 8);
}

uint32_t GetUInt32(const char* Bytes)
{
    return static_cast<uint8_t>(Bytes[0]) | static_cast<uint32_t>(static_cast<uint8_t>(Bytes[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[3])) << 24;
}

// Only the low 16 bits are kept; CheckFieldDefs makes sure the header and record lengths fit.
void PutUInt16(char* Bytes, uint32_t Value)
{
    Bytes[0] = static_cast<char>(Value & 0xFF);
    Bytes[1] = static_cast<char>((Value >> 8) & 0xFF);
}

void PutUInt32(char* Bytes, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// The date of the last change as the header keeps it: year - 1900, month, day.
void PutToday(char* Bytes)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A byte cannot hold a tm_year above 255, so the value is clamped rather than wrapped.
    Bytes[0] = static_cast<char>(std::clamp(local.tm_year, 0, 255));
    Bytes[1] = static_cast<char>(local.tm_mon + 1);
    Bytes[2] = static_cast<char>(local.tm_mday);
}

bool IsMemoType(char Type)
{
    return Type == 'M' || Type == 'B' || Type == 'G';
}

// Maps a descriptor's type letter to a data type and a storage form. Size equals Length except for
// block references, which get 0. For example, 'N' with length 8 and 0 decimals becomes ftInteger,
// while length 12, or 2 decimals, gives ftFloat.
TFieldLayout LayoutOf(std::string Name, char Type, int32_t Length, int32_t Decimals)
{
    TFieldLayout field;
    field.Name = std::move(Name);
    field.NativeType = Type;
    field.Length = Length;
    field.Size = Length;
    field.Decimals = Decimals;
    switch (Type) {
    case 'C':
        field.DataType = ftString;
        field.Storage = TFieldStorage::fsChars;
        break;
    case 'N':
    case 'F':
        field.DataType = Decimals == 0 && Length <= 11 ? ftInteger : ftFloat;
        field.Storage = TFieldStorage::fsDigits;
        break;
    case 'I':
        field.DataType = ftInteger;
        // An 'I' field that is not 4 bytes long cannot be read as a 32-bit integer, so it is kept
        // as read-only text.
        field.Storage = Length == 4 ? TFieldStorage::fsInt32 : TFieldStorage::fsChars;
        field.ReadOnly = Length != 4;
        if (Length != 4)
            field.DataType = ftString;
        break;
    case 'L':
        field.DataType = Length == 1 ? ftBoolean : ftString;
        field.Storage = Length == 1 ? TFieldStorage::fsLogical : TFieldStorage::fsChars;
        field.ReadOnly = Length != 1;
        break;
    case 'M':
    case 'B':
    case 'G':
        field.DataType = Type == 'M' ? ftMemo : ftBlob;
        field.Storage = TFieldStorage::fsBlockRef;
        field.Size = 0;
        // Block references are writable only at length 10 or 4, and 'G' never is.
        field.ReadOnly = Type == 'G' || (Length != 10 && Length != 4);
        break;
    default:
        // Dates and whatever else other programs put there: kept as they are, shown as text.
        field.DataType = ftString;
        field.Storage = TFieldStorage::fsChars;
        field.ReadOnly = true;
        break;
    }
    return field;
}

} // namespace

TDbfFile::TDbfFile(std::unique_ptr<TStream> Stream, std::string FileName, bool ReadOnly)
    : TTableFile(std::move(FileName), ReadOnly), FStream(std::move(Stream))
{
    ReadHeader();
    IndexLiveRecords();
}

TDbfFile::~TDbfFile() = default;

void TDbfFile::Damaged(const std::string& Reason) const
{
    throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FFileName, Reason}));
}

void TDbfFile::ReadHeader()
{
    const int64_t size = FStream->Size();
    if (size < HeaderSize)
        Damaged("the file is shorter than a table header");
    char header[HeaderSize];
    FStream->SetPosition(0);
    if (FStream->Read(header, HeaderSize) != HeaderSize)
        Damaged("the header cannot be read");
    FVersion = static_cast<uint8_t>(header[0]);
    FLanguageDriver = static_cast<uint8_t>(header[29]);
    const uint32_t count = GetUInt32(header + 4);
    FHeaderLength = GetUInt16(header + 8);
    FRecordSize = GetUInt16(header + 10);

    // The header must hold at least one descriptor besides the fixed part.
    if (FHeaderLength < HeaderSize + DescriptorSize)
        Damaged(Format("the header length %d leaves no room for a field", {FHeaderLength}));
    if (FHeaderLength > size)
        Damaged(Format("the header length %d is larger than the file", {FHeaderLength}));
    if (FRecordSize < 2)
        Damaged(Format("the record length %d is too small", {FRecordSize}));

    // The loop stops at HeaderEnd or when fewer than 32 bytes remain, so a missing end mark cannot
    // run past the header.
    std::string descriptors = FStream->ReadString(FHeaderLength - HeaderSize);
    // Field offsets start at 1 because byte 0 of each record is the deletion flag.
    int32_t offset = 1; // after the deletion flag
    for (size_t at = 0; at + DescriptorSize <= descriptors.size() && descriptors[at] != HeaderEnd;
         at += DescriptorSize) {
        const char* descriptor = descriptors.data() + at;
        // A name fills at most 11 bytes and ends at the first NUL.
        const size_t nameLength = std::find(descriptor, descriptor + 11, '\0') - descriptor;
        const char type = descriptor[11];
        const int32_t length = static_cast<uint8_t>(descriptor[16]);
        const int32_t decimals = static_cast<uint8_t>(descriptor[17]);
        std::string name(descriptor, nameLength);
        if (length == 0)
            Damaged(Format("field %s has the length 0", {name}));
        // With a record length of 10 and two 5-byte fields, the second starts at 6, and 6 + 5 = 11
        // > 10 is rejected.
        if (offset + length > FRecordSize)
            Damaged(Format("the fields are longer than the record length %d", {FRecordSize}));
        TFieldLayout field = LayoutOf(std::move(name), type, length, decimals);
        field.Offset = offset;
        offset += length;
        if (IsMemoType(type))
            FNeedsMemo = true;
        FFields.push_back(std::move(field));
    }
    if (FFields.empty())
        Damaged("the table has no fields");

    // The number of complete records after the header. With a 999-byte file, a 98-byte header and
    // 100-byte records, that is 9. A count of 10 means the last record is cut off and the table
    // becomes read-only, while 11 is damage.
    const int64_t whole = (size - FHeaderLength) / FRecordSize;
    if (count > INT32_MAX || count > whole + 1)
        Damaged(Format("the record count %d is larger than the file holds", {static_cast<int64_t>(count)}));
    FPhysicalCount = static_cast<int32_t>(count);
    if (count == whole + 1) {
        // A write cut short at the end: the records before it are whole and are shown, but writing
        // would build on a record that is not there.
        --FPhysicalCount;
        FReadOnly = true;
        FDamageNote = Format(ResourceStrings::SLastRecordCut, {FFileName, static_cast<int64_t>(count)});
    }
}

// Opening reads every record through the cache, so a short read anywhere raises Damaged.
void TDbfFile::IndexLiveRecords()
{
    FLive.clear();
    FLive.reserve(static_cast<size_t>(FPhysicalCount));
    for (int32_t i = 0; i < FPhysicalCount; ++i)
        if (CachedRecord(i)[0] != DeletedFlag)
            FLive.push_back(i);
}

const char* TDbfFile::CachedRecord(int32_t Physical)
{
    // A refill starts at the requested record and reads up to a window, never past FPhysicalCount.
    // With a window of 655 and 1200 records, a refill at 1000 reads 200. FCacheCount is zero while
    // reading, so a failed read leaves no window that claims to be valid.
    if (Physical < FCacheFirst || Physical >= FCacheFirst + FCacheCount) {
        const int32_t window = std::max(1, CacheBytes / FRecordSize);
        const int32_t count = std::min(window, FPhysicalCount - Physical);
        FCache.resize(static_cast<size_t>(count) * FRecordSize);
        FCacheFirst = Physical;
        FCacheCount = 0;
        FStream->SetPosition(RecordOffset(Physical));
        if (FStream->Read(FCache.data(), static_cast<int32_t>(FCache.size())) !=
            static_cast<int32_t>(FCache.size()))
            Damaged(Format("record %d is cut off", {Physical + 1}));
        FCacheCount = count;
    }
    return FCache.data() + static_cast<size_t>(Physical - FCacheFirst) * FRecordSize;
}

// Also reaches deleted records, which ReadRecord skips; the result says whether the record is
// marked deleted.
bool TDbfFile::ReadPhysical(int32_t Index, std::string& Record)
{
    if (Index < 0 || Index >= FPhysicalCount)
        throw EDBEngineError(Format(ResourceStrings::SRecordOutOfRange, {Index + 1, FFileName}));
    const char* bytes = CachedRecord(Index);
    Record.assign(bytes, static_cast<size_t>(FRecordSize));
    return bytes[0] == DeletedFlag;
}

// Index is a position in FLive and must lie below FLive.size(); the position is not checked here.
void TDbfFile::ReadRecord(int32_t Index, std::string& Record)
{
    Record.assign(CachedRecord(FLive[static_cast<size_t>(Index)]), static_cast<size_t>(FRecordSize));
}

// Byte 0 stays a space, so a blank record counts as live.
void TDbfFile::BlankRecord(std::string& Record) const
{
    Record.assign(static_cast<size_t>(FRecordSize), ' ');
    for (const TFieldLayout& field : FFields)
        FieldStorage::SetNull(Record.data(), field);
}

// Stream errors become EDBEngineError naming the table.
void TDbfFile::WriteAt(int64_t Offset, const char* Bytes, size_t Count)
{
    try {
        FStream->SetPosition(Offset);
        FStream->WriteBuffer(Bytes, static_cast<int32_t>(Count));
    } catch (const EStreamError&) {
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
    }
    // Keep the read window in step with the file.
    const int64_t first = RecordOffset(FCacheFirst);
    const int64_t end = first + static_cast<int64_t>(FCacheCount) * FRecordSize;
    const int64_t from = std::max(Offset, first);
    const int64_t to = std::min(Offset + static_cast<int64_t>(Count), end);
    if (from < to)
        std::memcpy(FCache.data() + (from - first), Bytes + (from - Offset), static_cast<size_t>(to - from));
}

// The 7 bytes at offset 1 are the 3 date bytes followed by the 4-byte count at offset 4.
void TDbfFile::WriteRecordCount()
{
    char bytes[7];
    PutToday(bytes);
    PutUInt32(bytes + 3, static_cast<uint32_t>(FPhysicalCount));
    WriteAt(1, bytes, sizeof bytes);
}

void TDbfFile::WriteRecord(int32_t Index, const std::string& Record)
{
    CheckWritable();
    std::string bytes = Record;
    // The flag is forced to live, so rewriting a record can never mark it deleted.
    bytes[0] = LiveFlag;
    WriteAt(RecordOffset(FLive[static_cast<size_t>(Index)]), bytes.data(), bytes.size());
    WriteRecordCount(); // the date of the last change
}

// Returns the new record's position in FLive.
int32_t TDbfFile::AppendRecord(const std::string& Record)
{
    CheckWritable();
    if (FPhysicalCount == INT32_MAX)
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
    // The record and the end mark first, the count after: a write cut short leaves the old table.
    std::string bytes = Record;
    // The new record overwrites the old end mark, and a new end mark follows it.
    bytes[0] = LiveFlag;
    bytes += EndOfFile;
    WriteAt(RecordOffset(FPhysicalCount), bytes.data(), bytes.size());
    ++FPhysicalCount;
    WriteRecordCount();
    FLive.push_back(FPhysicalCount - 1);
    return static_cast<int32_t>(FLive.size()) - 1;
}

// Only the flag byte is written, so the record stays in the file and the physical count is
// unchanged. Removing the entry from FLive moves each later position down by one.
void TDbfFile::DeleteRecord(int32_t Index)
{
    CheckWritable();
    const int32_t physical = FLive[static_cast<size_t>(Index)];
    WriteAt(RecordOffset(physical), &DeletedFlag, 1);
    WriteRecordCount();
    FLive.erase(FLive.begin() + Index);
}

void TDbfFile::AttachMemo(std::unique_ptr<TStream> Stream, std::string FileName)
{
    // TDbtFile is told whether the header version is VersionDBase3Memo.
    FMemo = std::make_unique<TDbtFile>(std::move(Stream), std::move(FileName), FVersion == VersionDBase3Memo);
}

std::string TDbfFile::ReadBlob(const std::string& Record, int32_t FieldIndex)
{
    const TFieldLayout& field = FFields[static_cast<size_t>(FieldIndex)];
    // A null reference yields an empty string without touching the memo file.
    if (FieldStorage::IsNull(Record.data(), field))
        return {};
    int64_t block = 0;
    if (!FieldStorage::GetInteger(Record.data(), field, block) || block < 0 || block > UINT32_MAX)
        Damaged(Format("field %s holds no memo block number", {field.Name}));
    if (!FMemo)
        throw EDBEngineError(
            Format(ResourceStrings::SMemoFileNotFound, {FFileName, MemoFileName(FFileName)}));
    return FMemo->Read(static_cast<uint32_t>(block));
}

// Changes only the record in memory, and the caller must write the record afterwards. An empty
// value stores null, so an empty memo and an absent one are the same.
void TDbfFile::WriteBlob(std::string& Record, int32_t FieldIndex, std::string_view Value)
{
    CheckWritable();
    const TFieldLayout& field = FFields[static_cast<size_t>(FieldIndex)];
    if (Value.empty()) {
        FieldStorage::SetNull(Record.data(), field);
        return;
    }
    if (!FMemo)
        throw EDBEngineError(
            Format(ResourceStrings::SMemoFileNotFound, {FFileName, MemoFileName(FFileName)}));
    uint32_t block = 0;
    try {
        // The record takes whatever block number Write returns; memo stream errors are reported
        // under the memo file's name.
        block = FMemo->Write(Value);
    } catch (const EStreamError&) {
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FMemo->FileName()}));
    }
    if (!FieldStorage::SetInteger(Record.data(), field, block))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FMemo->FileName()}));
}

void TDbfFile::Flush()
{
    if (FMemo)
        FMemo->Flush();
    // The memo is flushed first, and the table only when its stream is a TFileStream.
    if (auto* file = dynamic_cast<TFileStream*>(FStream.get()))
        file->Flush();
}

// Copies the table byte for byte, deleted records included, so each record keeps its physical
// position. It then builds a new memo file that holds only the memo text of the live records. A
// deleted record's references become null.
void TDbfFile::WriteCompactCopy(const std::string& SourceTable, const std::string& SourceMemo,
                                const std::string& TargetTable, const std::string& TargetMemo)
{
    TDbfFile source(std::make_unique<TFileStream>(SourceTable, fmOpenRead), SourceTable, true);
    // A table cut inside its last record is not read whole; its copy would pass for a sound one.
    if (!source.DamageNote().empty())
        throw EDBEngineError(source.DamageNote());
    if (source.NeedsMemo())
        source.AttachMemo(std::make_unique<TFileStream>(SourceMemo, fmOpenRead), SourceMemo);
    if (!CopyFile(SourceTable, TargetTable, false))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {TargetTable}));
    {
        TFileStream memo(TargetMemo, fmCreate);
        // The memo header takes the source table's base name in upper case.
        const std::string header =
            TDbtFile::NewFileBytes(AnsiUpperCase(ExtractFileName(ChangeFileExt(SourceTable, ""))));
        memo.WriteBuffer(header.data(), static_cast<int32_t>(header.size()));
    }
    TDbfFile target(std::make_unique<TFileStream>(TargetTable, fmOpenReadWrite), TargetTable, false);
    target.AttachMemo(std::make_unique<TFileStream>(TargetMemo, fmOpenReadWrite), TargetMemo);
    std::string record;
    for (int32_t i = 0; i < source.PhysicalCount(); ++i) {
        const bool deleted = source.ReadPhysical(i, record);
        bool hasMemo = false;
        for (size_t f = 0; f < source.Fields().size(); ++f) {
            if (source.Fields()[f].Storage != TFieldStorage::fsBlockRef)
                continue;
            hasMemo = true;
            const int32_t field = static_cast<int32_t>(f);
            // Each call appends the text to the new memo and points the record at the new block.
            target.WriteBlob(record, field, deleted ? std::string() : source.ReadBlob(record, field));
        }
        if (hasMemo)
            target.WriteAt(target.RecordOffset(i), record.data(), record.size());
    }
    target.Flush();
}

// Returns the table's name if it cannot be opened or its last record is cut, and the memo's name
// if attaching it or reading any memo of the records reached by logical index fails. Otherwise it
// returns an empty string.
std::string TDbfFile::FindUnreadableFile(const std::string& TableFile, const std::string& MemoFile)
{
    std::unique_ptr<TDbfFile> table;
    try {
        // Opening reads the header and every record.
        table =
            std::make_unique<TDbfFile>(std::make_unique<TFileStream>(TableFile, fmOpenRead), TableFile, true);
    } catch (const Exception&) {
        return TableFile;
    }
    if (!table->DamageNote().empty())
        return TableFile;
    if (!table->NeedsMemo())
        return {};
    try {
        table->AttachMemo(std::make_unique<TFileStream>(MemoFile, fmOpenRead), MemoFile);
        std::string record;
        for (int32_t i = 0; i < table->RecordCount(); ++i) {
            table->ReadRecord(i, record);
            for (size_t f = 0; f < table->Fields().size(); ++f)
                if (table->Fields()[f].Storage == TFieldStorage::fsBlockRef)
                    table->ReadBlob(record, static_cast<int32_t>(f));
        }
    } catch (const Exception&) {
        return MemoFile;
    }
    return {};
}

std::string TDbfFile::MemoFileName(const std::string& TableFileName)
{
    // The table's path with its extension replaced by .DBT.
    return ChangeFileExt(TableFileName, ".DBT");
}

// Tries the exact name first and then a case-insensitive match in the same folder. It returns an
// empty string when neither exists. Without a folder it searches "." and returns the bare name.
std::string TDbfFile::FindMemoFile(const std::string& TableFileName)
{
    const std::string exact = MemoFileName(TableFileName);
    if (FileExists(exact))
        return exact;
    // Files copied from a system that ignores letter case may carry the name in another case.
    std::string folder = ExtractFilePath(exact);
    const std::string wanted = ExtractFileName(exact);
    for (const std::string& name : FindFiles(folder.empty() ? "." : folder, "*"))
        if (SameText(name, wanted))
            return folder + name;
    return {};
}

// The table is opened read-only when asked, when it is not writable, or when opening it for
// writing fails. A memo file that is not writable makes the whole table read-only. A missing memo
// file fails even in read-only mode.
std::unique_ptr<TDbfFile> TDbfFile::Open(const std::string& FileName, bool ReadOnly)
{
    if (!FileExists(FileName))
        throw EDBEngineError(Format(ResourceStrings::STableNotFound, {FileName}));
    bool readOnly = ReadOnly || CheckAccess(FileName) != TFileAccess::Writable;
    std::unique_ptr<TStream> stream;
    try {
        stream = std::make_unique<TFileStream>(FileName, readOnly ? fmOpenRead : fmOpenReadWrite);
    } catch (const EFOpenError&) {
        if (readOnly)
            throw;
        readOnly = true;
        stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
    }
    auto table = std::make_unique<TDbfFile>(std::move(stream), FileName, readOnly);
    if (table->NeedsMemo()) {
        const std::string memoName = FindMemoFile(FileName);
        if (memoName.empty())
            throw EDBEngineError(
                Format(ResourceStrings::SMemoFileNotFound, {FileName, MemoFileName(FileName)}));
        if (!readOnly && CheckAccess(memoName) != TFileAccess::Writable)
            table->FReadOnly = true;
        table->AttachMemo(
            std::make_unique<TFileStream>(memoName, table->FReadOnly ? fmOpenRead : fmOpenReadWrite),
            memoName);
    }
    return table;
}

// The name must start with a letter and may hold only letters, digits and underscores, so "A_1"
// passes and "2ND" fails.
bool TDbfFile::IsValidFieldName(std::string_view Name)
{
    if (Name.empty() || Name.size() > MaxFieldNameLength)
        return false;
    const auto letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
    if (!letter(Name[0]))
        return false;
    return std::all_of(Name.begin(), Name.end(),
                       [&](char C) { return letter(C) || (C >= '0' && C <= '9') || C == '_'; });
}

void TDbfFile::CheckFieldDefs(const std::vector<TDbfFieldDef>& Fields)
{
    using namespace ResourceStrings;
    if (Fields.empty())
        throw EDBEngineError(SNoFields);
    // 32 + 32 × n + 1 must fit in 16 bits, which allows at most 2046 fields.
    if (HeaderSize + DescriptorSize * static_cast<int64_t>(Fields.size()) + 1 > UINT16_MAX)
        throw EDBEngineError(Format(STooManyFields, {static_cast<int64_t>(Fields.size())}));
    int64_t recordSize = 1;
    for (size_t i = 0; i < Fields.size(); ++i) {
        const TDbfFieldDef& field = Fields[i];
        if (!IsValidFieldName(field.Name))
            throw EDBEngineError(Format(SInvalidFieldName, {field.Name}));
        // Names are compared without regard to letter case, so "Name" and "NAME" clash.
        for (size_t j = 0; j < i; ++j)
            if (SameText(Fields[j].Name, field.Name))
                throw EDBEngineError(Format(SDuplicateFieldName, {field.Name}));
        // The lengths and decimals each type can hold; only numbers have decimals, and they leave
        // room for a digit and the point.
        int32_t minLength = 0;
        int32_t maxLength = 0;
        int32_t maxDecimals = 0;
        switch (field.Type) {
        case 'C':
            minLength = 1;
            maxLength = MaxCharLength;
            break;
        case 'N':
        case 'F':
            minLength = 1;
            maxLength = 20;
            // Decimals leave room for a digit and the point, so a number of length 8 allows up to
            // 6 decimals and one of length 1 allows none.
            maxDecimals = std::max(0, field.Length - 2);
            break;
        case 'I':
            minLength = maxLength = 4;
            break;
        case 'L':
            minLength = maxLength = 1;
            break;
        case 'M':
        case 'B':
            // New memo and blob references are always 10 bytes long, and 'G' falls to the default
            // case and is refused.
            minLength = maxLength = 10;
            break;
        default:
            throw EDBEngineError(Format(SUnsupportedFieldType, {field.Name}));
        }
        if (field.Length < minLength || field.Length > maxLength)
            throw EDBEngineError(Format(SInvalidFieldSize, {field.Name}));
        if (field.Decimals < 0 || field.Decimals > maxDecimals)
            throw EDBEngineError(Format(SInvalidFieldDecimals, {field.Name}));
        // Starts from 1 for the deletion flag; the sum must fit the 16-bit record length.
        recordSize += field.Length;
    }
    if (recordSize > UINT16_MAX)
        throw EDBEngineError(Format(SRecordTooLong, {recordSize}));
}

// Validates the definitions and returns a header with a record count of zero, the descriptors,
// HeaderEnd and EndOfFile. Three fields give a header length of 32 + 96 + 1 = 129.
std::string TDbfFile::NewFileBytes(const std::vector<TDbfFieldDef>& Fields)
{
    CheckFieldDefs(Fields);
    bool memo = false;
    int32_t recordSize = 1;
    for (const TDbfFieldDef& field : Fields) {
        memo = memo || IsMemoType(field.Type);
        recordSize += field.Length;
    }
    const int32_t headerLength = HeaderSize + DescriptorSize * static_cast<int32_t>(Fields.size()) + 1;
    std::string bytes(static_cast<size_t>(headerLength), '\0');
    bytes[0] = static_cast<char>(memo ? VersionDBase4Memo : VersionDBase3);
    PutToday(bytes.data() + 1);
    PutUInt32(bytes.data() + 4, 0);
    PutUInt16(bytes.data() + 8, static_cast<uint32_t>(headerLength));
    PutUInt16(bytes.data() + 10, static_cast<uint32_t>(recordSize));
    // Stored at byte 29, where ReadHeader looks for it.
    bytes[29] = static_cast<char>(LanguageDriverCp1250);
    size_t at = HeaderSize;
    for (const TDbfFieldDef& field : Fields) {
        // At most 10 bytes are copied, so byte 10 stays zero and ReadHeader's search for a NUL
        // ends within the name.
        std::memcpy(bytes.data() + at, field.Name.data(), std::min<size_t>(field.Name.size(), 10));
        bytes[at + 11] = field.Type;
        bytes[at + 16] = static_cast<char>(field.Length);
        bytes[at + 17] = static_cast<char>(field.Decimals);
        at += DescriptorSize;
    }
    bytes[at] = HeaderEnd;
    bytes += EndOfFile;
    return bytes;
}

void TDbfFile::Create(const std::string& FileName, const std::vector<TDbfFieldDef>& Fields)
{
    // Validation happens before anything is written. The memo file is written before the table, so
    // a table with memo fields is not created without its memo file.
    const std::string tableBytes = NewFileBytes(Fields);
    const bool memo =
        std::any_of(Fields.begin(), Fields.end(), [](const TDbfFieldDef& F) { return IsMemoType(F.Type); });
    if (memo) {
        const std::string memoName = MemoFileName(FileName);
        const std::string base = ExtractFileName(ChangeFileExt(FileName, ""));
        if (!AtomicWriteFile(memoName, TDbtFile::NewFileBytes(AnsiUpperCase(base))))
            throw EDBEngineError(Format(ResourceStrings::STableWriteError, {memoName}));
    }
    if (!AtomicWriteFile(FileName, tableBytes))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}));
}
