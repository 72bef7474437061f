// SPDX-License-Identifier: MIT
// Tests of the quantiser against the independent model of gen_reference.py, and of its edges:
// refused input, the exact stability tests, the pole radius, the warnings and the legend.
#include "quant/quantiser.h"
#include "tests/quant/quant_test_support.h"
#include "tests/quant/reference_data.inc"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Rebuilds the input of a reference case from its ideal coefficients. The design starts zeroed, so
// gain, pole count and the sections beyond sectionCount stay 0. There is no bounds check:
// sectionCount has to fit the biquads array.
FilterDesign DesignOf(const quantref::Case& c)
{
    FilterDesign d {};
    d.nbSections = c.sectionCount;
    for (int k = 0; k < c.sectionCount; ++k)
        d.biquads[k] = c.sections[k].ideal;
    return d;
}

// The three Get overloads and kCoefficientNames share one index order: 0 = a1, 1 = a2, 2 = b0, 3 =
// b1, 4 = b2. Change it in all four places together, or a test compares different coefficients or
// reports the wrong name. The index is not checked and must be 0 to 4.
double Get(const BIQUAD& b, int i)
{
    const double all[] = { b.a1, b.a2, b.b0, b.b1, b.b2 };
    return all[i];
}

// Widens each word to 64 bits, so that library words and model words compare in one type whatever
// their own width.
int64_t Get(const BiquadWords& w, int i)
{
    const int64_t all[] = { w.a1, w.a2, w.b0, w.b1, w.b2 };
    return all[i];
}

int64_t Get(const quantref::Words& w, int i)
{
    const int64_t all[] = { w.a1, w.a2, w.b0, w.b1, w.b2 };
    return all[i];
}

const char* const kCoefficientNames[] = { "a1", "a2", "b0", "b1", "b2" };

// Adds nothing to the gtest base; it exists so that TEST_P runs once for each entry of
// quantref::kCases.
class ReferenceCascade : public ::testing::TestWithParam<quantref::Case>
{
};

