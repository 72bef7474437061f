// SPDX-License-Identifier: MIT
// The round-off noise model against the measured noise of the bit-exact fixed-point model: the
// difference between its output and the exact output of the same quantised coefficients on the
// same input words, over a long white-noise input.
#include "analysis/fixed_point_implementation.h"
#include "analysis/roundoff_noise.h"
#include "quant/cascade_arithmetic.h"
#include "tests/support/requests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::Designed;

struct NoiseCase
{
    const char* name;
    int kind;
    int type;
    int order;
    double fc1;
    double fc2;
    const char* format;
    ScaleNorm norm;
    SectionOrder order2;
};

const NoiseCase kCases[] = {
    { "ButterworthLowPass4_q15", kButterworth, kLowPass, 4, 1000, 0, "q15", ScaleNorm::kL1,
        SectionOrder::kDesigned },
    { "CauerLowPass7_q15_linf", kCauer, kLowPass, 7, 3000, 0, "q15", ScaleNorm::kLinf,
        SectionOrder::kUp },
    { "CauerLowPass7_q31_unscaled", kCauer, kLowPass, 7, 3000, 0, "q31", ScaleNorm::kNone,
        SectionOrder::kDesigned },
    { "ChebyshevBandPassNarrow_q31", kChebyshev, kBandPass, 4, 1000, 1060, "q31", ScaleNorm::kL2,
        SectionOrder::kDown },
    { "ChebyshevBandPassNarrow_q15", kChebyshev, kBandPass, 3, 1000, 1100, "q15", ScaleNorm::kL1,
        SectionOrder::kDesigned },
    { "ButterworthLowCorner_q31", kButterworth, kLowPass, 4, 30, 0, "q31", ScaleNorm::kL1,
        SectionOrder::kDesigned },
    { "ButterworthLowCorner_q24_22", kButterworth, kLowPass, 2, 50, 0, "q24.22", ScaleNorm::kL1,
        SectionOrder::kDesigned },
    { "ButterworthHighOrder16_q15", kButterworth, kLowPass, 16, 6000, 0, "q15", ScaleNorm::kL2,
        SectionOrder::kUp },
    { "CauerBandStop8_q15", kCauer, kBandStop, 8, 4000, 12000, "q15", ScaleNorm::kLinf,
        SectionOrder::kDown },
    { "ChebyshevHighPass10_q16_13", kChebyshev, kHighPass, 10, 9000, 0, "q16.13", ScaleNorm::kL1,
        SectionOrder::kDesigned },
};

void PrintTo(const NoiseCase& c, std::ostream* out)
{
    *out << c.name;
}

PrecisionFormat FormatOf(const char* text)
{
    PrecisionFormat f;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(text, f, error), 0) << error;
    return f;
}

class NoiseModel : public ::testing::TestWithParam<NoiseCase>
{
};

