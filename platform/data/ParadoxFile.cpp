#include "platform/data/ParadoxFile.h"

// pxlib's header declares its C functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/Stream.h"
#include "platform/data/DatabaseError.h"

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
    if (Type != PX_Warning && Data)
        static_cast<TPxErrors*>(Data)->Message = Message ? Message : "";
}

void BootPxlib()
{
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });
}

// One pxlib document with our allocator and error handler, closed and freed on every path.
class TPxDocument {
public:
    TPxDocument()
    {
        BootPxlib();
        FDoc = PX_new3(PxError, PxAlloc, PxRealloc, PxFree, &FErrors);
        if (!FDoc)
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    ~TPxDocument()
    {
        if (FOpen)
            PX_close(FDoc);
        PX_delete(FDoc);
    }
    TPxDocument(const TPxDocument&) = delete;
    TPxDocument& operator=(const TPxDocument&) = delete;

    pxdoc_t* Doc() const { return FDoc; }
    void SetOpen() { FOpen = true; }
    void Close()
    {
        if (FOpen)
            PX_close(FDoc);
        FOpen = false;
    }
    const std::string& LastError() const { return FErrors.Message; }

private:
    pxdoc_t* FDoc = nullptr;
    TPxErrors FErrors;
    bool FOpen = false;
};

struct TFileCloser {
    void operator()(FILE* File) const
    {
        if (File)
            std::fclose(File);
    }
};
using TFilePtr = std::unique_ptr<FILE, TFileCloser>;

uint16_t GetUInt16(const std::string& Bytes, size_t At)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(Bytes[At]) | static_cast<uint8_t>(Bytes[At + 1]) << 8);
}

uint32_t GetUInt32(const std::string& Bytes, size_t At)
{
    return GetUInt16(Bytes, At) | static_cast<uint32_t>(GetUInt16(Bytes, At + 2)) << 16;
}

// The header values pxlib trusts, checked against the file before it reads a block: the sizes,
// counts and field table must fit in what is there.
void CheckHeader(const std::string& FileName, const std::string& Bytes)
{
    auto damaged = [&](const std::string& Reason) {
        throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, Reason}));
    };
    if (Bytes.size() < 0x78)
        damaged("the file is shorter than a table header");
    const uint32_t recordSize = GetUInt16(Bytes, 0x00);
    const uint32_t headerSize = GetUInt16(Bytes, 0x02);
    const uint8_t fileType = static_cast<uint8_t>(Bytes[0x04]);
    const uint32_t blockSize = static_cast<uint8_t>(Bytes[0x05]) * 1024u;
    const uint32_t records = GetUInt32(Bytes, 0x06);
    const uint32_t fileBlocks = GetUInt16(Bytes, 0x0C);
    const uint32_t firstBlock = GetUInt16(Bytes, 0x0E);
    const uint32_t lastBlock = GetUInt16(Bytes, 0x10);
    const uint32_t fieldCount = GetUInt16(Bytes, 0x21);
    const uint8_t version = static_cast<uint8_t>(Bytes[0x39]);

    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        damaged("it is no data table");
    if (recordSize == 0)
        damaged("the record size is 0");
    if (blockSize == 0 || blockSize > 32 * 1024)
        damaged("the block size is out of range");
    if (headerSize < 0x78 || headerSize > Bytes.size())
        damaged("the header size does not fit the file");
    if (fieldCount == 0 || fieldCount > 255)
        damaged("the field count is out of range");
    if (headerSize + static_cast<uint64_t>(fileBlocks) * blockSize > Bytes.size())
        damaged("the block count is larger than the file holds");
    if (firstBlock > fileBlocks || lastBlock > fileBlocks)
        damaged("a block number lies beyond the end of the file");
    if (recordSize > blockSize - 6)
        damaged("the record size is larger than a block");
    if (records > static_cast<uint64_t>(fileBlocks) * ((blockSize - 6) / recordSize))
        damaged("the record count is larger than the file holds");
    // Paradox 4 and later keep the field table after the extended header.
    const size_t fieldTable = version >= 5 ? 0x78 : 0x58;
    if (fieldTable + 2 * fieldCount > headerSize)
        damaged("the field table does not fit the header");
    uint32_t total = 0;
    for (uint32_t i = 0; i < fieldCount; ++i)
        total += static_cast<uint8_t>(Bytes[fieldTable + 2 * i + 1]);
    if (total != recordSize)
        damaged("the field sizes do not add up to the record size");
}

