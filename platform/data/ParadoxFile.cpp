/*
 * Gives the table layer a Paradox table whose records are all held in memory. The constructor
 * reads the file, has CheckParadoxTable validate it, and decodes every record into this class's
 * own record format, in which each number takes a presence byte and a double. Every change builds
 * a new record list and has BuildTable write a complete table through pxlib into a temporary file.
 * AtomicWriteFile then replaces the table file, and only after that is the new list adopted.
 * TPxDocument ties one pxlib document to the local allocator and error handler, while DecodeNumber
 * and StoreValue undo Paradox's sortable number encoding when reading.
 */
#include "platform/data/ParadoxFile.h"

// pxlib's header declares its C functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/ParadoxCheck.h"

namespace {

constexpr int32_t NumericLength = 9; // presence byte and a double
constexpr int32_t MaxAlphaSize = 255;
constexpr int32_t MaxNameLength = 25;

// The last error pxlib reported through its handler (it returns -1 or NULL and says why there).
struct TPxErrors {
    std::string Message;
};

void* PxAlloc(pxdoc_t*, size_t Size, const char*)
{
    // calloc, so every block pxlib receives starts zeroed.
    return std::calloc(1, Size);
}

void* PxRealloc(pxdoc_t*, void* Memory, size_t Size, const char*)
{
    return std::realloc(Memory, Size);
}

void PxFree(pxdoc_t*, void* Memory)
{
    std::free(Memory);
}

void PxError(pxdoc_t*, int Type, const char* Message, void* Data)
{
    // Warnings are dropped so they cannot overwrite the error that made a call fail; Data is the
    // document's TPxErrors.
    if (Type != PX_Warning && Data)
        static_cast<TPxErrors*>(Data)->Message = Message ? Message : "";
}

void BootPxlib()
{
    static std::once_flag booted;
    // PX_boot runs once per process, in whichever thread first constructs a TPxDocument.
    std::call_once(booted, [] { PX_boot(); });
}

// One pxlib document with our allocator and error handler, closed and freed on every path.
class TPxDocument {
public:
    TPxDocument()
    {
        BootPxlib();
        // FErrors is passed as the handler's data, so LastError reports what pxlib last said about
        // this document.
        FDoc = PX_new3(PxError, PxAlloc, PxRealloc, PxFree, &FErrors);
        if (!FDoc)
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    ~TPxDocument()
    {
        // An abandoned document is left as it is, neither closed nor deleted; see Create.
        if (FAbandoned)
            return;
        if (FOpen)
            PX_close(FDoc);
        PX_delete(FDoc);
    }
    TPxDocument(const TPxDocument&) = delete;
    TPxDocument& operator=(const TPxDocument&) = delete;

    pxdoc_t* Doc() const { return FDoc; }
    // Creates a table on File; false when pxlib refuses. A refusing pxlib may free part of the
    // document without forgetting it (as its open does), so that document is abandoned, never
    // deleted: a small leak on a path our checked field definitions do not reach, not a double free.
    bool Create(pxfield_t* Fields, int Count, FILE* File)
    {
        FOpen = PX_create_fp(FDoc, Fields, Count, File, pxfFileTypNonIndexDB) >= 0;
        FAbandoned = !FOpen;
        return FOpen;
    }
    void Close()
    {
        // A second Close does nothing, and the destructor then only deletes the document.
        if (FOpen)
            PX_close(FDoc);
        FOpen = false;
    }
    const std::string& LastError() const { return FErrors.Message; }

private:
    pxdoc_t* FDoc = nullptr;
    TPxErrors FErrors;
    bool FOpen = false;
    bool FAbandoned = false;
};

struct TFileCloser {
    void operator()(FILE* File) const
    {
        if (File)
            std::fclose(File);
    }
};
using TFilePtr = std::unique_ptr<FILE, TFileCloser>;

// Maps one checked Paradox field to this class's layout; Offset is left to the caller, which lays
// the fields out in header order.
TFieldLayout LayoutOf(const TParadoxField& Field)
{
    TFieldLayout layout;
    layout.Name = Field.Name;
    layout.NativeType = Field.Type;
    switch (Field.Type) {
    case pxfAlpha:
        layout.DataType = ftString;
        layout.Storage = TFieldStorage::fsZChars;
        layout.Size = layout.Length = Field.Length;
        break;
    case pxfLogical:
        layout.DataType = ftBoolean;
        layout.Storage = TFieldStorage::fsLogical;
        layout.Length = 1;
        break;
    default: // the numbers; the check let no other type through
        layout.DataType = Field.Type == pxfShort      ? ftSmallint
                          : Field.Type == pxfLong     ? ftInteger
                          : Field.Type == pxfAutoInc  ? ftAutoInc
                          : Field.Type == pxfCurrency ? ftCurrency
                                                      : ftFloat;
        layout.Storage = TFieldStorage::fsDouble;
        // Every numeric type takes 9 bytes in our record whatever its width in the file, so
        // offsets differ from the file's: alpha 10, short, logical gives file offsets 0, 10, 12
        // but ours 0, 10, 19.
        layout.Length = NumericLength;
        layout.ReadOnly = Field.Type == pxfAutoInc;
        break;
    }
    return layout;
}

// A Paradox number is big-endian with its sign bit flipped; a negative floating-point one has all
// its bits inverted instead. So the bytes sort as the values do, and all bytes 0 is an empty value.
bool DecodeNumber(const char* Bytes, int32_t Length, uint64_t& Bits)
{
    // An all-zero field is empty, so Bits is left unset and the caller keeps the field null.
    if (std::all_of(Bytes, Bytes + Length, [](char Byte) { return Byte == 0; }))
        return false;
    Bits = 0;
    for (int32_t i = 0; i < Length; ++i)
        Bits = Bits << 8 | static_cast<uint8_t>(Bytes[i]);
    // Worked through for a short: stored 0x80 0x05 gives 0x8005, and flipping bit 15 yields 5;
    // stored 0x7F 0xFF gives 0x7FFF, flipped to 0xFFFF, which the caller reads as -1.
    const uint64_t sign = uint64_t{1} << (8 * Length - 1);
    // Only 8-byte number and currency fields are floating point; a clear top bit there marks a
    // negative value, whose bits were all inverted.
    if (Length == 8 && !(Bits & sign))
        Bits = ~Bits;
    else
        Bits ^= sign;
    return true;
}

// Stores one field's value from the table's record bytes into our record.
void StoreValue(char* Record, const TFieldLayout& Field, const char* Bytes, int32_t Length)
{
    uint64_t bits = 0;
    switch (Field.NativeType) {
    case pxfAlpha: // SetText ends the text at the first NUL
        FieldStorage::SetText(Record, Field, std::string_view(Bytes, static_cast<size_t>(Length)));
        break;
    case pxfLogical:
        // Zero is an empty logical field; otherwise the low seven bits decide, so 0x80 reads false
        // and 0x81 true.
        if (*Bytes != 0)
            FieldStorage::SetBoolean(Record, Field, (*Bytes & 0x7F) != 0);
        break;
    case pxfShort:
        if (DecodeNumber(Bytes, Length, bits))
            FieldStorage::SetFloat(Record, Field, static_cast<int16_t>(bits));
        break;
    case pxfLong:
    case pxfAutoInc:
        if (DecodeNumber(Bytes, Length, bits))
            FieldStorage::SetFloat(Record, Field, static_cast<int32_t>(bits));
        break;
    default:
        if (DecodeNumber(Bytes, Length, bits))
            FieldStorage::SetFloat(Record, Field, std::bit_cast<double>(bits));
        break;
    }
}

// Returns 0 for any data type without a Paradox counterpart here; Create refuses such a field.
char PxTypeOf(const TParadoxFieldDef& Field)
{
    switch (Field.DataType) {
    case ftString:
        return pxfAlpha;
    case ftSmallint:
        return pxfShort;
    case ftInteger:
        return pxfLong;
    case ftAutoInc:
        return pxfAutoInc;
    case ftFloat:
        return pxfNumber;
    case ftCurrency:
        return pxfCurrency;
    case ftBoolean:
        return pxfLogical;
    default:
        return 0;
    }
}

int32_t PxLengthOf(char Type, int32_t Size)
{
    const int32_t length = ParadoxFieldLength(Type);
    // Only alpha fields take the requested Size; a short field, for example, is 2 bytes whatever
    // Size says.
    return length == 0 ? Size : length;
}

std::string ReadAll(const std::string& FileName)
{
    TFileStream stream(FileName, fmOpenRead);
    const int64_t size = stream.Size();
    // A file larger than 2^30 bytes is refused as damaged before any bytes are read.
    if (size > (int64_t{1} << 30))
        throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, "the file is too large"}));
    return stream.ReadString(size);
}

