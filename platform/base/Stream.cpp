/*
 * Implements a byte stream base with exact-count reads and writes, little-endian integer helpers
 * and copying, plus a memory stream held in a std::string and a POSIX file-descriptor stream. The
 * base methods reach the data only through the virtual Read, Write and Seek, so Size, Remaining
 * and every helper work on either kind. TMemoryStream keeps its own position, while TFileStream
 * leaves it to the kernel's file offset.
 */
#include "platform/base/Stream.h"

#include "platform/base/Exception.h"
#include "platform/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts the file name in place of the first %s; a pattern without one comes back unchanged.
std::string WithFileName(const char* Pattern, const std::string& FileName)
{
    std::string text = Pattern;
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, FileName);
    return text;
}

// The whole huge pages inside Size bytes from Data are asked for as huge pages (an advice only).
void AdviseHugePages(char* Data, size_t Size)
{
    // HugePage is 2 MiB; Start rounds up and End rounds down to it, so Data at 0x100000 with Size
    // 6 MiB advises 0x200000 to 0x600000, two whole pages, and less than one whole page advises
    // nothing.
    constexpr uintptr_t HugePage = uintptr_t{2} << 20;
    const auto Start = (reinterpret_cast<uintptr_t>(Data) + HugePage - 1) & ~(HugePage - 1);
    const auto End = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(HugePage - 1);
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
}

} // namespace

int64_t TStream::Size()
{
    // Size is found by seeking to the end, so the position is saved first and restored after.
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t)
{
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* Buffer, int32_t Count)
{
    // A negative count, or a Read that stops short of it, raises; a count of 0 reads nothing and
    // succeeds.
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count))
        throw EReadError(ResourceStrings::SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count)
{
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count))
        throw EWriteError(ResourceStrings::SWriteError);
}

std::string TStream::ReadString(int64_t Count)
{
    // Checked against what remains before the string is allocated, so a size taken from a file
    // cannot force a huge allocation; the int32 bound matches ReadBuffer's count.
    if (Count < 0 || Count > Remaining() || Count > INT32_MAX)
        throw EReadError(ResourceStrings::SReadError);
    std::string bytes(static_cast<size_t>(Count), '\0');
    ReadBuffer(bytes.data(), static_cast<int32_t>(Count));
    return bytes;
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
    if (Count == 0) {
        // Count 0 rewinds the source and copies all of it; a negative count leaves the chunk empty
        // and skips the loop, returning 0.
        Source.SetPosition(0);
        Count = Source.Size();
    }
    constexpr int32_t chunkSize = 64 * 1024;
    std::vector<char> chunk(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(Count, 0), chunkSize)));
    int64_t copied = 0;
    while (copied < Count) {
        // Copies in chunks of at most 64 KiB: 150000 bytes go as 65536, 65536 and 18928. A short
        // source raises EReadError after the earlier chunks were written.
        const auto part = static_cast<int32_t>(std::min<int64_t>(Count - copied, chunkSize));
        Source.ReadBuffer(chunk.data(), part);
        WriteBuffer(chunk.data(), part);
        copied += part;
    }
    return copied;
}

uint8_t TStream::ReadUInt8()
{
    uint8_t value;
    ReadBuffer(&value, 1);
    return value;
}

uint16_t TStream::ReadUInt16()
{
    uint8_t bytes[2];
    ReadBuffer(bytes, 2);
    // Little-endian: the first byte is the low one, so bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t TStream::ReadUInt32()
{
    uint8_t bytes[4];
    ReadBuffer(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int64_t TStream::ReadInt64()
{
    // The low 32 bits come first in the stream, as WriteInt64 writes them.
    const uint64_t low = ReadUInt32();
    const uint64_t high = ReadUInt32();
    return static_cast<int64_t>(low | (high << 32));
}

void TStream::WriteUInt8(uint8_t Value)
{
    WriteBuffer(&Value, 1);
}

void TStream::WriteUInt16(uint16_t Value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
    WriteBuffer(bytes, 2);
}

void TStream::WriteUInt32(uint32_t Value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8),
                              static_cast<uint8_t>(Value >> 16), static_cast<uint8_t>(Value >> 24)};
    WriteBuffer(bytes, 4);
}

void TStream::WriteInt64(int64_t Value)
{
    const auto bits = static_cast<uint64_t>(Value);
    WriteUInt32(static_cast<uint32_t>(bits));
    WriteUInt32(static_cast<uint32_t>(bits >> 32));
}

// ---- TMemoryStream

int32_t TMemoryStream::Read(void* Buffer, int32_t Count)
{
    // Nothing is read at or past the end, which Seek allows; otherwise the count is cut to the
    // bytes left.
    if (Count <= 0 || FPosition >= Size())
        return 0;
    const auto available = static_cast<int32_t>(std::min<int64_t>(Count, Size() - FPosition));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(available));
    FPosition += available;
    return available;
}

