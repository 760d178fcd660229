#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int32_t> Draw(uint32_t seed, int32_t range, int count)
{
    RandSeed(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random(range));
    return values;
}

} // namespace

TEST(Random, SameSeedSameNumbers)
{
    EXPECT_EQ(Draw(42, 1000, 50), Draw(42, 1000, 50));
    EXPECT_NE(Draw(42, 1000, 50), Draw(43, 1000, 50));

    RandSeed(7);
    double first = RandomFloat();
    RandSeed(7);
    EXPECT_EQ(RandomFloat(), first);
}

TEST(Random, NumbersAreFixedForASeed)
{
    // Pinned so that a change of algorithm, which would change stored random ids, is noticed. The
    // float for seed 1 is the well-known first 53-bit draw of the Mersenne Twister.
    EXPECT_EQ(Draw(5489, 2147483647, 3), (std::vector<int32_t>{1749605805, 290934650, 1945173366}));
    EXPECT_EQ(Draw(0, 100, 5), (std::vector<int32_t>{54, 59, 71, 84, 60}));
    RandSeed(1);
    EXPECT_DOUBLE_EQ(RandomFloat(), 0.417022004702574);
}

TEST(Random, StaysInRange)
{
    RandSeed(2024);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int32_t value = Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 2000; ++i) {
        int32_t value = Random(2147483647);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 2147483647);
        double f = RandomFloat();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}

TEST(Random, EmptyOrNegativeRangeGivesZero)
{
    RandSeed(3);
    for (int32_t range : {1, 0, -1, -2147483647 - 1})
        EXPECT_EQ(Random(range), 0) << range;
}

TEST(Random, RandomizeReseeds)
{
    // Two clock-and-entropy seeds giving the same twenty numbers below 2^31 would be a fault.
    Randomize();
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random(2147483647));
    Randomize();
    std::vector<int32_t> second;
    for (int i = 0; i < 20; ++i)
        second.push_back(Random(2147483647));
    EXPECT_NE(first, second);
}
