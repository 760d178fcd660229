/*
 * Validates the raw bytes of a Paradox data table so that every offset a later read uses lies
 * within the file. CheckParadoxTable reads the fixed header through TParadoxBytes, which checks
 * each access against the bytes there are and turns a shortfall into EDBEngineError. It then
 * checks the header's values against each other and against the file length. CheckFields next
 * reads the field types, lengths and names, and CheckBlockChain walks the data blocks, collecting
 * each record's offset into the returned header. Each step relies on limits the earlier ones
 * proved, such as a nonzero record size before any division by it.
 */
#include "platform/data/ParadoxCheck.h"

extern "C" {
#include <paradox.h>
}

#include <string>

#include "platform/base/Format.h"
#include "platform/data/DatabaseError.h"

namespace {

constexpr size_t BaseHeaderSize = 0x58;
constexpr size_t ExtendedHeaderSize = 0x78;
constexpr size_t DataBlockHeaderSize = 6;
constexpr int32_t MaxAlphaLength = 255;
constexpr size_t MaxNameLength = 25;
constexpr uint32_t NoKeyMark = 0xFF00FF00;

// The header's own numbers; every read is checked against the bytes there are.
class TParadoxBytes {
public:
    // Holds a reference to FileName and a view of Bytes, so neither may end before this object
    // does.
    TParadoxBytes(const std::string& FileName, std::string_view Bytes) : FFileName(FileName), FBytes(Bytes) {}

    [[noreturn]] void Damaged(const std::string& Reason) const
    {
        throw EDBEngineError(Format(ResourceStrings::SDamagedTable, {FFileName, Reason}));
    }
    void Need(size_t At, size_t Count, const char* What) const
    {
        // Written as two comparisons so At + Count is never computed and cannot overflow; At equal
        // to the size passes only with Count 0.
        if (At > FBytes.size() || Count > FBytes.size() - At)
            Damaged(std::string(What) + " lies beyond the end of the file");
    }
    uint8_t Byte(size_t At) const
    {
        Need(At, 1, "a header value");
        return static_cast<uint8_t>(FBytes[At]);
    }
    uint16_t UInt16(size_t At) const { return static_cast<uint16_t>(Byte(At) | Byte(At + 1) << 8); }
    int16_t Int16(size_t At) const { return static_cast<int16_t>(UInt16(At)); }
    uint32_t UInt32(size_t At) const { return UInt16(At) | static_cast<uint32_t>(UInt16(At + 2)) << 16; }
    // A NUL-terminated text that must end before Limit; returns where the next one starts.
    size_t Text(size_t At, size_t Limit, std::string& Value) const
    {
        // When At is past the end, find returns npos, and that counts as damage, as does a NUL at
        // or after Limit.
        const size_t end = FBytes.find('\0', At);
        if (end == std::string_view::npos || end >= Limit)
            Damaged("a field name runs past the header");
        Value.assign(FBytes.substr(At, end - At));
        return end + 1;
    }
    size_t Size() const { return FBytes.size(); }
    const std::string& FileName() const { return FFileName; }

private:
    const std::string& FFileName;
    std::string_view FBytes;
};

// Turns the header's block size code in kilobytes into bytes, e.g. 2 into 2048; any code but these
// seven gives 0, which the caller rejects.
uint32_t BlockSizeOf(uint8_t Kilobytes)
{
    switch (Kilobytes) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 16:
    case 32:
        return Kilobytes * 1024u;
    default:
        return 0;
    }
}

