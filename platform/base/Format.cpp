/*
 * Expands class-library style format strings into text, and separately fills patterns from
 * documents that know only indexed string slots. Format walks the format once, copying plain
 * bytes. At each "%" it reads an optional argument index, a "-", a width and a precision, then one
 * conversion letter; it checks the argument's kind, renders it and pads it with spaces to the
 * width. Every malformed specifier or mismatched argument ends in FormatError, which throws, so a
 * partly built result is never returned. FormatDocumentString never throws and copies whatever it
 * does not recognise.
 */
#include "platform/base/Format.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/base/Exception.h"
#include "platform/base/NumberText.h"

namespace {

// Widths and precisions above this are refused rather than allocated.
constexpr int64_t MaxFieldSize = 65536;
// Error messages quote at most this much of the format.
constexpr size_t MaxQuotedFormat = 31;

// Puts at most the first 31 bytes of the format into the first "%s" of the resource text; a
// resource without "%s" is thrown unchanged.
[[noreturn]] void FormatError(const char* Resource, std::string_view Format)
{
    std::string text(Resource);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, Format.substr(0, MaxQuotedFormat));
    throw EConvertError(text);
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// An unsigned decimal, saturated so that a long run of digits cannot overflow.
bool ReadNumber(std::string_view Text, size_t& I, int64_t& Value)
{
    if (I >= Text.size() || !IsDigit(Text[I]))
        return false;
    Value = 0;
    for (; I < Text.size() && IsDigit(Text[I]); ++I)
        Value = std::min<int64_t>(Value * 10 + (Text[I] - '0'), std::numeric_limits<int32_t>::max());
    return true;
}

// The bit pattern %u and %x show: 32 bits for a value of Integer range, 64 bits otherwise.
uint64_t UnsignedBits(int64_t Value)
{
    // Example: -1 gives 4294967295 (FFFFFFFF), while -3000000000, below Integer range, keeps all
    // 64 bits of its two's complement.
    if (Value < 0 && Value >= std::numeric_limits<int32_t>::min())
        return static_cast<uint32_t>(Value);
    return static_cast<uint64_t>(Value);
}

std::string PadDigits(std::string Digits, int64_t MinDigits)
{
    // Zero-pads on the left to MinDigits; the default precision -1 leaves the digits as they are,
    // and "7" with 3 gives "007".
    if (static_cast<int64_t>(Digits.size()) < MinDigits)
        Digits.insert(0, MinDigits - Digits.size(), '0');
    return Digits;
}

std::string HexDigits(uint64_t Value)
{
    std::string text;
    // The do-while emits one digit even for zero, so 0 gives "0"; each pass takes the low four
    // bits as one upper-case digit.
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[Value & 15]);
        Value >>= 4;
    } while (Value != 0);
    return text;
}

} // namespace