// Words and shift exact; every value within half an LSB of the value it stands for (or at the
// format's limit when saturated) and equal to the model's; counts, radii and statuses.
TEST_P(ReferenceCascade, QuantisesAsTheModel)
{
    const quantref::Case& c = GetParam();
    const PrecisionFormat format = FormatOf(c.format);
    QuantisedCascade q;
    // An assertion rather than an expectation: after a refusal q holds no result, and the
    // comparisons below would only add noise.
    ASSERT_EQ(QuantiseCascade(DesignOf(c), format, q), 0);
    EXPECT_EQ(q.format, format);
    EXPECT_EQ(q.shift, c.shift);
    EXPECT_EQ(q.fractionBits, c.fractionBits);
    EXPECT_EQ(q.shiftSaturates, c.shiftSaturates);
    // Has to stop the test on a mismatch, because the loop below indexes q.sections up to the
    // model's count, not up to q's own.
    ASSERT_EQ(q.nbSections, c.sectionCount);

    int saturated = 0;
    int worst = 0;
    const bool fixed = IsFixedPoint(format);
    for (int k = 0; k < c.sectionCount; ++k) {
        const quantref::Section& expected = c.sections[k];
        const QuantisedSection& got = q.sections[k];
        for (int i = 0; i < 5; ++i) {
            const std::string where
                = "section " + std::to_string(k + 1) + " " + kCoefficientNames[i];
            const double ideal = Get(expected.ideal, i);
            const double value = Get(got.values, i);
            const double modelValue = Get(expected.values, i);
            // The spacing of the values near this one: 2^-F in fixed point, the float's own
            // spacing in float32 (2^-149 below the normal range), none in double.
            double lsb = 0.0;
            double top = std::numeric_limits<double>::max();
            if (fixed) {
                // Example for q15 at s = 1, where F = 14: the LSB is 2^-14, top is 32767 / 16384 =
                // 1.99993896 and bottom, one LSB further out, is -2.
                lsb = std::ldexp(1.0, -c.fractionBits);
                top = (std::ldexp(1.0, format.wordBits - 1) - 1.0) * lsb;
            } else if (format.kind == PrecisionKind::kFloat32) {
                // FLT_MIN_EXP - 1 is -126, so the exponent never drops under -126 and the spacing
                // never under 2^-149. The clamp also covers a value of 0, for which ilogb returns
                // a huge negative number. For 1.5 the exponent is 0 and the spacing 2^-23.
                lsb = std::ldexp(1.0, std::max(std::ilogb(value), FLT_MIN_EXP - 1) - 23);
                top = FLT_MAX;
            }
            // Two's complement has one more negative word than positive ones, hence the extra LSB
            // in fixed point; the floating-point range is symmetric.
            const double bottom = fixed ? -top - lsb : -top;
            // Only the fixed-point formats have words; in float32 and double they must stay 0.
            EXPECT_EQ(Get(got.words, i), fixed ? Get(expected.words, i) : 0) << where;
            // In double the LSB is 0, so the tolerance is 0 and the value must equal the model's
            // exactly. The half-LSB check below then also treats any change at all as a clamp.
            EXPECT_NEAR(value, modelValue, 1e-6 * lsb) << where;
            // Within half an LSB, or clamped: at a limit of the range, the input beyond it.
            if (std::fabs(value - ideal) > 0.5 * lsb) {
                // Both conditions are needed: the first proves that the result sits on a limit,
                // the second that the input really lay outside the range and was not pushed to the
                // limit by mistake.
                EXPECT_TRUE(value == top || value == bottom) << where << " " << value;
                EXPECT_TRUE(ideal > top || ideal < bottom) << where << " " << ideal;
            }
        }
        EXPECT_EQ(got.saturated, expected.saturated) << "section " << k + 1;
        EXPECT_NEAR(got.poleRadius, expected.radius, 1e-9) << "section " << k + 1;
        EXPECT_EQ(static_cast<int>(got.status), expected.status) << "section " << k + 1;
        EXPECT_EQ(got.numeratorZero, expected.numeratorZero) << "section " << k + 1;
        saturated += expected.saturated;
        // Taking the maximum relies on the numeric order of the statuses: a larger number has to
        // mean a worse one, in the model as in SectionStatus.
        worst = std::max(worst, expected.status);
    }
    // The totals are built from the model's sections, so a cascade sum that disagrees with its own
    // sections is caught even when each section passed.
    EXPECT_EQ(q.saturated, saturated);
    EXPECT_EQ(static_cast<int>(q.worstStatus), worst);
}

// The case name becomes part of the test name, so the names in kCases must be unique and limited
// to characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Model, ReferenceCascade, ::testing::ValuesIn(quantref::kCases),
    [](const ::testing::TestParamInfo<quantref::Case>& info) { return info.param.name; });

// --- Refused input ---------------------------------------------------------------------------

FilterDesign OneSection(double a1, double a2, double b0, double b1, double b2)
{
    // Zeroing first leaves gain, pole count and the unused sections at 0, so a test that needs
    // them sets them itself.
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { a1, a2, b0, b1, b2 };
    return d;
}

