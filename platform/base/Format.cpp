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

[[noreturn]] void FormatError(const char* resource, std::string_view format)
{
    std::string text(resource);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, format.substr(0, MaxQuotedFormat));
    throw EConvertError(text);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An unsigned decimal, saturated so that a long run of digits cannot overflow.
bool ReadNumber(std::string_view text, size_t& i, int64_t& value)
{
    if (i >= text.size() || !IsDigit(text[i]))
        return false;
    value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
    return true;
}

// The bit pattern %u and %x show: 32 bits for a value of Integer range, 64 bits otherwise.
uint64_t UnsignedBits(int64_t value)
{
    if (value < 0 && value >= std::numeric_limits<int32_t>::min())
        return static_cast<uint32_t>(value);
    return static_cast<uint64_t>(value);
}

std::string PadDigits(std::string digits, int64_t minDigits)
{
    if (static_cast<int64_t>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

std::string HexDigits(uint64_t value)
{
    std::string text;
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

} // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args)
{
    std::string result;
    size_t argIndex = 0;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        if (format[i] != '%') {
            result += format[i++];
            continue;
        }
        if (++i >= n)
            FormatError(ResourceStrings::SInvalidFormat, format);
        if (format[i] == '%') {
            result += '%';
            ++i;
            continue;
        }

        // "%" [index ":"] ["-"] [width] ["." precision] type
        int64_t number = 0;
        bool haveWidth = false;
        int64_t width = 0;
        if (ReadNumber(format, i, number)) {
            if (i < n && format[i] == ':') {
                argIndex = static_cast<size_t>(number);
                ++i;
            } else {
                haveWidth = true;
                width = number;
            }
        }
        bool leftJustify = false;
        if (!haveWidth) {
            if (i < n && format[i] == '-') {
                leftJustify = true;
                ++i;
            }
            ReadNumber(format, i, width);
        }
        int64_t precision = -1;
        if (i < n && format[i] == '.') {
            ++i;
            precision = 0;
            ReadNumber(format, i, precision);
        }
        if (i >= n || width > MaxFieldSize || precision > MaxFieldSize)
            FormatError(ResourceStrings::SInvalidFormat, format);

        const char type =
            static_cast<char>(format[i] >= 'a' && format[i] <= 'z' ? format[i] - 32 : format[i]);
        ++i;
        if (type != 'D' && type != 'U' && type != 'X' && type != 'S' && type != 'E' && type != 'F' &&
            type != 'G' && type != 'N' && type != 'M')
            FormatError(ResourceStrings::SInvalidFormat, format);
        if (argIndex >= args.size())
            FormatError(ResourceStrings::SArgumentMissing, format);
        const TVarRec& arg = args.begin()[argIndex++];

        std::string text;
        switch (type) {
        case 'D':
        case 'U':
        case 'X': {
            if (!arg.IsInteger())
                FormatError(ResourceStrings::SInvalidFormat, format);
            const int64_t value = arg.AsInteger();
            if (type == 'D') {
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
                FormatError(ResourceStrings::SInvalidFormat, format);
            text = arg.AsString();
            if (precision >= 0 && static_cast<int64_t>(text.size()) > precision)
                text.resize(precision);
            break;
        default: {
            if (!arg.IsFloat())
                FormatError(ResourceStrings::SInvalidFormat, format);
            const double value = arg.AsFloat();
            const int32_t p = static_cast<int32_t>(precision);
            switch (type) {
            case 'E':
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
            default:
                text = FloatToStrF(value, ffCurrency, 15, precision < 0 ? 2 : p);
                break;
            }
            break;
        }
        }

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

std::string FormatDocumentString(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string result;
    size_t i = 0;
    const size_t n = pattern.size();
    while (i < n) {
        if (pattern[i] != '%') {
            result += pattern[i++];
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        const size_t start = j;
        for (; j < n && IsDigit(pattern[j]); ++j)
            index = std::min<size_t>(index * 10 + (pattern[j] - '0'), args.size());
        if (j > start && j + 1 < n && pattern[j] == ':' && (pattern[j + 1] == 's' || pattern[j + 1] == 'S') &&
            index < args.size()) {
            result += args.begin()[index];
            i = j + 2;
        } else {
            // Not ours: the "%" stays as text and the rest is read on.
            result += pattern[i++];
        }
    }
    return result;
}
