// SPDX-License-Identifier: MIT
// Properties every Butterworth and Chebyshev design has, over all types, orders 1 to 16 and a
// spread of sampling and corner frequencies (including edges clamped near Nyquist): the cascade
// and the polynomials describe the same filter, the cascade is 1 at the reference frequency, and
// the gain meets its definition.
#include "engine/design.h"
#include "engine/internal/design_driver.h"
#include "engine/internal/sections.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

struct Request
{
    double fs;
    double fc1;
    double fc2;
};

const Request kOneEdge[] = {
    { 48000, 1000, 0 },
    { 44100, 2, 0 },
    { 8000, 3990, 0 },
    { 48000, 0.9995 * 24000, 0 }, // clamped to 0.999 Nyquist
    { 1e6, 250000, 0 },
};

const Request kTwoEdge[] = {
    { 48000, 1000, 3000 }, { 48000, 1000, 1010 }, { 44100, 20, 20000 },
    { 8000, 3000, 3999 }, // upper edge clamped to 0.999 Nyquist
    { 96000, 5, 500 }, { 192000, 95000, 90000 }, // given in decreasing order
};

struct InvariantCase
{
    int kind;
    int type;
    int order;
    Request request;
    double rippleDb;
};

std::string CaseName(const InvariantCase& c)
{
    return FormatC("%s %s order %d fs %g fc1 %g fc2 %g ripple %g", KindName(c.kind),
        TypeName(c.type), c.order, c.request.fs, c.request.fc1, c.request.fc2, c.rippleDb);
}

// Product of the polynomials 1 + c1 z^-1 + c2 z^-2 (c2 = 0 for a first-order section) in long
// double, in rising powers of z^-1.
std::vector<long double> SectionProduct(const FilterDesign& d, bool numerator)
{
    std::vector<long double> product { 1.0L };
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        const long double factor[3]
            = { numerator ? s.b0 : 1.0L, numerator ? s.b1 : s.a1, numerator ? s.b2 : s.a2 };
        std::vector<long double> next(product.size() + 2, 0.0L);
        for (size_t k = 0; k < product.size(); ++k)
            for (int j = 0; j < 3; ++j)
                next[k + j] += product[k] * factor[j];
        product = next;
    }
    return product;
}

// One test per kind and type, each running over orders 1 to 16 and the requests above.
class DesignInvariants : public ::testing::TestWithParam<KindAndType>
{
protected:
    template <typename Check> void ForEachDesign(Check check)
    {
        const double ripples[] = { 0.05, 0.5, 1, 3 };
        const int type = GetParam().type;
        const bool band = type == kBandPass || type == kBandStop;
        const std::vector<Request> requests = band
            ? std::vector<Request>(std::begin(kTwoEdge), std::end(kTwoEdge))
            : std::vector<Request>(std::begin(kOneEdge), std::end(kOneEdge));
        for (int order = 1; order <= kMaxOrder; ++order) {
            for (size_t index = 0; index < requests.size(); ++index) {
                const InvariantCase c { GetParam().kind, type, order, requests[index],
                    ripples[(order + index) % 4] };
                SCOPED_TRACE(CaseName(c));
                const FilterSpec spec = MakeSpec(c.kind, c.type, c.order, c.request.fs,
                    c.request.fc1, c.request.fc2, c.rippleDb);
                FilterDesign design {};
                EngineState state;
                const int result = DesignFilter(spec, design, state);
                EXPECT_EQ(result, 0);
                if (result == 0)
                    check(c, spec, design, state);
            }
        }
    }
};

TEST_P(DesignInvariants, HasOneSectionPerPairOfPoles)
{
    ForEachDesign([](const InvariantCase& c, const FilterSpec&, const FilterDesign& design,
                      const EngineState&) {
        const bool band = c.type == kBandPass || c.type == kBandStop;
        EXPECT_EQ(design.nbPoles, band ? 2 * c.order : c.order);
        EXPECT_EQ(design.nbCoefs, design.nbPoles + 1);
        EXPECT_EQ(design.nbSections, (design.nbPoles + 1) / 2);
    });
}

TEST_P(DesignInvariants, KeepsEveryPoleInsideTheUnitCircle)
{
    ForEachDesign([](const InvariantCase&, const FilterSpec&, const FilterDesign& design,
                      const EngineState&) {
        for (int i = 0; i < design.nbPoles; ++i)
            EXPECT_LT(std::hypot(design.poles[i].re, design.poles[i].im), 1.0 - 1e-12) << i;
    });
}

// Relative rounding error of evaluating the section numerators at frequency f: their terms
// cancel when zeros lie close to f (a Band Stop whose zeros sit near 0 Hz, for instance).
double NumeratorConditioning(const FilterDesign& d, double f, double fs)
{
    const std::complex<double> zi = InverseZ(f, fs);
    double worst = 1.0;
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        const double terms = std::fabs(s.b0) + std::fabs(s.b1) + std::fabs(s.b2);
        worst = std::max(worst, terms / std::abs(s.b0 + zi * (s.b1 + zi * s.b2)));
    }
    return worst;
}

