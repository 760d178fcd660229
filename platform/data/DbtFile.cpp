#include "platform/data/DbtFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Format.h"
#include "platform/base/Stream.h"
#include "platform/data/DatabaseError.h"

namespace {

constexpr uint8_t DBase4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr int32_t DBase4HeaderSize = 8;
// The memo file's header: the next free block, then (dBase IV) the block size in bytes 20 and 21.
constexpr int32_t HeaderFieldsSize = 22;
// What follows a memo's text: dBase III ends it so; after a dBase IV memo the marker helps readers
// that look past the stated length for an end.
constexpr char EndOfText = 0x1A;
constexpr char DBase3End[2] = {EndOfText, EndOfText};
constexpr char DBase4End[2] = {0x1F, 0x1F};
// A memo larger than this is refused rather than allocated.
constexpr int64_t MaxMemoSize = int64_t{1} << 30;
constexpr const char* SMemoStartsLikeHeader =
    "Memo file %s cannot store text that starts with the bytes of a memo header (FF FF 08 00)";

uint32_t GetUInt32(const char* Bytes)
{
    return static_cast<uint8_t>(Bytes[0]) | static_cast<uint32_t>(static_cast<uint8_t>(Bytes[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[3])) << 24;
}

void PutUInt32(char* Bytes, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

} // namespace

TDbtFile::TDbtFile(std::unique_ptr<TStream> Stream, std::string FileName, bool DBase3)
    : FStream(std::move(Stream)), FFileName(std::move(FileName)), FDBase3(DBase3)
{
    const int64_t size = FStream->Size();
    char header[HeaderFieldsSize] = {};
    FStream->SetPosition(0);
    const int32_t got = FStream->Read(header, static_cast<int32_t>(std::min<int64_t>(size, sizeof header)));
    // A memo written into a file without its header would land where no reader looks for it.
    if (got < HeaderFieldsSize)
        Damaged("the file is shorter than its header");
    if (!DBase3) {
        const int32_t blockSize = static_cast<uint8_t>(header[20]) | static_cast<uint8_t>(header[21]) << 8;
        if (blockSize != 0) {
            if (blockSize < 32)
                Damaged(Format("the block size %d is too small", {blockSize}));
            FBlockSize = blockSize;
        }
    }
    // The header takes block 0; writers pad it to 512 bytes at most, whatever their block size.
    if (size < std::min(FBlockSize, DefaultBlockSize))
        Damaged("the file is shorter than its header");
}

TDbtFile::~TDbtFile() = default;

std::string TDbtFile::NewFileBytes(std::string_view BaseName)
{
    std::string bytes(DefaultBlockSize, '\0');
    PutUInt32(bytes.data(), 1);
    const std::string_view name = BaseName.substr(0, std::min<size_t>(BaseName.size(), 8));
    std::memcpy(bytes.data() + 8, name.data(), name.size());
    bytes[20] = static_cast<char>(DefaultBlockSize & 0xFF);
    bytes[21] = static_cast<char>(DefaultBlockSize >> 8);
    return bytes;
}

void TDbtFile::Damaged(const std::string& Reason) const
{
    throw EDBEngineError(Format(ResourceStrings::SDamagedMemo, {FFileName, Reason}));
}

std::string TDbtFile::Read(uint32_t Block)
{
    if (Block == 0)
        Damaged("a record points at the header block");
    const int64_t size = FStream->Size();
    const int64_t offset = static_cast<int64_t>(Block) * FBlockSize;
    if (offset >= size)
        Damaged(Format("memo block %d lies beyond the end of the file", {static_cast<int64_t>(Block)}));
    FStream->SetPosition(offset);
    char head[DBase4HeaderSize] = {};
    const int32_t got =
        FStream->Read(head, static_cast<int32_t>(std::min<int64_t>(size - offset, sizeof head)));
    if (got == DBase4HeaderSize && std::memcmp(head, DBase4Signature, sizeof DBase4Signature) == 0) {
        const int64_t length = GetUInt32(head + 4);
        if (length < DBase4HeaderSize)
            Damaged(
                Format("memo block %d has the impossible length %d", {static_cast<int64_t>(Block), length}));
        if (offset + length > size)
            Damaged(
                Format("the memo in block %d runs past the end of the file", {static_cast<int64_t>(Block)}));
        return FStream->ReadString(length - DBase4HeaderSize);
    }
    // Every dBase IV memo starts with its header; without one the record points into the middle of
    // another memo, whose bytes are no text of its own.
    if (!FDBase3)
        Damaged(Format("memo block %d does not start a memo", {static_cast<int64_t>(Block)}));
    // dBase III: text up to its end mark, or to the end of the file when the mark is missing.
    FStream->SetPosition(offset);
    std::string text;
    char chunk[4096];
    while (true) {
        const int64_t left = size - FStream->Position();
        if (left <= 0)
            break;
        const int32_t count =
            FStream->Read(chunk, static_cast<int32_t>(std::min<int64_t>(left, sizeof chunk)));
        if (count <= 0)
            break;
        const char* end = std::find(chunk, chunk + count, EndOfText);
        text.append(chunk, static_cast<size_t>(end - chunk));
        if (end != chunk + count)
            break;
        if (static_cast<int64_t>(text.size()) > MaxMemoSize)
            Damaged(Format("the memo in block %d has no end", {static_cast<int64_t>(Block)}));
    }
    return text;
}

uint32_t TDbtFile::Write(std::string_view Data)
{
    if (static_cast<int64_t>(Data.size()) > MaxMemoSize)
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
    // A dBase III memo ends at its first end mark, so such text would come back cut.
    if (FDBase3 && Data.find(EndOfText) != std::string_view::npos)
        throw EDBEngineError(Format(ResourceStrings::SMemoEndMarkInText, {FFileName}));
    // A dBase III memo has no header of its own, so text that starts like a dBase IV memo header
    // would be read back as one.
    if (FDBase3 && Data.size() >= sizeof DBase4Signature &&
        std::memcmp(Data.data(), DBase4Signature, sizeof DBase4Signature) == 0)
        throw EDBEngineError(Format(SMemoStartsLikeHeader, {FFileName}));
    std::string bytes;
    bytes.reserve(Data.size() + DBase4HeaderSize + 2 + FBlockSize);
    if (!FDBase3) {
        bytes.append(reinterpret_cast<const char*>(DBase4Signature), sizeof DBase4Signature);
        char length[4];
        PutUInt32(length, static_cast<uint32_t>(Data.size() + DBase4HeaderSize));
        bytes.append(length, sizeof length);
    }
    bytes.append(Data);
    bytes.append(FDBase3 ? DBase3End : DBase4End, 2);
    const size_t padded = (bytes.size() + FBlockSize - 1) / FBlockSize * FBlockSize;
    bytes.resize(padded, '\0');

    // Always at the end of the file: a header that lags behind (or lies) must not let a new memo
    // overwrite an old one.
    const int64_t fileBlocks = (FStream->Size() + FBlockSize - 1) / FBlockSize;
    const int64_t block = std::max<int64_t>(fileBlocks, 1);
    const int64_t next = block + static_cast<int64_t>(padded / FBlockSize);
    if (next > UINT32_MAX)
        throw EDBEngineError(Format(ResourceStrings::STableWriteError, {FFileName}));
    FStream->SetPosition(block * FBlockSize);
    FStream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));

    char header[4];
    PutUInt32(header, static_cast<uint32_t>(next));
    FStream->SetPosition(0);
    FStream->WriteBuffer(header, sizeof header);
    return static_cast<uint32_t>(block);
}

void TDbtFile::Flush()
{
    if (auto* file = dynamic_cast<TFileStream*>(FStream.get()))
        file->Flush();
}
