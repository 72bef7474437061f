// SPDX-License-Identifier: MIT
// Section order and scaling. The node norms after scaling are measured here by code of the
// test's own (a long-double impulse response in transposed direct form II, a dense frequency
// grid polished by ternary search), not by the functions under test.
#include "quant/quantiser.h"
#include "quant/section_scaling.h"
#include "tests/support/requests.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testsupport::Designed;

struct DesignCase
{
    const char* name;
    int kind;
    int type;
    int order;
    double fc1;
    double fc2;
};

// Every kind and type, orders up to 16, at 48 kHz.
const DesignCase kDesigns[] = {
    { "ButterworthLowPass2", kButterworth, kLowPass, 2, 6000, 0 },
    { "ButterworthLowPass16", kButterworth, kLowPass, 16, 3000, 0 },
    { "ButterworthHighPass9", kButterworth, kHighPass, 9, 2000, 0 },
    { "ButterworthBandPass8", kButterworth, kBandPass, 8, 1000, 4000 },
    { "ButterworthBandStop5", kButterworth, kBandStop, 5, 2000, 6000 },
    { "ChebyshevLowPass7", kChebyshev, kLowPass, 7, 3000, 0 },
    { "ChebyshevHighPass16", kChebyshev, kHighPass, 16, 8000, 0 },
    { "ChebyshevBandPass6", kChebyshev, kBandPass, 6, 1000, 1500 },
    { "ChebyshevBandStop4", kChebyshev, kBandStop, 4, 3000, 9000 },
    { "CauerLowPass7", kCauer, kLowPass, 7, 3000, 0 },
    { "CauerLowPass12", kCauer, kLowPass, 12, 5000, 0 },
    { "CauerHighPass6", kCauer, kHighPass, 6, 10000, 0 },
    { "CauerBandPass5", kCauer, kBandPass, 5, 2000, 3000 },
    { "CauerBandStop8", kCauer, kBandStop, 8, 4000, 12000 },
    // Chebyshev II: the corners are the stop-band edges.
    { "Chebyshev2LowPass8", kChebyshev2, kLowPass, 8, 4000, 0 },
    { "Chebyshev2LowPass16", kChebyshev2, kLowPass, 16, 2000, 0 },
    { "Chebyshev2HighPass5", kChebyshev2, kHighPass, 5, 6000, 0 },
    { "Chebyshev2BandPass6", kChebyshev2, kBandPass, 6, 2000, 5000 },
    { "Chebyshev2BandStop4", kChebyshev2, kBandStop, 4, 3000, 9000 },
    { "BesselLowPass6", kBessel, kLowPass, 6, 2000, 0 },
    { "BesselHighPass16", kBessel, kHighPass, 16, 5000, 0 },
    { "BesselBandPass4", kBessel, kBandPass, 4, 1000, 3000 },
    { "BesselBandStop7", kBessel, kBandStop, 7, 2000, 8000 },
};

FilterDesign DesignOf(const DesignCase& c)
{
    return Designed(c.kind, c.type, c.order, 48000, c.fc1, c.fc2, 0.5, 60);
}

using Complex = std::complex<long double>;

Complex SectionAt(const BIQUAD& s, long double w)
{
    const Complex z = std::polar(1.0L, w); // H as a function of z
    const Complex z2 = z * z;
    const long double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    return (b0 * z2 + b1 * z + b2) / (z2 + a1 * z + a2);
}

long double Magnitude(const BIQUAD* s, int count, long double w)
{
    Complex h = 1.0L;
    for (int k = 0; k < count; ++k)
        h *= SectionAt(s[k], w);
    return std::abs(h);
}

// The peak of |H| on a grid of 2^17 + 1 points, each of the eight highest local peaks polished
// by ternary search between its neighbours.
long double PeakOf(const BIQUAD* s, int count)
{
    const int n = 1 << 17;
    std::vector<long double> m(n + 1);
    for (int i = 0; i <= n; ++i)
        m[i] = Magnitude(s, count, std::numbers::pi_v<long double> * i / n);
    std::vector<std::pair<long double, int>> peaks;
    for (int i = 0; i <= n; ++i)
        if ((i == 0 || m[i] >= m[i - 1]) && (i == n || m[i] >= m[i + 1]))
            peaks.push_back({ m[i], i });
    std::sort(peaks.rbegin(), peaks.rend());
    long double best = 0;
    for (size_t p = 0; p < std::min<size_t>(peaks.size(), 8); ++p) {
        const int i = peaks[p].second;
        long double lo = std::numbers::pi_v<long double> * std::max(i - 1, 0) / n;
        long double hi = std::numbers::pi_v<long double> * std::min(i + 1, n) / n;
        for (int it = 0; it < 100; ++it) {
            const long double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            if (Magnitude(s, count, a) < Magnitude(s, count, b))
                lo = a;
            else
                hi = b;
        }
        best = std::max({ best, peaks[p].first, Magnitude(s, count, (lo + hi) / 2) });
    }
    return best;
}

