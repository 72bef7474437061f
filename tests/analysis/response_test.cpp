// SPDX-License-Identifier: MIT
// Tests of the cascade response (against scipy and against the plain complex-arithmetic
// formula), the three-level sweep, the dB axis rounding and direct form II filtering.
#include "analysis/response.h"
#include "engine/complex_math.h"
#include "engine/design.h"
#include "tests/analysis/reference_data.inc"
#include "tests/support/requests.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>

// Shows a reference cascade by its name in test output.
void PrintTo(const ReferenceCascade& c, std::ostream* os)
{
    *os << c.name;
}

namespace {

// The literal 24000.0 in the step, count and random-frequency code below is half of this rate, so
// changing it means changing those numbers too.
constexpr double kFs = 48000.0;
// dB of the divide's overflow result (K, K).
const double kOverflowDb = 20.0 * std::log10(std::sqrt(2.0) * kOverflowValue);

// The response written the plain way, one complex operation at a time through Ccomplx, as the
// independent form of the sweep's inlined arithmetic.
BiquadResponse PlainResponse(const FilterDesign& design, double fs, double f)
{
    const Ccomplx cx;
    // The angle is pi at half the sampling rate: 12000 Hz at fs = 48000 gives pi / 2.
    const double w = 3.141592653589793 * f / (0.5 * fs);
    const double c = std::cos(w);
    const double s = std::sin(w);
    // e1 is z^-1 = cos w - j sin w on the unit circle. e2 is its square, built from the same sine
    // and cosine by the double-angle formulas, so no second pair of trigonometric calls adds
    // rounding of its own.
    const Complex e1 { c, -s };
    const Complex e2 { c * c - s * s, -2.0 * s * c };
    // A zero real part is answered with |im| directly; otherwise the engine's routine gets the
    // absolute values of both parts.
    auto modulus = [&](Complex x) {
        return x.re == 0.0 ? std::fabs(x.im) : cx.ComplexModulus(std::fabs(x.re), std::fabs(x.im));
    };
    Complex h { 1.0, 0.0 };
    for (int k = 0; k < design.nbSections; ++k) {
        const BIQUAD& q = design.biquads[k];
        const Complex n { q.b0 + q.b1 * e1.re + q.b2 * e2.re, q.b1 * e1.im + q.b2 * e2.im };
        Complex d { 1.0 + q.a1 * e1.re + q.a2 * e2.re, q.a1 * e1.im + q.a2 * e2.im };
        // A denominator at or next to a pole on the circle is replaced by a real 1e-12, which
        // drops its phase. A numerator of 1 then gives 1e12, or 240 dB, instead of a division by
        // zero.
        if (modulus(d) < 1e-12)
            d = { 1e-12, 0.0 };
        // The running product takes in the numerator first and is divided by the denominator
        // after. ResponseRandom compares with a relative tolerance of 4e-16, less than two
        // epsilons, so regrouping these steps can make it fail.
        const Complex hn { h.re * n.re - h.im * n.im, h.re * n.im + h.im * n.re };
        h = cx.ComplexDivide(hn, d);
    }
    const double magnitude = modulus(h);
    // A zero magnitude has no logarithm, so about the smallest normal double stands in and yields
    // roughly -6153 dB; the magnitude returned stays 0. A NaN fails the comparison and passes
    // through to dB, which SweepFollowsThePlainFormula tests for.
    const double m = magnitude <= 0.0 ? 2.2250738585072e-308 : magnitude;
    return { h.re, h.im, magnitude, std::log(m) * (20.0 / std::log(10.0)) };
}

// Sets only the section count and the biquads. PolynomialDbAtDc needs the polynomial coefficients
// as well, so it must be given a design from DesignFilter instead.
FilterDesign FromReference(const ReferenceCascade& ref)
{
    FilterDesign d {};
    d.nbSections = ref.sections;
    for (int k = 0; k < ref.sections; ++k)
        d.biquads[k] = ref.biquads[k];
    return d;
}

// A constant-gain cascade makes hi = lo = the gain in dB.
FilterDesign ConstantGain(double gain)
{
    FilterDesign d {};
    d.nbSections = 1;
    // The third field is b0, and with the other coefficients zero H equals it at any frequency:
    // 1e10 gives 200 dB, and 0 gives the floor value.
    d.biquads[0] = { 0.0, 0.0, gain, 0.0, 0.0 };
    return d;
}

// Sweep fixture: the tables are large, so they live on the heap.
class SweepTest : public ::testing::Test
{
protected:
    std::unique_ptr<ResponseTables> tables = std::make_unique<ResponseTables>();
    CResponse response;