// A value for a short or long field. Its type's smallest value has the bytes of an empty field, so
// the range is symmetric; a value beyond it is refused rather than changed.
int64_t WholeNumber(const TFieldLayout& Field, double Value, int64_t Limit)
{
    // Written negated so that a NaN, which fails both comparisons, is refused too; a value in
    // range is truncated toward zero, e.g. 2.7 becomes 2.
    if (!(Value >= static_cast<double>(-Limit) && Value <= static_cast<double>(Limit)))
        throw EDatabaseError(Format(ResourceStrings::SFieldRangeError,
                                    {FloatToStr(Value), Field.Name, IntToStr(-Limit), IntToStr(Limit)}));
    return static_cast<int64_t>(Value);
}

// Writes a table with these fields and records into a temporary file and returns its bytes.
std::string BuildTable(const std::string& FileName, const std::vector<TFieldLayout>& Layout, int32_t CodePage,
                       const std::vector<std::string>& Records)
{
    // The file outlives the document, which writes its header into it when closed.
    TFilePtr file(std::tmpfile());
    if (!file)
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}));
    TPxDocument document;
    pxdoc_t* doc = document.Doc();
    const int count = static_cast<int>(Layout.size());
    // pxlib takes the field array and the names over and frees them itself.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * count, "fields"));
    if (!fields)
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    for (int i = 0; i < count; ++i) {
        fields[i].px_fname = PX_strdup(doc, Layout[i].Name.c_str());
        fields[i].px_ftype = Layout[i].NativeType;
        fields[i].px_flen = PxLengthOf(Layout[i].NativeType, Layout[i].Size);
        fields[i].px_fdc = 0;
    }
    if (!document.Create(fields, count, file.get()))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}) + " " +
                             document.LastError());
    // Code page and table name are set after the table is created and before any record is
    // written; the name is the file name without its directory.
    PX_set_value(doc, "codepage", static_cast<float>(CodePage));
    const std::string tableName = ExtractFileName(FileName);
    PX_set_parameter(doc, "tablename", tableName.c_str());

    // One buffer of pxlib's record size is reused for every record.
    std::string data(static_cast<size_t>(PX_get_recordsize(doc)), '\0');
    for (size_t r = 0; r < Records.size(); ++r) {
        const char* record = Records[r].data();
        // Cleared for each record so a null field stays all zero, the bytes DecodeNumber reads as
        // empty.
        std::fill(data.begin(), data.end(), '\0');
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            const TFieldLayout& field = Layout[i];
            char* target = data.data() + offset;
            // Fields follow one another at their Paradox lengths, so offset advances by each
            // length; alpha 10 then short puts the short at 10.
            const int length = fields[i].px_flen;
            double number = 0;
            bool flag = false;
            switch (field.NativeType) {
            case pxfAlpha: {
                const std::string text = FieldStorage::GetText(record, field);
                PX_put_data_alpha(doc, target, length, const_cast<char*>(text.c_str()));
                break;
            }
            case pxfShort:
                if (FieldStorage::GetFloat(record, field, number))
                    PX_put_data_short(doc, target, length,
                                      static_cast<short>(WholeNumber(field, number, 32767)));
                break;
            case pxfLong:
            case pxfAutoInc:
                if (FieldStorage::GetFloat(record, field, number))
                    PX_put_data_long(doc, target, length,
                                     static_cast<int>(WholeNumber(field, number, 2147483647)));
                break;
            case pxfLogical:
                if (FieldStorage::GetBoolean(record, field, flag))
                    PX_put_data_byte(doc, target, length, flag ? 1 : 0);
                break;
            default:
                if (FieldStorage::GetFloat(record, field, number))
                    PX_put_data_double(doc, target, length, number);
                break;
            }
            offset += length;
        }
        // Records are numbered from 0 in the order given; any refusal by pxlib stops the build
        // with pxlib's message.
        if (PX_put_recordn(doc, data.data(), static_cast<int>(r)) < 0)
            throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}) + " " +
                                 document.LastError());
    }
    document.Close();
    // Flushed so the read below sees every byte pxlib wrote before Close returned.
    std::fflush(file.get());
    std::string bytes;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        std::rewind(file.get());
        // A negative ftell or a short read leaves bytes empty, which is reported as a write error.
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            bytes.clear();
    }
    if (bytes.empty())
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}));
    // TFilePtr closes the temporary file on return, and std::tmpfile files are removed when
    // closed.
    return bytes;
}

} // namespace

