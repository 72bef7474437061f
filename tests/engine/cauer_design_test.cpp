// SPDX-License-Identifier: MIT
// Cauer designs: where the roots go for each type, the elliptic masks on the cascade's dense
// response, the requests that must fail, and hostile requests that must end in a valid filter or
// a failure code.
#include "tests/engine/cauer_test_support.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace cauer_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The pass-band ripple and the stop-band attenuation hold to this, in dB.
constexpr double kMaskToleranceDb = 1e-6;

bool IsAllZero(const FilterDesign& design)
{
    static const FilterDesign zero {};
    return std::memcmp(&design, &zero, sizeof design) == 0;
}

int CountRealRoots(const Complex* roots, int count)
{
    int real = 0;
    for (int i = 0; i < count; ++i)
        real += roots[i].im == 0.0 ? 1 : 0;
    return real;
}

// Everything a successful design promises apart from its response: finite numbers, stable poles,
// the counts, and (unless the corners are so far below Nyquist that the second-order form has no
// digits left) a cascade of unit magnitude at the type's reference frequency.
void ExpectValidDesign(const FilterSpec& spec, const DesignRun& run, bool checkReference = true)
{
    const FilterDesign& d = run.design;
    const bool band = spec.type == kBandPass || spec.type == kBandStop;
    EXPECT_EQ(d.nbPoles, band ? 2 * spec.order : spec.order);
    EXPECT_EQ(d.nbCoefs, d.nbPoles + 1);
    EXPECT_EQ(d.nbSections, (d.nbPoles + 1) / 2);
    for (int i = 0; i < d.nbPoles; ++i) {
        EXPECT_TRUE(std::isfinite(d.zeros[i].re) && std::isfinite(d.zeros[i].im)) << "zero " << i;
        EXPECT_LT(std::hypot(d.poles[i].re, d.poles[i].im), 1.0) << "pole " << i;
    }
    for (int i = 0; i < d.nbCoefs; ++i) {
        EXPECT_TRUE(std::isfinite(d.numCoefs[i])) << "numCoefs " << i;
        EXPECT_TRUE(std::isfinite(d.denCoefs[i])) << "denCoefs " << i;
    }
    EXPECT_TRUE(std::isfinite(d.gain));
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        for (double v : { s.a1, s.a2, s.b0, s.b1, s.b2 })
            EXPECT_TRUE(std::isfinite(v)) << "section " << i;
    }
    if (!checkReference)
        return;
    const double nyq = spec.fs / 2.0;
    double referenceDb;
    switch (spec.type) {
    case kLowPass:
        referenceDb = CascadeDb(d, spec.fs, 0.0);
        break;
    case kHighPass:
        referenceDb = CascadeDb(d, spec.fs, nyq);
        break;
    case kBandPass:
        referenceDb = CascadeDb(d, spec.fs, (run.state->f1 + run.state->f2) / 2.0);
        break;
    default:
        referenceDb = std::max(CascadeDb(d, spec.fs, 0.0), CascadeDb(d, spec.fs, nyq));
        break;
    }
    EXPECT_NEAR(referenceDb, 0.0, 1e-9);
}

// ---- Where the roots go ----

class OddOrderLowPass : public testing::TestWithParam<int>
{
};

