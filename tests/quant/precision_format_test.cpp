// SPDX-License-Identifier: MIT
// Tests of the number formats: the texts the parser takes and refuses, its messages, the
// canonical names and the qW.F builder.
#include "quant/precision_format.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Checks the conversions between format text, PrecisionFormat and canonical name. One table of
// texts must parse and come back under the canonical name; another must be refused with a message
// naming the value and its limit. The plain tests then cover the builder MakeQFormat, the round
// trip of each valid qW.F, and structs filled by hand. Throughout, a refusal must leave the
// caller's format as it was, so tests of refusal start from a known format and compare it
// afterwards.
struct AcceptedCase
{
    const char* name;
    const char* text;
    PrecisionFormat format;
    // Differs from text where the parser is lenient: upper case and leading zeros are accepted but
    // do not survive into the name.
    const char* canonical;
};

void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcceptedFormat : public ::testing::TestWithParam<AcceptedCase>
{
};

TEST_P(AcceptedFormat, ParsesToTheFormatAndItsCanonicalName)
{
    // Starts from an invalid format, since F may be at most W - 1. A parser that returned 0
    // without writing its result would fail the checks below.
    PrecisionFormat format { PrecisionKind::kQFormat, 9, 9 };
    // A successful parse must not write to error, so callers cannot use an empty string as the
    // sign of success; the return value is that sign.
    std::string error = "untouched";
    ASSERT_EQ(ParsePrecisionFormat(GetParam().text, format, error), 0) << error;
    EXPECT_EQ(format, GetParam().format);
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(IsValidFormat(format));
    EXPECT_EQ(PrecisionFormatName(format), GetParam().canonical);
}

// Limits apply to the value and not to the count of digits: the last text has twenty digits after
// the point and still means 14.
INSTANTIATE_TEST_SUITE_P(Texts, AcceptedFormat,
    ::testing::Values(AcceptedCase { "Double", "double", kDoubleFormat, "double" },
        AcceptedCase { "DoubleUpperCase", "DOUBLE", kDoubleFormat, "double" },
        AcceptedCase { "Float32MixedCase", "Float32", kFloat32Format, "float32" },
        AcceptedCase { "Q15", "q15", kQ15Format, "q15" },
        AcceptedCase { "Q15UpperCase", "Q15", kQ15Format, "q15" },
        AcceptedCase { "Q31", "q31", kQ31Format, "q31" },
        AcceptedCase { "Q16p14", "q16.14", { PrecisionKind::kQFormat, 16, 14 }, "q16.14" },
        AcceptedCase { "Q8p0Smallest", "Q8.0", { PrecisionKind::kQFormat, 8, 0 }, "q8.0" },
        AcceptedCase { "Q32p31Largest", "q32.31", { PrecisionKind::kQFormat, 32, 31 }, "q32.31" },
        // A sixteen-bit word with fifteen fractional bits is a qW.F, not the shifted Q15.
        AcceptedCase { "Q16p15IsNotQ15", "q16.15", { PrecisionKind::kQFormat, 16, 15 }, "q16.15" },
        AcceptedCase { "Q15p3", "q15.3", { PrecisionKind::kQFormat, 15, 3 }, "q15.3" },
        AcceptedCase {
            "LeadingZeros", "q0016.0014", { PrecisionKind::kQFormat, 16, 14 }, "q16.14" },
        AcceptedCase { "ManyLeadingZeros", "q000000000000016.00000000000000000014",
            { PrecisionKind::kQFormat, 16, 14 }, "q16.14" }),
    [](const ::testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

// Malformed text is quoted whole beside the accepted forms. Text of the right form with a number
// out of range is reported by that number, as W = 7 or F = 16.
struct RefusedCase
{
    const char* name;
    const char* text;
    // Parts the message must hold: the value refused and the limit it broke.
    const char* value;
    const char* limit;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFormat : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedFormat, LeavesTheFormatAndNamesValueAndLimit)
{
    // None of the refused texts means q31, so a parser that stored a partial result before
    // refusing would show here.
    PrecisionFormat format = kQ31Format;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(GetParam().text, format, error), -1);
    EXPECT_EQ(format, kQ31Format);
    // Looks for parts of the message, so its wording may change as long as the value and the limit
    // stay in it.
    EXPECT_NE(error.find(GetParam().value), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().limit), std::string::npos) << error;
}

