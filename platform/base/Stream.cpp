#include "platform/base/Stream.h"

#include "platform/base/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithFileName(const char* pattern, const std::string& fileName)
{
    std::string text = pattern;
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, fileName);
    return text;
}

} // namespace

int64_t TStream::Size()
{
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t)
{
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int32_t count)
{
    if (count < 0 || (count != 0 && Read(buffer, count) != count))
        throw EReadError(ResourceStrings::SReadError);
}

void TStream::WriteBuffer(const void* buffer, int32_t count)
{
    if (count < 0 || (count != 0 && Write(buffer, count) != count))
        throw EWriteError(ResourceStrings::SWriteError);
}

std::string TStream::ReadString(int64_t count)
{
    if (count < 0 || count > Remaining() || count > INT32_MAX)
        throw EReadError(ResourceStrings::SReadError);
    std::string bytes(static_cast<size_t>(count), '\0');
    ReadBuffer(bytes.data(), static_cast<int32_t>(count));
    return bytes;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr int32_t chunkSize = 64 * 1024;
    std::vector<char> chunk(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(count, 0), chunkSize)));
    int64_t copied = 0;
    while (copied < count) {
        const auto part = static_cast<int32_t>(std::min<int64_t>(count - copied, chunkSize));
        source.ReadBuffer(chunk.data(), part);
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
    const uint64_t low = ReadUInt32();
    const uint64_t high = ReadUInt32();
    return static_cast<int64_t>(low | (high << 32));
}

void TStream::WriteUInt8(uint8_t value)
{
    WriteBuffer(&value, 1);
}

void TStream::WriteUInt16(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    WriteBuffer(bytes, 2);
}

void TStream::WriteUInt32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBuffer(bytes, 4);
}

void TStream::WriteInt64(int64_t value)
{
    const auto bits = static_cast<uint64_t>(value);
    WriteUInt32(static_cast<uint32_t>(bits));
    WriteUInt32(static_cast<uint32_t>(bits >> 32));
}

// ---- TMemoryStream

int32_t TMemoryStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || FPosition >= Size())
        return 0;
    const auto available = static_cast<int32_t>(std::min<int64_t>(count, Size() - FPosition));
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(available));
    FPosition += available;
    return available;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const int64_t end = FPosition + count;
    if (end > Size())
        FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (origin == TSeekOrigin::soEnd)
        base = Size();
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    const int64_t size = source.Size();
    Clear();
    FData = source.ReadString(size);
}

void TMemoryStream::SaveToStream(TStream& target)
{
    if (!FData.empty())
        target.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName)
{
    if (mode == fmCreate) {
        FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (FHandle < 0)
            throw EFCreateError(WithFileName(ResourceStrings::SFCreateError, fileName));
        return;
    }
    int flags = O_RDONLY;
    if ((mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC);
    struct stat info {};
    if (FHandle >= 0 && (::fstat(FHandle, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (FHandle < 0)
        throw EFOpenError(WithFileName(ResourceStrings::SFOpenError, fileName));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

int32_t TFileStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    int32_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(FHandle, static_cast<char*>(buffer) + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t TFileStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    int32_t total = 0;
    while (total < count) {
        const ssize_t put =
            ::write(FHandle, static_cast<const char*>(buffer) + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<int32_t>(put);
    }
    return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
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

void TFileStream::SetSize(int64_t newSize)
{
    if (::ftruncate(FHandle, static_cast<off_t>(std::max<int64_t>(0, newSize))) != 0)
        throw EWriteError(ResourceStrings::SWriteError);
    if (Position() > newSize)
        Seek(0, TSeekOrigin::soEnd);
}

void TFileStream::Flush()
{
    if (::fsync(FHandle) != 0)
        throw EWriteError(ResourceStrings::SWriteError);
}
