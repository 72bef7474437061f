// SPDX-License-Identifier: MIT
// The report's number conversions, checked against the texts the file format prescribes.
#include "util/cformat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FormatCase
{
    const char* name;
    const char* format;
    double value;
    const char* expected;
};

// Test lists show the case's name instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatDouble : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatDouble, WritesTheFileFormatText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatC(c.format, c.value), c.expected);
}

const FormatCase kCases[] = {
    { "one_exponent_form", "% 17.16e", 1.0, " 1.0000000000000000e+000" },
    { "negative_exponent_form", "% 17.16e", -0.0009765625, "-9.7656250000000000e-004" },
    { "big_exponent_keeps_three", "% 17.16e", 0x1p1000, " 1.0715086071862673e+301" },
    { "general_integer", "%g", 48000.0, "48000" },
    { "general_million", "%g", 1e6, "1e+006" },
    { "general_small", "%g", 1.5e-5, "1.5e-005" },
    { "general_plain_fraction", "%g", 0.1, "0.1" },
    { "signed_fixed", "%+13.12lf", 0.9076705, "+0.907670500000" },
    { "signed_fixed_negative", "%+13.12lf", -1.0, "-1.000000000000" },
    { "width_applies_after_widening", "%12g", 1e6, "      1e+006" },
    { "left_aligned_width", "%-8g|", 2.5, "2.5     |" },
    { "zero_padded", "%08.2f", -3.5, "-0003.50" },
    { "infinity", "%g", INFINITY, "inf" },
};

INSTANTIATE_TEST_SUITE_P(Conversions, FormatDouble, ::testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatC, MixesTextIntegersAndStrings)
{
    EXPECT_EQ(FormatC("Pole %2d: %s %4d%%", 3, "x", 2026), "Pole  3: x 2026%");
    EXPECT_EQ(FormatC("%*d|", 5, 42), "   42|");
    EXPECT_EQ(FormatC("%lld", 1234567890123LL), "1234567890123");
}

TEST(StrtodC, ReadsPointDecimalsAndStopsAtTheFirstUnreadCharacter)
{
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(StrtodC("1e+006", &end), 1e6);
    EXPECT_EQ(*end, '\0');
    EXPECT_DOUBLE_EQ(StrtodC("1,5", &end), 1.0);
    EXPECT_EQ(*end, ',');
}

} // namespace