// The Q15 and Q31 kernels store -a1 and -a2: the shift is chosen so that those words fit, and a
// coefficient of -1.0 fits at s = 0 as b0 (word -2^(W-1)) but needs s = 1 as a1 or a2.
TEST(Quantiser, ShiftIsChosenOnTheWordsTheKernelStores)
{
    struct Case
    {
        const char* name;
        BIQUAD section; // a1, a2, b0, b1, b2
        PrecisionFormat format;
        int shift;
        int32_t a1Word;
        int32_t b0Word;
    };
    // Traced for a1 = -1 in q31: the kernel stores +1, which at s = 0 would need the word 2^31,
    // one above the largest. At s = 1 there are 30 fraction bits, so a1 is -2^30 and b0 = 0.5 is
    // 2^29. The words expected here carry the sign of the coefficient, not the negated one.
    const Case cases[] = {
        { "a1 -1 in q31", { -1.0, 0.5, 0.5, 0.0, 0.0 }, kQ31Format, 1, -(1 << 30), 1 << 29 },
        { "a1 -1 in q15", { -1.0, 0.5, 0.5, 0.0, 0.0 }, kQ15Format, 1, -(1 << 14), 1 << 13 },
        { "b0 -1 in q31", { -0.5, 0.25, -1.0, 0.0, 0.0 }, kQ31Format, 0, -(1 << 30), INT32_MIN },
        { "b0 -1 in q15", { -0.5, 0.25, -1.0, 0.0, 0.0 }, kQ15Format, 0, -(1 << 14), -(1 << 15) },
        // qW.F words are not negated by a kernel: -1.0 is the lowest q16.15 word.
        { "a1 -1 in q16.15", { -1.0, 0.5, 0.5, 0.0, 0.0 }, { PrecisionKind::kQFormat, 16, 15 }, 0,
            -(1 << 15), 1 << 14 },
    };
    for (const Case& c : cases) {
        FilterDesign design {};
        design.nbSections = 1;
        design.biquads[0] = c.section;
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(design, c.format, q), 0) << c.name;
        EXPECT_EQ(q.shift, c.shift) << c.name;
        EXPECT_EQ(q.saturated, 0) << c.name;
        EXPECT_EQ(q.sections[0].words.a1, c.a1Word) << c.name;
        EXPECT_EQ(q.sections[0].words.b0, c.b0Word) << c.name;
        // Exact equality is right here: every a1 in the table is -1.0 or -0.5, which each of these
        // formats represents without rounding.
        EXPECT_EQ(q.sections[0].values.a1, c.section.a1) << c.name;
    }
    // Clamped where no shift holds it: a1 = -1000 becomes -(2^15 - 1) at s = 7, not -2^15.
    FilterDesign far {};
    far.nbSections = 1;
    far.biquads[0] = { -1000.0, 0.5, 0.5, 0.0, 0.0 };
    QuantisedCascade q;
    // At s = 7 there are 8 fraction bits, so -1000 would need the word -256000. The two 0.5
    // coefficients become 128 and fit, which is why just one saturation is counted.
    ASSERT_EQ(QuantiseCascade(far, kQ15Format, q), 0);
    EXPECT_EQ(q.shift, 7);
    EXPECT_EQ(q.sections[0].words.a1, -32767);
    EXPECT_EQ(q.saturated, 1);
}

TEST(Quantiser, RefusesNonFiniteCoefficientsAndLeavesTheResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const FilterDesign bad[] = {
        OneSection(nan, 0.5, 1.0, 0.0, 0.0),
        OneSection(-1.0, 0.5, 1.0, -inf, 0.0),
        OneSection(-1.0, 0.5, 1.0, 0.0, inf),
    };
    // All four formats are tried because a floating-point format could carry a NaN or an infinity
    // through; the refusal must not depend on the conversion to words.
    for (const PrecisionFormat& format :
        { kDoubleFormat, kFloat32Format, kQ15Format, kQ31Format }) {
        for (const FilterDesign& d : bad) {
            QuantisedCascade q;
            // A marker value: finding 5 again after the call shows that a refusal with -2 does not
            // touch the caller's result.
            q.shift = 5;
            EXPECT_EQ(QuantiseCascade(d, format, q), -2) << PrecisionFormatName(format);
            EXPECT_EQ(q.shift, 5);
            EXPECT_EQ(q.nbSections, 0);
        }
    }
    // A non-finite value beyond the sections in use is never read.
    FilterDesign d = OneSection(-1.0, 0.5, 1.0, 0.0, 0.0);
    d.biquads[1].a1 = nan;
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(d, kQ15Format, q), 0);
}

// The first format asks for 16 fraction bits in a 16-bit word, which leaves no sign bit; the
// second pairs the q15 kind with a 32-bit word. Both give -1, distinct from the -2 for bad
// coefficients, and q stays empty through both calls.
TEST(Quantiser, RefusesAnInvalidFormat)
{
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(OneSection(-1.0, 0.5, 1.0, 0.0, 0.0),
                  PrecisionFormat { PrecisionKind::kQFormat, 16, 16 }, q),
        -1);
    EXPECT_EQ(QuantiseCascade(OneSection(-1.0, 0.5, 1.0, 0.0, 0.0),
                  PrecisionFormat { PrecisionKind::kQ15, 32, 0 }, q),
        -1);
    EXPECT_EQ(q.nbSections, 0);
}

