/*
 * Checks similarity scores for integers and colours. Scores round half to even and clamp to the
 * 32-bit range instead of wrapping.
 */
#include "richtext/support/Similarity.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

TEST(RateIntSimilarity, Cases)
{
    struct Case {
        int32_t a, b, weight, score;
    };
    // The expected scores fit weight − weight·|a−b|/|a|: for 10 and 12, 100 − 100·2/10 = 80; for 4
    // and 5 with weight 2 it is 1.5, which rounds to 2.
    for (auto [a, b, weight, score] : std::initializer_list<Case>{
             {10, 12, 100, 80},
             {10, 10, 100, 100},
             {0, 0, 100, 100},
             {0, 3, 100, -200},
             {-10, -12, 100, 80},
             {10, 40, 100, -200},
             {4, 5, 2, 2},  // 1.5: halves to even
             {4, 5, 10, 8}, // 7.5 -> 8
             {8, 5, 6, 4},  // 3.75 -> 4
             {4, 3, 6, 4},  // 4.5 -> 4
             // Beyond 32 bits while computing: clamped, not wrapped.
             {1, INT_MIN, INT_MAX, INT_MIN},
             {0, INT_MIN, INT_MAX, INT_MIN},
             {0, INT_MIN, INT_MIN, INT_MAX},
             {INT_MIN, INT_MAX, 1000, -1000},
         })
        EXPECT_EQ(RateIntSimilarity(a, b, weight), score) << a << " " << b << " " << weight;
}

TEST(RateColorSimilarity, Cases)
{
    struct Case {
        TColor a, b;
        int32_t weight, bonus, score;
    };
    for (auto [a, b, weight, bonus, score] : std::initializer_list<Case>{
             {clBlack, clWhite, 10, 5, -30},
             {clRed, clRed, 10, 5, 5},
             {clBlack, clBlack, 10, 5, 5},
             {clNone, clNone, 10, 5, 35},
             {clNone, clRed, 10, 5, 0},
             {clRed, clNone, 10, 5, 0},
             {clWindow, clWhite, 10, 5, 5}, // system colours through the fixed table
             {RGB(100, 0, 0), RGB(0, 0, 0), 3333, 3000, -1307},
             {clNone, clNone, INT_MAX, INT_MAX, INT_MAX},
         })
        EXPECT_EQ(RateColorSimilarity(a, b, weight, bonus), score) << a << " " << b;
}
