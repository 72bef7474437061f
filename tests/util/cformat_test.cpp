// SPDX-License-Identifier: MIT
// The report's number conversions, checked against the texts the file format prescribes.
#include "util/cformat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Checks printf-style formatting through FormatC, number reading through StrtodC and the appending
// conversion AppendGeneralC. Two tables of named cases feed the parametrised tests. The first
// compares FormatC with literal texts, in which an exponent has at least three digits; the second
// takes its expected text from FormatC itself, so it relies on the first to pin that form down.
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

// Width counts the finished text: 1e6 under %12g is the six characters 1e+006 after six spaces.
// Padding before the exponent gains its third digit would give thirteen characters.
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

// The case name becomes part of the test name, so it must be unique within its table and use only
// letters, digits and underscores.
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
    // The comma is not a decimal sign here: reading stops after 1, and end is left on the comma.
    EXPECT_DOUBLE_EQ(StrtodC("1,5", &end), 1.0);
    EXPECT_EQ(*end, ',');
}

// The fast general conversion of the CSV tables against FormatC's printf text: the switch to
// the exponent form, rounding at the last digit, the widened exponent, subnormals, the signs of
// zero, infinities and NaN.
struct GeneralCase
{
    const char* name;
    double value;
    // Significant digits, as %g counts them, not decimals.
    int precision;
};

void PrintTo(const GeneralCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppendGeneral : public ::testing::TestWithParam<GeneralCase>
{
};

TEST_P(AppendGeneral, WritesWhatFormatCWrites)
{
    const GeneralCase& c = GetParam();
    // Starting from non-empty text shows that the conversion appends and keeps what is there.
    std::string text = "x,";
    AppendGeneralC(text, c.value, c.precision);
    EXPECT_EQ(text, "x," + FormatC("%.*g", c.precision, c.value));
}

// With 12 digits, 999999999999.5 is a tie that rounds to even, up to 1e+012, while 999999999999
// still fits without an exponent. 0.125 at two digits gives 0.12.
const GeneralCase kGeneralCases[] = {
    { "zero", 0.0, 12 },
    { "negative_zero", -0.0, 12 },
    { "integer_hz", 24000.0, 12 },
    { "fraction_hz", 24000.0 * 12345 / 65535, 12 },
    { "small_db", -3.0102999566398121, 12 },
    { "ten_thousandth_stays_fixed", 1e-4, 12 },
    { "below_ten_thousandth_takes_exponent", 9.99999999999e-5, 12 },
    { "two_digit_exponent_widened", -1.25e-7, 12 },
    { "three_digit_exponent", 1.5e-300, 12 },
    { "subnormal", 4.9406564584124654e-324, 12 },
    { "twelve_digits_stay_fixed", 999999999999.0, 12 },
    { "rounding_carries_into_exponent", 999999999999.5, 12 },
    { "large", -1.7976931348623157e308, 12 },
    { "half_rounds_to_even_digits", 0.125, 2 },
    { "seventeen_digits", 0.1, 17 },
    { "one_digit", 2.5, 1 },
    { "infinity", INFINITY, 12 },
    { "negative_infinity", -INFINITY, 12 },
    { "nan", NAN, 12 },
};

INSTANTIATE_TEST_SUITE_P(Values, AppendGeneral, ::testing::ValuesIn(kGeneralCases),
    [](const ::testing::TestParamInfo<GeneralCase>& info) { return std::string(info.param.name); });

} // namespace
