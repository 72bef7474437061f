// SPDX-License-Identifier: MIT
// Tests of the quantised sweep on the grid of an ideal sweep: against scipy's sosfreqz on the
// quantised sections, point for point against the general sweep of the same cascade on grids
// that stop short of, at and beyond the Nyquist frequency, and at the points the general
// evaluation must decide (a pole on the unit circle, a zero numerator, a huge coefficient).
#include "analysis/precision_response.h"
#include "engine/design.h"
#include "tests/quant/quant_test_support.h"
#include "tests/quant/reference_data.inc"
#include "tests/support/requests.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr double kFs = quantref::kFs;

FilterDesign Sections(std::initializer_list<BIQUAD> biquads)
{
    FilterDesign d {};
    for (const BIQUAD& q : biquads)
        d.biquads[d.nbSections++] = q;
    return d;
}

// The ideal sweep of design up to fmax, as the picture has it.
std::unique_ptr<ResponseTables> IdealGrid(
    const FilterDesign& design, double fmax, int analyzerMode = 1)
{
    auto grid = std::make_unique<ResponseTables>();
    EXPECT_EQ(
        CResponse().ComputeFrequencyResponse(*grid, design, kFs, fmax, kFs, 20, analyzerMode), 1);
    return grid;
}

class SweepOnGridReference : public ::testing::TestWithParam<quantref::Case>
{
};