    // The order of the optional arguments differs from the method's: here it is mode, rounding,
    // request rate, while the method takes request rate, rounding, mode. Numbers convert silently
    // between these types, so a mix-up would still compile. The default rounding of 20 means axis
    // steps of 2 dB.
    int Sweep(const FilterDesign& d, double fs, double fmax, int analyzerMode = 1,
        uint32_t rounding = 20, double requestFs = 0.0)
    {
        return response.ComputeFrequencyResponse(
            *tables, d, fs, fmax, requestFs, rounding, analyzerMode);
    }
};

// --- Against scipy ---------------------------------------------------------------------------

class ReferenceCascadeTest : public ::testing::TestWithParam<ReferenceCascade>
{
};

// |dB| differences: tight where the response is well above the rounding floor; deep stop-band
// nulls only have to stay deep.
void ExpectDbNear(double actual, double expected, const std::string& where)
{
    // Below -150 dB the value is mostly rounding residue: against an expected -200 dB, -155 passes
    // and -135 fails. A NaN fails both branches, since comparisons with it are false.
    if (expected > -150.0)
        EXPECT_NEAR(actual, expected, 1e-7) << where;
    else
        EXPECT_LT(actual, -140.0) << where;
}

TEST_P(ReferenceCascadeTest, ResponseFromBiquadsMatchesScipy)
{
    const FilterDesign d = FromReference(GetParam());
    const CResponse response;
    for (size_t i = 0; i < std::size(kReferenceFrequencies); ++i) {
        const double f = kReferenceFrequencies[i];
        const BiquadResponse r = response.ResponseFromBiquads(d, kReferenceFs, f);
        ExpectDbNear(r.dB, GetParam().dB[i], "f = " + std::to_string(f));
        // The absolute term keeps the tolerance above zero when the magnitude itself is 0.
        EXPECT_NEAR(r.magnitude, std::hypot(r.re, r.im), 1e-12 * r.magnitude + 1e-300);
    }
}

TEST_P(ReferenceCascadeTest, SweepTablesMatchScipy)
{
    const FilterDesign d = FromReference(GetParam());
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    // The reference values are stored by level and index, not by frequency. The step follows from
    // fmax, so any fmax other than half the reference rate would move the points away from the
    // values they are compared with.
    ASSERT_EQ(
        response.ComputeFrequencyResponse(*tables, d, kReferenceFs, 0.5 * kReferenceFs, 0.0, 20, 1),
        1);
    for (size_t i = 0; i < std::size(kSweepPoints); ++i) {
        const SweepPoint p = kSweepPoints[i];
        ExpectDbNear(tables->respDb[p.level][p.index], GetParam().sweepDb[i],
            "level " + std::to_string(p.level) + " point " + std::to_string(p.index));
    }
}

// The sweep's blocked, inlined evaluation gives the same numbers as the single-point call and
// as the plain formula, everywhere in every level.
TEST_P(ReferenceCascadeTest, SweepEqualsSinglePointAndPlainFormula)
{
    const FilterDesign d = FromReference(GetParam());
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    ASSERT_EQ(response.ComputeFrequencyResponse(*tables, d, kFs, 0.5 * kFs, 0.0, 20, 1), 1);
    for (int level = 0; level < kRespLevels; ++level) {
        ASSERT_EQ(tables->respCount[level], kRespPoints);
        // The stride is odd, so the samples fall at varying positions inside blocks of a
        // power-of-two length rather than at the same one each time.
        for (int i = 0; i < kRespPoints; i += 97) {
            const double f = i * tables->respStep[level];
            const double single = response.ResponseFromBiquads(d, kFs, f).dB;
            EXPECT_NEAR(tables->respDb[level][i], single, 1e-12) << level << " " << i;
            EXPECT_NEAR(single, PlainResponse(d, kFs, f).dB, 1e-12) << level << " " << i;
        }
    }
}

// The string returned by the lambda becomes part of the test name, so GoogleTest needs the case
// names to be unique and made of letters, digits and underscores. The same holds for the other
// case tables below.
INSTANTIATE_TEST_SUITE_P(Scipy, ReferenceCascadeTest, ::testing::ValuesIn(kReferenceCascades),
    [](const auto& info) { return std::string(info.param.name); });

// --- Overflow, zero and corrupt coefficients -------------------------------------------------

struct CoefficientCase
{
    const char* name;
    BIQUAD sections[4];
    // Number of entries of sections in use, at most 4; the remaining ones are zero-initialised and
    // are not copied into the design.
    int count;
};

const CoefficientCase kCoefficientCases[] = {
    // Double pole at z = 1: D is 0 at 0 Hz, replaced by 1e-12.
    { "DoublePoleAtDc", { { -2.0, 1.0, 1.0, 0.0, 0.0 } }, 1 },
    // Four of them: at 0 Hz the product passes K and the divide's overflow rule answers.
    { "FourDoublePolesAtDc",
        { { -2.0, 1.0, 1.0, 0.0, 0.0 }, { -2.0, 1.0, 1.0, 0.0, 0.0 }, { -2.0, 1.0, 1.0, 0.0, 0.0 },
            { -2.0, 1.0, 1.0, 0.0, 0.0 } },
        4 },
    // D small but not below the floor near 0 Hz: the scaled modulus decides.
    { "PoleJustOffDc", { { -2.0, 1.0 - 1e-12, 1.0, 0.0, 0.0 } }, 1 },
    { "HugeNumerator", { { 0.0, 0.0, 1e200, 1e200, 1e200 }, { 0.0, 0.0, 1e200, 0.0, 0.0 } }, 2 },
    { "TinyNumerator", { { 0.0, 0.0, 1e-200, 0.0, 0.0 }, { 0.0, 0.0, 1e-200, 0.0, 0.0 } }, 2 },
    { "ZeroNumerator", { { 0.5, 0.25, 0.0, 0.0, 0.0 } }, 1 },
    { "AllZero", { { 0.0, 0.0, 0.0, 0.0, 0.0 } }, 1 },
    { "ZeroAtNyquist", { { 0.0, 0.0, 1.0, 2.0, 1.0 } }, 1 },
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// its type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const CoefficientCase& c, std::ostream* os)
{
    *os << c.name;
}

class CoefficientTest : public ::testing::TestWithParam<CoefficientCase>
{
};

TEST_P(CoefficientTest, SweepFollowsThePlainFormula)
{
    FilterDesign d {};
    d.nbSections = GetParam().count;
    for (int k = 0; k < d.nbSections; ++k)
        d.biquads[k] = GetParam().sections[k];
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    ASSERT_EQ(response.ComputeFrequencyResponse(*tables, d, kFs, 0.5 * kFs, 0.0, 20, 1), 1);
    for (int level = 0; level < kRespLevels; ++level) {
        // The first points lie next to the poles at z = 1. The last one is next to the Nyquist
        // frequency: on level 0 the double zero of ZeroAtNyquist is one step away there, giving
        // |H| of about (4.8e-5)^2 = 2.3e-9, or -173 dB.
        for (int i : { 0, 1, 2, 3, 1000, kRespPoints - 1 }) {
            const double f = i * tables->respStep[level];
            const BiquadResponse plain = PlainResponse(d, kFs, f);
            const double db = tables->respDb[level][i];
            ASSERT_TRUE(std::isfinite(db)) << level << " " << i;
            // Where the plain product left the double range, the sweep reports the overflow.
            const double expected = std::isfinite(plain.dB) ? plain.dB : kOverflowDb;
            // The small absolute term matters where the expected value is near 0 dB and the
            // relative part vanishes.
            EXPECT_NEAR(db, expected, 1e-9 * std::fabs(expected) + 1e-12) << level << " " << i;
        }
    }
    // The tables hold unlimited values, such as 240 dB for one double pole at 0 Hz, while the
    // extremes are limited to +-120 dB. The axis must keep a positive height even when both
    // extremes meet at the same limit.
    EXPECT_LE(tables->respMaxDb, 120.0);
    EXPECT_GE(tables->respMinDb, -120.0);
    EXPECT_GT(tables->respTopDb, tables->respBottomDb);
}

INSTANTIATE_TEST_SUITE_P(Coefficients, CoefficientTest, ::testing::ValuesIn(kCoefficientCases),
    [](const auto& info) { return std::string(info.param.name); });

// Random cascades with gains from 1e-300 to 1e300: the products reach every range of the
// scaled modulus (its exponent-bit shortcut and the engine's routine) and the result agrees with
// the plain formula to rounding.
TEST(ResponseRandom, AgreesWithThePlainFormulaOverTheWholeRange)
{
    // A fixed seed repeats the same cascades from run to run with a given standard library, so a
    // failing trial number can be reproduced.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    std::uniform_real_distribution<double> frequency(0.0, 24000.0);
    const CResponse response;
    for (int trial = 0; trial < 2000; ++trial) {
        FilterDesign d {};
        // Cycles through the section counts from 1 to kMaxSections.
        d.nbSections = 1 + trial % kMaxSections;
        for (int k = 0; k < d.nbSections; ++k) {
            // The exponent is shared out over the sections, so the gain of the whole cascade spans
            // the range: an exponent of 300 with three sections gives 1e100 in each. Only the
            // numerators are scaled; a1 and a2 stay between -2 and 2.
            const double g = std::pow(10.0, exponent(rng) / d.nbSections);
            d.biquads[k] = { coefficient(rng), coefficient(rng), g * coefficient(rng),
                g * coefficient(rng), g * coefficient(rng) };
        }
        const double f = frequency(rng);
        const BiquadResponse fast = response.ResponseFromBiquads(d, kFs, f);
        const BiquadResponse plain = PlainResponse(d, kFs, f);
        ASSERT_NEAR(fast.magnitude, plain.magnitude, 4e-16 * plain.magnitude) << trial;
        ASSERT_NEAR(fast.re, plain.re, 4e-16 * std::fabs(plain.re)) << trial;
        ASSERT_NEAR(fast.im, plain.im, 4e-16 * std::fabs(plain.im)) << trial;
    }
}

TEST(ResponseOverflow, OverflowGivesOverflowValueAndItsDb)
{
    FilterDesign d {};
    d.nbSections = 4;
    // At 0 Hz all four denominators are zero and become 1e-12, so the product would run through
    // 1e12, 1e24, 1e36 and 1e48. The overflow pair is expected in place of the last.
    for (int k = 0; k < 4; ++k)
        d.biquads[k] = { -2.0, 1.0, 1.0, 0.0, 0.0 };
    const BiquadResponse r = CResponse().ResponseFromBiquads(d, kFs, 0.0);
    EXPECT_NEAR(r.re, kOverflowValue, 1e-9 * kOverflowValue);
    EXPECT_NEAR(r.im, kOverflowValue, 1e-9 * kOverflowValue);
    // The dB belong to the modulus of the pair, sqrt(2) times kOverflowValue, and so lie about
    // 3.01 dB above those of one part.
    EXPECT_NEAR(r.dB, kOverflowDb, 1e-9);
}

TEST(ResponseOverflow, ZeroMagnitudeGivesTheFloorDb)
{
    // The section's coefficients are all zero: the denominator is 1 and the numerator 0, so H is
    // exactly 0.
    FilterDesign d {};
    d.nbSections = 1;
    const BiquadResponse r = CResponse().ResponseFromBiquads(d, kFs, 1000.0);
    EXPECT_NEAR(r.dB, -6153.053, 1e-3);
}

struct CorruptCase
{
    const char* name;
    double value;
};

void PrintTo(const CorruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class CorruptCoefficientTest : public ::testing::TestWithParam<CorruptCase>
{
};

// Non-finite or out-of-range coefficients from a hand-edited text give finite tables.
TEST_P(CorruptCoefficientTest, TablesStayFinite)
{
    // Steps through the coefficients in the order a1, a2, b0, b1, b2, which relies on BIQUAD
    // holding these five doubles in a row. A changed field order or an added member means changing
    // this loop.
    for (int field = 0; field < 5; ++field) {
        FilterDesign d {};
        d.nbSections = 2;
        d.biquads[0] = { -1.8, 0.81, 1.0, 2.0, 1.0 };
        // The corrupt value goes into the second section, so it meets a running product that is
        // already an ordinary number. An infinite b1 is hard even at 0 Hz: the sine is 0 there,
        // and infinity times 0 is NaN.
        d.biquads[1] = { 0.3, 0.1, 1.0, 0.0, -1.0 };
        double* coefficient = &d.biquads[1].a1 + field;
        *coefficient = GetParam().value;
        auto tables = std::make_unique<ResponseTables>();
        ASSERT_EQ(CResponse().ComputeFrequencyResponse(*tables, d, kFs, 0.5 * kFs, 0.0, 20, 1), 1);
        for (int level = 0; level < kRespLevels; ++level)
            for (int i = 0; i < tables->respCount[level]; i += 13)
                ASSERT_TRUE(std::isfinite(tables->respDb[level][i]))
                    << "field " << field << " level " << level << " point " << i;
        EXPECT_LE(tables->respMaxDb, 120.0);
        EXPECT_GE(tables->respMinDb, -120.0);
        EXPECT_GT(tables->respTopDb, tables->respBottomDb);
    }
}

INSTANTIATE_TEST_SUITE_P(Corrupt, CorruptCoefficientTest,
    ::testing::Values(CorruptCase { "NaN", std::numeric_limits<double>::quiet_NaN() },
        CorruptCase { "PlusInfinity", std::numeric_limits<double>::infinity() },
        CorruptCase { "MinusInfinity", -std::numeric_limits<double>::infinity() },
        CorruptCase { "Huge", 1e300 },
        CorruptCase { "Largest", std::numeric_limits<double>::max() },
        CorruptCase { "Denormal", 4.9e-324 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResponseSections, SectionCountOutsideTheRecordIsLimited)
{
    FilterDesign d {};
    for (auto& q : d.biquads)
        q = { 0.0, 0.0, 2.0, 0.0, 0.0 }; // +6.02 dB each
    d.nbSections = 1000;
    // A count above the array is cut to kMaxSections, so the gain is that many times 6.02 dB. A
    // negative count acts as no sections, where the empty product 1 gives 0 dB.
    EXPECT_NEAR(CResponse().ResponseFromBiquads(d, kFs, 100.0).dB,
        kMaxSections * 20.0 * std::log10(2.0), 1e-9);
    d.nbSections = -3;
    EXPECT_NEAR(CResponse().ResponseFromBiquads(d, kFs, 100.0).dB, 0.0, 1e-12);
}

// --- Levels, counts, fs fallback -------------------------------------------------------------

TEST_F(SweepTest, FmaxAtNyquistFillsAllLevels)
{
    const FilterDesign d = FromReference(kReferenceCascades[0]);
    ASSERT_EQ(Sweep(d, kFs, 0.5 * kFs), 1);
    EXPECT_NEAR(tables->nyquist, 24000.0, 1e-9);
    for (int level = 0; level < kRespLevels; ++level) {
        EXPECT_EQ(tables->respCount[level], kRespPoints) << level;
        // The step is fmax / 65536 on level 0 and ten times finer on each next level: about 0.366,
        // 0.0366 and 0.00366 Hz. With equal counts the levels reach up to about 24000, 2400 and
        // 240 Hz.
        EXPECT_NEAR(tables->respStep[level], 24000.0 / 65536 / std::pow(10.0, level), 1e-15);
    }
    // Point 65535 of level 0 lies one step below Nyquist.
    const double last = 65535 * tables->respStep[0];
    EXPECT_NEAR(last, 24000.0 * 65535 / 65536, 1e-9);
    EXPECT_NEAR(tables->respDb[0][65535], response.ResponseFromBiquads(d, kFs, last).dB, 1e-9);
}

TEST_F(SweepTest, FmaxAtTwiceNyquistStopsLevelZeroAtNyquist)
{
    const FilterDesign d = FromReference(kReferenceCascades[1]);
    ASSERT_EQ(Sweep(d, kFs, kFs), 1);
    // The step is 48000 / 65536 Hz, so Nyquist falls on index 32768 and the count includes that
    // point. The finer levels end near 4800 and 480 Hz, below Nyquist, and stay full.
    EXPECT_EQ(tables->respCount[0], 32769);
    EXPECT_EQ(tables->respCount[1], kRespPoints);
    EXPECT_EQ(tables->respCount[2], kRespPoints);
    EXPECT_NEAR(32768 * tables->respStep[0], 24000.0, 1e-9);
}

TEST_F(SweepTest, NoSamplingFrequencyLeavesTablesUntouched)
{
    // A byte pattern rather than zeros makes a stray write of 0 show up in the comparison too.
    std::memset(tables.get(), 0x5a, sizeof(ResponseTables));
    const auto before = std::make_unique<ResponseTables>(*tables);
    const FilterDesign d = FromReference(kReferenceCascades[0]);
    // The sweep is refused only when both rates are unusable; the last argument is the request's
    // rate, tried when the design's own is missing.
    EXPECT_EQ(Sweep(d, 0.0, 24000.0, 1, 20, 0.0), 0);
    EXPECT_EQ(Sweep(d, -5.0, 24000.0, 1, 20, -1.0), 0);
    EXPECT_EQ(Sweep(d, std::numeric_limits<double>::quiet_NaN(), 24000.0, 1, 20, 0.0), 0);
    EXPECT_EQ(std::memcmp(before.get(), tables.get(), sizeof(ResponseTables)), 0);
}

TEST_F(SweepTest, MissingSamplingFrequencyFallsBackToTheRequest)
{
    const FilterDesign d = FromReference(kReferenceCascades[0]);
    ASSERT_EQ(Sweep(d, 0.0, 8000.0, 1, 20, 16000.0), 1);
    EXPECT_NEAR(tables->nyquist, 8000.0, 1e-12);
    // With fmax = 8000 the index 32768 is the middle of the range, 4000 Hz. The single-point call
    // gets the fallback rate explicitly.
    EXPECT_NEAR(
        tables->respDb[0][32768], response.ResponseFromBiquads(d, 16000.0, 4000.0).dB, 1e-9);
}

TEST_F(SweepTest, NegativeFmaxEvaluatesNothing)
{
    const FilterDesign d = FromReference(kReferenceCascades[0]);
    // No frequency from 0 upwards lies within a negative fmax, so there is no point to evaluate
    // and the sweep returns 0, not 1.
    EXPECT_EQ(Sweep(d, kFs, -100.0), 0);
    EXPECT_EQ(tables->respCount[0], 0);
}

// Every point at the floor of about -6153 dB is a response, not a failure: the extremes are
// limited to -120 dB and the axis lies just above them.
TEST_F(SweepTest, ZeroNumeratorIsAResponseAtTheFloor)
{
    ASSERT_EQ(Sweep(ConstantGain(0.0), kFs, 0.5 * kFs), 1);
    EXPECT_NEAR(tables->respDb[1][777], -6153.053, 1e-3);
    EXPECT_NEAR(tables->respMaxDb, -120.0, 1e-12);
    EXPECT_NEAR(tables->respMinDb, -120.0, 1e-12);
    // With a step of 2 dB and both extremes at -120, the top is 2 * trunc(-118.1 / 2) = -118 and
    // the bottom 2 * trunc(-121.9 / 2) = -120.
    EXPECT_NEAR(tables->respTopDb, -118.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, -120.0, 1e-12);
}

TEST_F(SweepTest, NoSectionsIsFlatZeroDb)
{
    FilterDesign d {};
    ASSERT_EQ(Sweep(d, kFs, 0.5 * kFs), 1);
    EXPECT_NEAR(tables->respDb[0][1234], 0.0, 1e-12);
    // Both ends round to 0 here, since trunc(+-1.9 / 2) is 0, so the axis is widened by one step
    // of 2 dB on either side.
    EXPECT_NEAR(tables->respTopDb, 2.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, -2.0, 1e-12);
}

// --- Extremes and axis ------------------------------------------------------------------------

struct AxisCase
{
    const char* name;
    double hi;
    double lo;
    // In tenths of a dB, 20 meaning steps of 2 dB. Values are limited to 10 to 100, and being
    // unsigned, -1 arrives as a huge number and is read as 100.
    uint32_t rounding;
    double top;
    double bottom;
};

// From the rounding rule: r = R / 10, ends at trunc(r) * trunc((x +- (r - 0.1)) / r).
const AxisCase kAxisCases[] = {
    { "R20HiHalf", 0.5, -60.0, 20, 2.0, -60.0 },
    { "R20HiMinus3", -3.0, -61.0, 20, 0.0, -62.0 },
    { "R25Hi3", 3.0, -10.0, 25, 4.0, -8.0 },
    { "R5ReadAs10", 0.5, -0.5, 5, 1.0, -1.0 },
    { "R10", 0.5, -0.5, 10, 1.0, -1.0 },
    { "R500ReadAs100", 0.5, -40.0, 500, 10.0, -40.0 },
    { "R100", 0.5, -40.0, 100, 10.0, -40.0 },
    { "NegativeReadAsLargeUnsigned", 0.5, -40.0, static_cast<uint32_t>(-1), 10.0, -40.0 },
    { "ClampedAt120", 300.0, -300.0, 20, 120.0, -120.0 },
    { "FlatZeroWidened", 1e-14, -1e-14, 20, 2.0, -2.0 },
    { "FlatZeroWidenedR100", 0.0, 0.0, 100, 10.0, -10.0 },
    { "Flat200DbNotInverted", 200.0, 200.0, 20, 120.0, 118.0 },
    { "FlatMinus200DbNotInverted", -200.0, -200.0, 20, -118.0, -120.0 },
    { "Flat1Db", 1.0, 1.0, 20, 2.0, 0.0 },
};

void PrintTo(const AxisCase& c, std::ostream* os)
{
    *os << c.name;
}

class AxisTest : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(AxisTest, RoundsOutward)
{
    const AxisCase& c = GetParam();
    // Traced for R20HiHalf: trunc((0.5 + 1.9) / 2) = 1 gives a top of 2, and trunc((-60 - 1.9) /
    // 2) = -30 gives -60. For R25Hi3 the division is by 2.5 but the multiplication by 2: trunc(5.4
    // / 2.5) = 2 gives 4, and trunc(-12.4 / 2.5) = -4 gives -8.
    const DbAxis axis = RoundDbAxis(c.hi, c.lo, c.rounding);
    EXPECT_NEAR(axis.top, c.top, 1e-12);
    EXPECT_NEAR(axis.bottom, c.bottom, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(DbRounding, AxisTest, ::testing::ValuesIn(kAxisCases),
    [](const auto& info) { return std::string(info.param.name); });

FilterDesign AllPass(double a1, double a2)
{
    FilterDesign d {};
    d.nbSections = 1;
    // The numerator is the denominator with its coefficients reversed, which makes |H| = 1 at all
    // frequencies while the phase still varies.
    d.biquads[0] = { a1, a2, a2, a1, 1.0 };
    return d;
}

TEST_F(SweepTest, AllPassInAnalyzerShowsMinus2To2)
{
    ASSERT_EQ(Sweep(AllPass(-1.2, 0.5), kFs, 0.5 * kFs), 1);
    EXPECT_NEAR(tables->respMaxDb, 0.0, 1e-9);
    EXPECT_NEAR(tables->respMinDb, 0.0, 1e-9);
    EXPECT_NEAR(tables->respTopDb, 2.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, -2.0, 1e-12);
}

TEST_F(SweepTest, GainOf200DbKeepsTheAxisUpright)
{
    ASSERT_EQ(Sweep(ConstantGain(1e10), kFs, 0.5 * kFs), 1);
    EXPECT_NEAR(tables->respDb[0][500], 200.0, 1e-9);
    // Only the extremes are limited; the table keeps 200 dB. From 120 and 120 the rounding gives 2
    // * trunc(121.9 / 2) = 120 and 2 * trunc(118.1 / 2) = 118, so the top stays above the bottom.
    EXPECT_NEAR(tables->respMaxDb, 120.0, 1e-12);
    EXPECT_NEAR(tables->respMinDb, 120.0, 1e-12);
    EXPECT_NEAR(tables->respTopDb, 120.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, 118.0, 1e-12);
}

TEST_F(SweepTest, ExtremesAreMeasuredAndLimitedInAnalyzer)
{
    const FilterDesign d = FromReference(kReferenceCascades[0]);
    ASSERT_EQ(Sweep(d, kFs, 0.5 * kFs, 1, 20), 1);
    EXPECT_NEAR(tables->respMaxDb, 0.0, 1e-9);
    EXPECT_NEAR(tables->respMinDb, -120.0, 1e-12);
    // A maximum of 0 dB rounds to a top of 0, because trunc(1.9 / 2) is 0. The widening seen for
    // flat responses does not apply, as the bottom is far away.
    EXPECT_NEAR(tables->respTopDb, 0.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, -120.0, 1e-12);
}

TEST_F(SweepTest, SynthesizerReportsFixedExtremesButMeasuredAxis)
{
    // In mode 0 the extremes read 0 and -120 whatever the data, while the axis follows the
    // measured -30.5 dB: trunc(-28.6 / 2) = -14 gives -28 and trunc(-32.4 / 2) = -16 gives -32.
    ASSERT_EQ(Sweep(ConstantGain(std::pow(10.0, -30.5 / 20)), kFs, 0.5 * kFs, 0, 20), 1);
    EXPECT_NEAR(tables->respMaxDb, 0.0, 1e-12);
    EXPECT_NEAR(tables->respMinDb, -120.0, 1e-12);
    EXPECT_NEAR(tables->respTopDb, -28.0, 1e-12);
    EXPECT_NEAR(tables->respBottomDb, -32.0, 1e-12);
}

// --- Designed filters -------------------------------------------------------------------------

FilterSpec Spec(int kind, int type, int order, double fc1, double fc2 = 0.0, double ripple = 1.0)
{
    return testsupport::MakeSpec(kind, type, order, kFs, fc1, fc2, ripple);
}

double PolynomialDbAtDc(const FilterDesign& d)
{
    // At 0 Hz all powers of z^-1 are 1, so each polynomial is the plain sum of its coefficients.
    // nbCoefs must be above 0, or the quotient is 0 / 0.
    double num = 0.0;
    double den = 0.0;
    for (int k = 0; k < d.nbCoefs; ++k) {
        num += d.numCoefs[k];
        den += d.denCoefs[k];
    }
    return 20.0 * std::log10(std::fabs(num / den));
}

struct DcCase
{
    const char* name;
    int kind;
    int order;
};

void PrintTo(const DcCase& c, std::ostream* os)
{
    *os << c.name;
}

class DesignedLowPassTest : public ::testing::TestWithParam<DcCase>
{
};

TEST_P(DesignedLowPassTest, ZeroDbAtPointZero)
{
    FilterDesign d {};
    // DesignFilter reports success with 0, whereas the sweep reports it with 1.
    ASSERT_EQ(DesignFilter(Spec(GetParam().kind, kLowPass, GetParam().order, 2000.0), d), 0);
    auto tables = std::make_unique<ResponseTables>();
    ASSERT_EQ(CResponse().ComputeFrequencyResponse(*tables, d, kFs, 0.5 * kFs, 0.0, 20, 0), 1);
    EXPECT_NEAR(tables->respDb[0][0], 0.0, 1e-9);
    // All levels start at 0 Hz, so point 0 of the finest level must show the same value as that of
    // the coarsest.
    EXPECT_NEAR(tables->respDb[2][0], 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignedLowPassTest,
    ::testing::Values(DcCase { "Butterworth2", kButterworth, 2 },
        DcCase { "Butterworth5", kButterworth, 5 }, DcCase { "Chebyshev4", kChebyshev, 4 },
        DcCase { "Chebyshev8", kChebyshev, 8 }, DcCase { "Cauer6", kCauer, 6 }),
    [](const auto& info) { return std::string(info.param.name); });

// The sections are normalised at 0 Hz; the polynomials of an even-order Chebyshev low pass
// sit at -ripple there, so the 0 dB comes from the cascade, not from the polynomials.
TEST(DesignedResponse, EvenChebyshevCascadeIsZeroDbWherePolynomialsAreMinusRipple)
{
    FilterDesign d {};
    ASSERT_EQ(DesignFilter(Spec(kChebyshev, kLowPass, 4, 2000.0, 0.0, 1.0), d), 0);
    EXPECT_NEAR(PolynomialDbAtDc(d), -1.0, 1e-6);
    EXPECT_NEAR(CResponse().ResponseFromBiquads(d, kFs, 0.0).dB, 0.0, 1e-9);
}

TEST(DesignedResponse, SixteenSectionBandPassPeaksNearZeroDb)
{
    FilterDesign d {};
    ASSERT_EQ(DesignFilter(Spec(kButterworth, kBandPass, 16, 2000.0, 6000.0), d), 0);
    // A band pass has twice as many poles as its order, so order 16 fills 16 sections of two
    // poles.
    ASSERT_EQ(d.nbSections, 16);
    EXPECT_NEAR(CResponse().ResponseFromBiquads(d, kFs, 4000.0).dB, 0.0, 1e-6);
    // A band edge of a Butterworth filter is its half-power point, 10 log10(1/2) = -3.0103 dB;
    // 4000 Hz above lies well inside the flat band.
    EXPECT_NEAR(CResponse().ResponseFromBiquads(d, kFs, 2000.0).dB, -3.0103, 1e-3);
}

// --- Filtering --------------------------------------------------------------------------------

// The cascade as the generated C code runs it, written out independently.
class GeneratedCodeCascade
{
public:
    explicit GeneratedCodeCascade(const FilterDesign& d)
        : design(d)
    { }
    double Filter(double input, int t)
    {
        // Only t = 0 clears the history; any other t continues from the stored state, whatever its
        // value.
        if (t == 0)
            for (int n = 0; n < design.nbSections; n++)
                qBuf0[n] = qBuf1[n] = 0.0;
        double out = input;
        for (int n = 0; n < design.nbSections; n++) {
            const BIQUAD& b = design.biquads[n];
            // Direct form II: a is the new internal state, made from the input and the two
            // previous states, and the output is taken from those same three values. With a1 =
            // -0.5, b0 = 1 and the rest 0, an impulse of 1 gives 1, 0.5, 0.25.
            const double a = out - qBuf0[n] * b.a1 - qBuf1[n] * b.a2;
            const double y = a * b.b0 + qBuf0[n] * b.b1 + qBuf1[n] * b.b2;
            // The older state must be saved before the newer one is overwritten; swapped, both
            // delays would hold the same value.
            qBuf1[n] = qBuf0[n];
            qBuf0[n] = a;
            out = y;
        }
        return out;
    }

private:
    // Held by reference, so the design must outlive this object.
    const FilterDesign& design;
    double qBuf0[kMaxSections] = {};
    double qBuf1[kMaxSections] = {};
};

class FilterSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DesignFilter(Spec(kChebyshev, kBandPass, 5, 500.0, 2000.0), design), 0);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (double& v : input)
            v = u(rng);
    }
    FilterDesign design {};
    double input[3000];
};

TEST_F(FilterSampleTest, EqualsGeneratedCodeOnRandomInput)
{
    CResponse response;
    GeneratedCodeCascade code(design);
    for (int t = 0; t < 3000; ++t) {
        const double expected = code.Filter(input[t], t);
        // The relative tolerance of 1e-15 is a few epsilons, so FilterSample has to follow
        // practically the same order of operations as the code above.
        ASSERT_NEAR(response.FilterSample(t, input[t], design), expected,
            1e-15 * std::fabs(expected) + 1e-300)
            << "sample " << t;
    }
}

TEST_F(FilterSampleTest, TimeZeroRestartsTheRun)
{
    CResponse restarted;
    CResponse fresh;
    for (int t = 0; t < 500; ++t)
        restarted.FilterSample(t, input[t], design);
    fresh.ResetBiquadState();
    for (int t = 0; t < 500; ++t) {
        const double a = restarted.FilterSample(t, input[t + 500], design);
        // The first sample is passed as t = 1, so the zero state of this run comes from
        // ResetBiquadState alone and not from the restart at time 0. Both ways of clearing are
        // thus compared on the same input.
        const double b = fresh.FilterSample(t == 0 ? 1 : t, input[t + 500], design);
        ASSERT_NEAR(a, b, 1e-15 * std::fabs(b) + 1e-300) << "sample " << t;
    }
}

TEST_F(FilterSampleTest, WithoutRestartTheStateCarriesOver)
{
    CResponse running;
    CResponse fresh;
    for (int t = 0; t < 50; ++t)
        running.FilterSample(t, input[t], design);
    // With an input of 0 the fresh run gives 0, while the running one still rings from the 50
    // samples before. Index 50 simply continues the run.
    EXPECT_GT(std::fabs(running.FilterSample(50, 0.0, design) - fresh.FilterSample(0, 0.0, design)),
        1e-6);
}

TEST(FilterSample, SectionCountOutsideTheRecordIsLimited)
{
    FilterDesign d {};
    for (auto& q : d.biquads)
        q = { 0.0, 0.0, 2.0, 0.0, 0.0 };
    d.nbSections = 64;
    CResponse response;
    // Each section doubles the sample, so a count cut to the array size gives 2 to the power
    // kMaxSections. With a negative count no section runs and the input comes back unchanged.
    EXPECT_NEAR(response.FilterSample(0, 1.0, d), std::ldexp(1.0, kMaxSections), 1e-9);
    d.nbSections = -1;
    EXPECT_NEAR(response.FilterSample(0, 0.25, d), 0.25, 1e-15);
}

} // namespace
