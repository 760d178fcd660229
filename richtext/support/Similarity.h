#pragma once

#include <cstdint>

#include "platform/graphics/Color.h"

// Scores with which the style sheet finds the style closest to another: larger means more alike.
// Both are computed in 64 bits and clamped to the 32-bit range.

// A nonzero A: (1 - |A - B| / |A|) x Weight, rounded to the nearest integer (halves to even).
// A = 0: (1 - |B|) x Weight. Negative when B is far from A.
int32_t RateIntSimilarity(int32_t A, int32_t B, int32_t Weight);
// 0 when exactly one colour is clNone, 3 x Weight + Bonus when both are. Otherwise each RGB channel
// subtracts |a - b| x Weight div 255, and Bonus is added when both colours or neither have a channel
// above 64.
int32_t RateColorSimilarity(TColor ColorA, TColor ColorB, int32_t Weight, int32_t Bonus);
