/*
 * Sends the bytes gathered by TDVFRecordBuffer to its stream, and handles the pieces that do not
 * fit in the free space.
 */
#include "richtext/core/DVFRecordBuffer.h"

#include <algorithm>

#include "platform/base/Stream.h"

namespace {

// Writes in pieces that a 32-bit count can hold.
void WriteAll(TStream& Stream, std::string_view Bytes)
{
    // Pieces of 1 GiB keep each WriteBuffer count within int32_t, so 3 GiB goes out as three
    // pieces.
    constexpr size_t Piece = size_t{1} << 30;
    for (size_t At = 0; At < Bytes.size(); At += Piece)
        Stream.WriteBuffer(Bytes.data() + At, static_cast<int32_t>(std::min(Piece, Bytes.size() - At)));
}

} // namespace

TDVFRecordBuffer::TDVFRecordBuffer(TStream& Stream, size_t Capacity)
    : FStream(Stream), FCapacity(std::max(Capacity, MaxNumberLength * 4)),
      FBytes(std::make_unique_for_overwrite<char[]>(FCapacity))
{
}

void TDVFRecordBuffer::Flush()
{
    if (FUsed == 0)
        return;
    WriteAll(FStream, std::string_view(FBytes.get(), FUsed));
    FUsed = 0;
}

void TDVFRecordBuffer::AddLarge(std::string_view Bytes)
{
    Flush();
    // A piece larger than half the buffer goes straight to the stream rather than through a copy.
    if (Bytes.size() > FCapacity / 2) {
        WriteAll(FStream, Bytes);
        return;
    }
    // Flush has emptied the buffer, and a piece of at most half the capacity fits in it.
    std::memcpy(FBytes.get(), Bytes.data(), Bytes.size());
    FUsed = Bytes.size();
}

void TDVFRecordBuffer::AddHex(std::string_view Bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    while (!Bytes.empty()) {
        // Fewer than two free bytes cannot hold a byte's digit pair, so the buffer is passed on
        // first.
        if (Free() < 2)
            Flush();
        const size_t Count = std::min(Bytes.size(), Free() / 2);
        char* Out = FBytes.get() + FUsed;
        for (size_t I = 0; I < Count; ++I) {
            const auto Byte = static_cast<unsigned char>(Bytes[I]);
            Out[2 * I] = Digits[Byte >> 4];
            Out[2 * I + 1] = Digits[Byte & 15];
        }
        FUsed += 2 * Count;
        Bytes.remove_prefix(Count);
    }
}