TEST_P(SweepOnGridReference, MatchesSosfreqzOnTheQuantisedSections)
{
    const quantref::Case& c = GetParam();
    FilterDesign ideal {};
    ideal.nbSections = c.sectionCount;
    for (int k = 0; k < c.sectionCount; ++k)
        ideal.biquads[k] = c.sections[k].ideal;
    const QuantisedCascade q = Quantised(ideal, FormatOf(c.format));
    const auto grid = IdealGrid(ideal, kFs / 2);
    auto tables = std::make_unique<ResponseTables>();
    ASSERT_EQ(SweepQuantisedOnGrid(CResponse(), *grid, q, 20, 1, *tables), 1);
    for (int p = 0; p < quantref::kSweepPointCount; ++p) {
        const quantref::SweepPoint point = quantref::kSweepPoints[p];
        const double expected = c.dB[p];
        if (std::isnan(expected))
            continue; // a pole on the unit circle at this very point
        EXPECT_NEAR(tables->respDb[point.level][point.index], expected,
            1e-9 * std::max(1.0, std::fabs(expected)))
            << "level " << point.level << " point " << point.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Model, SweepOnGridReference, ::testing::ValuesIn(quantref::kCases),
    [](const ::testing::TestParamInfo<quantref::Case>& info) { return info.param.name; });

struct GridCase
{
    const char* name;
    FilterSpec spec;
    const char* format;
    double fmax; // of the ideal sweep
    int analyzerMode;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

using testsupport::MakeSpec;

// fmax 20000 (a design's display at 48 kHz), 24000 (Nyquist), 30000 (an analysis sweeps 1.5
// times Nyquist cut to its leading digit) and a low one whose finest level is a few Hz.
const GridCase kGridCases[] = {
    { "ButterworthLowPass4Q15Display", MakeSpec(kButterworth, kLowPass, 4, kFs, 1000), "q15", 20000,
        0 },
    { "CauerBandStop6Q31Nyquist", MakeSpec(kCauer, kBandStop, 6, kFs, 4000, 6000, 0.5, 70), "q31",
        24000, 0 },
    { "ChebyshevHighPass8Float32Analysis", MakeSpec(kChebyshev, kHighPass, 8, kFs, 9000), "float32",
        30000, 1 },
    { "NarrowChebyshevLowPass8Q15", MakeSpec(kChebyshev, kLowPass, 8, kFs, 24), "q15", 20000, 0 },
    { "NarrowCauerLowPass6Q24p20LowFmax", MakeSpec(kCauer, kLowPass, 6, kFs, 50, 0, 0.1, 80),
        "q24.20", 400, 1 },
    { "ButterworthBandPass16Q16p14", MakeSpec(kButterworth, kBandPass, 16, kFs, 2000, 6000),
        "q16.14", 24000, 1 },
};

// How far two evaluations of the cascade's dB at f may lie apart when each forms the powers of
// z^-1 within a few units in the last place: a section's numerator N = b0 + b1 z^-1 + b2 z^-2
// then carries an error of about (|b0| + |b1| + |b2|) eps, relative |N| grows without bound near a
// zero (or pole) on the circle, and the dB follow with 20 / ln 10 times the relative error.
// The bound is 16 eps times that condition number, plus 1e-12 of the value.
double AllowedDbDifference(const FilterDesign& d, double f, double fs, double dB)
{
    const double w = std::numbers::pi * f / (0.5 * fs);
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    double condition = 0;
    for (int k = 0; k < d.nbSections; ++k) {
        const BIQUAD& q = d.biquads[k];
        const double n = std::abs(q.b0 + q.b1 * z1 + q.b2 * z2);
        const double m = std::abs(1.0 + q.a1 * z1 + q.a2 * z2);
        condition += (std::fabs(q.b0) + std::fabs(q.b1) + std::fabs(q.b2)) / n;
        condition += (1.0 + std::fabs(q.a1) + std::fabs(q.a2)) / m;
    }
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    return 20.0 / std::log(10.0) * 16.0 * kEps * condition + 1e-12 * std::max(1.0, std::fabs(dB));
}

class SweepOnGridAgainstGeneral : public ::testing::TestWithParam<GridCase>
{
};

// Every point of the three levels, the extremes and the axis, as the general sweep of the
// quantised cascade on the same arguments gives them.
TEST_P(SweepOnGridAgainstGeneral, EveryPointAgrees)
{
    const GridCase& c = GetParam();
    FilterDesign design {};
    ASSERT_EQ(DesignFilter(c.spec, design), kDesigned);
    const QuantisedCascade q = Quantised(design, FormatOf(c.format));
    const auto grid = IdealGrid(design, c.fmax, c.analyzerMode);
    auto expected = std::make_unique<ResponseTables>();
    ASSERT_EQ(
        ComputeQuantisedResponse(CResponse(), *expected, q, kFs, c.fmax, kFs, 20, c.analyzerMode),
        1);
    auto got = std::make_unique<ResponseTables>();
    ASSERT_EQ(SweepQuantisedOnGrid(CResponse(), *grid, q, 20, c.analyzerMode, *got), 1);

    EXPECT_EQ(got->nyquist, expected->nyquist);
    for (int level = 0; level < kRespLevels; ++level) {
        ASSERT_EQ(got->respCount[level], expected->respCount[level]);
        ASSERT_EQ(got->respStep[level], expected->respStep[level]);
        const FilterDesign quantised = QuantisedDesign(q);
        int outside = 0;
        for (int i = 0; i < got->respCount[level] && outside < 5; ++i) {
            const double want = expected->respDb[level][i];
            const double allowed
                = AllowedDbDifference(quantised, i * got->respStep[level], kFs, want);
            // Equal values pass even where the bound is not a number (a zero numerator).
            if (got->respDb[level][i] != want
                && !(std::fabs(got->respDb[level][i] - want) <= allowed)) {
                ++outside;
                ADD_FAILURE() << "level " << level << " point " << i << ": "
                              << got->respDb[level][i] << " dB against " << want << " dB, allowed "
                              << allowed;
            }
        }
    }
    EXPECT_NEAR(got->respMaxDb, expected->respMaxDb, 1e-9);
    EXPECT_NEAR(got->respMinDb, expected->respMinDb, 1e-9);
    EXPECT_NEAR(got->respTopDb, expected->respTopDb, 1e-12);
    EXPECT_NEAR(got->respBottomDb, expected->respBottomDb, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Designs, SweepOnGridAgainstGeneral, ::testing::ValuesIn(kGridCases),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

struct EdgeCase
{
    const char* name;
    FilterDesign sections;
    const char* format;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// BIQUAD is { a1, a2, b0, b1, b2 }.
const EdgeCase kEdgeCases[] = {
    // A double pole at z = 1: the point at 0 Hz has a zero denominator.
    { "PoleOnTheCircleAtZeroHz", Sections({ { -2.0, 1.0, 0.25, 0.5, 0.25 } }), "q15" },
    // Poles at z = +-j: the point at fs / 4 (on the grid of every level that reaches it).
    { "PoleOnTheCircleAtQuarterFs", Sections({ { 0.0, 1.0, 1.0, 0.0, 0.0 } }), "double" },
    // Poles outside the circle: an unstable cascade's response is what it is.
    { "UnstableSection", Sections({ { -2.5, 1.6, 1.0, 0.0, 0.0 } }), "q15" },
    // A numerator below half an LSB: zero after quantisation, the magnitude floor everywhere.
    { "NumeratorQuantisedToZero",
        Sections({ { -1.9, 0.91, 1e-6, 2e-6, 1e-6 }, { -1.0, 0.5, 1.0, 1.0, 0.0 } }), "q15" },
    // A float32 beyond the bound of the fast form: the general sweep throughout.
    { "HugeFloat32Coefficient", Sections({ { 0.1, 0.2, 1e30, 0.0, -1e30 } }), "float32" },
    // Sixteen sections of deep attenuation: the running product leaves the double range.
    { "ProductBelowTheDoubleRange",
        Sections({ { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 },
            { 0.0, 0.0, 1e-10, 0.0, 0.0 }, { 0.0, 0.0, 1e-10, 0.0, 0.0 } }),
        "double" },
};

class SweepOnGridEdges : public ::testing::TestWithParam<EdgeCase>
{
};

// Where the fast form cannot be trusted the general evaluation gives the very same value.
TEST_P(SweepOnGridEdges, AgreeWithTheGeneralSweep)
{
    const EdgeCase& c = GetParam();
    const QuantisedCascade q = Quantised(c.sections, FormatOf(c.format));
    const auto grid = IdealGrid(c.sections, kFs / 2);
    auto expected = std::make_unique<ResponseTables>();
    ASSERT_EQ(ComputeQuantisedResponse(CResponse(), *expected, q, kFs, kFs / 2, kFs, 20, 1), 1);
    auto got = std::make_unique<ResponseTables>();
    ASSERT_EQ(SweepQuantisedOnGrid(CResponse(), *grid, q, 20, 1, *got), 1);
    for (int level = 0; level < kRespLevels; ++level) {
        ASSERT_EQ(got->respCount[level], expected->respCount[level]);
        for (int i = 0; i < got->respCount[level]; ++i) {
            const double want = expected->respDb[level][i];
            ASSERT_TRUE(std::isfinite(got->respDb[level][i])) << level << " " << i;
            ASSERT_NEAR(got->respDb[level][i], want, 1e-10 * std::max(1.0, std::fabs(want)))
                << "level " << level << " point " << i;
        }
    }
    EXPECT_NEAR(got->respMaxDb, expected->respMaxDb, 1e-9);
    EXPECT_NEAR(got->respMinDb, expected->respMinDb, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SweepOnGridEdges, ::testing::ValuesIn(kEdgeCases),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(SweepOnGrid, GridWithoutPointsOrNyquistIsRefused)
{
    const QuantisedCascade q
        = Quantised(testsupport::Designed(kButterworth, kLowPass, 2, kFs, 1000), kQ15Format);
    auto tables = std::make_unique<ResponseTables>();
    tables->respDb[0][0] = 7.0;
    auto empty = std::make_unique<ResponseTables>();
    empty->nyquist = kFs / 2;
    EXPECT_EQ(SweepQuantisedOnGrid(CResponse(), *empty, q, 20, 0, *tables), 0);
    auto noNyquist = std::make_unique<ResponseTables>();
    noNyquist->respCount[0] = 10;
    noNyquist->respStep[0] = 1.0;
    EXPECT_EQ(SweepQuantisedOnGrid(CResponse(), *noNyquist, q, 20, 0, *tables), 0);
    EXPECT_EQ(tables->respDb[0][0], 7.0);
}

} // namespace
