#include "platform/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Format.h"

namespace {

constexpr int32_t MaxPrecision = 18;
constexpr char DecimalSeparator = ',';
constexpr char ThousandSeparator = '\xA0';
constexpr const char* CurrencySuffix = " Kč"_cp1250;

// A finite value as decimal digits: 0.Digits × 10^Exponent. Digits has no trailing zeros and is
// empty for zero.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int32_t Exponent = 0;

    bool IsZero() const { return Digits.empty(); }
};

// Rounds to 'precision' significant digits and at most 'decimals' digits after the point. The value
// is first taken to 18 digits (nearest), then rounded half away from zero, so that an exact half
// such as 0.125 goes up while 2.675 (really 2.67499999...) goes down.
TDecimal ToDecimal(double value, int32_t precision, int32_t decimals)
{
    TDecimal result;
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return result;

    char buffer[64];
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, MaxPrecision - 1);
    const std::string_view text(buffer, converted.ptr - buffer);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    int32_t exponent10 = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent10);
    result.Exponent = exponent10 + 1;

    const int64_t keep = std::min<int64_t>(precision, int64_t(result.Exponent) + decimals);
    if (keep < 0)
        return result;
    if (keep < static_cast<int64_t>(digits.size())) {
        const bool roundUp = digits[keep] >= '5';
        digits.resize(keep);
        if (roundUp) {
            int64_t i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++result.Exponent;
            } else {
                ++digits[i];
            }
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    result.Digits = std::move(digits);
    result.Negative = value < 0 && !result.Digits.empty();
    return result;
}

std::string ExponentText(int32_t exponent, int32_t minDigits, bool plusSign)
{
    std::string text = exponent < 0 ? "-" : (plusSign ? "+" : "");
    std::string digits = std::to_string(exponent < 0 ? -int64_t(exponent) : int64_t(exponent));
    if (static_cast<int32_t>(digits.size()) < minDigits)
        text.append(minDigits - digits.size(), '0');
    return text + digits;
}

std::string NonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string GeneralText(double value, int32_t precision, int32_t expDigits)
{
    const TDecimal d = ToDecimal(value, precision, std::numeric_limits<int32_t>::max() / 2);
    if (d.IsZero())
        return "0";
    std::string text = d.Negative ? "-" : "";
    const int32_t x = d.Exponent;
    const int32_t count = static_cast<int32_t>(d.Digits.size());
    if (x > precision || x < -3) {
        text += d.Digits[0];
        if (count > 1) {
            text += DecimalSeparator;
            text.append(d.Digits, 1);
        }
        return text + "E" + ExponentText(x - 1, expDigits, false);
    }
    if (x <= 0) {
        text += '0';
        text += DecimalSeparator;
        text.append(-x, '0');
        return text + d.Digits;
    }
    text.append(d.Digits, 0, std::min(x, count));
    if (count < x)
        text.append(x - count, '0');
    if (count > x) {
        text += DecimalSeparator;
        text.append(d.Digits, x);
    }
    return text;
}

std::string ExponentFormatText(double value, int32_t precision, int32_t expDigits)
{
    const TDecimal d = ToDecimal(value, precision, std::numeric_limits<int32_t>::max() / 2);
    std::string digits = d.Digits;
    digits.resize(precision, '0');
    std::string text = d.Negative ? "-" : "";
    text += digits[0];
    if (precision > 1) {
        text += DecimalSeparator;
        text.append(digits, 1);
    }
    return text + "E" + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
}

std::string FixedText(double value, int32_t precision, int32_t decimals, bool grouped)
{
    const TDecimal d = ToDecimal(value, precision, decimals);
    if (d.Exponent > precision)
        return GeneralText(value, precision, 0);
    const int32_t x = d.IsZero() ? 0 : d.Exponent;
    const int32_t count = static_cast<int32_t>(d.Digits.size());
    auto digitAt = [&](int32_t i) { return i >= 0 && i < count ? d.Digits[i] : '0'; };

    std::string integer;
    for (int32_t i = 0; i < x; ++i)
        integer += digitAt(i);
    if (integer.empty())
        integer = "0";

    std::string text = d.Negative ? "-" : "";
    if (grouped) {
        for (size_t i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % 3 == 0)
                text += ThousandSeparator;
            text += integer[i];
        }
    } else {
        text += integer;
    }
    if (decimals > 0) {
        text += DecimalSeparator;
        for (int32_t i = 0; i < decimals; ++i)
            text += digitAt(x + i);
    }
    return text;
}

bool IsBlank(char c)
{
    return c == ' ';
}