// A count outside the record is clamped, not refused: -3 acts as 0 and 40 as kMaxSections. An
// empty cascade counts as stable.
TEST(Quantiser, SectionCountIsLimitedToTheRecord)
{
    FilterDesign d {};
    // Fills every slot, so that the last section reached after clamping has a known word: 0.25 at
    // s = 0 is 0.25 * 2^15 = 8192.
    for (BIQUAD& b : d.biquads)
        b = { -0.5, 0.25, 0.5, 0.25, 0.0 };
    QuantisedCascade q;
    d.nbSections = -3;
    ASSERT_EQ(QuantiseCascade(d, kQ15Format, q), 0);
    EXPECT_EQ(q.nbSections, 0);
    EXPECT_EQ(q.worstStatus, SectionStatus::kStable);
    d.nbSections = 40;
    ASSERT_EQ(QuantiseCascade(d, kQ15Format, q), 0);
    EXPECT_EQ(q.nbSections, kMaxSections);
    EXPECT_EQ(q.sections[kMaxSections - 1].words.a2, 8192);
}

// The double format changes nothing, even values beyond every other format's range.
TEST(Quantiser, DoubleKeepsEveryValue)
{
    const FilterDesign d = OneSection(-1.7, 0.72, 1e300, -1e-300, 3.0);
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(d, kDoubleFormat, q), 0);
    EXPECT_EQ(q.saturated, 0);
    EXPECT_EQ(q.shift, 0);
    EXPECT_EQ(q.fractionBits, 0);
    const BIQUAD& v = q.sections[0].values;
    EXPECT_NEAR(v.a1, -1.7, 0.0);
    EXPECT_NEAR(v.a2, 0.72, 0.0);
    EXPECT_NEAR(v.b0, 1e300, 0.0);
    EXPECT_NEAR(v.b1, -1e-300, 0.0);
    EXPECT_NEAR(v.b2, 3.0, 0.0);
}

// Gain and pole count are given non-zero values on purpose: they describe the ideal design, and
// the zeros in the output show that QuantisedDesign does not carry them over. The coefficients
// must match q's values with no tolerance.
TEST(Quantiser, QuantisedDesignHoldsTheValuesOnly)
{
    FilterDesign d = OneSection(-1.2, 0.5, 0.1, 0.2, 0.1);
    d.nbSections = 2;
    d.biquads[1] = { 0.3, 0.0, 0.7, 0.0, 0.0 };
    d.gain = 4.0;
    d.nbPoles = 3;
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(d, kQ15Format, q), 0);
    const FilterDesign out = QuantisedDesign(q);
    EXPECT_EQ(out.nbSections, 2);
    EXPECT_EQ(out.nbPoles, 0);
    EXPECT_NEAR(out.gain, 0.0, 0.0);
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Get(out.biquads[k], i), Get(q.sections[k].values, i), 0.0) << k << i;
    }
}

// --- Stability tests and pole radius ---------------------------------------------------------