std::string Format(std::string_view Format, std::initializer_list<TVarRec> Args)
{
    std::string result;
    // The next argument to use; an explicit index moves it and later plain specifiers go on from
    // there, so "%1:s %s" uses arguments 1 and 2.
    size_t argIndex = 0;
    size_t i = 0;
    const size_t n = Format.size();
    while (i < n) {
        if (Format[i] != '%') {
            result += Format[i++];
            continue;
        }
        // A lone "%" at the end of the format is invalid.
        if (++i >= n)
            FormatError(ResourceStrings::SInvalidFormat, Format);
        if (Format[i] == '%') {
            result += '%';
            ++i;
            continue;
        }

        // "%" [index ":"] ["-"] [width] ["." precision] type
        int64_t number = 0;
        bool haveWidth = false;
        int64_t width = 0;
        // A number followed by ":" is an argument index; otherwise it is the width, and then no
        // "-" may follow, since "-" is only read before a width.
        if (ReadNumber(Format, i, number)) {
            if (i < n && Format[i] == ':') {
                argIndex = static_cast<size_t>(number);
                ++i;
            } else {
                haveWidth = true;
                width = number;
            }
        }
        bool leftJustify = false;
        if (!haveWidth) {
            if (i < n && Format[i] == '-') {
                leftJustify = true;
                ++i;
            }
            // Width stays 0 when no digits follow, which pads nothing.
            ReadNumber(Format, i, width);
        }
        int64_t precision = -1;
        if (i < n && Format[i] == '.') {
            ++i;
            // A bare "." means precision 0, so "%.s" yields an empty string.
            precision = 0;
            ReadNumber(Format, i, precision);
        }
        // ReadNumber saturates at Integer max, so any oversized width or precision is refused here
        // rather than allocated.
        if (i >= n || width > MaxFieldSize || precision > MaxFieldSize)
            FormatError(ResourceStrings::SInvalidFormat, Format);

        // ASCII lower-case letters become upper case by subtracting 32; other bytes stay as they
        // are and fail the check below.
        const char type =
            static_cast<char>(Format[i] >= 'a' && Format[i] <= 'z' ? Format[i] - 32 : Format[i]);
        ++i;
        if (type != 'D' && type != 'U' && type != 'X' && type != 'S' && type != 'E' && type != 'F' &&
            type != 'G' && type != 'N' && type != 'M')
            FormatError(ResourceStrings::SInvalidFormat, Format);
        if (argIndex >= Args.size())
            FormatError(ResourceStrings::SArgumentMissing, Format);
        const TVarRec& arg = Args.begin()[argIndex++];

        std::string text;
        switch (type) {
        case 'D':
        case 'U':
        case 'X': {
            // Kinds are not converted: an integer given to %f or a double given to %d both raise.
            if (!arg.IsInteger())
                FormatError(ResourceStrings::SInvalidFormat, Format);
            const int64_t value = arg.AsInteger();
            if (type == 'D') {
                // Negating in unsigned arithmetic keeps INT64_MIN valid, giving
                // 9223372036854775808 without signed overflow. The sign goes outside the padding,
                // so %.3d of -5 gives "-005".
                const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
                text = (value < 0 ? "-" : "") + PadDigits(std::to_string(magnitude), precision);
            } else if (type == 'U') {
                text = PadDigits(std::to_string(UnsignedBits(value)), precision);
            } else {
                text = PadDigits(HexDigits(UnsignedBits(value)), precision);
            }
            break;
        }
        case 'S':
            if (!arg.IsString())
                FormatError(ResourceStrings::SInvalidFormat, Format);
            text = arg.AsString();
            // Precision cuts strings by bytes: "%.2s" of "abc" gives "ab".
            if (precision >= 0 && static_cast<int64_t>(text.size()) > precision)
                text.resize(precision);
            break;
        default: {
            if (!arg.IsFloat())
                FormatError(ResourceStrings::SInvalidFormat, Format);
            const double value = arg.AsFloat();
            const int32_t p = static_cast<int32_t>(precision);
            switch (type) {
            case 'E':
                // Without a precision, %e and %g pass 15 as the precision, while %f, %n and %m
                // pass 2 as the digit count with precision 15.
                text = FloatToStrF(value, ffExponent, precision < 0 ? 15 : p, 3);
                break;
            case 'F':
                text = FloatToStrF(value, ffFixed, 15, precision < 0 ? 2 : p);
                break;
            case 'G':
                text = FloatToStrF(value, ffGeneral, precision < 0 ? 15 : p, 0);
                break;
            case 'N':
                text = FloatToStrF(value, ffNumber, 15, precision < 0 ? 2 : p);
                break;
            // Only 'M' reaches this branch, the type having been checked above.
            default:
                text = FloatToStrF(value, ffCurrency, 15, precision < 0 ? 2 : p);
                break;
            }
            break;
        }
        }

        // Width pads with spaces and never truncates: "%3d" of 12345 stays "12345".
        if (static_cast<int64_t>(text.size()) < width) {
            const size_t fill = static_cast<size_t>(width) - text.size();
            if (leftJustify)
                text.append(fill, ' ');
            else
                text.insert(0, fill, ' ');
        }
        result += text;
    }
    return result;
}

std::string FormatDocumentString(std::string_view Pattern, std::initializer_list<std::string_view> Args)
{
    std::string result;
    size_t i = 0;
    const size_t n = Pattern.size();
    while (i < n) {
        if (Pattern[i] != '%') {
            result += Pattern[i++];
            continue;
        }
        // "%%" is checked before any index, so "%%0:s" gives the text "%0:s".
        if (i + 1 < n && Pattern[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        const size_t start = j;
        for (; j < n && IsDigit(Pattern[j]); ++j)
            index = std::min<size_t>(index * 10 + (Pattern[j] - '0'), Args.size());
        // Needs at least one digit, then ":" and s or S: "%1:s" with arguments {"a", "b"} gives
        // "b", while "%2:s" stays literal.
        if (j > start && j + 1 < n && Pattern[j] == ':' && (Pattern[j + 1] == 's' || Pattern[j + 1] == 'S') &&
            index < Args.size()) {
            result += Args.begin()[index];
            i = j + 2;
        } else {
            // Not ours: the "%" stays as text and the rest is read on.
            result += Pattern[i++];
        }
    }
    return result;
}
