// SPDX-License-Identifier: MIT
// Tests of the section roots and the merged pole-zero points: known roots, close and double
// roots, designs of the engine (multiplicities, first-order sections, narrow bands), degenerate
// sections and the polar readout of a point.
#include "analysis/pole_zero.h"
#include "engine/design.h"
#include "tests/support/requests.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 48000.0;
constexpr double kPi = 3.141592653589793;

double Distance(Complex a, Complex b)
{
    return std::hypot(a.re - b.re, a.im - b.im);
}

// --- Roots of one quadratic ------------------------------------------------------------------

struct RootCase
{
    const char* name;
    double c2;
    double c1;
    double c0;
    int count;
    Complex expected[2];
    double tolerance;
};

void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

const double kH = std::ldexp(1.0, -20);

const RootCase kRootCases[] = {
    { "TwoReal", 1.0, -3.0, 2.0, 2, { { 2.0, 0.0 }, { 1.0, 0.0 } }, 1e-15 },
    { "ComplexPair", 1.0, 0.0, 1.0, 2, { { 0.0, 1.0 }, { 0.0, -1.0 } }, 1e-15 },
    { "DoubleAtMinusOne", 1.0, 2.0, 1.0, 2, { { -1.0, 0.0 }, { -1.0, 0.0 } }, 0.0 },
    { "RootAtOrigin", 1.0, 3.0, 0.0, 2, { { -3.0, 0.0 }, { 0.0, 0.0 } }, 0.0 },
    { "FirstOrder", 0.0, 2.0, -1.0, 1, { { 0.5, 0.0 }, {} }, 0.0 },
    { "Constant", 0.0, 0.0, 5.0, 0, {}, 0.0 },
    { "AllZero", 0.0, 0.0, 0.0, 0, {}, 0.0 },
    { "Huge", 1e300, -3e300, 2e300, 2, { { 2.0, 0.0 }, { 1.0, 0.0 } }, 1e-15 },
    { "Tiny", 1e-300, -3e-300, 2e-300, 2, { { 2.0, 0.0 }, { 1.0, 0.0 } }, 1e-15 },
    // Subnormal coefficients: 2^1074 alone is not a double, the scaled coefficients are.
    { "Subnormal", 0.0, 2e-317, -1e-317, 1, { { 0.5, 0.0 }, {} }, 1e-6 },
    { "SubnormalPair", 4e-320, 0.0, 4e-320, 2, { { 0.0, 1.0 }, { 0.0, -1.0 } }, 1e-15 },
    // Roots 1 and 1 + 2^-20, exact coefficients: the discriminant 2^-40 is far below the
    // rounding of its two products (4 and 4 + 2^-18), which the fused multiply-adds keep.
    { "CloseRoots", 1.0, -(2.0 + kH), 1.0 + kH, 2, { { 1.0 + kH, 0.0 }, { 1.0, 0.0 } }, 1e-15 },
    { "ClosePair", 1.0, -2.0, 1.0 + kH* kH, 2, { { 1.0, kH }, { 1.0, -kH } }, 1e-15 },
};

class RootTest : public ::testing::TestWithParam<RootCase>
{
};