void CheckFields(const TParadoxBytes& Bytes, TParadoxHeader& Header, size_t FieldTable, size_t HeaderSize)
{
    const size_t count = Header.Fields.size();
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        TParadoxField& field = Header.Fields[i];
        // Each field takes two bytes in the field table, type then length; the caller has already
        // proved the table fits within the header.
        field.Type = static_cast<char>(Bytes.Byte(FieldTable + 2 * i));
        field.Length = Bytes.Byte(FieldTable + 2 * i + 1);
        total += field.Length;
    }
    // The names follow the table name's pointer, one pointer per field and the table name itself.
    const size_t tableNameLength = Header.Version >= 12 ? 261 : 79;
    // For example, version 5 with three fields: 120 + 6 + 4 + 12 + 79 puts the first name at
    // offset 221.
    size_t at = FieldTable + 2 * count + 4 + 4 * count + tableNameLength;
    for (TParadoxField& field : Header.Fields) {
        at = Bytes.Text(at, HeaderSize, field.Name);
        if (field.Name.empty() || field.Name.size() > MaxNameLength)
            Bytes.Damaged("a field name is empty or too long");
    }
    for (const TParadoxField& field : Header.Fields) {
        const int32_t length = ParadoxFieldLength(field.Type);
        if (length < 0)
            throw EDBEngineError(Bytes.FileName() + ": " +
                                 Format(ResourceStrings::SUnsupportedFieldType, {field.Name}));
        // An alpha field may be 1 to 255 bytes long; every other type must have exactly its fixed
        // length, e.g. 2 for a short field.
        if (length == 0 ? field.Length < 1 || field.Length > MaxAlphaLength : field.Length != length)
            Bytes.Damaged("field " + field.Name + " has a length its type cannot have");
    }
    if (total != Header.RecordSize)
        Bytes.Damaged("the field sizes do not add up to the record size");
}

// Follows the data blocks from the first: each within the file, none twice, each holding no more
// records than fit, and together exactly the header's record count.
void CheckBlockChain(const TParadoxBytes& Bytes, TParadoxHeader& Header, uint32_t HeaderSize,
                     uint32_t BlockSize, uint32_t FileBlocks, uint32_t FirstBlock)
{
    // Records per block after the six-byte block header, e.g. (2048 - 6) / 20 = 102 for 2 KB
    // blocks of 20-byte records.
    const int32_t perBlock = static_cast<int32_t>((BlockSize - DataBlockHeaderSize) / Header.RecordSize);
    std::vector<bool> visited(FileBlocks + 1, false);
    int64_t records = 0;
    for (uint32_t block = FirstBlock; block != 0;) {
        if (block > FileBlocks)
            Bytes.Damaged("a block number lies beyond the end of the file");
        if (visited[block])
            Bytes.Damaged("the chain of blocks runs in a circle");
        visited[block] = true;
        // Block n starts (n - 1) block sizes after the header; the caller proved all FileBlocks
        // blocks lie within the file.
        const size_t at = HeaderSize + static_cast<size_t>(block - 1) * BlockSize;
        // The stored signed value plus one record size must be a whole number of records: with
        // 20-byte records, 40 means 60 bytes or 3 records, and -20 means an empty block.
        const int32_t used = Bytes.Int16(at + 4) + Header.RecordSize;
        if (used < 0 || used % Header.RecordSize != 0 || used / Header.RecordSize > perBlock)
            Bytes.Damaged("a block holds a record count that does not fit it");
        for (int32_t i = 0; i < used / Header.RecordSize; ++i)
            Header.RecordOffsets.push_back(at + DataBlockHeaderSize +
                                           static_cast<size_t>(i) * Header.RecordSize);
        records += used / Header.RecordSize;
        // The block's first two bytes name the next block; a number already visited or beyond
        // FileBlocks is caught at the top of the loop.
        block = Bytes.UInt16(at);
    }
    if (records != Header.RecordCount)
        Bytes.Damaged("the record count does not match the records in the blocks");
}

} // namespace

// Alpha lengths are declared per field, so 0 tells the caller to take the header's length; -1
// marks a type that CheckFields refuses.
int32_t ParadoxFieldLength(char Type)
{
    switch (Type) {
    case pxfAlpha:
        return 0;
    case pxfShort:
        return 2;
    case pxfLong:
    case pxfAutoInc:
        return 4;
    case pxfNumber:
    case pxfCurrency:
        return 8;
    case pxfLogical:
        return 1;
    default:
        return -1;
    }
}

