// SPDX-License-Identifier: MIT
// Worked examples of complete designs: poles, zeros, polynomials, gain and sections of small
// Butterworth and Chebyshev filters whose values are known in closed form or by hand.
#include "engine/design.h"
#include "tests/engine/engine_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace enginetest;

namespace {

constexpr double kPrinted = 5e-8; // half a unit in the 7th decimal of the quoted values

FilterDesign Design(const FilterSpec& spec)
{
    FilterDesign design {};
    EXPECT_EQ(DesignFilter(spec, design), 0);
    return design;
}

// Ratios b1/b0 and b2/b0 of a section, independent of its normalisation.
void ExpectNumeratorShape(const BIQUAD& s, double b1OverB0, double b2OverB0)
{
    EXPECT_NEAR(s.b1 / s.b0, b1OverB0, 1e-9);
    EXPECT_NEAR(s.b2 / s.b0, b2OverB0, 1e-9);
}

} // namespace

TEST(ButterworthLowPassOrder2, MatchesTheWorkedExampleAt48kHz)
{
    const FilterDesign d = Design(MakeSpec(kButterworth, kLowPass, 2, 48000, 1000));
    ASSERT_EQ(d.nbPoles, 2);
    EXPECT_EQ(d.nbCoefs, 3);
    EXPECT_NEAR(d.poles[0].re, 0.9076705, kPrinted);
    EXPECT_NEAR(std::fabs(d.poles[0].im), 0.0844972, kPrinted);
    EXPECT_NEAR(d.poles[1].re, d.poles[0].re, 1e-15);
    EXPECT_NEAR(d.poles[1].im, -d.poles[0].im, 1e-15);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(d.zeros[i].re, -1.0, 1e-15);
        EXPECT_NEAR(d.zeros[i].im, 0.0, 1e-15);
    }
    EXPECT_NEAR(d.denCoefs[0], 1.0, 1e-15);
    EXPECT_NEAR(d.denCoefs[1], -1.8153411, kPrinted);
    EXPECT_NEAR(d.denCoefs[2], 0.8310056, kPrinted);
    EXPECT_NEAR(d.gain, 0.0039161, kPrinted);
    EXPECT_NEAR(d.numCoefs[0], 0.0039161, kPrinted);
    EXPECT_NEAR(d.numCoefs[1], 0.0078323, kPrinted);
    EXPECT_NEAR(d.numCoefs[2], 0.0039161, kPrinted);
    EXPECT_NEAR(std::abs(PolynomialResponse(d, 0.0, 48000)), 1.0, 1e-12);
    EXPECT_NEAR(Db(std::abs(PolynomialResponse(d, 1000.0, 48000))), -3.01, 0.005);

    ASSERT_EQ(d.nbSections, 1);
    const BIQUAD& s = d.biquads[0];
    EXPECT_NEAR(s.a1, -1.8153411, kPrinted);
    EXPECT_NEAR(s.a2, 0.8310056, kPrinted);
    EXPECT_NEAR(s.b0, 0.0039161, kPrinted);
    EXPECT_NEAR(s.b1, 0.0078323, kPrinted);
    EXPECT_NEAR(s.b2, 0.0039161, kPrinted);
}

TEST(ButterworthHighPassOrder2, HasBothZerosAtOneAndABinomialNumerator)
{
    const FilterDesign d = Design(MakeSpec(kButterworth, kHighPass, 2, 48000, 1000));
    ASSERT_EQ(d.nbPoles, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(d.zeros[i].re, 1.0, 1e-15);
        EXPECT_NEAR(d.zeros[i].im, 0.0, 1e-15);
    }
    EXPECT_NEAR(d.numCoefs[1] / d.numCoefs[0], -2.0, 1e-12);
    EXPECT_NEAR(d.numCoefs[2] / d.numCoefs[0], 1.0, 1e-12);
    EXPECT_NEAR(std::abs(PolynomialResponse(d, 24000.0, 48000)), 1.0, 1e-12);
}

TEST(ButterworthBandPassOrder2, AlternatesZerosAndPairsThemIntoTwoSections)
{
    const double f1 = 2000, f2 = 5000, fs = 48000;
    const FilterDesign d = Design(MakeSpec(kButterworth, kBandPass, 2, fs, f1, f2));
    ASSERT_EQ(d.nbPoles, 4);
    const double expected[] = { -1, 1, -1, 1 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.zeros[i].re, expected[i], 1e-15) << i;
        EXPECT_NEAR(d.zeros[i].im, 0.0, 1e-15) << i;
    }
    const double shape[] = { 1, 0, -2, 0, 1 };
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(d.numCoefs[k] / d.numCoefs[0], shape[k], 1e-12) << k;

    ASSERT_EQ(d.nbSections, 2);
    ExpectNumeratorShape(d.biquads[0], 2.0, 1.0);
    ExpectNumeratorShape(d.biquads[1], -2.0, 1.0);
    EXPECT_NEAR(std::abs(CascadeResponse(d, 0.5 * (f1 + f2), fs)), 1.0, 1e-12);
}

TEST(ButterworthBandPassOrder3, JoinsTheSingleZerosAtMinusOneAndOneInTheLastSection)
{
    const double f1 = 2000, f2 = 5000, fs = 48000;
    const FilterDesign d = Design(MakeSpec(kButterworth, kBandPass, 3, fs, f1, f2));
    ASSERT_EQ(d.nbPoles, 6);
    ASSERT_EQ(d.nbSections, 3);
    ExpectNumeratorShape(d.biquads[0], 2.0, 1.0);
    ExpectNumeratorShape(d.biquads[1], -2.0, 1.0);
    EXPECT_NEAR(d.biquads[2].b1, 0.0, 1e-15);
    EXPECT_NEAR(d.biquads[2].b2 / d.biquads[2].b0, -1.0, 1e-12);
    EXPECT_NEAR(std::abs(CascadeResponse(d, 0.5 * (f1 + f2), fs)), 1.0, 1e-12);
}

