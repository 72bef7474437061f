// SPDX-License-Identifier: MIT
// The saturating real-to-integer conversions behind every pixel and table index.
#include "plot/pixel_math.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks how real numbers and 64-bit sums become ints. Each row of a table of named values goes
// through both the truncating and the rounding conversion, while two plain tests cover table
// indexes and integer narrowing. In the conversions NaN gives 0 and values out of range stop at
// INT_MIN or INT_MAX; an index out of range gives -1 instead.
struct ConversionCase
{
    const char* name;
    double value;
    int truncated;
    int rounded;
};

class SaturateTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(SaturateTest, TruncatesAndRoundsWithinTheIntRange)
{
    EXPECT_EQ(SaturateToInt(GetParam().value), GetParam().truncated);
    EXPECT_EQ(RoundToInt(GetParam().value), GetParam().rounded);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Halves round away from zero, so -2.5 gives -3. The last value guards against rounding by adding
// 0.5 and truncating: that sum is 1.0 in double arithmetic and would give 1.
INSTANTIATE_TEST_SUITE_P(Values, SaturateTest,
    ::testing::Values(ConversionCase { "NaN", std::nan(""), 0, 0 },
        ConversionCase { "PlusInfinity", kInf, INT_MAX, INT_MAX },
        ConversionCase { "MinusInfinity", -kInf, INT_MIN, INT_MIN },
        ConversionCase { "ThreeBillion", 3e9, INT_MAX, INT_MAX },
        ConversionCase { "MinusThreeBillion", -3e9, INT_MIN, INT_MIN },
        ConversionCase { "JustBelowIntMax", 2147483646.7, 2147483646, INT_MAX },
        ConversionCase { "PlusHalf", 2.5, 2, 3 }, ConversionCase { "MinusHalf", -2.5, -2, -3 },
        ConversionCase { "MinusTwoPointSeven", -2.7, -2, -3 },
        ConversionCase { "LargestBelowHalf", 0.49999999999999994, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableIndexTest, ComparesTheRealQuotientBeforeConverting)
{
    EXPECT_EQ(TableIndex(5.0, 10), 5);
    EXPECT_EQ(TableIndex(0.0, 10), 0);
    EXPECT_EQ(TableIndex(9.0, 10), 9);
    // Valid indexes end at count - 1.
    EXPECT_EQ(TableIndex(10.0, 10), -1);
    // 2^32 + 5 would wrap to 5 in a 32-bit conversion and pass a later test against count.
    EXPECT_EQ(TableIndex(4294967301.0, 65536), -1);
    EXPECT_EQ(TableIndex(3e9, 65536), -1);
    EXPECT_EQ(TableIndex(-1.0, 10), -1);
    EXPECT_EQ(TableIndex(std::nan(""), 10), -1);
    EXPECT_EQ(TableIndex(kInf, 10), -1);
    // An empty table has no valid index, not even 0.
    EXPECT_EQ(TableIndex(0.0, 0), -1);
}

TEST(ClampToIntTest, NarrowsWideSums)
{
    // The cast comes before the addition because INT_MAX + 10 would overflow in int.
    EXPECT_EQ(ClampToInt(int64_t(INT_MAX) + 10), INT_MAX);
    EXPECT_EQ(ClampToInt(int64_t(INT_MIN) - 10), INT_MIN);
    EXPECT_EQ(ClampToInt(-7), -7);
}

} // namespace