// The impulse response of the first count sections in transposed direct form II, long double,
// until the slowest pole has decayed by 1e-30 (at least 4096 samples).
std::vector<long double> ImpulseOf(const BIQUAD* s, int count)
{
    double slowest = 0;
    for (int k = 0; k < count; ++k)
        slowest = std::max(slowest, PoleRadius(s[k].a1, s[k].a2));
    const long length = std::max<long>(4096, static_cast<long>(count * 70.0 / (1 - slowest)));
    std::vector<long double> d1(count, 0), d2(count, 0), h(length);
    for (long n = 0; n < length; ++n) {
        long double x = n == 0 ? 1 : 0;
        for (int k = 0; k < count; ++k) {
            const long double y = s[k].b0 * x + d1[k];
            d1[k] = s[k].b1 * x - s[k].a1 * y + d2[k];
            d2[k] = s[k].b2 * x - s[k].a2 * y;
            x = y;
        }
        h[n] = x;
    }
    return h;
}

long double IndependentNorm(const BIQUAD* s, int count, ScaleNorm norm)
{
    if (norm == ScaleNorm::kLinf)
        return PeakOf(s, count);
    long double sum = 0;
    for (long double v : ImpulseOf(s, count))
        sum += norm == ScaleNorm::kL1 ? std::fabs(v) : v * v;
    return norm == ScaleNorm::kL1 ? sum : std::sqrt(sum);
}

struct ScalingCase
{
    const DesignCase* design;
    ScaleNorm norm;
    SectionOrder order;
};

std::vector<ScalingCase> ScalingCases()
{
    std::vector<ScalingCase> cases;
    for (const DesignCase& d : kDesigns)
        for (ScaleNorm norm : { ScaleNorm::kLinf, ScaleNorm::kL2, ScaleNorm::kL1 })
            cases.push_back({ &d, norm, d.order % 2 ? SectionOrder::kUp : SectionOrder::kDown });
    return cases;
}

class Scaling : public ::testing::TestWithParam<ScalingCase>
{
};