TParadoxHeader CheckParadoxTable(const std::string& FileName, std::string_view Data)
{
    const TParadoxBytes bytes(FileName, Data);
    if (bytes.Size() < BaseHeaderSize)
        bytes.Damaged("the file is shorter than a table header");
    TParadoxHeader header;
    header.RecordSize = bytes.UInt16(0x00);
    const uint32_t headerSize = bytes.UInt16(0x02);
    header.FileType = bytes.Byte(0x04);
    const uint32_t blockSize = BlockSizeOf(bytes.Byte(0x05));
    const uint32_t records = bytes.UInt32(0x06);
    const uint32_t fileBlocks = bytes.UInt16(0x0C);
    const uint32_t firstBlock = bytes.UInt16(0x0E);
    const uint32_t lastBlock = bytes.UInt16(0x10);
    const uint32_t fieldCount = bytes.UInt16(0x21);
    header.Version = bytes.Byte(0x39);

    if (header.FileType != pxfFileTypIndexDB && header.FileType != pxfFileTypNonIndexDB)
        bytes.Damaged("it is no data table");
    if (header.Version < 3 || header.Version > 12)
        bytes.Damaged("the file version is unknown");
    // An enciphered table's blocks cannot be checked, and our tables are never enciphered. From
    // Paradox 4 on, the first key field holds a fixed mark and the key is in the extended header.
    const uint32_t firstKey = bytes.UInt32(0x25);
    if (header.Version >= 5 ? (firstKey != 0 && firstKey != NoKeyMark) || bytes.UInt32(0x5C) != 0
                            : firstKey != 0)
        bytes.Damaged("the table is enciphered");
    if (blockSize == 0)
        bytes.Damaged("the block size is out of range");
    // A record must fit in a block after its six-byte header; this also means the divisions by
    // RecordSize below never divide by zero.
    if (header.RecordSize == 0 || static_cast<uint32_t>(header.RecordSize) > blockSize - DataBlockHeaderSize)
        bytes.Damaged("the record size is 0 or larger than a block");
    // Paradox 4 and later keep the field table after an extended header.
    const size_t fieldTable = header.Version >= 5 ? ExtendedHeaderSize : BaseHeaderSize;
    if (headerSize < fieldTable || headerSize > bytes.Size())
        bytes.Damaged("the header size does not fit the file");
    if (fieldCount == 0 || fieldCount > 255)
        bytes.Damaged("the field count is out of range");
    if (fieldTable + 2 * fieldCount > headerSize)
        bytes.Damaged("the field table does not fit the header");
    // Every block the header counts must be present, so any block number up to FileBlocks
    // addresses bytes in the file.
    if (headerSize + static_cast<uint64_t>(fileBlocks) * blockSize > bytes.Size())
        bytes.Damaged("the block count is larger than the file holds");
    if (firstBlock > fileBlocks || lastBlock > fileBlocks)
        bytes.Damaged("a block number lies beyond the end of the file");
    // The record count is bounded by full blocks, e.g. 10 blocks of 102 records allow at most
    // 1020; this also keeps the int32_t cast below in range.
    if (records > static_cast<uint64_t>(fileBlocks) * ((blockSize - DataBlockHeaderSize) / header.RecordSize))
        bytes.Damaged("the record count is larger than the file holds");
    header.RecordCount = static_cast<int32_t>(records);
    if (header.Version >= 5)
        header.CodePage = bytes.UInt16(0x6A);

    // CheckFields fills the resized field list in place, and CheckBlockChain appends each record's
    // offset to the same header.
    header.Fields.resize(fieldCount);
    CheckFields(bytes, header, fieldTable, headerSize);
    CheckBlockChain(bytes, header, headerSize, blockSize, fileBlocks, firstBlock);
    return header;
}