struct ValueStatusCase
{
    const char* name;
    double a1;
    double a2;
    SectionStatus status;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ValueStatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueStatusTest : public ::testing::TestWithParam<ValueStatusCase>
{
};

// The triangle test is exact: 1 + a2 is never rounded before the comparison.
TEST_P(ValueStatusTest, GivesTheExactTriangleAnswer)
{
    EXPECT_EQ(ValueStatus(GetParam().a1, GetParam().a2), GetParam().status);
}

// A section is stable when |a1| < 1 + a2 and a2 < 1, and marginal when it lies on an edge of that
// triangle. PoleAtPlusOne has 1.5 = 1 + 0.5, an equality. BeyondTheCorner raises a2 by the
// smallest step above 1, where a rounded 1 + a2 would still give 2 and hide the difference from
// the first condition.
INSTANTIATE_TEST_SUITE_P(Denominators, ValueStatusTest,
    ::testing::Values(ValueStatusCase { "Inside", -1.5, 0.7, SectionStatus::kStable },
        ValueStatusCase { "PairOnCircle", -1.5, 1.0, SectionStatus::kMarginal },
        ValueStatusCase { "PoleAtPlusOne", -1.5, 0.5, SectionStatus::kMarginal },
        ValueStatusCase { "PoleAtMinusOne", 1.25, 0.25, SectionStatus::kMarginal },
        ValueStatusCase { "PolesAtPlusAndMinusOne", 0.0, -1.0, SectionStatus::kMarginal },
        ValueStatusCase { "CornerOfTriangle", 2.0, 1.0, SectionStatus::kMarginal },
        ValueStatusCase { "PairOutside", -1.0, 1.0000001, SectionStatus::kUnstable },
        ValueStatusCase { "RealPoleOutside", -1.6, 0.5, SectionStatus::kUnstable },
        ValueStatusCase { "BeyondTheCorner", 2.0, 1.0 + 0x1p-52, SectionStatus::kUnstable },
        // 1 + 2^-60 rounds to 1 in double; the pole at -1 + 2^-60 is inside all the same.
        ValueStatusCase { "TinyMarginInside", 1.0, 0x1p-60, SectionStatus::kStable },
        ValueStatusCase { "TinyMarginOutside", 1.0, -0x1p-60, SectionStatus::kUnstable },
        ValueStatusCase { "TinyMarginOutsideNegative", -1.0, -0x1p-60, SectionStatus::kUnstable },
        ValueStatusCase { "FirstOrderInside", -0.99, 0.0, SectionStatus::kStable },
        ValueStatusCase { "FirstOrderAtOne", -1.0, 0.0, SectionStatus::kMarginal },
        ValueStatusCase { "HugeCoefficients", -1e300, 1e300, SectionStatus::kUnstable }),
    [](const ::testing::TestParamInfo<ValueStatusCase>& info) { return info.param.name; });

// The same triangle test on integers, with 2^F standing for 1: |A1| against 2^F + A2, and A2
// against 2^F. No rounding can occur, so one word more or less moves a section from marginal to
// unstable or stable.
TEST(WordStatus, EqualityIsMarginal)
{
    struct Case
    {
        // 64 bits are needed: the magnitude of -2^31 does not fit a 32-bit int, and in the last
        // case 2^31 + A2 reaches 2^32 - 1.
        int64_t a1;
        int64_t a2;
        int f;
        SectionStatus status;
    };
    const Case cases[] = {
        { -16337, 8145, 13, SectionStatus::kMarginal }, // |A1| = 2^13 + A2: a pole at 1
        { -16336, 8145, 13, SectionStatus::kStable },
        { -16338, 8145, 13, SectionStatus::kUnstable },
        { -100, 8192, 13, SectionStatus::kMarginal }, // A2 = 2^13: a pair on the circle
        { -100, 8193, 13, SectionStatus::kUnstable },
        { 0, -8192, 13, SectionStatus::kMarginal },
        { 0, 0, 0, SectionStatus::kStable }, // F = 0: only 0, 0 is strictly inside
        { 1, 0, 0, SectionStatus::kMarginal },
        { -2147483648LL, 1073741824, 30, SectionStatus::kMarginal }, // -2 + 1 z^-1 ...: at 1
        { -2147483648LL, 1073741823, 30, SectionStatus::kUnstable },
        { -2147483648LL, 2147483647, 31, SectionStatus::kStable },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordStatus(c.a1, c.a2, c.f), c.status) << c.a1 << " " << c.a2 << " F " << c.f;
}

// The radius is the magnitude of the larger root of z^2 + a1 z + a2: sqrt(a2) for a complex pair,
// otherwise the real root further from 0.
TEST(PoleRadius, KnownRoots)
{
    struct Case
    {
        const char* name;
        double a1;
        double a2;
        double radius;
        // Absolute, so it has to grow with the radius: 1e185 on a radius of 1e200 is the same
        // relative 1e-15 as the small cases use.
        double tolerance;
    };
    // In the huge cases with a non-zero a1, a1 * a1 would overflow a double (1e200 squared is
    // 1e400), so they fail if the discriminant is formed without scaling.
    const Case cases[] = {
        { "PairAtRadius0.9", -2.0 * 0.9 * std::cos(0.3), 0.81, 0.9, 1e-15 },
        { "RealPoles0.5And0.25", -0.75, 0.125, 0.5, 1e-15 },
        { "RealPolesMinus2And0.5", 1.5, -1.0, 2.0, 1e-15 },
        { "FirstOrder", 0.4, 0.0, 0.4, 1e-15 },
        { "DoubleRootAtZero", 0.0, 0.0, 0.0, 0.0 },
        // (z - 1)(z - (1 - 2^-26)): a naive discriminant loses every digit of the split.
        { "CloseRealPoles", -(2.0 - 0x1p-26), 1.0 - 0x1p-26, 1.0, 1e-15 },
        { "DoubleRootAt0.5", -1.0, 0.25, 0.5, 1e-15 },
        { "ImaginaryPair", 0.0, 4.0, 2.0, 1e-15 },
        { "HugeRealPole", -1e200, 1e100, 1e200, 1e185 },
        { "HugePair", 0.0, 1e300, 1e150, 1e135 },
        { "HugeBoth", -3e200, 2e300, 3e200, 1e186 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PoleRadius(c.a1, c.a2), c.radius, c.tolerance) << c.name;
}

// --- Warnings and legend ---------------------------------------------------------------------

TEST(QuantisationWarnings, NameEverySectionAndFact)
{
    FilterDesign d {};
    d.nbSections = 4;
    d.biquads[0] = { -0.5, 0.25, 0.5, 0.25, 0.0 }; // fine
    d.biquads[1] = { -1.5, 1.0, 1e-7, 2e-7, 1e-7 }; // on the circle, numerator below an LSB
    // Unstable, two saturate at s = 7, where a2 = 1.2 becomes 307 / 256: radius sqrt(1.19921875).
    d.biquads[2] = { -1.9, 1.2, 300.0, -500.0, 0.5 };
    d.biquads[3] = { 0.0, 0.0, 200.0, 0.0, 0.0 }; // one saturates
    QuantisedCascade q;
    // One shift serves the whole cascade, so the coefficients of section 3 drive all four sections
    // to s = 7, an LSB of 1/256 and a range of -128 to just under 128. That is why 1e-7 rounds to
    // 0 in section 2, and why 300, -500 and 200 saturate.
    ASSERT_EQ(QuantiseCascade(d, kQ15Format, q), 0);
    const std::vector<std::string> expected = {
        "Section 2: marginal, a pole on the unit circle (radius 1)",
        "Section 2: the numerator quantises to all zeros in q15",
        "Section 3: 2 coefficients saturated",
        "Section 3: unstable, a pole outside the unit circle (radius 1.09508847)",
        "Section 4: 1 coefficient saturated",
        "No shift up to s = 7 holds every coefficient in q15",
    };
    // Compares whole vectors, so order and count matter too: sections ascending, saturation before
    // stability and stability before the zero numerator within a section, and the shift message
    // for the cascade last.
    EXPECT_EQ(QuantisationWarnings(q), expected);
}

TEST(QuantisationWarnings, NothingForAGoodCascade)
{
    QuantisedCascade q;
    // Here a1 = -1.2 needs a shift above 0, so the test also shows that a raised shift alone is no
    // warning.
    ASSERT_EQ(QuantiseCascade(OneSection(-1.2, 0.5, 0.1, 0.2, 0.1), kQ31Format, q), 0);
    EXPECT_TRUE(QuantisationWarnings(q).empty());
}

TEST(PrecisionLegend, NamesFormatShiftAndWorstStatus)
{
    struct Case
    {
        PrecisionFormat format;
        FilterDesign design;
        const char* legend;
    };
    // The shift appears for q15 and q31 only. In the first case b1 = 2.0 decides it: at s = 1 the
    // largest value is just under 2, so s = 2 is needed. The q16.14 case is marginal because 1.5 =
    // 1 + 0.5 holds exactly in its words.
    const Case cases[] = {
        { kQ15Format, OneSection(-1.2, 0.5, 1.0, 2.0, 1.0), "q15, s = 2, stable" },
        { kQ31Format, OneSection(-0.5, 0.25, 0.5, 0.0, 0.0), "q31, s = 0, stable" },
        { kFloat32Format, OneSection(-1.9, 1.2, 1.0, 0.0, 0.0), "float32, unstable" },
        { kDoubleFormat, OneSection(-1.5, 1.0, 1.0, 0.0, 0.0), "double, marginal" },
        { PrecisionFormat { PrecisionKind::kQFormat, 16, 14 }, OneSection(-1.5, 0.5, 1.0, 0.0, 0.0),
            "q16.14, marginal" },
    };
    for (const Case& c : cases) {
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(c.design, c.format, q), 0);
        EXPECT_EQ(PrecisionLegend(q), c.legend);
    }
}

} // namespace
