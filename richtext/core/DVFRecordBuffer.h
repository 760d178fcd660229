#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

class TStream;

// DVF records as they are made. Fields are formatted straight into a buffer and reach the stream in
// large pieces, so writing a record allocates nothing. Code that writes to the stream itself (binary
// bodies, the records of further item kinds) takes it through Stream(), which first passes on the
// bytes made before. Nothing is passed on by the destructor: a write that failed part-way is dropped
// by its caller, and what was made last must be passed on with Flush().
class TDVFRecordBuffer {
public:
    explicit TDVFRecordBuffer(TStream& Stream, size_t Capacity = size_t{1} << 16);
    TDVFRecordBuffer(const TDVFRecordBuffer&) = delete;
    TDVFRecordBuffer& operator=(const TDVFRecordBuffer&) = delete;

    void Add(std::string_view Bytes)
    {
        if (Bytes.empty())
            return;
        if (Bytes.size() <= Free()) {
            std::memcpy(FBytes.get() + FUsed, Bytes.data(), Bytes.size());
            FUsed += Bytes.size();
        } else {
            AddLarge(Bytes);
        }
    }
    void Add(char Ch)
    {
        if (Free() == 0)
            Flush();
        FBytes[FUsed++] = Ch;
    }
    void AddNumber(int64_t Value)
    {
        if (Free() < MaxNumberLength)
            Flush();
        char* At = FBytes.get() + FUsed;
        FUsed += static_cast<size_t>(std::to_chars(At, At + MaxNumberLength, Value).ptr - At);
    }
    // Each value after a blank: the fields that follow a record's header.
    void AddFields(std::initializer_list<int64_t> Values)
    {
        for (int64_t Value : Values) {
            Add(' ');
            AddNumber(Value);
        }
    }
    // Two upper-case hex digits per byte.
    void AddHex(std::string_view Bytes);
    // CR LF.
    void EndLine() { Add(std::string_view("\r\n", 2)); }
    // The end of a text line: CR LF, or U+2029 (bytes 29 20) after two-byte text.
    void EndTextLine(bool TwoByte)
    {
        Add(TwoByte ? std::string_view("\x29\x20", 2) : std::string_view("\r\n", 2));
    }

    // The stream, with every byte made so far written to it.
    TStream& Stream()
    {
        Flush();
        return FStream;
    }
    void Flush();

private:
    static constexpr size_t MaxNumberLength = 20;

    size_t Free() const { return FCapacity - FUsed; }
    void AddLarge(std::string_view Bytes);

    TStream& FStream;
    size_t FCapacity;
    std::unique_ptr<char[]> FBytes;
    size_t FUsed = 0;
};