TEST_P(OddOrderLowPass, HasOneRealPoleAndItsMissingZeroAtNyquist)
{
    const int n = GetParam();
    const DesignRun run = RunDesign(CauerSpec(kLowPass, n, 48000.0, 3000.0, 0.0, 0.5, 60.0));
    ASSERT_EQ(run.result, 0);
    const FilterDesign& d = run.design;

    // Prototype: (n + 1) / 2 pole entries, the last one real; n / 2 zeros on the imaginary axis.
    EXPECT_EQ(run.state->np, (n + 1) / 2);
    EXPECT_EQ(run.state->nz, n / 2);
    EXPECT_EQ(run.state->sRoots[run.state->np - 1].im, 0.0);
    for (int i = 0; i < run.state->nz; ++i) {
        const Complex z = run.state->sRoots[run.state->np + i];
        EXPECT_EQ(z.re, 0.0);
        EXPECT_GT(z.im, 1.0) << "a stop-band zero lies beyond the pass-band edge";
    }

    EXPECT_EQ(CountRealRoots(d.poles, n), 1);
    for (int i = 0; i < n - 1; ++i) {
        EXPECT_NEAR(std::hypot(d.zeros[i].re, d.zeros[i].im), 1.0, 1e-12) << "zero " << i;
        EXPECT_NE(d.zeros[i].im, 0.0) << "zero " << i;
    }
    EXPECT_NEAR(d.zeros[n - 1].re, -1.0, 1e-15);
    EXPECT_EQ(d.zeros[n - 1].im, 0.0);

    // The real pole and the zero at -1 form the first-order section, last in the cascade.
    const BIQUAD& last = d.biquads[d.nbSections - 1];
    EXPECT_EQ(last.a2, 0.0);
    EXPECT_EQ(last.b2, 0.0);
    EXPECT_NEAR(last.b1 / last.b0, 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Orders, OddOrderLowPass, testing::Values(1, 3, 5, 9, 15),
    [](const testing::TestParamInfo<int>& info) { return "Order" + std::to_string(info.param); });

TEST(CauerRoots, EvenOrderLowPassHasAllItsZerosOnTheUnitCircle)
{
    const DesignRun run = RunDesign(CauerSpec(kLowPass, 6, 44100.0, 5000.0, 0.0, 1.0, 50.0));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(CountRealRoots(run.design.poles, 6), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(std::hypot(run.design.zeros[i].re, run.design.zeros[i].im), 1.0, 1e-12);
}

TEST(CauerRoots, OddOrderHighPassEndsWithAZeroAtTheOriginBeforeTheMapping)
{
    const DesignRun run = RunDesign(CauerSpec(kHighPass, 5, 48000.0, 2000.0, 0.0, 0.5, 60.0));
    ASSERT_EQ(run.result, 0);
    const EngineState& s = *run.state;
    ASSERT_EQ(s.np, 3);
    ASSERT_EQ(s.nz, 3);
    for (int i = 0; i < s.nz - 1; ++i)
        EXPECT_NE(s.sRoots[s.np + i].im, 0.0) << "zero entry " << i;
    EXPECT_EQ(s.sRoots[s.np + s.nz - 1].re, 0.0);
    EXPECT_EQ(s.sRoots[s.np + s.nz - 1].im, 0.0);
    // The origin is 0 Hz: the bilinear map sends it to z = 1.
    EXPECT_NEAR(run.design.zeros[4].re, 1.0, 1e-15);
    EXPECT_EQ(run.design.zeros[4].im, 0.0);
}

TEST(CauerRoots, EvenOrderHighPassHasNoZeroAtTheOrigin)
{
    const DesignRun run = RunDesign(CauerSpec(kHighPass, 4, 48000.0, 2000.0, 0.0, 0.5, 60.0));
    ASSERT_EQ(run.result, 0);
    const EngineState& s = *run.state;
    ASSERT_EQ(s.nz, s.np);
    for (int i = 0; i < s.nz; ++i)
        EXPECT_NE(s.sRoots[s.np + i].im, 0.0) << "zero entry " << i;
}

TEST(CauerRoots, OddOrderBandPassCompletesItsZerosAtBothEnds)
{
    const DesignRun run = RunDesign(CauerSpec(kBandPass, 3, 48000.0, 4000.0, 6000.0, 0.5, 50.0));
    ASSERT_EQ(run.result, 0);
    // Two zero pairs on the unit circle, then -1 (Nyquist) and +1 (0 Hz).
    const Complex* z = run.design.zeros;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::hypot(z[i].re, z[i].im), 1.0, 1e-12) << "zero " << i;
    EXPECT_NEAR(z[4].re, -1.0, 1e-15);
    EXPECT_EQ(z[4].im, 0.0);
    EXPECT_NEAR(z[5].re, 1.0, 1e-15);
    EXPECT_EQ(z[5].im, 0.0);
}

TEST(CauerRoots, OddOrderBandStopJoinsItsTwoRealPolesToTheLastZeroPair)
{
    // A wide stop band splits the real prototype pole into two real digital poles.
    const DesignRun run = RunDesign(CauerSpec(kBandStop, 3, 48000.0, 1000.0, 23000.0, 1.0, 60.0));
    ASSERT_EQ(run.result, 0);
    const FilterDesign& d = run.design;
    ASSERT_EQ(d.nbPoles, 6);
    ASSERT_EQ(CountRealRoots(d.poles, 6), 2);
    double p1 = 0.0;
    double p2 = 0.0;
    for (int i = 0, found = 0; i < 6; ++i) {
        if (d.poles[i].im == 0.0)
            (found++ == 0 ? p1 : p2) = d.poles[i].re;
    }
    // The stop-band zeros, all on the unit circle; the origin entry became the last pair, at the
    // band centre.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(std::hypot(d.zeros[i].re, d.zeros[i].im), 1.0, 1e-12) << "zero " << i;
    const Complex lastZero = d.zeros[4];
    EXPECT_NEAR(lastZero.re, d.zeros[5].re, 1e-15);
    EXPECT_NEAR(lastZero.im, -d.zeros[5].im, 1e-15);

    const BIQUAD& last = d.biquads[d.nbSections - 1];
    EXPECT_NEAR(last.a1, -(p1 + p2), 1e-14);
    EXPECT_NEAR(last.a2, p1 * p2, 1e-14);
    EXPECT_NEAR(last.b1 / last.b0, -2.0 * lastZero.re, 1e-12);
    EXPECT_NEAR(last.b2 / last.b0, 1.0, 1e-12);
}

// ---- The elliptic masks ----

// Requests of one type and order with ripples from 0.01 to 3 dB and attenuations from 20 to
// 120 dB, corners and bands from near 0 Hz to near Nyquist, narrow and wide.
std::vector<FilterSpec> MaskRequests(int type, int order)
{
    const double fs = 48000.0;
    const double nyq = fs / 2.0;
    const double rippleAndAttenuation[][2] = { { 0.01, 120.0 }, { 0.1, 80.0 }, { 0.5, 60.0 },
        { 1.0, 40.0 }, { 3.0, 20.0 }, { 2.0, 100.0 } };
    const double corners[] = { 0.003, 0.01, 0.1, 0.45, 0.9, 0.99 };
    const double bands[][2] = { { 0.01, 0.03 }, { 0.3, 0.31 }, { 0.05, 0.95 }, { 0.2, 0.6 },
        { 0.001, 0.02 }, { 0.6, 0.62 }, { 0.9, 0.999 }, { 0.3, 0.3002 } };
    std::vector<FilterSpec> requests;
    for (const auto& ra : rippleAndAttenuation) {
        if (type == kBandPass || type == kBandStop) {
            for (const auto& edges : bands) {
                requests.push_back(
                    CauerSpec(type, order, fs, edges[0] * nyq, edges[1] * nyq, ra[0], ra[1]));
            }
        } else {
            for (double corner : corners)
                requests.push_back(CauerSpec(type, order, fs, corner * nyq, 0.0, ra[0], ra[1]));
        }
    }
    return requests;
}

// Where a double cannot carry the promise, so that the masks are not measured:
// - a band edge or stop-band edge within 0.2 % of Nyquist of 0 Hz or of Nyquist: the sections'
//   poles or zeros sit within a rounding error of z = 1 or z = -1, and the stop-band edge, an
//   arcsine next to 1, has lost digits;
// - 1 - k^2 below 1e-5 (the stop band starts a hair above the pass band): that difference, and
//   with it the attenuation, has lost digits.
bool WithinDoublePrecision(const DesignRun& run, const Bands& bands, double nyq)
{
    const double margin = 2e-3 * nyq;
    const auto nearEnd
        = [&](double f) { return (f > 0.0 && f < margin) || (f < nyq && f > nyq - margin); };
    for (const auto* list : { &bands.pass, &bands.stop }) {
        for (const Interval& band : *list) {
            if (nearEnd(band.low) || nearEnd(band.high))
                return false;
        }
    }
    return 1.0 - run.state->m >= 1e-5;
}

// Every request of a type and order ends in a valid design or a refusal; the designs within double
// precision meet the ripple and the attenuation on the cascade's dense response.
class CauerMasks : public testing::TestWithParam<TypeAndOrder>
{
};

TEST_P(CauerMasks, ValidFilterMeetingRippleAndAttenuationOrRefused)
{
    int measured = 0;
    for (const FilterSpec& spec : MaskRequests(GetParam().type, GetParam().order)) {
        SCOPED_TRACE(SpecName(spec));
        const DesignRun run = RunDesign(spec);
        if (run.result != 0) {
            // The stop-band edge rounds onto the pass band, or to a NaN or to 0 Hz.
            EXPECT_EQ(run.result, -1);
            EXPECT_TRUE(IsAllZero(run.design));
            continue;
        }
        ExpectValidDesign(spec, run);

        const EngineState& s = *run.state;
        const Bands bands = EllipticBands(spec.type, spec.fs, s.f1, s.f2, s.f3);
        if (!WithinDoublePrecision(run, bands, s.nyq))
            continue;
        ++measured;
        const MaskMeasure m = MeasureMasks(run.design, spec.fs, bands, 1e-13 * spec.fs);
        EXPECT_LE(m.passRippleDb, spec.ripple + kMaskToleranceDb);
        EXPECT_GE(m.stopAttenuationDb, spec.attenuation - kMaskToleranceDb)
            << "worst at " << m.worstStopFrequency << " Hz, f3 = " << s.f3 << " Hz";
    }
    EXPECT_GT(measured, 0) << "no request of this type and order within double precision";
}

INSTANTIATE_TEST_SUITE_P(Requests, CauerMasks,
    testing::ValuesIn(TypesAndOrders(kMaxOrder, kMaxOrder)), TypeAndOrderName);

// ---- Requests that must fail ----

struct FailureCase
{
    const char* name;
    FilterSpec spec;
    int expected;
};

class CauerFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(CauerFailure, ReturnsTheCodeAndLeavesTheDesignEmpty)
{
    const FailureCase& c = GetParam();
    const DesignRun run = RunDesign(c.spec);
    EXPECT_EQ(run.result, c.expected);
    EXPECT_TRUE(IsAllZero(run.design));
}

INSTANTIATE_TEST_SUITE_P(Requests, CauerFailure,
    testing::Values(
        FailureCase { "ZeroAttenuation", CauerSpec(kLowPass, 4, 48000, 1000, 0, 1, 0), -1 },
        FailureCase { "ZeroRipple", CauerSpec(kLowPass, 4, 48000, 1000, 0, 0, 60), -1 },
        FailureCase { "OrderZero", CauerSpec(kLowPass, 0, 48000, 1000, 0, 1, 60), -1 },
        FailureCase { "NoSamplingRate", CauerSpec(kLowPass, 4, 0, 1000, 0, 1, 60), -1 },
        // Each of these once kept the theta series of the nome running for ever.
        FailureCase { "LowPassAtNyquist", CauerSpec(kLowPass, 5, 48000, 24000, 0, 1, 60), -1 },
        FailureCase {
            "LowPassAtNyquistOrder16", CauerSpec(kLowPass, 16, 44100, 22050, 0, 0.1, 120), -1 },
        FailureCase { "AttenuationEqualsRipple", CauerSpec(kLowPass, 5, 48000, 1000, 0, 1, 1), -1 },
        FailureCase { "AttenuationBelowRipple", CauerSpec(kHighPass, 5, 48000, 1000, 0, 3, 2), -1 },
        FailureCase {
            "BandAttenuationBelowRipple", CauerSpec(kBandStop, 4, 48000, 1000, 2000, 3, 0.5), -1 },
        // The stop-band edge is the arcsine of a value that rounds just above 1: NaN.
        FailureCase {
            "BandPassStopEdgeNaN", CauerSpec(kBandPass, 1, 48000, 24, 28.8, 0.1, 120), -1 },
        // The stop-band edge rounds to 0 Hz, where no selectivity can be derived.
        FailureCase {
            "BandPassStopEdgeAtZero", CauerSpec(kBandPass, 1, 48000, 24, 28.8, 0.01, 120), -1 },
        FailureCase { "NaNAttenuation", CauerSpec(kLowPass, 4, 48000, 1000, 0, 1, kNaN), -1 },
        FailureCase {
            "InfiniteAttenuation", CauerSpec(kBandPass, 4, 48000, 1000, 3000, 1, kInf), -1 },
        FailureCase { "NaNCorner", CauerSpec(kLowPass, 4, 48000, kNaN, 0, 1, 60), -1 },
        // A ripple so small that its factor rounds to 0: no elliptic filter has none.
        FailureCase { "RippleFactorZero", CauerSpec(kLowPass, 5, 48000, 1000, 0, 1e-17, 60), -1 }),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// ---- Hostile requests: a valid filter or a failure code, never a hang ----

TEST(CauerHostileRequests, EndInAValidFilterOrAFailure)
{
    const double corners[] = { 1e-300, 1e-9, 0.01, 0.4999, 0.49999999, 0.5 };
    const double ripples[] = { 1e-300, 1e-12, 0.01, 3.0, 1e300 };
    const double attenuations[] = { 1e-300, 1e-9, 0.011, 3.0, 3.0000001, 120.0, 1e300, -60.0 };
    const double samplingRates[] = { 1e-300, 1.0, 48000.0, 1e300 };
    for (int type = kLowPass; type <= kBandStop; ++type) {
        for (int order : { 1, 2, 7, 16 }) {
            for (double fs : samplingRates) {
                for (double corner : corners) {
                    for (double ripple : ripples) {
                        for (double attenuation : attenuations) {
                            const double fc1 = corner * fs;
                            const double fc2 = std::min(fc1 * 1.5 + 1e-3 * fs, 0.5 * fs);
                            const FilterSpec spec
                                = CauerSpec(type, order, fs, fc1, fc2, ripple, attenuation);
                            SCOPED_TRACE(SpecName(spec));
                            const DesignRun run = RunDesign(spec);
                            if (run.result == 0) {
                                ExpectValidDesign(spec, run, false);
                            } else {
                                EXPECT_TRUE(run.result == -1 || run.result == -2);
                                EXPECT_TRUE(IsAllZero(run.design));
                            }
                            if (HasFailure())
                                return;
                        }
                    }
                }
            }
        }
    }
}

// Zeros and poles near z = 1: their direct-form coefficients cancel almost completely when
// summed at 0 Hz, which once gave a gain of the wrong size or sign, or an infinite one. Poles,
// zeros and gain must still give 1 / scale at 0 Hz.
TEST(CauerHostileRequests, LowCornerKeepsItsReferenceGain)
{
    for (double ripple : { 0.01, 0.1, 0.5, 1.0, 3.0 }) {
        for (double attenuation : { 20.0, 40.0, 60.0, 80.0, 120.0 }) {
            const FilterSpec spec = CauerSpec(kLowPass, 7, 48000.0, 2.4, 0.0, ripple, attenuation);
            SCOPED_TRACE(SpecName(spec));
            const DesignRun run = RunDesign(spec);
            if (run.result != 0) {
                EXPECT_EQ(run.result, -1);
                continue;
            }
            ExpectValidDesign(spec, run);
            const FilterDesign& d = run.design;
            std::vector<std::complex<double>> poles, zeros;
            for (int i = 0; i < d.nbPoles; ++i) {
                poles.emplace_back(d.poles[i].re, d.poles[i].im);
                zeros.emplace_back(d.zeros[i].re, d.zeros[i].im);
            }
            const double dcDb = RootsDb(poles, zeros, spec.fs, 0.0) + 20.0 * std::log10(d.gain);
            EXPECT_NEAR(dcDb, -20.0 * std::log10(run.state->scale), 1e-6);
        }
    }
}

} // namespace