TEST_P(RootTest, Roots)
{
    const RootCase& c = GetParam();
    Complex roots[2] = {};
    ASSERT_EQ(QuadraticRoots(c.c2, c.c1, c.c0, roots), c.count);
    std::vector<bool> used(c.count, false);
    for (int e = 0; e < c.count; ++e) {
        bool found = false;
        for (int r = 0; r < c.count && !found; ++r) {
            if (!used[r] && Distance(roots[r], c.expected[e]) <= c.tolerance) {
                used[r] = true;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "root " << c.expected[e].re << " + " << c.expected[e].im << "j";
    }
    if (c.count == 2 && c.expected[0].im != 0.0) {
        EXPECT_GT(roots[0].im, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Quadratics, RootTest, ::testing::ValuesIn(kRootCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- Designs of the engine -------------------------------------------------------------------

FilterDesign Designed(int kind, int type, int order, double fc1, double fc2 = 0.0)
{
    return testsupport::Designed(kind, type, order, kFs, fc1, fc2, 0.5, 80.0);
}

int TotalMultiplicity(const std::vector<PoleZeroPoint>& points)
{
    int total = 0;
    for (const PoleZeroPoint& p : points)
        total += p.multiplicity;
    return total;
}

// All 2n zeros of a Butterworth band stop sit at the notch: two points of multiplicity n.
TEST(PoleZeroDesigns, ButterworthBandStopZerosAreTwoMultiplePoints)
{
    const FilterDesign d = Designed(kButterworth, kBandStop, 4, 2000.0, 6000.0);
    const PoleZeroData pz = PoleZeroPoints(d);
    ASSERT_EQ(pz.zeros.size(), 2u);
    for (const PoleZeroPoint& z : pz.zeros) {
        EXPECT_EQ(z.multiplicity, 4);
        EXPECT_NEAR(std::hypot(z.z.re, z.z.im), 1.0, 1e-12);
    }
    EXPECT_NEAR(pz.zeros[0].z.im, -pz.zeros[1].z.im, 1e-12);
    EXPECT_EQ(pz.poles.size(), 8u);
    EXPECT_EQ(TotalMultiplicity(pz.poles), 8);
}

// An odd low pass has a first-order section: its zero joins the others at -1, and the root at
// the origin that the stored form a2 = b2 = 0 implies is not shown.
TEST(PoleZeroDesigns, OddLowPassHasAllZerosAtMinusOne)
{
    const FilterDesign d = Designed(kButterworth, kLowPass, 3, 3000.0);
    ASSERT_EQ(d.nbSections, 2);
    const PoleZeroData pz = PoleZeroPoints(d);
    ASSERT_EQ(pz.zeros.size(), 1u);
    EXPECT_EQ(pz.zeros[0].multiplicity, 3);
    EXPECT_NEAR(pz.zeros[0].z.re, -1.0, 1e-9);
    EXPECT_NEAR(pz.zeros[0].z.im, 0.0, 1e-9);
    ASSERT_EQ(pz.poles.size(), 3u);
    for (const PoleZeroPoint& p : pz.poles) {
        EXPECT_EQ(p.multiplicity, 1);
        EXPECT_GT(std::hypot(p.z.re, p.z.im), 0.5);
        EXPECT_LT(std::hypot(p.z.re, p.z.im), 1.0);
    }
}

// The poles and zeros of narrow designs of order 16 stay distinct: the closest, those of an
// elliptic band 1 Hz wide, lie far more than the merge tolerance apart.
TEST(PoleZeroDesigns, NarrowDesignsKeepDistinctPoles)
{
    struct Case
    {
        const char* name;
        FilterDesign design;
        bool distinctZeros; // the elliptic zeros on the circle
    };
    const Case cases[] = {
        { "ButterworthLowPass", Designed(kButterworth, kLowPass, 16, 24.0), false },
        { "ChebyshevLowPass", Designed(kChebyshev, kLowPass, 16, 24.0), false },
        { "CauerBandPass", Designed(kCauer, kBandPass, 16, 1000.0, 1001.0), true },
        { "CauerBandStop", Designed(kCauer, kBandStop, 16, 1000.0, 1001.0), true },
    };
    for (const Case& c : cases) {
        const PoleZeroData pz = PoleZeroPoints(c.design);
        EXPECT_EQ(static_cast<int>(pz.poles.size()), c.design.nbPoles) << c.name;
        double closest = std::numeric_limits<double>::infinity();
        for (size_t a = 0; a < pz.poles.size(); ++a)
            for (size_t b = a + 1; b < pz.poles.size(); ++b)
                closest = std::min(closest, Distance(pz.poles[a].z, pz.poles[b].z));
        EXPECT_GT(closest, 10.0 * kRootMergeTolerance) << c.name;
        if (c.distinctZeros) {
            EXPECT_EQ(static_cast<int>(pz.zeros.size()), c.design.nbPoles) << c.name;
            for (const PoleZeroPoint& z : pz.zeros)
                EXPECT_NEAR(std::hypot(z.z.re, z.z.im), 1.0, 1e-9) << c.name;
        }
        // Every pole of a stable design inside the circle.
        for (const PoleZeroPoint& p : pz.poles)
            EXPECT_LT(std::hypot(p.z.re, p.z.im), 1.0) << c.name;
    }
}

// --- Sections of a read text -----------------------------------------------------------------

FilterDesign Sections(std::initializer_list<BIQUAD> sections)
{
    FilterDesign d {};
    for (const BIQUAD& q : sections)
        d.biquads[d.nbSections++] = q;
    return d;
}

TEST(PoleZeroSections, FirstOrderSectionHasOneZeroAndOnePole)
{
    const PoleZeroData pz = PoleZeroPoints(Sections({ { -0.5, 0.0, 2.0, 1.0, 0.0 } }));
    ASSERT_EQ(pz.zeros.size(), 1u);
    EXPECT_NEAR(pz.zeros[0].z.re, -0.5, 1e-15);
    ASSERT_EQ(pz.poles.size(), 1u);
    EXPECT_NEAR(pz.poles[0].z.re, 0.5, 1e-15);
}

// b0 = 0 puts one zero at infinity; a2 = 0 alone keeps the pole at the origin.
TEST(PoleZeroSections, LeadingZeroCoefficientDropsAZero)
{
    const PoleZeroData pz = PoleZeroPoints(Sections({ { -0.5, 0.0, 0.0, 1.0, 0.5 } }));
    ASSERT_EQ(pz.zeros.size(), 1u);
    EXPECT_NEAR(pz.zeros[0].z.re, -0.5, 1e-15);
    ASSERT_EQ(pz.poles.size(), 2u);
    EXPECT_NEAR(std::min(std::fabs(pz.poles[0].z.re), std::fabs(pz.poles[1].z.re)), 0.0, 1e-300);
}

TEST(PoleZeroSections, ZeroNumeratorIsCountedAndItsPolesKept)
{
    const PoleZeroData pz
        = PoleZeroPoints(Sections({ { -1.0, 0.5, 0.0, 0.0, 0.0 }, { 0.0, 0.0, 1.0, 0.0, 1.0 } }));
    EXPECT_EQ(pz.zeroNumerators, 1);
    EXPECT_EQ(pz.zeros.size(), 2u);
    EXPECT_EQ(TotalMultiplicity(pz.poles), 4);
}

TEST(PoleZeroSections, NonFiniteSectionIsLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PoleZeroData pz = PoleZeroPoints(Sections({ { inf, 0.0, 1.0, 0.0, 0.0 },
        { 0.0, nan, 1.0, 0.0, 0.0 }, { -0.5, 0.0, 1.0, 1.0, 0.0 } }));
    EXPECT_EQ(pz.invalidSections, 2);
    EXPECT_EQ(pz.zeros.size(), 1u);
    EXPECT_EQ(pz.poles.size(), 1u);
}

// Roots as far as the double range goes: poles of 1e300 and beyond the circle stay finite.
TEST(PoleZeroSections, HugeCoefficientsGiveFiniteRoots)
{
    const PoleZeroData pz = PoleZeroPoints(Sections({ { 1e300, -1e300, 1e300, 1.0, 1e-300 },
        { std::numeric_limits<double>::max(), 0.0, 1.0, 0.0, 0.0 } }));
    for (const auto* points : { &pz.zeros, &pz.poles }) {
        for (const PoleZeroPoint& p : *points) {
            EXPECT_TRUE(std::isfinite(p.z.re));
            EXPECT_TRUE(std::isfinite(p.z.im));
        }
    }
    EXPECT_EQ(TotalMultiplicity(pz.poles), 3);
}

TEST(PoleZeroSections, SectionCountOutsideTheRecordIsLimited)
{
    FilterDesign d {};
    for (auto& q : d.biquads)
        q = { -0.5, 0.0, 1.0, 0.0, 0.0 };
    d.nbSections = 1000;
    const PoleZeroData pz = PoleZeroPoints(d);
    ASSERT_EQ(pz.poles.size(), 1u);
    EXPECT_EQ(pz.poles[0].multiplicity, kMaxSections);
    d.nbSections = -1;
    EXPECT_TRUE(PoleZeroPoints(d).poles.empty());
}

// --- Readout ---------------------------------------------------------------------------------

struct PolarCase
{
    const char* name;
    Complex z;
    PolarPoint expected;
};

void PrintTo(const PolarCase& c, std::ostream* os)
{
    *os << c.name;
}

const PolarCase kPolarCases[] = {
    { "One", { 1.0, 0.0 }, { 1.0, 0.0, 0.0 } },
    { "QuarterTurn", { 0.0, 1.0 }, { 1.0, 90.0, 12000.0 } },
    { "MinusOne", { -1.0, 0.0 }, { 1.0, 180.0, 24000.0 } },
    { "BelowTheAxis", { 0.5, -0.5 }, { std::sqrt(0.5), -45.0, -6000.0 } },
    { "Origin", { 0.0, 0.0 }, { 0.0, 0.0, 0.0 } },
    { "Outside", { -2.0, 2.0 * std::sqrt(3.0) }, { 4.0, 120.0, 16000.0 } },
};

class PolarTest : public ::testing::TestWithParam<PolarCase>
{
};

TEST_P(PolarTest, RadiusAngleAndFrequency)
{
    const PolarCase& c = GetParam();
    const PolarPoint p = DescribePoint(c.z, kFs);
    EXPECT_NEAR(p.radius, c.expected.radius, 1e-15);
    EXPECT_NEAR(p.angleDegrees, c.expected.angleDegrees, 1e-12);
    EXPECT_NEAR(p.frequency, c.expected.frequency, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Readout, PolarTest, ::testing::ValuesIn(kPolarCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