template <typename TInt> bool ParseInteger(std::string_view text, bool allowCHex, TInt& value)
{
    using TUnsigned = std::make_unsigned_t<TInt>;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (allowCHex && i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size())
        return false;

    TUnsigned magnitude = 0;
    if (hex) {
        // Hexadecimal spells the bit pattern, so the whole unsigned range is allowed.
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0 || magnitude > std::numeric_limits<TUnsigned>::max() / 16)
                return false;
            magnitude = magnitude * 16 + digit;
        }
    } else {
        const TUnsigned limit = TUnsigned(std::numeric_limits<TInt>::max()) + (negative ? 1 : 0);
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            const unsigned digit = text[i] - '0';
            if (magnitude > (limit - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    value = static_cast<TInt>(negative ? TUnsigned(TUnsigned(0) - magnitude) : magnitude);
    return true;
}

[[noreturn]] void InvalidInteger(std::string_view text)
{
    throw EConvertError(Format(ResourceStrings::SInvalidInteger, {text}));
}

template <typename TUnsigned> std::string HexText(TUnsigned value, int32_t digits)
{
    std::string text;
    do {
        text += "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    if (static_cast<int32_t>(text.size()) < digits)
        text.append(digits - text.size(), '0');
    std::reverse(text.begin(), text.end());
    return text;
}

void CheckIntegral(double value)
{
    // Both bounds are powers of two and therefore exact doubles.
    constexpr double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit))
        throw EInvalidOp(ResourceStrings::SInvalidOp);
}

} // namespace

std::string IntToStr(int32_t value)
{
    return std::to_string(value);
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

std::string IntToHex(int32_t value, int32_t digits)
{
    return HexText(static_cast<uint32_t>(value), digits);
}

std::string IntToHex(int64_t value, int32_t digits)
{
    return HexText(static_cast<uint64_t>(value), digits);
}

bool TryStrToInt(std::string_view text, int32_t& value, bool allowCHex)
{
    return ParseInteger(text, allowCHex, value);
}

int32_t StrToInt(std::string_view text, bool allowCHex)
{
    int32_t value = 0;
    if (!ParseInteger(text, allowCHex, value))
        InvalidInteger(text);
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue, bool allowCHex)
{
    int32_t value = 0;
    return ParseInteger(text, allowCHex, value) ? value : defaultValue;
}

int64_t StrToInt64(std::string_view text, bool allowCHex)
{
    int64_t value = 0;
    if (!ParseInteger(text, allowCHex, value))
        InvalidInteger(text);
    return value;
}

std::string FloatToStrF(double value, TFloatFormat format, int32_t precision, int32_t digits)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, MaxPrecision);
    switch (format) {
    case ffGeneral:
        return GeneralText(value, precision, std::clamp(digits, 0, 4));
    case ffExponent:
        return ExponentFormatText(value, precision, std::clamp(digits, 0, 4));
    case ffFixed:
        return FixedText(value, precision, std::clamp(digits, 0, MaxPrecision), false);
    case ffNumber:
        return FixedText(value, precision, std::clamp(digits, 0, MaxPrecision), true);
    case ffCurrency:
        return FixedText(value, precision, std::clamp(digits, 0, MaxPrecision), true) + CurrencySuffix;
    }
    return GeneralText(value, precision, 0);
}

std::string FloatToStr(double value)
{
    return FloatToStrF(value, ffGeneral, 15, 0);
}

bool TryStrToFloat(std::string_view text, double& value)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;

    // Rebuilt with a point for from_chars, which knows no locale.
    std::string plain;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int64_t leadingExponent = 0; // decimal position of the first significant digit, for range errors
    bool significant = false;
    size_t mantissaDigits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++mantissaDigits) {
        plain += text[i];
        significant = significant || text[i] != '0';
        if (significant)
            ++leadingExponent;
    }
    if (i < n && text[i] == DecimalSeparator) {
        plain += '.';
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++mantissaDigits) {
            plain += text[i];
            if (!significant && text[i] == '0')
                --leadingExponent;
            significant = significant || text[i] != '0';
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        plain += 'e';
        ++i;
        const bool negativeExponent = i < n && text[i] == '-';
        if (i < n && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        const size_t start = i;
        int64_t exponent = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            plain += text[i];
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1000000);
        }
        if (i == start)
            return false;
        leadingExponent += negativeExponent ? -exponent : exponent;
    }
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent > 0)
            return false; // overflow
        parsed = plain[0] == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return false;
    }
    value = parsed;
    return true;
}

double StrToFloat(std::string_view text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(Format(ResourceStrings::SInvalidFloat, {text}));
    return value;
}

double StrToFloatDef(std::string_view text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

int64_t Round(double value)
{
    CheckIntegral(value);
    double whole = std::floor(value);
    const double fraction = value - whole; // exact for any double
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    CheckIntegral(whole);
    return static_cast<int64_t>(whole);
}

int64_t Trunc(double value)
{
    CheckIntegral(value);
    return static_cast<int64_t>(std::trunc(value));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -int64_t(c) : int64_t(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int32_t>::min() || quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(quotient);
}
