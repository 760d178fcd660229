/*
 * Converts bytes, streams and 16-bit strings to and from upper-case hex by indexing HexDigits with
 * each 4-bit nibble. The byte decoders share DecodePairs, and their callers reject odd lengths
 * before it runs.
 */
#include "richtext/support/HexCodec.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Stream.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Decodes pairs until the first bad one; returns false when one was met.
bool DecodePairs(std::string_view Hex, std::string& Out)
{
    // Cleared first so a caller's old contents never mix with the result.
    Out.clear();
    Out.reserve(Hex.size() / 2);
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) {
        int hi = HexDigitValue(Hex[i]), lo = HexDigitValue(Hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "4a" gives 4*16+10 = 74.
        Out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

} // namespace

std::string HexEncodeString(std::string_view S)
{
    std::string hex;
    hex.resize(S.size() * 2);
    for (size_t i = 0; i < S.size(); ++i) {
        auto b = static_cast<unsigned char>(S[i]);
        // Byte 0xA7 gives 'A' from its high nibble and '7' from its low one.
        hex[2 * i] = HexDigits[b >> 4];
        hex[2 * i + 1] = HexDigits[b & 15];
    }
    return hex;
}

std::string HexEncodeStream(TStream& Stream)
{
    int64_t saved = Stream.Position();
    Stream.SetPosition(0);
    std::string bytes = Stream.ReadString(Stream.Size());
    Stream.SetPosition(saved);
    return HexEncodeString(bytes);
}

bool HexDecodeToStream(std::string_view Hex, TStream& Stream)
{
    std::string bytes;
    bool ok = Hex.size() % 2 == 0 && DecodePairs(Hex, bytes);
    // The stream is emptied before the result is known, so a failed decode leaves it empty.
    Stream.SetSize(0);
    Stream.SetPosition(0);
    if (!ok)
        return false;
    Stream.WriteString(bytes);
    Stream.SetPosition(0);
    return true;
}

bool HexDecodeString(std::string_view Hex, std::string& S)
{
    if (Hex.size() % 2 != 0) {
        S.clear();
        return false;
    }
    return DecodePairs(Hex, S);
}

std::string HexEncodeWide(std::u16string_view W)
{
    std::string hex;
    hex.resize(W.size() * 4);
    for (size_t i = 0; i < W.size(); ++i) {
        auto c = static_cast<uint16_t>(W[i]);
        for (int d = 0; d < 4; ++d)
            hex[4 * i + d] = HexDigits[(c >> (12 - 4 * d)) & 15];
    }
    return hex;
}

bool HexDecodeWide(std::string_view S, std::u16string& W)
{
    W.clear();
    if (S.size() % 4 != 0)
        return false;
    W.reserve(S.size() / 4);
    for (size_t i = 0; i < S.size(); i += 4) {
        uint16_t c = 0;
        for (int d = 0; d < 4; ++d) {
            int v = HexDigitValue(S[i + d]);
            if (v < 0)
                return false;
            // Digits accumulate as c*16+v, so "00E9" builds 0, 0, 14 and then 233.
            c = static_cast<uint16_t>(c * 16 + v);
        }
        W += static_cast<char16_t>(c);
    }
    return true;
}
