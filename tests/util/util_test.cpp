// SPDX-License-Identifier: MIT
// The number utilities against the values the axes, spin controls and fields rely on, one table
// per operation; cases named after what they show.
#include "util/cformat.h"
#include "util/util.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Works for every case struct with a name member. GoogleTest puts the name into the test's own
// name, so it must be unique within its table and hold only letters, digits and underscores.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Equal within a relative 1e-12 (exact for zero and for infinities), NaN only with NaN.
::testing::AssertionResult SameValue(double expected, double actual)
{
    // NaN compares unequal even to itself, so the equality test below would reject two NaNs.
    if (std::isnan(expected) && std::isnan(actual))
        return ::testing::AssertionSuccess();
    // Settles equal infinities here, because their difference further down would be NaN.
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Without the finite check an expected infinity would make the tolerance infinite and accept
    // any finite result. An expected zero gives a tolerance of zero. A NaN result fails the
    // comparison and ends in the failure below.
    if (std::isfinite(expected) && std::fabs(actual - expected) <= 1e-12 * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// ---------------------------------------------------------------- PrintableLength

struct LengthCase
{
    const char* name;
    // An owning string, because two cases build their text at run time from thousands of repeated
    // letters.
    std::string text;
    int expected;
};

// Test lists show the case's name instead of its bytes.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintableLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(PrintableLength, CountsTheLeadingPrintableBytes)
{
    EXPECT_EQ(CUtil::PrintableLength(GetParam().text.c_str()), GetParam().expected);
}

// The literal with the delete character is split because a hex escape takes in all hex digits that
// follow, and b is one. The count is in bytes: in the case with bytes above 127 it stops at 3,
// before the first byte of a two-byte UTF-8 letter. The 5000 and 4095 letter texts pin the upper
// limit from both sides.
INSTANTIATE_TEST_SUITE_P(Texts, PrintableLength,
    ::testing::Values(LengthCase { "plain_text", "48000 Hz", 8 }, LengthCase { "empty", "", 0 },
        LengthCase { "tab_ends_the_run", "ab\tc", 2 },
        LengthCase { "delete_ends_the_run",
            "a\x7f"
            "b",
            1 },
        LengthCase { "byte_above_127_at_position_3", "abc\xc3\xa9", 3 },
        LengthCase { "newline_first", "\n123", 0 },
        LengthCase { "long_text_stops_at_4095", std::string(5000, 'a'), 4095 },
        LengthCase { "exactly_4095", std::string(4095, 'a'), 4095 }),
    CaseName<LengthCase>);

TEST(PrintableLengthNull, IsZero)
{
    EXPECT_EQ(CUtil::PrintableLength(nullptr), 0);
}

// ---------------------------------------------------------------- ScanNumber

struct ScanCase
{
    const char* name;
    const char* text;
    double expected;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanNumber : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(ScanNumber, ReadsTheFirstNumber)
{
    EXPECT_TRUE(SameValue(GetParam().expected, CUtil::ScanNumber(GetParam().text)))
        << "text \"" << GetParam().text << "\"";
}

// A comma counts as a decimal point and the unit does not change the number, so "1,5 kHz" reads as
// 1.5, not 1500. Ordinary text before the number is skipped, but a control character ends the
// reading: "ab\x01 5" gives 0 although a 5 follows. Numbers outside the range of a double give 0
// as well, so a caller cannot tell them from a text without a number.
INSTANTIATE_TEST_SUITE_P(Fields, ScanNumber,
    ::testing::Values(ScanCase { "frequency_with_unit", "48000 Hz", 48000 },
        ScanCase { "decimal_comma", "1,5", 1.5 }, ScanCase { "letters_only", "abc", 0 },
        ScanCase { "empty", "", 0 }, ScanCase { "negative_with_unit", "-3 dB", -3 },
        ScanCase { "unit_never_scales", "1,5 kHz", 1.5 },
        ScanCase { "comma_in_sampling_field", "44,1 kHz", 44.1 },
        ScanCase { "leading_text_skipped", "fs = 250 Hz", 250 },
        ScanCase { "plus_sign_skipped", "+5", 5 },
        ScanCase { "control_character_before_digits", "ab\x01 5", 0 },
        ScanCase { "control_character_after_digits",
            "12\x01"
            "5",
            12 },
        ScanCase { "second_point_ends_number", "1.2.3", 1.2 }, ScanCase { "lone_minus", "- dB", 0 },
        ScanCase { "lone_point", ". Hz", 0 }, ScanCase { "leading_point", ".5", 0.5 },
        // An exponent directly after the digits belongs to the number.
        ScanCase { "exponent", "1e3", 1000 },
        ScanCase { "exponent_as_fields_write_it", "1e+006 Hz", 1e6 },
        ScanCase { "negative_exponent_capital", "2.5E-3 s", 0.0025 },
        ScanCase { "exponent_after_point", "2.e2", 200 },
        ScanCase { "exponent_after_decimal_comma", "1,5e3", 1500 },
        // ... but a lone e, or a unit starting with e, is not an exponent.
        ScanCase { "lone_e", "5e", 5 }, ScanCase { "unit_starting_with_e", "5em", 5 },
        ScanCase { "e_and_sign_without_digits", "5e+ Hz", 5 },
        ScanCase { "blank_before_e", "5 e3", 5 }, ScanCase { "e_before_the_number", "e5", 5 },
        ScanCase { "overflow_reads_as_zero", "1e999", 0 },
        ScanCase { "underflow_reads_as_zero", "1e-400", 0 }),
    CaseName<ScanCase>);

TEST(ScanNumberNull, IsZero)
{
    EXPECT_EQ(CUtil::ScanNumber(nullptr), 0.0);
}

// Every field writes its value with one of these formats and reads it back at the next
// Create; the value read must be the value the text shows.
struct RoundTripCase
{
    const char* name;
    const char* format;
    double value;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(FieldRoundTrip, ReadsBackWhatTheFieldShows)
{
    const RoundTripCase& c = GetParam();
    // The formats have a unit after the number, so the text is read twice below: by StrtodC, which
    // stops at the blank, and by ScanNumber.
    const std::string shown = FormatC(c.format, c.value);
    // The value the text stands for, read with the C library (its number part only).
    const double meant = StrtodC(shown.c_str(), nullptr);
    // The strict check compares with what the text says, not with the original value, since
    // formatting may already have dropped digits.
    EXPECT_TRUE(SameValue(meant, CUtil::ScanNumber(shown.c_str()))) << "field \"" << shown << "\"";
    // Bounds what formatting itself loses. Six significant digits from %g stay within the relative
    // 1e-5. The 0.05 allows for one decimal: 50.25 lies halfway between 50.2 and 50.3, so either
    // text is off by 0.05.
    EXPECT_NEAR(CUtil::ScanNumber(shown.c_str()), c.value, 1e-5 * std::fabs(c.value) + 0.05);
}

// %g changes to an exponent from one million on, so 1e6 is shown as "1e+06 Hz", while 123456 keeps
// its plain digits. Small values such as 1.5e-5 get a negative exponent. These rows therefore
// depend on ScanNumber accepting exponents.
INSTANTIATE_TEST_SUITE_P(Formats, FieldRoundTrip,
    ::testing::Values(RoundTripCase { "one_megahertz", "%g Hz", 1e6 },
        RoundTripCase { "two_and_a_half_megahertz", "%g Hz", 2.5e6 },
        RoundTripCase { "ten_gigahertz", "%g Hz", 1e10 },
        RoundTripCase { "audio_rate", "%g Hz", 44100 },
        RoundTripCase { "small_corner", "%g Hz", 1.5e-5 },
        RoundTripCase { "marker_below_100", "%.1f Hz", 50.25 },
        RoundTripCase { "marker_above_100", "%g Hz", 123456 },
        RoundTripCase { "attenuation", "%g dB", -120 }, RoundTripCase { "ripple", "%g dB", 0.01 },
        RoundTripCase { "f_max_in_kilohertz", "%g kHz", 2000 }),
    CaseName<RoundTripCase>);

// ---------------------------------------------------------------- FindNoCase

struct FindCase
{
    const char* name;
    const char* text;
    const char* word;
    // Zero-based position of the first match, or -1 when there is none.
    int expected;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindNoCase : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindNoCase, FindsTheFirstOccurrence)
{
    EXPECT_EQ(CUtil::FindNoCase(GetParam().text, GetParam().word), GetParam().expected);
}

// In "aaab" the candidate at 0 matches two letters and fails on the third, so the search has to
// start again at 1, not behind the letters already compared. The bytes \xc9 and \xe9 differ by
// 0x20, just like an ASCII capital and its small letter. The last case shows that only ASCII
// letters are folded.
INSTANTIATE_TEST_SUITE_P(Searches, FindNoCase,
    ::testing::Values(
        FindCase { "capitals_in_mixed_case", "Orvane Butterworth Low Pass", "LOW PASS", 19 },
        FindCase { "mixed_in_capitals", "KIND: CHEBYSHEV", "Cheby", 6 },
        FindCase { "absent", "Band Pass", "Stop", -1 },
        FindCase { "overlapping_candidate", "aaab", "aab", 1 },
        FindCase { "empty_word_at_start", "text", "", 0 }, FindCase { "empty_text", "", "a", -1 },
        FindCase { "empty_both", "", "", 0 },
        FindCase { "word_longer_than_text", "Fs", "Fs =", -1 },
        FindCase { "match_at_end", "order 4 Hz", "hz", 8 },
        FindCase { "non_letters_compared_exactly", "a_b", "A-B", -1 },
        FindCase { "bytes_above_127_not_folded", "\xc9t\xe9", "\xe9T\xe9", -1 }),
    CaseName<FindCase>);

// A null word finds nothing, unlike an empty word, which is found at position 0.
TEST(FindNoCaseNull, FindsNothing)
{
    EXPECT_EQ(CUtil::FindNoCase(nullptr, "a"), -1);
    EXPECT_EQ(CUtil::FindNoCase("a", nullptr), -1);
}

// ---------------------------------------------------------------- rounding and stepping

struct ValueCase
{
    // Shared by the tables of RoundTo3Digits, NextStep125 and FloorToLeadingDigit, which each take
    // one number and return one.
    const char* name;
    double x;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTo3Digits : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(RoundTo3Digits, KeepsThreeDigits)
{
    EXPECT_TRUE(SameValue(GetParam().expected, CUtil::RoundTo3Digits(GetParam().x)));
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTo3Digits,
    ::testing::Values(ValueCase { "below_a_hundredth", 0.00999, 0 },
        ValueCase { "a_hundredth_kept", 0.01, 0.01 }, ValueCase { "negative", -123.45, -123 },
        ValueCase { "rounded_at_the_tens", 9999.4, 10000 },
        ValueCase { "small_fraction", 0.012345, 0.0123 }, ValueCase { "hundreds", 123.45, 123 },
        ValueCase { "thousands", 1234.5, 1230 }, ValueCase { "above_ten_thousand", 123456, 123460 },
        ValueCase { "half_rounds_away_from_zero", -2.375, -2.38 }, ValueCase { "zero", 0, 0 },
        // Beyond the 32-bit range of the rounded integer (|x| >= 2e10).
        ValueCase { "fifty_gigahertz", 5e10, 5e10 },
        ValueCase { "beyond_32_bits", 123456789012.0, 123456789010.0 },
        ValueCase { "beyond_64_bits", 1e30, 1e30 }, ValueCase { "infinity_unchanged", kInf, kInf },
        ValueCase { "nan_unchanged", kNan, kNan }),
    CaseName<ValueCase>);

class NextStep125 : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(NextStep125, StepsAboveTheLeadingDigit)
{
    EXPECT_TRUE(SameValue(GetParam().expected, CUtil::NextStep125(GetParam().x)));
}

// A value already on a step moves to the next one: 2 gives 5, 5 gives 10 and 100 gives 200. One is
// the exception and stays 1, as the smaller inputs here also give 1. The sign is kept, so -3 gives
// -5. Rounding to seven digits comes first: 9.9999999 turns into 10, whose next step is 20, not
// 10.
INSTANTIATE_TEST_SUITE_P(Values, NextStep125,
    ::testing::Values(ValueCase { "zero", 0, 1 }, ValueCase { "negative_zero", -0.0, 1 },
        ValueCase { "below_one", 0.8, 1 }, ValueCase { "one", 1, 1 },
        ValueCase { "just_above_one", 1.0001, 2 }, ValueCase { "negative_three", -3, -5 },
        ValueCase { "one_and_a_half", 1.5, 2 }, ValueCase { "two", 2, 5 },
        ValueCase { "just_below_five", 4.99, 5 }, ValueCase { "five", 5, 10 },
        ValueCase { "seventy_three", 73, 100 }, ValueCase { "hundred", 100, 200 },
        ValueCase { "analyzer_peak", 2.56, 5 },
        ValueCase { "rounds_to_seven_digits_first", 9.9999999, 20 },
        ValueCase { "large", 3e300, 5e300 }, ValueCase { "infinity", kInf, kInf },
        ValueCase { "minus_infinity", -kInf, -kInf }, ValueCase { "nan", kNan, kNan }),
    CaseName<ValueCase>);

class FloorToLeadingDigit : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(FloorToLeadingDigit, KeepsOneDigit)
{
    EXPECT_TRUE(SameValue(GetParam().expected, CUtil::FloorToLeadingDigit(GetParam().x)));
}

// The digits after the first are cut towards zero, so -250 gives -200, not -300. Rounding to seven
// digits beforehand lifts 1.99999999 to 2 instead of cutting it to 1. Zero has no leading digit
// and gives 10, with the sign taken from the zero itself: -0.0 gives -10.
INSTANTIATE_TEST_SUITE_P(Values, FloorToLeadingDigit,
    ::testing::Values(ValueCase { "thousands", 3456, 3000 },
        ValueCase { "hundredths", 0.0789, 0.07 }, ValueCase { "negative", -250, -200 },
        ValueCase { "rounds_to_seven_digits_first", 9999.99999, 10000 },
        ValueCase { "almost_two", 1.99999999, 2 }, ValueCase { "zero_gives_ten", 0, 10 },
        ValueCase { "negative_zero_gives_minus_ten", -0.0, -10 },
        ValueCase { "default_f_max", 1.5 * 24000, 30000 }, ValueCase { "megahertz", 7.5e6, 7e6 },
        ValueCase { "nan_unchanged", kNan, kNan }, ValueCase { "infinity_unchanged", kInf, kInf }),
    CaseName<ValueCase>);

// The exact decimal results must be the doubles nearest to them, not products of powers of ten.
TEST(FloorToLeadingDigitExact, GivesTheNearestDouble)
{
    // Compared with EXPECT_EQ because the tolerance of SameValue would hide an error in the last
    // bit, such as the one that makes 3 * 0.1 differ from 0.3.
    EXPECT_EQ(CUtil::FloorToLeadingDigit(0.0789), 0.07);
    EXPECT_EQ(CUtil::FloorToLeadingDigit(0.000345), 0.0003);
    EXPECT_EQ(CUtil::FloorToLeadingDigit(-0.0299), -0.02);
    EXPECT_EQ(CUtil::NextStep125(0.0123), 1.0);
    // The product is 17 up to rounding error, so the next step is 20.
    EXPECT_EQ(CUtil::NextStep125(1.7e-3 * 1e4), 20.0);
}

struct StepCase
{
    const char* name;
    // Up means towards larger numbers, not larger magnitudes: for a negative x it brings the
    // result closer to zero.
    bool up;
    double x;
    double expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class Step125 : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(Step125, WalksTheLadder)
{
    EXPECT_TRUE(SameValue(GetParam().expected, CUtil::Step125(GetParam().up, GetParam().x)));
}

INSTANTIATE_TEST_SUITE_P(Steps, Step125,
    ::testing::Values(StepCase { "zero_up", true, 0, 1 }, StepCase { "zero_down", false, 0, 1 },
        StepCase { "negative_half_up", true, -0.5, -0.2 },
        StepCase { "negative_two_tenths_down", false, -0.2, -0.5 },
        StepCase { "two_up", true, 2, 5 }, StepCase { "five_down", false, 5, 2 },
        StepCase { "three_up_doubles", true, 3, 6 },
        StepCase { "three_down_halves", false, 3, 1.5 },
        StepCase { "nan_gives_zero", true, kNan, 0 },
        StepCase { "infinity_gives_zero", false, kInf, 0 }),
    CaseName<StepCase>);

TEST(Step125Ladder, GoesThroughOneTwoFiveBothWays)
{
    // Each result is the next input, so it has to be recognised as a step again. If 0.2 came back
    // slightly off and counted as a value between steps, it would double to 0.4 instead of going
    // on to 0.5.
    const double upwards[] = { 0.2, 0.5, 1, 2, 5, 10 };
    double t = 0.1;
    for (double expected : upwards) {
        t = CUtil::Step125(true, t);
        EXPECT_TRUE(SameValue(expected, t));
    }
    const double downwards[] = { 0.05, 0.02, 0.01, 0.005, 0.002, 0.001 };
    // The upward walk ended at 10, so the downward one starts again from 0.1.
    t = 0.1;
    for (double expected : downwards) {
        t = CUtil::Step125(false, t);
        EXPECT_TRUE(SameValue(expected, t));
    }
}

class StepLeadingDigit : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepLeadingDigit, MovesTheLeadingDigit)
{
    EXPECT_TRUE(
        SameValue(GetParam().expected, CUtil::StepLeadingDigit(GetParam().up, GetParam().x)));
}

// Going up multiplies by (digit + 1) / digit and so keeps the remaining digits in proportion: 3456
// has the leading digit 3 and becomes 3456 * 4 / 3 = 4608. Going down from a leading 1 enters the
// decade below, so 1000 gives 900, not 0. Zero stays 0, unlike in Step125, where it gives 1.
INSTANTIATE_TEST_SUITE_P(Steps, StepLeadingDigit,
    ::testing::Values(StepCase { "three_thousand_up", true, 3000, 4000 },
        StepCase { "nine_thousand_up", true, 9000, 10000 },
        StepCase { "not_a_leading_digit_value_up", true, 3456, 4608 },
        StepCase { "four_thousand_down", false, 4000, 3000 },
        StepCase { "two_thousand_down", false, 2000, 1000 },
        StepCase { "one_thousand_down", false, 1000, 900 },
        StepCase { "negative_down_grows", false, -1000, -2000 },
        StepCase { "negative_up_shrinks", true, -2000, -1000 },
        StepCase { "zero_stays_zero", true, 0, 0 }, StepCase { "nan_gives_zero", true, kNan, 0 }),
    CaseName<StepCase>);

// ---------------------------------------------------------------- FormatLabel

struct LabelCase
{
    const char* name;
    double x;
    // Columns for the label without its minus sign; a negative number may take one more.
    int width;
    const char* expected;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(FormatLabelTest, FitsTheWidth)
{
    const LabelCase& c = GetParam();
    const std::string label = FormatLabel(c.x, c.width);
    EXPECT_EQ(label, c.expected);
    // Checks the width rule apart from the text, so a table row with an expected text that is too
    // long fails too. For example, "-123.46" has seven characters at width 6, which the sign
    // column allows.
    EXPECT_LE(static_cast<int>(label.size()), c.width + (c.x < 0 ? 1 : 0));
}

// Fractions are rounded, but integers too long for the width are cut: 12345678 becomes "1234e4",
// not "1235e4". The exponent uses up columns, so at width 6 a one-digit exponent leaves four
// digits and the two-digit one of 1e19 leaves three, "100e17". Trailing zeros are dropped from
// plain decimals such as "0.5" but kept before an exponent, as in "2.500e-5" at width 8.
INSTANTIATE_TEST_SUITE_P(Labels, FormatLabelTest,
    ::testing::Values(LabelCase { "w6_integer", 24000, 6, "24000" },
        LabelCase { "w6_half", 0.5, 6, "0.5" },
        LabelCase { "w6_two_decimals", 12.3456, 6, "12.35" },
        LabelCase { "w6_no_room_for_decimals", 12345.6, 6, "12346" },
        LabelCase { "w6_small_fraction", 0.000123456, 6, "0.0001" },
        LabelCase { "w6_short_exponent", 1.23456e-5, 6, "1.2e-5" },
        LabelCase { "w6_negative_gets_a_sign_column", -123.456, 6, "-123.46" },
        LabelCase { "w6_ten_million", 1e7, 6, "1000e4" },
        LabelCase { "w6_negative_integer", -5, 6, "-5" },
        LabelCase { "w6_three_tenths", 0.3, 6, "0.3" },
        LabelCase { "w6_long_integer", 12345678, 6, "1234e4" },
        LabelCase { "w6_exponent_fits_exactly", 1.5e-6, 6, "1.5e-6" },
        LabelCase { "w8_exponent", 1.23456e-5, 8, "1.235e-5" },
        LabelCase { "w8_exponent_padded_with_zeros", 2.5e-5, 8, "2.500e-5" },
        LabelCase { "w8_db_label", -62, 8, "-62" }, LabelCase { "w8_db_fraction", -0.5, 8, "-0.5" },
        // Beyond the 32-bit integer of the rounding (|x| >= 2^31).
        LabelCase { "w6_three_gigahertz", 3e9, 6, "3000e6" },
        LabelCase { "w6_minus_two_and_a_half_billion", -2.5e9, 6, "-2500e6" },
        LabelCase { "w6_beyond_64_bits", 1e19, 6, "100e17" },
        LabelCase { "w6_fraction_beyond_32_bits", 4294967296.5, 6, "4294e6" },
        LabelCase { "w6_infinity", kInf, 6, "inf" }, LabelCase { "w6_nan", kNan, 6, "nan" }),
    CaseName<LabelCase>);

// ---------------------------------------------------------------- paths

struct DirectoryCase
{
    const char* name;
    std::string path;
    std::string expected;
};

void PrintTo(const DirectoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class DirectoryOf : public ::testing::TestWithParam<DirectoryCase>
{
};

TEST_P(DirectoryOf, CutsAtTheLastSeparator)
{
    EXPECT_EQ(CUtil::DirectoryOf(GetParam().path.c_str()), GetParam().expected);
}

// Any backslash takes precedence: "a\b/c.txt" is cut at the backslash although the slash comes
// later. A file in the root gives the same empty result as a bare file name. In the long path the
// last slash is at index 302, beyond the 259 characters examined, so the cut falls at the one at
// index 101.
INSTANTIATE_TEST_SUITE_P(Paths, DirectoryOf,
    ::testing::Values(
        DirectoryCase { "backslashes", "C:\\Filters\\Low\\lp.txt", "C:\\Filters\\Low" },
        DirectoryCase { "bare_file_name", "lp.txt", "" },
        DirectoryCase { "forward_slash", "dir/f.txt", "dir" },
        DirectoryCase { "absolute_unix_path", "/home/ana/Filters/bp.txt", "/home/ana/Filters" },
        DirectoryCase { "file_in_root", "/f.txt", "" },
        DirectoryCase { "backslash_wins_over_slash", "a\\b/c.txt", "a" },
        DirectoryCase { "only_first_259_characters_looked_at",
            "/" + std::string(100, 'a') + "/" + std::string(200, 'b') + "/c.txt",
            "/" + std::string(100, 'a') }),
    CaseName<DirectoryCase>);

// A null path gives the same empty result as a path without a separator.
TEST(DirectoryOfNull, IsEmpty)
{
    EXPECT_EQ(CUtil::DirectoryOf(nullptr), "");
}

} // namespace