TEST_P(NoiseModel, AgreesWithTheBitExactRunWithinOneDecibel)
{
    const NoiseCase& c = GetParam();
    const FilterDesign design = Designed(c.kind, c.type, c.order, 48000, c.fc1, c.fc2, 0.5, 60);
    FixedPointImplementation impl;
    ASSERT_EQ(ImplementCascade(design, FormatOf(c.format), c.order2, c.norm, impl), 0);
    const QuantisedCascade& q = impl.quantised;
    ASSERT_TRUE(impl.noise.applies);

    // The input stays below full scale at every node: uniform within 1 / (2 * largest l1 gain).
    int node = 0;
    const double amplitude = 0.5 / std::max(1.0, LargestGain(impl.sumGain, q.nbSections, node));
    const int wordBits = q.format.wordBits;
    const double lsb = std::ldexp(1.0, -(wordBits - 1));
    CascadeArithmetic fixed(q);
    fixed.Reset();
    std::vector<long double> w1(q.nbSections, 0), w2(q.nbSections, 0);
    std::vector<long double> y1(q.nbSections, 0), y2(q.nbSections, 0);
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> white(-amplitude, amplitude);
    const long samples = 1 << 20;
    const long settle = 1 << 16;
    long double sum = 0;
    for (long n = 0; n < samples; ++n) {
        const int32_t word = CascadeArithmetic::InputWord(white(random), wordBits);
        const int32_t out = fixed.FilterWord(word);
        // The exact direct form I on the same words' values and the same coefficient values.
        long double x = word * static_cast<long double>(lsb);
        for (int k = 0; k < q.nbSections; ++k) {
            const BIQUAD& v = q.sections[k].values;
            const long double y
                = v.b0 * x + v.b1 * w1[k] + v.b2 * w2[k] - v.a1 * y1[k] - v.a2 * y2[k];
            w2[k] = w1[k];
            w1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        if (n >= settle) {
            const long double e = out * static_cast<long double>(lsb) - x;
            sum += e * e;
        }
    }
    ASSERT_EQ(fixed.overflows().saturations + fixed.overflows().wraps, 0);
    const double measured = static_cast<double>(sum / (samples - settle));
    EXPECT_NEAR(PowerDbfs(measured), impl.noise.totalDbfs, 1.0)
        << "model " << impl.noise.totalDbfs << " dBFS, measured " << PowerDbfs(measured);
}

INSTANTIATE_TEST_SUITE_P(Designs, NoiseModel, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

// The model's pieces against closed forms: one first-order section with pole p in Q15 at shift
// s has a path energy 1 / (1 - p^2) and a DC gain 1 / (1 - p); the error of floor() on a value
// with F fractional bits has mean -(1 - 2^-F) / 2 and variance (1 - 2^-2F) / 12 LSB^2.
TEST(NoiseModelPieces, FirstOrderSectionHasItsClosedForms)
{
    FilterDesign design {};
    design.nbSections = 1;
    design.biquads[0] = { -0.75, 0, 0.25, 0, 0 };
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(design, kQ15Format, q), 0);
    const RoundoffNoise n = CascadeRoundoffNoise(q);
    ASSERT_TRUE(n.applies);
    const double lsb = std::ldexp(1.0, -15);
    const double grain = std::ldexp(1.0, -q.fractionBits);
    EXPECT_NEAR(n.pathEnergy[0], 1 / (1 - 0.75 * 0.75), 1e-9);
    EXPECT_NEAR(n.pathDcGain[0], 4.0, 1e-12);
    EXPECT_NEAR(n.pointMean, -(1 - grain) / 2 * lsb, 1e-20);
    EXPECT_NEAR(n.pointVariance, (1 - grain * grain) / 12 * lsb * lsb, 1e-24);
    const double total = n.pointVariance / (1 - 0.5625) + std::pow(n.pointMean * 4, 2);
    EXPECT_NEAR(n.totalPower, total, 1e-9 * total);
    EXPECT_NEAR(n.totalDbfs, 10 * std::log10(total / 0.5), 1e-9);
    // White noise through 1 / (1 - 0.75 z^-1): the density at 0 and pi.
    EXPECT_NEAR(NoiseDensityDbfs(q, n, 0), 10 * std::log10(n.pointVariance * 16 / 0.5), 1e-9);
    EXPECT_NEAR(NoiseDensityDbfs(q, n, std::numbers::pi),
        10 * std::log10(n.pointVariance / (1.75 * 1.75) / 0.5), 1e-9);
}

// A marginal or unstable quantised section, or a floating-point format: no figure applies.
TEST(NoiseModelPieces, DoesNotApplyWithoutStableFixedPointSections)
{
    FilterDesign design {};
    design.nbSections = 2;
    design.biquads[0] = { -0.5, 0, 1, 0, 0 };
    design.biquads[1] = { -2.0, 1.0, 1, 0, 0 };
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(design, kQ15Format, q), 0);
    EXPECT_FALSE(CascadeRoundoffNoise(q).applies);
    EXPECT_TRUE(std::isinf(NoiseDensityDbfs(q, CascadeRoundoffNoise(q), 0.3)));
    design.nbSections = 1;
    ASSERT_EQ(QuantiseCascade(design, kDoubleFormat, q), 0);
    EXPECT_FALSE(CascadeRoundoffNoise(q).applies);
}

} // namespace