// W is judged before F, so q0.0 is refused for its word length. The limit for F follows W: 0 to 15
// for 16 bits, 0 to 7 for 8. 4294967312 is 2^32 + 16 and would be reported as 16 if the digits
// were gathered in 32 bits. A control character is shown as a question mark.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedFormat,
    ::testing::Values(RefusedCase { "Empty", "", "\"\"", "qW.F" },
        RefusedCase { "Float", "float", "\"float\"", "float32" },
        RefusedCase { "Single", "single", "\"single\"", "q15, q31" },
        RefusedCase { "WordWithoutFraction", "q16", "\"q16\"", "qW.F" },
        RefusedCase { "PointWithoutFraction", "q16.", "\"q16.\"", "qW.F" },
        RefusedCase { "FractionWithoutWord", "q.5", "\"q.5\"", "qW.F" },
        RefusedCase { "NegativeFraction", "q16.-1", "\"q16.-1\"", "qW.F" },
        RefusedCase { "LeadingBlank", " q15", "\" q15\"", "qW.F" },
        RefusedCase { "TrailingBlank", "q15 ", "\"q15 \"", "qW.F" },
        RefusedCase { "TrailingText", "q16.14x", "\"q16.14x\"", "qW.F" },
        RefusedCase { "Q15WithShift", "q15s2", "\"q15s2\"", "qW.F" },
        RefusedCase { "WordBelow8", "q7.0", "W = 7", "8 to 32" },
        RefusedCase { "WordAbove32", "q33.1", "W = 33", "8 to 32" },
        RefusedCase { "WordZero", "q0.0", "W = 0", "8 to 32" },
        RefusedCase { "FractionEqualToWord", "q16.16", "F = 16", "0 to 15" },
        RefusedCase { "FractionAbove", "Q8.9", "F = 9", "0 to 7" },
        // Runs of digits too long for any number are quoted as written.
        RefusedCase { "HugeWord", "q99999999999.3", "W = 99999999999", "8 to 32" },
        RefusedCase { "HugeFraction", "q16.4294967312", "F = 4294967312", "0 to 15" },
        RefusedCase { "Control", "q1\x01", "\"q1?\"", "qW.F" }),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Bounds the message although the input has 5000 characters. The dots must stand inside the
// closing quote, which marks the quoted text as cut.
TEST(PrecisionFormat, LongRefusedTextIsQuotedShort)
{
    PrecisionFormat format;
    std::string error;
    ASSERT_EQ(ParsePrecisionFormat(std::string(5000, 'x'), format, error), -1);
    EXPECT_LT(error.size(), 200u) << error;
    EXPECT_NE(error.find("xxx...\""), std::string::npos) << error;
}

TEST(PrecisionFormat, EveryQFormatNameReadsBack)
{
    // With W from 8 to 32 and F from 0 to W - 1 this covers 500 formats. Each is built, named and
    // parsed, so the builder, the name and the parser must agree on both limits.
    for (int w = kMinWordBits; w <= kMaxWordBits; ++w) {
        for (int f = 0; f < w; ++f) {
            PrecisionFormat made;
            std::string error;
            ASSERT_EQ(MakeQFormat(w, f, made, error), 0) << w << "." << f;
            const std::string name = PrecisionFormatName(made);
            EXPECT_EQ(name, "q" + std::to_string(w) + "." + std::to_string(f));
            PrecisionFormat parsed;
            ASSERT_EQ(ParsePrecisionFormat(name, parsed, error), 0) << name;
            EXPECT_EQ(parsed, made) << name;
        }
    }
}

TEST(PrecisionFormat, MakeQFormatRefusesOutOfRange)
{
    struct Case
    {
        int w;
        int f;
        const char* message;
    };
    const Case cases[] = {
        { 7, 0, "Word length W = 7 is outside 8 to 32 bits" },
        { 33, 0, "Word length W = 33 is outside 8 to 32 bits" },
        { -16, 0, "Word length W = -16 is outside 8 to 32 bits" },
        { 16, 16, "Fractional bits F = 16 are outside 0 to 15 (W - 1 for W = 16)" },
        { 8, -1, "Fractional bits F = -1 are outside 0 to 7 (W - 1 for W = 8)" },
    };
    // Compares the whole message here, unlike the parser's cases. The format must still be float32
    // after each refusal.
    for (const Case& c : cases) {
        PrecisionFormat format = kFloat32Format;
        std::string error;
        EXPECT_EQ(MakeQFormat(c.w, c.f, format, error), -1) << c.w << "." << c.f;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(format, kFloat32Format);
    }
}

TEST(PrecisionFormat, HandBuiltFormatsOutsideTheRulesAreInvalid)
{
    // The named kinds allow one setting of the number fields each: Q31 with F = 3 is invalid
    // though its 32 bits are right, and double or float32 must not carry stray values. The last
    // entry holds a kind outside the enumerators.
    const PrecisionFormat invalid[] = {
        { PrecisionKind::kQ15, 15, 0 },
        { PrecisionKind::kQ31, 32, 3 },
        { PrecisionKind::kDouble, 16, 0 },
        { PrecisionKind::kFloat32, 0, 1 },
        { PrecisionKind::kQFormat, 16, 16 },
        { PrecisionKind::kQFormat, 40, 4 },
        { PrecisionKind::kQFormat, 16, -1 },
        { static_cast<PrecisionKind>(9), 16, 4 },
    };
    for (const PrecisionFormat& f : invalid) {
        EXPECT_FALSE(IsValidFormat(f)) << static_cast<int>(f.kind) << " " << f.wordBits;
        // Naming an invalid format is allowed and yields a fixed word, so a message can be built
        // from one.
        EXPECT_EQ(PrecisionFormatName(f), "invalid");
    }
    EXPECT_TRUE(IsFixedPoint(kQ15Format));
    EXPECT_TRUE(IsFixedPoint({ PrecisionKind::kQFormat, 16, 14 }));
    EXPECT_FALSE(IsFixedPoint(kFloat32Format));
    EXPECT_FALSE(IsFixedPoint(kDoubleFormat));
}

} // namespace