TParadoxFile::TParadoxFile(const std::string& FileName, bool ReadOnly) : TTableFile(FileName, ReadOnly)
{
    if (!FileExists(FileName))
        throw EDBEngineError(Format(ResourceStrings::STableNotFound, {FileName}));
    // A file that exists but cannot be written is opened read-only instead of failing.
    if (!FReadOnly && CheckAccess(FileName) != TFileAccess::Writable)
        FReadOnly = true;
    std::string bytes = ReadAll(FileName);
    const TParadoxHeader header = CheckParadoxTable(FileName, bytes);
    // BuildTable writes only non-indexed tables, so an indexed table is kept read-only rather than
    // saved as another type.
    if (header.FileType == pxfFileTypIndexDB)
        FReadOnly = true;
    // Otherwise FCodePage keeps the value it had before.
    if (header.CodePage > 0)
        FCodePage = header.CodePage;

    int32_t offset = 0;
    for (const TParadoxField& field : header.Fields) {
        TFieldLayout layout = LayoutOf(field);
        // Offsets are the running sum of our field lengths, and FRecordSize is their total, e.g.
        // 20 for alpha 10, short and logical.
        layout.Offset = offset;
        offset += layout.Length;
        FFields.push_back(std::move(layout));
    }
    FRecordSize = offset;

    FRecords.reserve(header.RecordOffsets.size());
    for (const size_t at : header.RecordOffsets) {
        std::string record;
        // Each record starts blank, so a field that StoreValue finds empty stays null.
        BlankRecord(record);
        const char* source = bytes.data() + at;
        for (size_t i = 0; i < FFields.size(); ++i) {
            // The source moves by each field's length in the file, not by our length;
            // CheckParadoxTable proved every such field lies within the bytes.
            StoreValue(record.data(), FFields[i], source, header.Fields[i].Length);
            source += header.Fields[i].Length;
        }
        FRecords.push_back(std::move(record));
    }
}