TFieldLayout LayoutOf(const std::string& FileName, const pxfield_t& Field)
{
    TFieldLayout layout;
    layout.Name = Field.px_fname ? Field.px_fname : "";
    layout.NativeType = Field.px_ftype;
    switch (Field.px_ftype) {
    case pxfAlpha:
        layout.DataType = ftString;
        layout.Storage = TFieldStorage::fsZChars;
        layout.Size = layout.Length = Field.px_flen;
        break;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfNumber:
    case pxfCurrency:
        layout.DataType = Field.px_ftype == pxfShort      ? ftSmallint
                          : Field.px_ftype == pxfLong     ? ftInteger
                          : Field.px_ftype == pxfAutoInc  ? ftAutoInc
                          : Field.px_ftype == pxfCurrency ? ftCurrency
                                                          : ftFloat;
        layout.Storage = TFieldStorage::fsDouble;
        layout.Length = NumericLength;
        layout.ReadOnly = Field.px_ftype == pxfAutoInc;
        break;
    case pxfLogical:
        layout.DataType = ftBoolean;
        layout.Storage = TFieldStorage::fsLogical;
        layout.Length = 1;
        break;
    default:
        throw EDBEngineError(FileName + ": " + Format(ResourceStrings::SUnsupportedFieldType, {layout.Name}));
    }
    return layout;
}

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
    switch (Type) {
    case pxfAlpha:
        return Size;
    case pxfShort:
        return 2;
    case pxfLogical:
        return 1;
    case pxfLong:
    case pxfAutoInc:
        return 4;
    default:
        return 8;
    }
}

std::string ReadAll(const std::string& FileName)
{
    TFileStream stream(FileName, fmOpenRead);
    const int64_t size = stream.Size();
    if (size > (int64_t{1} << 30))
        throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, "the file is too large"}));
    return stream.ReadString(size);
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
    if (PX_create_fp(doc, fields, count, file.get(), pxfFileTypNonIndexDB) < 0)
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}) + " " +
                             document.LastError());
    document.SetOpen();
    PX_set_value(doc, "codepage", static_cast<float>(CodePage));
    const std::string tableName = ExtractFileName(FileName);
    PX_set_parameter(doc, "tablename", tableName.c_str());

    std::string data(static_cast<size_t>(PX_get_recordsize(doc)), '\0');
    for (size_t r = 0; r < Records.size(); ++r) {
        const char* record = Records[r].data();
        std::fill(data.begin(), data.end(), '\0');
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            const TFieldLayout& field = Layout[i];
            char* target = data.data() + offset;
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
                    PX_put_data_short(doc, target, length, static_cast<short>(number));
                break;
            case pxfLong:
            case pxfAutoInc:
                if (FieldStorage::GetFloat(record, field, number))
                    PX_put_data_long(doc, target, length, static_cast<int>(number));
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
        if (PX_put_recordn(doc, data.data(), static_cast<int>(r)) < 0)
            throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}) + " " +
                                 document.LastError());
    }
    document.Close();
    std::fflush(file.get());
    std::string bytes;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        std::rewind(file.get());
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            bytes.clear();
    }
    if (bytes.empty())
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FileName}));
    return bytes;
}

} // namespace

