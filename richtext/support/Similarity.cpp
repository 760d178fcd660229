/*
 * Scores how alike two integers or two colours are, doing the arithmetic in 64 bits or long double
 * and narrowing through the two Clamp32 overloads, so extreme inputs saturate instead of wrapping.
 */
#include "richtext/support/Similarity.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t Clamp32(long double Value)
{
    if (Value >= static_cast<long double>(INT32_MAX))
        return INT32_MAX;
    if (Value <= static_cast<long double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(Value);
}

int32_t Clamp32(int64_t Value)
{
    if (Value > INT32_MAX)
        return INT32_MAX;
    if (Value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(Value);
}

bool HasBrightChannel(TColor Rgb)
{
    return GetRValue(Rgb) > 64 || GetGValue(Rgb) > 64 || GetBValue(Rgb) > 64;
}

} // namespace

int32_t RateIntSimilarity(int32_t A, int32_t B, int32_t Weight)
{
    int64_t a = A, b = B;
    if (a == 0)
        return Clamp32(int64_t{(1 - std::llabs(b)) * int64_t{Weight}});
    // Example: A = 10, B = 7, Weight = 100 gives ratio 0.3 and a score of 70; A = 4, B = 1, Weight
    // = 2 gives 0.5, which rounds to 0.
    long double ratio = static_cast<long double>(std::llabs(a - b)) / static_cast<long double>(std::llabs(a));
    // nearbyint rounds halves to even in the default rounding mode.
    return Clamp32(
        static_cast<long double>(std::nearbyint((1.0L - ratio) * static_cast<long double>(Weight))));
}

int32_t RateColorSimilarity(TColor ColorA, TColor ColorB, int32_t Weight, int32_t Bonus)
{
    bool noneA = ColorA == clNone, noneB = ColorB == clNone;
    if (noneA != noneB)
        return 0;
    if (noneA)
        return Clamp32(3 * int64_t{Weight} + Bonus);
    TColor a = ColorToRGB(ColorA), b = ColorToRGB(ColorB);
    int64_t score = 0;
    // Each channel loses its difference times Weight divided by 255, truncated: a difference of
    // 100 with Weight 10 costs 3. Identical colours therefore score exactly Bonus, and no score is
    // higher.
    score -= std::llabs(int64_t{GetRValue(a)} - GetRValue(b)) * Weight / 255;
    score -= std::llabs(int64_t{GetGValue(a)} - GetGValue(b)) * Weight / 255;
    score -= std::llabs(int64_t{GetBValue(a)} - GetBValue(b)) * Weight / 255;
    if (HasBrightChannel(a) == HasBrightChannel(b))
        score += Bonus;
    return Clamp32(score);
}