// Every node's norm is 1 within 0.01 dB, and the scaled cascade is overallGain times the
// designed one at every frequency.
TEST_P(Scaling, EveryNodeHasUnitNorm)
{
    const ScalingCase& c = GetParam();
    const FilterDesign design = DesignOf(*c.design);
    ScaledCascade s;
    ASSERT_EQ(ScaleCascade(design, c.order, c.norm, s), 0);
    ASSERT_TRUE(s.scaled);
    ASSERT_EQ(s.nbSections, design.nbSections);
    for (int k = 0; k < s.nbSections; ++k) {
        const long double norm = IndependentNorm(s.design.biquads, k + 1, c.norm);
        EXPECT_NEAR(20 * std::log10(static_cast<double>(norm)), 0.0, 0.01) << "node " << k + 1;
    }
    double product = 1;
    for (int k = 0; k < s.nbSections; ++k)
        product *= s.scale[k];
    EXPECT_NEAR(s.overallGain, product, 1e-12 * std::fabs(product));
    for (double w : { 0.0, 0.1, 0.5, 1.3, 2.9, std::numbers::pi }) {
        const long double original = Magnitude(design.biquads, design.nbSections, w);
        const long double scaled = Magnitude(s.design.biquads, s.nbSections, w);
        EXPECT_NEAR(static_cast<double>(scaled), s.overallGain * static_cast<double>(original),
            1e-9 * s.overallGain * static_cast<double>(original) + 1e-300)
            << "w = " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, Scaling, ::testing::ValuesIn(ScalingCases()),
    [](const ::testing::TestParamInfo<ScalingCase>& info) {
        return std::string(info.param.design->name) + "_" + ScaleNormName(info.param.norm) + "_"
            + SectionOrderName(info.param.order);
    });

// up and down sort by the designed pole radius, keep each section whole (its numerator and
// denominator together) and, with scale none, leave every coefficient as designed.
TEST(SectionOrder, SortsByPoleRadiusAndKeepsThePairs)
{
    const FilterDesign design = Designed(kCauer, kBandPass, 6, 48000, 1000, 3000, 0.5, 60);
    for (SectionOrder order : { SectionOrder::kDesigned, SectionOrder::kUp, SectionOrder::kDown }) {
        ScaledCascade s;
        ASSERT_EQ(ScaleCascade(design, order, ScaleNorm::kNone, s), 0);
        std::vector<int> seen;
        for (int k = 0; k < s.nbSections; ++k) {
            const BIQUAD& from = design.biquads[s.source[k]];
            const BIQUAD& to = s.design.biquads[k];
            EXPECT_EQ(to.a1, from.a1);
            EXPECT_EQ(to.a2, from.a2);
            EXPECT_EQ(to.b0, from.b0);
            EXPECT_EQ(to.b1, from.b1);
            EXPECT_EQ(to.b2, from.b2);
            EXPECT_EQ(s.scale[k], 1.0);
            seen.push_back(s.source[k]);
            const double r = std::sqrt(std::fabs(from.a2)); // complex pairs: |p|^2 = a2
            if (k > 0) {
                const double before = std::sqrt(std::fabs(design.biquads[s.source[k - 1]].a2));
                if (order == SectionOrder::kUp) {
                    EXPECT_LE(before, r);
                } else if (order == SectionOrder::kDown) {
                    EXPECT_GE(before, r);
                } else {
                    EXPECT_EQ(s.source[k], k);
                }
            }
        }
        std::sort(seen.begin(), seen.end());
        for (int k = 0; k < s.nbSections; ++k)
            EXPECT_EQ(seen[k], k);
        EXPECT_EQ(s.overallGain, 1.0);
    }
}

TEST(SectionOrder, NamesReadBackAndUnknownNamesAreRefused)
{
    for (SectionOrder o : { SectionOrder::kDesigned, SectionOrder::kUp, SectionOrder::kDown })
        EXPECT_EQ(ParseSectionOrder(SectionOrderName(o)), o);
    for (ScaleNorm n : { ScaleNorm::kNone, ScaleNorm::kLinf, ScaleNorm::kL2, ScaleNorm::kL1 })
        EXPECT_EQ(ParseScaleNorm(ScaleNormName(n)), n);
    for (const char* bad : { "", "Up", "linf ", "L2", "inf", "l3" }) {
        EXPECT_FALSE(ParseSectionOrder(bad).has_value()) << bad;
        EXPECT_FALSE(ParseScaleNorm(bad).has_value()) << bad;
    }
    EXPECT_EQ(SectionOrderNames(), "designed, up, down");
    EXPECT_EQ(ScaleNormNames(), "none, linf, l2, l1");
}

// Textbook norms of single sections: a pure delay has every norm 1; a first-order pole p has
// l1 = 1 / (1 - |p|), L2 = 1 / sqrt(1 - p^2) and peak 1 / (1 - |p|).
TEST(NodeNorms, FirstOrderSectionsHaveTheirClosedForms)
{
    for (double p : { 0.5, -0.9, 0.99 }) {
        const BIQUAD s { -p, 0, 1, 0, 0 };
        double l1 = 0, l2 = 0, peak = 0;
        ASSERT_TRUE(NodeNorms(&s, 1, ScaleNorm::kL1, &l1));
        ASSERT_TRUE(NodeNorms(&s, 1, ScaleNorm::kL2, &l2));
        ASSERT_TRUE(NodeNorms(&s, 1, ScaleNorm::kLinf, &peak));
        EXPECT_NEAR(l1, 1 / (1 - std::fabs(p)), 1e-9 / (1 - std::fabs(p))) << p;
        EXPECT_NEAR(l2, 1 / std::sqrt(1 - p * p), 1e-9) << p;
        EXPECT_NEAR(peak, 1 / (1 - std::fabs(p)), 1e-9 / (1 - std::fabs(p))) << p;
    }
    const BIQUAD delay { 0, 0, 0, 0, 1 };
    for (ScaleNorm n : { ScaleNorm::kL1, ScaleNorm::kL2, ScaleNorm::kLinf }) {
        double v = 0;
        ASSERT_TRUE(NodeNorms(&delay, 1, n, &v));
        EXPECT_NEAR(v, 1.0, 1e-12);
    }
}

// A section that is not strictly stable has no finite norm: the scaling says so and leaves the
// factors at 1; a section without any coefficient, or a NaN, is refused.
TEST(ScaleCascade, UnboundedAndInvalidCascades)
{
    FilterDesign design {};
    design.nbSections = 2;
    design.biquads[0] = { -0.5, 0.0, 1, 0, 0 };
    design.biquads[1] = { -2.0, 1.0, 1, 0, 0 }; // double pole at z = 1
    ScaledCascade s;
    ASSERT_EQ(ScaleCascade(design, SectionOrder::kDesigned, ScaleNorm::kL2, s), 0);
    EXPECT_FALSE(s.scaled);
    EXPECT_EQ(s.scale[0], 1.0);
    EXPECT_EQ(s.overallGain, 1.0);
    double norms[2];
    EXPECT_FALSE(NodeNorms(design.biquads, 2, ScaleNorm::kL1, norms));
    EXPECT_NEAR(norms[0], 2.0, 1e-9);
    EXPECT_TRUE(std::isinf(norms[1]));

    design.biquads[0].b1 = NAN;
    EXPECT_EQ(ScaleCascade(design, SectionOrder::kDesigned, ScaleNorm::kL2, s), -2);
    design.nbSections = 0;
    EXPECT_EQ(ScaleCascade(design, SectionOrder::kDesigned, ScaleNorm::kL2, s), -1);
    design.nbSections = kMaxSections + 1;
    EXPECT_EQ(ScaleCascade(design, SectionOrder::kDesigned, ScaleNorm::kL2, s), -1);
}

} // namespace