TEST(ButterworthBandStopOrder2, PutsTwoZeroPairsOnTheUnitCircleAtTheBandCentre)
{
    const double f1 = 2000, f2 = 5000, fs = 48000;
    const FilterDesign d = Design(MakeSpec(kButterworth, kBandStop, 2, fs, f1, f2));
    ASSERT_EQ(d.nbPoles, 4);
    const double pi = std::numbers::pi;
    const double cgam = std::cos(pi * (f1 + f2) / fs) / std::cos(pi * (f2 - f1) / fs);
    const double angle = std::acos(cgam);
    int upper = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::hypot(d.zeros[i].re, d.zeros[i].im), 1.0, 1e-12) << i;
        EXPECT_NEAR(std::fabs(std::atan2(d.zeros[i].im, d.zeros[i].re)), angle, 1e-12) << i;
        upper += d.zeros[i].im > 0 ? 1 : 0;
    }
    EXPECT_EQ(upper, 2);
}

TEST(ButterworthLowPassOrder3, EndsWithANormalisedFirstOrderSection)
{
    const FilterDesign d = Design(MakeSpec(kButterworth, kLowPass, 3, 48000, 1000));
    ASSERT_EQ(d.nbSections, 2);
    const BIQUAD& first = d.biquads[0];
    EXPECT_NE(first.a2, 0.0);
    const BIQUAD& last = d.biquads[1];
    EXPECT_EQ(last.a2, 0.0);
    EXPECT_EQ(last.b2, 0.0);
    EXPECT_NEAR(last.b1 / last.b0, 1.0, 1e-12);
    // The first-order section alone has unit gain at 0 Hz: (b0 + b1) / (1 + a1) = 1.
    EXPECT_NEAR((last.b0 + last.b1) / (1.0 + last.a1), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(CascadeResponse(d, 0.0, 48000)), 1.0, 1e-12);
}

// Even-order Chebyshev filters start at the bottom of the ripple band: the polynomials give
// -ripple dB at 0 Hz, odd orders 0 dB. The cascade is normalised to 0 dB either way.
struct ChebyshevDcCase
{
    int order;
    double rippleDb;
    double polynomialDbAtDc;
};

class ChebyshevLowPassAtDc : public ::testing::TestWithParam<ChebyshevDcCase>
{
};

TEST_P(ChebyshevLowPassAtDc, PolynomialsStartAtTheRippleFloorAndTheCascadeAtZeroDb)
{
    const ChebyshevDcCase c = GetParam();
    const FilterDesign d
        = Design(MakeSpec(kChebyshev, kLowPass, c.order, 48000, 1000, 0, c.rippleDb));
    // Poles close to z = 1 make the sum of the direct-form coefficients cancel: the gain taken
    // from it is good to about 1e-7.
    EXPECT_NEAR(Db(std::abs(PolynomialResponse(d, 0.0, 48000))), c.polynomialDbAtDc, 1e-6);
    EXPECT_NEAR(Db(std::abs(RootResponse(d, 0.0, 48000))), c.polynomialDbAtDc, 1e-6);
    EXPECT_NEAR(Db(std::abs(CascadeResponse(d, 0.0, 48000))), 0.0, 1e-9);
    // The pass-band edge sits at the bottom of the ripple band.
    EXPECT_NEAR(Db(std::abs(RootResponse(d, 1000.0, 48000))), -c.rippleDb, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Orders, ChebyshevLowPassAtDc,
    ::testing::Values(ChebyshevDcCase { 2, 1.0, -1.0 }, ChebyshevDcCase { 4, 1.0, -1.0 },
        ChebyshevDcCase { 3, 1.0, 0.0 }, ChebyshevDcCase { 6, 0.5, -0.5 },
        ChebyshevDcCase { 5, 3.0, 0.0 }),
    [](const ::testing::TestParamInfo<ChebyshevDcCase>& info) {
        return "Order" + std::to_string(info.param.order) + "Ripple"
            + std::to_string(static_cast<int>(info.param.rippleDb * 10)) + "Tenths";
    });

TEST(DesignRecord, CountsCoefficientsAndKeepsTheLeadingTermsMonicAndScaled)
{
    for (int type = kLowPass; type <= kBandStop; ++type) {
        const FilterDesign d = Design(MakeSpec(kChebyshev, type, 5, 44100, 3000, 6000, 0.5));
        EXPECT_EQ(d.nbCoefs, d.nbPoles + 1) << TypeName(type);
        EXPECT_NEAR(d.denCoefs[0], 1.0, 1e-15) << TypeName(type);
        EXPECT_NEAR(d.numCoefs[0], d.gain, 1e-15 * std::fabs(d.gain)) << TypeName(type);
    }
}

// The response of the roots alone reaches about 1e51 in the pass band of this filter, far above
// the division's overflow value: the gain must still bring the pass-band mean to 1.
TEST(NarrowHighOrderBandPass, GainBringsThePassBandMeanToOne)
{
    const double f1 = 1000, f2 = 1010, fs = 48000;
    const FilterDesign d = Design(MakeSpec(kButterworth, kBandPass, 16, fs, f1, f2));
    double sum = 0.0;
    for (int i = 10; i < 90; ++i)
        sum += std::abs(RootResponse(d, f1 + i * (f2 - f1) / 100, fs));
    EXPECT_NEAR(sum / 80, 1.0, 1e-9);
    EXPECT_GT(d.gain, 0.0);
    EXPECT_LT(d.gain, 1.0 / kOverflowValue);
}
