/*
 * Converts numbers to and from text with a comma as decimal separator, ThousandSeparator for
 * grouping and CurrencySuffix after currency amounts. A float is written by first turning it into
 * a TDecimal through ToDecimal, which yields rounded significant digits and a decimal exponent.
 * GeneralText, ExponentFormatText or FixedText then lays those digits out, and FloatToStrF clamps
 * the precision and digit counts before choosing among them. All integer parsing goes through one
 * template that accepts leading blanks, a sign, and "$" or (optionally) "0x" hexadecimal, checking
 * for overflow. TryStrToFloat rewrites its input with a point so that from_chars can read it.
 * Round, Trunc and the arithmetic helpers throw, clamp or saturate rather than overflow.
 */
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

// The most significant digits any format produces; FloatToStrF clamps Precision to 1..18, and
// ToDecimal's first rounding pass uses it.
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
TDecimal ToDecimal(double Value, int32_t Precision, int32_t Decimals)
{
    TDecimal result;
    const double magnitude = std::fabs(Value);
    if (magnitude == 0)
        return result;

    char buffer[64];
    // Seventeen digits after the point give 18 significant digits; 2.675 becomes
    // "2.67499999999999982e+00".
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, MaxPrecision - 1);
    const std::string_view text(buffer, converted.ptr - buffer);
    const size_t e = text.find('e');
    std::string digits;
    // Collects the mantissa digits without the point, for example "267499999999999982".
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    int32_t exponent10 = 0;
    // A '+' is skipped while a '-' is left for from_chars. Adding one turns d.ddd×10^e into
    // 0.ddd×10^(e+1), so 2.675 gets Exponent 1.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent10);
    result.Exponent = exponent10 + 1;

    // Keep is the number of leading digits both limits allow. For 2.675 with 2 decimals, keep =
    // min(18, 1+2) = 3; digits[3] is '4', giving "267", that is 2.67. For 0.125, Exponent is 0 and
    // keep is 2; digits[2] is '5', giving "13", that is 0.13.
    const int64_t keep = std::min<int64_t>(Precision, int64_t(result.Exponent) + Decimals);
    // A negative keep means the value lies below half of the last allowed place; it returns zero,
    // with Digits empty but Exponent still set (0.006 with 1 decimal).
    if (keep < 0)
        return result;
    if (keep < static_cast<int64_t>(digits.size())) {
        const bool roundUp = digits[keep] >= '5';
        digits.resize(keep);
        if (roundUp) {
            int64_t i = keep - 1;
            // The carry runs through nines, and an all-nine prefix becomes a leading '1' with a
            // higher exponent. For 9.996 with 2 decimals, "999" carries to "1000" with Exponent 2,
            // that is 10. With keep 0 the same path turns 0.06 at 1 decimal into "1" with Exponent
            // 0, that is 0.1.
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
    // Negative is set only when digits survive, so a negative value that rounds to zero prints
    // without '-'.
    result.Negative = Value < 0 && !result.Digits.empty();
    return result;
}

// Pads the magnitude to MinDigits and adds '-' or, with PlusSign, '+'. (5, 3, true) gives "+005",
// and (-12, 0, false) gives "-12"; the negation is done in 64 bits.
std::string ExponentText(int32_t Exponent, int32_t MinDigits, bool PlusSign)
{
    std::string text = Exponent < 0 ? "-" : (PlusSign ? "+" : "");
    std::string digits = std::to_string(Exponent < 0 ? -int64_t(Exponent) : int64_t(Exponent));
    if (static_cast<int32_t>(digits.size()) < MinDigits)
        text.append(MinDigits - digits.size(), '0');
    return text + digits;
}

std::string NonFiniteText(double Value)
{
    if (std::isnan(Value))
        return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

std::string GeneralText(double Value, int32_t Precision, int32_t ExpDigits)
{
    // Half the int32 maximum as Decimals leaves Precision as the only limit on the kept digits.
    const TDecimal d = ToDecimal(Value, Precision, std::numeric_limits<int32_t>::max() / 2);
    if (d.IsZero())
        return "0";
    std::string text = d.Negative ? "-" : "";
    const int32_t x = d.Exponent;
    const int32_t count = static_cast<int32_t>(d.Digits.size());
    // Exponent form is used when the integer part needs more than Precision digits or the value is
    // under 0.0001. With Precision 15, 1e15 gives "1E15". 0.000123 (Exponent -3) stays "0,000123",
    // while 0.0000123 (Exponent -4) becomes "1,23E-5".
    if (x > Precision || x < -3) {
        text += d.Digits[0];
        if (count > 1) {
            text += DecimalSeparator;
            text.append(d.Digits, 1);
        }
        return text + "E" + ExponentText(x - 1, ExpDigits, false);
    }
    // A value below one gets -x zeros after "0,"; 0.05 (Digits "5", Exponent -1) gives "0,05".
    if (x <= 0) {
        text += '0';
        text += DecimalSeparator;
        text.append(-x, '0');
        return text + d.Digits;
    }
    // 1200 (Digits "12", Exponent 4) is padded to "1200", and 12.5 (Digits "125", Exponent 2)
    // splits as "12,5".
    text.append(d.Digits, 0, std::min(x, count));
    if (count < x)
        text.append(x - count, '0');
    if (count > x) {
        text += DecimalSeparator;
        text.append(d.Digits, x);
    }
    return text;
}

std::string ExponentFormatText(double Value, int32_t Precision, int32_t ExpDigits)
{
    const TDecimal d = ToDecimal(Value, Precision, std::numeric_limits<int32_t>::max() / 2);
    std::string digits = d.Digits;
    // The mantissa always shows exactly Precision digits. 1234.5 with Precision 4 and 2 exponent
    // digits rounds to "1235" and prints "1,235E+03"; zero prints with exponent 0.
    digits.resize(Precision, '0');
    std::string text = d.Negative ? "-" : "";
    text += digits[0];
    if (Precision > 1) {
        text += DecimalSeparator;
        text.append(digits, 1);
    }
    return text + "E" + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, ExpDigits, true);
}

std::string FixedText(double Value, int32_t Precision, int32_t Decimals, bool Grouped)
{
    const TDecimal d = ToDecimal(Value, Precision, Decimals);
    // If rounding leaves more integer digits than Precision, exponent form is used instead; 999.6
    // with Precision 3 and 0 decimals rounds to 1000 and gives "1E3".
    if (d.Exponent > Precision)
        return GeneralText(Value, Precision, 0);
    // A zero from ToDecimal's early return may still carry an exponent, so x is reset to 0 here.
    const int32_t x = d.IsZero() ? 0 : d.Exponent;
    const int32_t count = static_cast<int32_t>(d.Digits.size());
    // Positions outside the kept digits read as '0', which supplies both padding and trailing
    // zeros.
    auto digitAt = [&](int32_t I) { return I >= 0 && I < count ? d.Digits[I] : '0'; };

    std::string integer;
    for (int32_t i = 0; i < x; ++i)
        integer += digitAt(i);
    if (integer.empty())
        integer = "0";

    std::string text = d.Negative ? "-" : "";
    if (Grouped) {
        for (size_t i = 0; i < integer.size(); ++i) {
            // A separator goes before each position whose remaining digit count is a multiple of
            // three, so "1234567" is split 1|234|567.
            if (i > 0 && (integer.size() - i) % 3 == 0)
                text += ThousandSeparator;
            text += integer[i];
        }
    } else {
        text += integer;
    }
    if (Decimals > 0) {
        text += DecimalSeparator;
        // 0.05 with 3 decimals reads positions -1, 0 and 1 (that is '0', '5', '0') and gives
        // "0,050".
        for (int32_t i = 0; i < Decimals; ++i)
            text += digitAt(x + i);
    }
    return text;
}

bool IsBlank(char C)
{
    // Only the space character counts as blank.
    return C == ' ';
}

template <typename TInt> bool ParseInteger(std::string_view Text, bool AllowCHex, TInt& Value)
{
    using TUnsigned = std::make_unsigned_t<TInt>;
    size_t i = 0;
    while (i < Text.size() && IsBlank(Text[i]))
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';
    bool hex = false;
    // "$" always means hexadecimal, while "0x" or "0X" does only with AllowCHex. The sign comes
    // before the prefix, so "-$10" is -16.
    if (i < Text.size() && Text[i] == '$') {
        hex = true;
        ++i;
    } else if (AllowCHex && i + 1 < Text.size() && Text[i] == '0' &&
               (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or text that is only a sign or only a prefix, fails.
    if (i == Text.size())
        return false;

    TUnsigned magnitude = 0;
    if (hex) {
        // Hexadecimal spells the bit pattern, so the whole unsigned range is allowed.
        for (; i < Text.size(); ++i) {
            const int digit = HexDigitValue(Text[i]);
            // Checking before the multiply keeps the value from wrapping; for int32, "$FFFFFFFF"
            // is accepted and reads as -1.
            if (digit < 0 || magnitude > std::numeric_limits<TUnsigned>::max() / 16)
                return false;
            magnitude = magnitude * 16 + digit;
        }
    } else {
        // A negative value may reach one more than the maximum, so "-2147483648" is accepted for
        // int32 while "2147483648" fails at its last digit: 214748364 > (2147483647 - 8) / 10.
        const TUnsigned limit = TUnsigned(std::numeric_limits<TInt>::max()) + (negative ? 1 : 0);
        for (; i < Text.size(); ++i) {
            // Any other character, including a trailing blank, fails the parse.
            if (Text[i] < '0' || Text[i] > '9')
                return false;
            const unsigned digit = Text[i] - '0';
            if (magnitude > (limit - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    // Negation is done in unsigned arithmetic and the cast gives the signed result, so "-$1"
    // becomes all bits set.
    Value = static_cast<TInt>(negative ? TUnsigned(TUnsigned(0) - magnitude) : magnitude);
    return true;
}

[[noreturn]] void InvalidInteger(std::string_view Text)
{
    throw EConvertError(Format(ResourceStrings::SInvalidInteger, {Text}));
}

template <typename TUnsigned> std::string HexText(TUnsigned Value, int32_t Digits)
{
    std::string text;
    do {
        // At least one digit is always emitted; padding to Digits adds zeros and never truncates.
        // IntToHex(-1, 4) gives "FFFFFFFF".
        text += "0123456789ABCDEF"[Value & 15];
        Value >>= 4;
    } while (Value != 0);
    if (static_cast<int32_t>(text.size()) < Digits)
        text.append(Digits - text.size(), '0');
    std::reverse(text.begin(), text.end());
    return text;
}

void CheckIntegral(double Value)
{
    // Both bounds are powers of two and therefore exact doubles.
    constexpr double limit = 9223372036854775808.0;
    // The negated test also rejects NaN, so only values in [-2^63, 2^63) pass.
    if (!(Value >= -limit && Value < limit))
        throw EInvalidOp(ResourceStrings::SInvalidOp);
}

} // namespace

std::string IntToStr(int32_t Value)
{
    return std::to_string(Value);
}

std::string IntToStr(int64_t Value)
{
    return std::to_string(Value);
}

std::string IntToHex(int32_t Value, int32_t Digits)
{
    return HexText(static_cast<uint32_t>(Value), Digits);
}

std::string IntToHex(int64_t Value, int32_t Digits)
{
    return HexText(static_cast<uint64_t>(Value), Digits);
}

bool TryStrToInt(std::string_view Text, int32_t& Value, bool AllowCHex)
{
    return ParseInteger(Text, AllowCHex, Value);
}

int32_t StrToInt(std::string_view Text, bool AllowCHex)
{
    int32_t value = 0;
    if (!ParseInteger(Text, AllowCHex, value))
        InvalidInteger(Text);
    return value;
}

int32_t StrToIntDef(std::string_view Text, int32_t DefaultValue, bool AllowCHex)
{
    int32_t value = 0;
    return ParseInteger(Text, AllowCHex, value) ? value : DefaultValue;
}

int64_t StrToInt64(std::string_view Text, bool AllowCHex)
{
    int64_t value = 0;
    if (!ParseInteger(Text, AllowCHex, value))
        InvalidInteger(Text);
    return value;
}

std::string FloatToStrF(double Value, TFloatFormat Format, int32_t Precision, int32_t Digits)
{
    // NaN and infinities are returned as fixed words, without regard to Precision.
    if (!std::isfinite(Value))
        return NonFiniteText(Value);
    Precision = std::clamp(Precision, 1, MaxPrecision);
    switch (Format) {
    case ffGeneral:
        // For the two exponent formats, Digits is the minimum count of exponent digits (0..4); for
        // the other formats it is the number of decimal places (0..18).
        return GeneralText(Value, Precision, std::clamp(Digits, 0, 4));
    case ffExponent:
        return ExponentFormatText(Value, Precision, std::clamp(Digits, 0, 4));
    case ffFixed:
        return FixedText(Value, Precision, std::clamp(Digits, 0, MaxPrecision), false);
    case ffNumber:
        return FixedText(Value, Precision, std::clamp(Digits, 0, MaxPrecision), true);
    case ffCurrency:
        return FixedText(Value, Precision, std::clamp(Digits, 0, MaxPrecision), true) + CurrencySuffix;
    }
    // A Format outside the listed cases falls back to general form with no exponent padding.
    return GeneralText(Value, Precision, 0);
}

std::string FloatToStr(double Value)
{
    // Fifteen significant digits in general form, so 0.1 gives "0,1" and 1e20 gives "1E20".
    return FloatToStrF(Value, ffGeneral, 15, 0);
}

bool TryStrToFloat(std::string_view Text, double& Value)
{
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n && IsBlank(Text[i]))
        ++i;

    // Rebuilt with a point for from_chars, which knows no locale.
    std::string plain;
    // A '+' is dropped and a '-' is kept.
    if (i < n && (Text[i] == '+' || Text[i] == '-')) {
        if (Text[i] == '-')
            plain += '-';
        ++i;
    }
    // It follows TDecimal's convention: "123,4" gives 3 and "0,005" gives -2.
    int64_t leadingExponent = 0; // decimal position of the first significant digit, for range errors
    bool significant = false;
    size_t mantissaDigits = 0;
    for (; i < n && Text[i] >= '0' && Text[i] <= '9'; ++i, ++mantissaDigits) {
        plain += Text[i];
        significant = significant || Text[i] != '0';
        if (significant)
            ++leadingExponent;
    }
    if (i < n && Text[i] == DecimalSeparator) {
        plain += '.';
        for (++i; i < n && Text[i] >= '0' && Text[i] <= '9'; ++i, ++mantissaDigits) {
            plain += Text[i];
            if (!significant && Text[i] == '0')
                --leadingExponent;
            significant = significant || Text[i] != '0';
        }
    }
    // A digit on either side of the comma is enough, so ",5" and "5," are accepted while "," alone
    // fails.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (Text[i] == 'E' || Text[i] == 'e')) {
        plain += 'e';
        ++i;
        const bool negativeExponent = i < n && Text[i] == '-';
        if (i < n && (Text[i] == '+' || Text[i] == '-'))
            plain += Text[i++];
        const size_t start = i;
        int64_t exponent = 0;
        for (; i < n && Text[i] >= '0' && Text[i] <= '9'; ++i) {
            plain += Text[i];
            // The running exponent is capped at 1000000, which is still far beyond any double's
            // range.
            exponent = std::min<int64_t>(exponent * 10 + (Text[i] - '0'), 1000000);
        }
        // "1E" or "1E+" with no exponent digits fails.
        if (i == start)
            return false;
        leadingExponent += negativeExponent ? -exponent : exponent;
    }
    while (i < n && IsBlank(Text[i]))
        ++i;
    if (i != n)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // from_chars reports both overflow and underflow this way, and leadingExponent tells them
    // apart. "1E400" fails, while "1E-400" gives a zero that keeps its sign.
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent > 0)
            return false; // overflow
        parsed = plain[0] == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return false;
    }
    Value = parsed;
    return true;
}

double StrToFloat(std::string_view Text)
{
    double value = 0;
    if (!TryStrToFloat(Text, value))
        throw EConvertError(Format(ResourceStrings::SInvalidFloat, {Text}));
    return value;
}

double StrToFloatDef(std::string_view Text, double DefaultValue)
{
    double value = 0;
    return TryStrToFloat(Text, value) ? value : DefaultValue;
}

int64_t Round(double Value)
{
    CheckIntegral(Value);
    double whole = std::floor(Value);
    const double fraction = Value - whole; // exact for any double
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (floor -3 is
    // odd, so it steps up). Values out of range or NaN raise EInvalidOp.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    CheckIntegral(whole);
    return static_cast<int64_t>(whole);
}

int64_t Trunc(double Value)
{
    CheckIntegral(Value);
    // Truncation is toward zero, so -2.7 gives -2.
    return static_cast<int64_t>(std::trunc(Value));
}

int32_t ClampedMulDiv(int64_t Value, int64_t Numerator, int64_t Denominator, int32_t Low, int32_t High)
{
    // A zero denominator yields 0, clamped into [Low, High].
    if (Denominator == 0)
        return std::clamp(0, Low, High);
    // Two 64-bit factors fit 128 bits; the quotient is clamped before it is narrowed.
    const __int128 product = static_cast<__int128>(Value) * Numerator;
    __int128 quotient = product / Denominator;
    const __int128 remainder = product % Denominator;
    const __int128 divisor = Denominator < 0 ? -static_cast<__int128>(Denominator) : Denominator;
    // Halves round away from zero: (5, 1, 2) gives 3 and (-5, 1, 2) gives -3.
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += (product < 0) != (Denominator < 0) ? -1 : 1;
    return static_cast<int32_t>(std::clamp<__int128>(quotient, Low, High));
}

int32_t ClampedSum(int64_t A, int64_t B, int32_t Low, int32_t High)
{
    int64_t sum = 0;
    // An overflowing int64 sum needs both operands of one sign, so A's sign picks the bound.
    if (__builtin_add_overflow(A, B, &sum))
        return A < 0 ? Low : High;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, Low, High));
}

int64_t SaturatedProduct(int64_t A, int64_t B)
{
    int64_t product = 0;
    if (!__builtin_mul_overflow(A, B, &product))
        return product;
    // On overflow, the result is the int64 minimum when the signs differ and the maximum
    // otherwise.
    return (A < 0) != (B < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

int32_t MulDiv(int32_t A, int32_t B, int32_t C)
{
    // -1 is returned both for a zero divisor and for a quotient outside int32, so callers cannot
    // tell it from a true result of -1. MulDiv(7, 3, 2) gives 21/2, which rounds up to 11.
    if (C == 0)
        return -1;
    const int64_t product = int64_t(A) * B;
    int64_t quotient = product / C;
    const int64_t remainder = product % C;
    if (2 * (remainder < 0 ? -remainder : remainder) >= (C < 0 ? -int64_t(C) : int64_t(C)))
        quotient += ((product < 0) != (C < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int32_t>::min() || quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(quotient);
}
