/*
 * Converts between double and the stream's 10-byte little-endian extended float. Bytes 0-7 hold
 * the 64-bit mantissa with an explicit integer bit in the top position. Bytes 8-9 hold a 15-bit
 * exponent biased by 16383, with the sign in the top bit.
 */
#include "platform/object/Filer.h"

#include <cmath>
#include <cstring>
#include <limits>

void DoubleToExtended(double Value, uint8_t Bytes[10])
{
    uint64_t mantissa = 0;
    uint16_t exponent = 0;
    bool negative = std::signbit(Value);
    if (std::isnan(Value)) {
        exponent = 0x7FFF;
        // NaN sets the top two mantissa bits; infinity sets only the integer bit.
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(Value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (Value != 0) {
        int e = 0;
        // For 1.0, frexp gives 0.5 and e=1. The mantissa is then 0.5*2^64 = 0x8000000000000000,
        // and the exponent is 1-1+16383 = 0x3FFF.
        double fraction = std::frexp(std::fabs(Value), &e); // 0.5 <= fraction < 1
        // 53 significant bits fit the 64-bit mantissa exactly; the top bit is the integer bit.
        mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        exponent = static_cast<uint16_t>(e - 1 + 16383);
    }
    // The sign is kept for zero too, so -0.0 writes exponent 0x8000 with a zero mantissa.
    if (negative)
        exponent |= 0x8000;
    for (int i = 0; i < 8; ++i)
        Bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    Bytes[8] = static_cast<uint8_t>(exponent);
    Bytes[9] = static_cast<uint8_t>(exponent >> 8);
}

double ExtendedToDouble(const uint8_t Bytes[10])
{
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= static_cast<uint64_t>(Bytes[i]) << (8 * i);
    uint16_t field = static_cast<uint16_t>(Bytes[8] | (Bytes[9] << 8));
    bool negative = (field & 0x8000) != 0;
    int exponent = field & 0x7FFF;
    double result;
    if (exponent == 0x7FFF) {
        // The integer bit is masked off, so a zero fraction with the top exponent means infinity.
        result = (mantissa & 0x7FFFFFFFFFFFFFFFULL) == 0 ? std::numeric_limits<double>::infinity()
                                                         : std::numeric_limits<double>::quiet_NaN();
    } else {
        // Denormals have the exponent of the smallest normal number.
        int unbiased = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // The value is mantissa*2^(exponent-16383-63). For 0x8000000000000000 with exponent 0x3FFF
        // this is 2^63*2^-63 = 1.
        result = std::ldexp(static_cast<double>(mantissa), unbiased);
    }
    return negative ? -result : result;
}
