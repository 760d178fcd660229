#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position. Read never goes past the end: it returns what there is.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes into buffer; returns how many were read (0 at the end).
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    // Writes count bytes; returns how many were written.
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    // Moves the position; returns the new position. Positions are clamped at 0.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize);
    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Position) { Seek(Position, TSeekOrigin::soBeginning); }
    // Bytes left between the position and the end.
    int64_t Remaining() { return Size() - Position(); }

    // Read or write exactly count bytes, or raise EReadError / EWriteError.
    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    void WriteString(const std::string& Bytes)
    {
        WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    }
    // Reads exactly count bytes as a string (EReadError when fewer remain; nothing is allocated first).
    std::string ReadString(int64_t Count);

    // Copies count bytes from source at its position (count 0: all of source from its start).
    // Returns the number of bytes copied.
    int64_t CopyFrom(TStream& Source, int64_t Count);

    // Little-endian helpers over ReadBuffer/WriteBuffer.
    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    int64_t ReadInt64();
    void WriteUInt8(uint8_t Value);
    void WriteUInt16(uint16_t Value);
    void WriteUInt32(uint32_t Value);
    void WriteInt16(int16_t Value) { WriteUInt16(static_cast<uint16_t>(Value)); }
    void WriteInt32(int32_t Value) { WriteUInt32(static_cast<uint32_t>(Value)); }
    void WriteInt64(int64_t Value);
};

// A stream held in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string Bytes) : FData(std::move(Bytes)) {}

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t NewSize) override;

    void Clear();
    // Room for Count more bytes, so that writing them copies nothing more. Large room takes huge
    // pages, which a process meets fresh at a fraction of the cost of as many small ones.
    void Reserve(size_t Count);
    void LoadFromStream(TStream& Source);
    void SaveToStream(TStream& Target);
    void LoadFromFile(const std::string& FileName);
    // Written under a temporary name and renamed into place, so a failed save keeps the old file
    // (EFCreateError).
    void SaveToFile(const std::string& FileName);

    // The bytes of the stream (the class library's Memory and Size).
    const std::string& Bytes() const { return FData; }
    char* Memory() { return FData.data(); }

private:
    std::string FData;
    int64_t FPosition = 0;
};

// File open modes, combinable with the share flags (which are accepted and ignored here).
inline constexpr uint16_t fmCreate = 0xFFFF;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a file. fmCreate creates or truncates (EFCreateError on failure); the open modes
// open an existing file (EFOpenError on failure). Both messages name the file.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, uint16_t Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    void SetSize(int64_t NewSize) override;

    const std::string& FileName() const { return FFileName; }
    // Pushes written bytes to the file system (fsync).
    void Flush();

private:
    std::string FFileName;
    int FHandle = -1;
};

// The whole file, for a caller that keeps it in memory: EFOpenError when it cannot be opened,
// EReadError, with nothing read, when it holds more than MaxSize bytes.
std::string LoadFileBytes(const std::string& FileName, int64_t MaxSize);