TParadoxFile::TParadoxFile(const std::string& FileName, bool ReadOnly)
    : TTableFile(FileName, ReadOnly)
{
    if (!FileExists(FileName))
        throw EDBEngineError(Format(ResourceStrings::STableNotFound, {FileName}));
    if (!FReadOnly && CheckAccess(FileName) != TFileAccess::Writable)
        FReadOnly = true;
    std::string bytes = ReadAll(FileName);
    CheckHeader(FileName, bytes);
    if (static_cast<uint8_t>(bytes[0x04]) == pxfFileTypIndexDB)
        FReadOnly = true;

    // The stream outlives the document reading from it.
    TFilePtr memory;
    TPxDocument document;
    pxdoc_t* doc = document.Doc();
    memory.reset(fmemopen(bytes.data(), bytes.size(), "rb"));
    if (!memory || PX_open_fp(doc, memory.get()) < 0)
        throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, document.LastError()}));
    document.SetOpen();
    if (doc->px_head && doc->px_head->px_doscodepage > 0)
        FCodePage = doc->px_head->px_doscodepage;

    const int fieldCount = PX_get_num_fields(doc);
    int32_t offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const pxfield_t* field = PX_get_field(doc, i);
        if (!field)
            throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, document.LastError()}));
        TFieldLayout layout = LayoutOf(FileName, *field);
        layout.Offset = offset;
        offset += layout.Length;
        FFields.push_back(std::move(layout));
    }
    FRecordSize = offset;

    const int count = PX_get_num_records(doc);
    FRecords.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int r = 0; r < count; ++r) {
        pxval_t** values = PX_retrieve_record(doc, r);
        if (!values)
            throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FileName, document.LastError()}));
        std::string record;
        BlankRecord(record);
        for (int i = 0; i < fieldCount; ++i) {
            pxval_t* value = values[i];
            const TFieldLayout& field = FFields[static_cast<size_t>(i)];
            if (value && !value->isnull) {
                switch (field.NativeType) {
                case pxfAlpha:
                    if (value->value.str.val)
                        FieldStorage::SetText(
                            record.data(), field,
                            std::string_view(value->value.str.val,
                                             static_cast<size_t>(std::max(value->value.str.len, 0))));
                    break;
                case pxfNumber:
                case pxfCurrency:
                    FieldStorage::SetFloat(record.data(), field, value->value.dval);
                    break;
                case pxfLogical:
                    FieldStorage::SetBoolean(record.data(), field, value->value.lval != 0);
                    break;
                default:
                    FieldStorage::SetFloat(record.data(), field, static_cast<double>(value->value.lval));
                    break;
                }
            }
            if (value) {
                if (value->type == pxfAlpha || value->type == pxfMemoBLOb || value->type == pxfBLOb ||
                    value->type == pxfFmtMemoBLOb || value->type == pxfGraphic || value->type == pxfOLE ||
                    value->type == pxfBytes || value->type == pxfBCD)
                    doc->free(doc, value->value.str.val);
                doc->free(doc, value);
            }
        }
        doc->free(doc, values);
        FRecords.push_back(std::move(record));
    }
}

TParadoxFile::~TParadoxFile() = default;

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

void TParadoxFile::Save(const std::vector<std::string>& Records)
{
    if (!AtomicWriteFile(FFileName, BuildTable(FFileName, FFields, FCodePage, Records)))
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
}

void TParadoxFile::ReadRecord(int32_t Index, std::string& Record)
{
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
    return static_cast<int32_t>(FRecords.size()) - 1;
}

void TParadoxFile::DeleteRecord(int32_t Index)
{
    CheckWritable();
    std::vector<std::string> records = FRecords;
    records.erase(records.begin() + Index);
    Save(records);
    FRecords = std::move(records);
}

std::string TParadoxFile::ReadBlob(const std::string&, int32_t)
{
    return {};
}

void TParadoxFile::WriteBlob(std::string&, int32_t, std::string_view)
{
    CheckWritable();
}