// Exactly 1 up to the rounding of the last normalisation: 1e-12, or a few units of rounding
// times the conditioning of the numerators at the reference frequency where that is larger.
TEST_P(DesignInvariants, CascadeIsOneAtTheReferenceFrequency)
{
    ForEachDesign([](const InvariantCase&, const FilterSpec& spec, const FilterDesign& design,
                      const EngineState& state) {
        const double nyq = 0.5 * spec.fs;
        const BIQUAD* b = design.biquads;
        const int count = design.nbSections;
        double magnitude = 0.0;
        double conditioning = 1.0;
        switch (spec.type) {
        case kLowPass:
            magnitude = CascadeMagnitude(b, count, 0.0, nyq);
            conditioning = NumeratorConditioning(design, 0.0, spec.fs);
            break;
        case kHighPass:
            magnitude = CascadeMagnitude(b, count, nyq, nyq);
            conditioning = NumeratorConditioning(design, nyq, spec.fs);
            break;
        case kBandPass: {
            const double centre = 0.5 * (state.f1 + state.f2);
            magnitude = CascadeMagnitude(b, count, centre, nyq);
            conditioning = NumeratorConditioning(design, centre, spec.fs);
            break;
        }
        default:
            magnitude = std::max(
                CascadeMagnitude(b, count, 0.0, nyq), CascadeMagnitude(b, count, nyq, nyq));
            conditioning = std::max(NumeratorConditioning(design, 0.0, spec.fs),
                NumeratorConditioning(design, nyq, spec.fs));
        }
        EXPECT_NEAR(magnitude, 1.0, std::max(1e-12, 1e-15 * conditioning));
    });
}

// The sections hold the same poles and zeros as the polynomials: the product of their
// denominators is the denominator, the product of their numerators is proportional to the
// numerator.
TEST_P(DesignInvariants, CascadeMultipliesOutToThePolynomials)
{
    ForEachDesign([](const InvariantCase&, const FilterSpec&, const FilterDesign& design,
                      const EngineState&) {
        const std::vector<long double> den = SectionProduct(design, false);
        const std::vector<long double> num = SectionProduct(design, true);
        const int count = design.nbCoefs;
        ASSERT_GE(static_cast<int>(den.size()), count);
        std::vector<double> expectedDen(den.size(), 0.0);
        std::vector<double> expectedNum(num.size(), 0.0);
        double scaleDen = 0.0;
        double scaleNum = 0.0;
        for (int k = 0; k < count; ++k) {
            expectedDen[k] = design.denCoefs[k];
            expectedNum[k] = design.numCoefs[k] / design.numCoefs[0];
            scaleDen = std::max(scaleDen, std::fabs(expectedDen[k]));
            scaleNum = std::max(scaleNum, std::fabs(expectedNum[k]));
        }
        for (size_t k = 0; k < den.size(); ++k) {
            EXPECT_NEAR(static_cast<double>(den[k]), expectedDen[k], 1e-12 * scaleDen)
                << "z^-" << k;
            EXPECT_NEAR(static_cast<double>(num[k] / num[0]), expectedNum[k], 1e-12 * scaleNum)
                << "z^-" << k;
        }
    });
}

// Low Pass and High Pass: the response of poles, zeros and gain at 0 Hz or Nyquist is 1 / scale,
// also for corners far below Nyquist, where the direct-form coefficients cancel when summed. Band
// Pass: the mean over the middle 80 % of the band is 1. Band Stop: the mean over both pass bands
// is 1.
TEST_P(DesignInvariants, GainMeetsItsDefinition)
{
    ForEachDesign([](const InvariantCase&, const FilterSpec& spec, const FilterDesign& design,
                      const EngineState& state) {
        const double fs = spec.fs;
        const double nyq = 0.5 * fs;
        auto magnitude = [&](double f) { return std::abs(RootResponse(design, f, fs)); };
        switch (spec.type) {
        case kLowPass:
        case kHighPass: {
            const double reference = magnitude(spec.type == kLowPass ? 0.0 : nyq);
            EXPECT_NEAR(reference * state.scale, 1.0, 1e-12);
            break;
        }
        case kBandPass: {
            double sum = 0.0;
            for (int i = 10; i < 90; ++i)
                sum += magnitude(state.f1 + i * (state.f2 - state.f1) / 100);
            EXPECT_NEAR(sum / 80, 1.0, 1e-9);
            break;
        }
        default: {
            double sum = 0.0;
            for (int i = 0; i < 90; ++i)
                sum += magnitude(i * state.f1 / 100);
            for (int i = 10; i < 90; ++i)
                sum += magnitude(state.f2 + i * (nyq - state.f2) / 100);
            EXPECT_NEAR(sum / 170, 1.0, 1e-9);
        }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    ButterworthAndChebyshev, DesignInvariants, kButterworthAndChebyshevGroups, KindAndTypeName);

} // namespace
