// SPDX-License-Identifier: MIT
// The stop-band edges of Cauer requests, measured on the designed cascade: the attenuation is
// reached exactly at the edges and held beyond them, not yet just inside them; the second edge of
// a band type is the mirror image of the first; requests that have no edge are refused.
#include "engine/cauer_edges.h"
#include "tests/engine/cauer_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using namespace cauer_test;

// The designed cascade meets the attenuation to this at the edge and beyond it (the mask
// tolerance of the Cauer design tests).
constexpr double kEdgeToleranceDb = 1e-6;
// The mirror image agrees with the edge to this, relative.
constexpr double kMirrorRelative = 1e-9;
// Just inside the transition: this fraction of the transition band toward the pass band.
constexpr double kInsideFraction = 1e-3;

struct EdgeCase
{
    const char* name;
    FilterSpec spec;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

FilterSpec Cauer(
    int type, int order, double fs, double fc1, double fc2, double ripple, double attenuation)
{
    return testsupport::MakeSpec(kCauer, type, order, fs, fc1, fc2, ripple, attenuation);
}

const EdgeCase kEdgeCases[] = {
    { "LowPassOrder6", Cauer(kLowPass, 6, 48000, 3000, 0, 1.0, 60) },
    { "LowPassOrder1", Cauer(kLowPass, 1, 48000, 3000, 0, 1.0, 20) },
    { "LowPassNearNyquist", Cauer(kLowPass, 8, 48000, 22000, 0, 0.1, 60) },
    { "HighPassOrder5", Cauer(kHighPass, 5, 44100, 5000, 0, 0.5, 50) },
    { "HighPassNearZero", Cauer(kHighPass, 4, 48000, 40, 0, 0.5, 40) },
    { "BandPassOrder4", Cauer(kBandPass, 4, 48000, 2000, 4000, 0.5, 60) },
    { "BandPassNearNyquist", Cauer(kBandPass, 5, 48000, 20000, 22000, 0.1, 80) },
    { "BandStopOrder3", Cauer(kBandStop, 3, 48000, 1000, 8000, 0.5, 60) },
    { "BandStopNarrow", Cauer(kBandStop, 4, 8000, 1000, 1200, 1.0, 40) },
};

class CauerEdgeMeasure : public testing::TestWithParam<EdgeCase>
{
};

TEST_P(CauerEdgeMeasure, AttenuationBeginsAtTheEdges)
{
    const FilterSpec spec = GetParam().spec;
    CauerStopEdges edges {};
    ASSERT_TRUE(FindCauerStopEdges(spec, edges));
    const DesignRun run = RunDesign(spec);
    ASSERT_EQ(run.result, 0);
    const double fs = spec.fs;
    const double f1 = spec.fc1;
    const double f2 = spec.type == kBandPass || spec.type == kBandStop ? spec.fc2 : spec.fc1;

    // Where the edges lie: the lower one faces fc1 across its transition band, the upper fc2.
    switch (spec.type) {
    case kLowPass:
        EXPECT_GT(edges.lower, f1);
        EXPECT_EQ(edges.lower, edges.upper);
        break;
    case kHighPass:
        EXPECT_LT(edges.lower, f1);
        EXPECT_EQ(edges.lower, edges.upper);
        break;
    case kBandPass:
        EXPECT_LT(edges.lower, f1);
        EXPECT_GT(edges.upper, f2);
        break;
    default:
        EXPECT_GT(edges.lower, f1);
        EXPECT_LT(edges.upper, f2);
        EXPECT_LT(edges.lower, edges.upper);
        break;
    }
    if (spec.type == kBandPass || spec.type == kBandStop) {
        // The band transformation is symmetric about the centre in the pre-warped frequency.
        const double mirror = std::atan(std::tan(kPi * f1 / fs) * std::tan(kPi * f2 / fs)
                                  / std::tan(kPi * edges.lower / fs))
            * fs / kPi;
        EXPECT_NEAR(edges.upper, mirror, kMirrorRelative * mirror);
    }

    const Bands bands = EllipticBands(spec.type, fs, f1, f2, edges.lower);
    double passMax = -1e300;
    for (const Interval& band : bands.pass)
        passMax = std::max(passMax, ScanBand(run.design, fs, band, 2000).maxDb);
    const struct
    {
        double edge;
        double corner;
    } sides[] = { { edges.lower, f1 }, { edges.upper, f2 } };
    for (const auto& [edge, corner] : sides) {
        EXPECT_NEAR(passMax - CascadeDb(run.design, fs, edge), spec.attenuation, kEdgeToleranceDb)
            << "at " << edge << " Hz";
        const double inside = edge + kInsideFraction * (corner - edge);
        EXPECT_LT(passMax - CascadeDb(run.design, fs, inside), spec.attenuation - kEdgeToleranceDb)
            << "at " << inside << " Hz";
    }
    const MaskMeasure mask = MeasureMasks(run.design, fs, bands, 0.0);
    EXPECT_GE(mask.stopAttenuationDb, spec.attenuation - kEdgeToleranceDb)
        << "worst at " << mask.worstStopFrequency << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Requests, CauerEdgeMeasure, testing::ValuesIn(kEdgeCases),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// Requests without a stop-band edge leave the edges as they were.
TEST(CauerStopEdgesRefused, RequestsWithoutAnEdge)
{
    const struct
    {
        const char* name;
        FilterSpec spec;
    } cases[] = {
        { "Chebyshev", testsupport::MakeSpec(kChebyshev, kLowPass, 4, 48000, 1000, 0, 1.0, 60) },
        { "AttenuationZero", Cauer(kLowPass, 4, 48000, 1000, 0, 1.0, 0) },
        { "AttenuationBelowRipple", Cauer(kLowPass, 4, 48000, 1000, 0, 3.0, 2.0) },
        { "OrderZero", Cauer(kLowPass, 0, 48000, 1000, 0, 1.0, 60) },
        { "RippleZero", Cauer(kLowPass, 4, 48000, 1000, 0, 0.0, 60) },
        { "SamplingFrequencyZero", Cauer(kLowPass, 4, 0, 1000, 0, 1.0, 60) },
    };
    for (const auto& c : cases) {
        CauerStopEdges edges { -1.0, -2.0 };
        EXPECT_FALSE(FindCauerStopEdges(c.spec, edges)) << c.name;
        EXPECT_EQ(edges.lower, -1.0) << c.name;
        EXPECT_EQ(edges.upper, -2.0) << c.name;
    }
}

} // namespace