TParadoxFile::~TParadoxFile() = default;

// Validates every definition before anything is written, so a bad one leaves no file; the new
// table is built empty with code page 1250.
void TParadoxFile::Create(const std::string& FileName, const std::vector<TParadoxFieldDef>& Fields)
{
    std::vector<TFieldLayout> layout;
    for (const TParadoxFieldDef& def : Fields) {
        const char type = PxTypeOf(def);
        if (type == 0)
            throw EDatabaseError(Format(ResourceStrings::SUnsupportedFieldType, {def.Name}));
        if (def.Name.empty() || def.Name.size() > MaxNameLength)
            throw EDatabaseError(Format(ResourceStrings::SInvalidFieldName, {def.Name}));
        if (type == pxfAlpha && (def.Size < 1 || def.Size > MaxAlphaSize))
            throw EDatabaseError(Format(ResourceStrings::SInvalidFieldSize, {def.Name}));
        TFieldLayout field;
        field.Name = def.Name;
        field.NativeType = type;
        field.Size = def.Size;
        layout.push_back(field);
    }
    if (layout.empty())
        throw EDatabaseError(Format(ResourceStrings::SNoFieldDefs, {FileName}));
    if (!AtomicWriteFile(FileName, BuildTable(FileName, layout, 1250, {})))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}));
}

// Rebuilds the whole table from Records on each call; AtomicWriteFile reports failure by returning
// false.
void TParadoxFile::Save(const std::vector<std::string>& Records)
{
    if (!AtomicWriteFile(FFileName, BuildTable(FFileName, FFields, FCodePage, Records)))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
}

void TParadoxFile::ReadRecord(int32_t Index, std::string& Record)
{
    // Returns a copy of the record as it was read or last saved.
    Record = FRecords[static_cast<size_t>(Index)];
}

void TParadoxFile::BlankRecord(std::string& Record) const
{
    Record.assign(static_cast<size_t>(FRecordSize), '\0');
    for (const TFieldLayout& field : FFields)
        FieldStorage::SetNull(Record.data(), field);
}

// Each change is tried on a copy first, so the records in memory stay those of the file.
void TParadoxFile::WriteRecord(int32_t Index, const std::string& Record)
{
    CheckWritable();
    std::vector<std::string> records = FRecords;
    records[static_cast<size_t>(Index)] = Record;
    Save(records);
    FRecords = std::move(records);
}

int32_t TParadoxFile::AppendRecord(const std::string& Record)
{
    CheckWritable();
    std::vector<std::string> records = FRecords;
    records.push_back(Record);
    Save(records);
    FRecords = std::move(records);
    // The new record's index is the last one, that is Count - 1 after the append.
    return static_cast<int32_t>(FRecords.size()) - 1;
}

void TParadoxFile::DeleteRecord(int32_t Index)
{
    CheckWritable();
    std::vector<std::string> records = FRecords;
    // Records after Index move down one place once the deletion is adopted.
    records.erase(records.begin() + Index);
    Save(records);
    FRecords = std::move(records);
}

std::string TParadoxFile::ReadBlob(const std::string&, int32_t)
{
    // No field type these tables hold is a blob, so there is never blob data to return.
    return {};
}

void TParadoxFile::WriteBlob(std::string&, int32_t, std::string_view)
{
    // Refuses read-only tables like every other change, and stores nothing.
    CheckWritable();
}