void TMemoryStream::Reserve(size_t Count)
{
    FData.reserve(FData.size() + Count);
    AdviseHugePages(FData.data(), FData.capacity());
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    const int64_t end = FPosition + Count;
    if (FPosition == Size()) {
        // Appending, the common case, copies the bytes once.
        FData.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
        FPosition = end;
        return Count;
    }
    // Seek clamps only at 0, so the position may lie past the end; resize then fills the gap with
    // zero bytes before the copy, while a write inside the data only overwrites.
    if (end > Size())
        FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (Origin == TSeekOrigin::soEnd)
        base = Size();
    FPosition = std::max<int64_t>(0, base + Offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source)
{
    Source.SetPosition(0);
    const int64_t size = Source.Size();
    Clear();
    // ReadString reads from the rewound start and raises when fewer bytes remain than Size
    // reported.
    FData = Source.ReadString(size);
}

void TMemoryStream::SaveToStream(TStream& Target)
{
    if (!FData.empty())
        Target.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& FileName)
{
    if (!AtomicWriteFile(FileName, FData))
        throw EFCreateError(WithFileName(ResourceStrings::SFCreateError, FileName));
}

std::string LoadFileBytes(const std::string& FileName, int64_t MaxSize)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    if (size > MaxSize)
        throw EReadError("File " + FileName + " is too large to load (" + std::to_string(size) +
                         " bytes, at most " + std::to_string(MaxSize) + ")");
    // A file that grows meanwhile is read only up to the size checked.
    return file.ReadString(size);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName)
{
    // fmCreate is compared whole before the access bits are read, because its value sets every
    // bit, the access bits included.
    if (Mode == fmCreate) {
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (FHandle < 0)
            throw EFCreateError(WithFileName(ResourceStrings::SFCreateError, FileName));
        return;
    }
    int flags = O_RDONLY;
    // Only the two low bits choose the access; the share flags sit above them and have no effect
    // here.
    if ((Mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
    struct stat info {};
    // Opening a directory read-only can succeed on POSIX, so fstat rejects it here and the failure
    // is reported as EFOpenError like any other.
    if (FHandle >= 0 && (::fstat(FHandle, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (FHandle < 0)
        throw EFOpenError(WithFileName(ResourceStrings::SFOpenError, FileName));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    int32_t total = 0;
    while (total < Count) {
        // read may return fewer bytes than asked, so the loop continues; EINTR retries, and 0 (end
        // of file) or another error stops with the bytes read so far, which ReadBuffer turns into
        // EReadError.
        const ssize_t got =
            ::read(FHandle, static_cast<char*>(Buffer) + total, static_cast<size_t>(Count - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    int32_t total = 0;
    while (total < Count) {
        const ssize_t put =
            ::write(FHandle, static_cast<const char*>(Buffer) + total, static_cast<size_t>(Count - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<int32_t>(put);
    }
    return total;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    off_t result = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    // A failed lseek, such as one to a negative offset, leaves the offset as it was, so the
    // current position is returned instead of -1.
    if (result < 0)
        result = ::lseek(FHandle, 0, SEEK_CUR);
    return static_cast<int64_t>(result);
}

int64_t TFileStream::Size()
{
    struct stat info {};
    if (::fstat(FHandle, &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_size);
}

void TFileStream::SetSize(int64_t NewSize)
{
    if (::ftruncate(FHandle, static_cast<off_t>(std::max<int64_t>(0, NewSize))) != 0)
        throw EWriteError(ResourceStrings::SWriteError);
    // After a truncate below the position, the position moves to the new end.
    if (Position() > NewSize)
        Seek(0, TSeekOrigin::soEnd);
}

void TFileStream::Flush()
{
    if (::fsync(FHandle) != 0)
        throw EWriteError(ResourceStrings::SWriteError);
}
