/*
 * Finds and blanks out the bytes that end DVF data lines. An 8-bit line ends at CR, LF or NUL. A
 * two-byte line ends at a little-endian U+2029 or U+0000 pair, and only pairs at even offsets are
 * checked.
 */
#include "richtext/core/DVFLineEnds.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsLineEnd(char Ch)
{
    return Ch == '\r' || Ch == '\n' || Ch == '\0';
}

bool IsTwoByteLineEnd(std::string_view Text, size_t At)
{
    // Example: the bytes 0x29 0x20 combine to 0x2029. The caller must keep At + 1 inside Text.
    const uint16_t Ch = static_cast<uint8_t>(Text[At]) | static_cast<uint8_t>(Text[At + 1]) << 8;
    return Ch == 0x2029 || Ch == 0;
}

} // namespace

size_t FindLineEnd(std::string_view Text, size_t From)
{
    // Eight bytes at a time: a word without a byte below 14 holds no line end, and that is nearly
    // every word of text.
    constexpr uint64_t Ones = 0x0101010101010101;
    size_t At = From;
    for (; At + 8 <= Text.size(); At += 8) {
        uint64_t Word = 0;
        std::memcpy(&Word, Text.data() + At, 8);
        if (((Word - Ones * 14) & ~Word & Ones * 0x80) == 0)
            continue;
        // A flagged word may hold only other control bytes such as a tab (9), so each byte is
        // tested. If none is a line end, the scan goes on.
        for (size_t I = At; I < At + 8; ++I)
            if (IsLineEnd(Text[I]))
                return I;
    }
    // Fewer than eight bytes remain here, so they are checked one at a time.
    for (; At < Text.size(); ++At)
        if (IsLineEnd(Text[At]))
            return At;
    return std::string_view::npos;
}

bool HasLineEnd(std::string_view Text, bool TwoByte)
{
    if (!TwoByte)
        return FindLineEnd(Text) != std::string_view::npos;
    // A last odd byte has no partner, so it is never tested.
    for (size_t At = 0; At + 1 < Text.size(); At += 2)
        if (IsTwoByteLineEnd(Text, At))
            return true;
    return false;
}

std::string DVFSafeLineText(const std::string& Text, bool TwoByte)
{
    std::string Result = Text;
    if (!TwoByte) {
        for (char& Ch : Result)
            if (IsLineEnd(Ch))
                Ch = ' ';
        return Result;
    }
    for (size_t At = 0; At + 1 < Result.size(); At += 2) {
        if (IsTwoByteLineEnd(Result, At)) {
            Result[At] = ' ';
            // The pair becomes U+0020, so the text keeps its length and its two-byte alignment.
            Result[At + 1] = '\0';
        }
    }
    return Result;
}
