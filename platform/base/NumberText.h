#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Exception.h"

// Numbers as text, always with the comma as decimal separator and the non-breaking space (0xA0) as
// thousand separator, whatever the C locale says.

// Raised by Round and Trunc for a value that has no 64-bit integer (NaN, infinity, out of range).
QVX_DECLARE_EXCEPTION(EInvalidOp, Exception);

namespace ResourceStrings {
inline constexpr const char* SInvalidOp = "Invalid floating point operation";
} // namespace ResourceStrings

std::string IntToStr(int32_t Value);
std::string IntToStr(int64_t Value);

// Upper-case hexadecimal with at least 'digits' digits; negative values show their two's complement.
std::string IntToHex(int32_t Value, int32_t Digits);
std::string IntToHex(int64_t Value, int32_t Digits);

// Decimal with an optional sign, or "$" hexadecimal after the sign; leading blanks are skipped,
// trailing ones are not. With allowCHex "0x"/"0X" also introduces hexadecimal. Hexadecimal covers
// the full 32 (64) bits, so "$80000005" is the negative Integer with that bit pattern; a decimal
// value outside the range is an error. Errors raise EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view Text, bool AllowCHex = false);
int32_t StrToIntDef(std::string_view Text, int32_t DefaultValue, bool AllowCHex = false);
bool TryStrToInt(std::string_view Text, int32_t& Value, bool AllowCHex = false);
int64_t StrToInt64(std::string_view Text, bool AllowCHex = false);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// precision: significant digits (1..18); digits: minimum exponent digits (0..4) for ffGeneral and
// ffExponent, decimals (0..18) for ffFixed, ffNumber and ffCurrency. Halves round away from zero.
// ffFixed and ffNumber fall back to ffGeneral when the integer part has more than 'precision' digits.
// ffCurrency is ffNumber followed by " Kč".
std::string FloatToStrF(double Value, TFloatFormat Format, int32_t Precision, int32_t Digits);
// The shortest text with at most 15 significant digits: 22.5 -> "22,5", 1e20 -> "1E20".
std::string FloatToStr(double Value);

// Decimal text with a comma, an optional sign and an optional exponent ("1,5E3"); blanks before and
// after are allowed. "1.5" raises EConvertError "'1.5' is not a valid floating point value".
double StrToFloat(std::string_view Text);
double StrToFloatDef(std::string_view Text, double DefaultValue);
bool TryStrToFloat(std::string_view Text, double& Value);

// Rounds to the nearest integer, halves to even (Round(2.5) = 2). EInvalidOp out of range.
int64_t Round(double Value);
// Cuts the fraction off (toward zero). EInvalidOp out of range.
int64_t Trunc(double Value);

// a * b / c with a 64-bit intermediate, halves rounded away from zero; -1 when c is 0 or the result
// does not fit an Integer.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);

// Sizes and counts computed from numbers read out of files, which overflow nothing whatever a file
// says. ClampedMulDiv is Value * Numerator / Denominator, exact, rounded half away from zero and
// clamped to [Low, High] (0, clamped, when Denominator is 0). ClampedSum is A + B clamped to
// [Low, High]. SaturatedProduct is A * B held at the end of the 64-bit range it would pass.
int32_t ClampedMulDiv(int64_t Value, int64_t Numerator, int64_t Denominator, int32_t Low = INT32_MIN,
                      int32_t High = INT32_MAX);
int32_t ClampedSum(int64_t A, int64_t B, int32_t Low = INT32_MIN, int32_t High = INT32_MAX);
int64_t SaturatedProduct(int64_t A, int64_t B);
