// SPDX-License-Identifier: MIT
// Tests of the sine-burst simulation: frequency choice and checks, the simulated output against
// scipy, the x4/x32 oversampling, the interpolation filters and the amplitude scale.
#include "analysis/burst_simulation.h"
#include "analysis/interpolators.inc"
#include "engine/design.h"
#include "tests/analysis/reference_data.inc"

#include <climits>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 48000.0;
constexpr double kPi = 3.141592653589793;

FilterDesign ReferenceDesign()
{
    FilterDesign d {};
    d.nbSections = kReferenceCascades[0].sections;
    for (int k = 0; k < d.nbSections; ++k)
        d.biquads[k] = kReferenceCascades[0].biquads[k];
    return d;
}

FilterDesign Gain(double g)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { 0.0, 0.0, g, 0.0, 0.0 };
    return d;
}

// One simulation object (its buffers are large) and the shared frequencies it updates.
class BurstTest : public ::testing::Test
{
protected:
    std::unique_ptr<BurstSimulation> sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 0.0;
    double markerFreq = 0.0;

    int Run(const FilterDesign& d, double f, double tMax, int gridWidth = 910, double fs = kFs,
        int analyzerMode = 0, bool designValid = true)
    {
        const BurstRequest request { fs, f, tMax, gridWidth, analyzerMode, designValid };
        return sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq });
    }
    const BurstResult& r() const { return sim->result(); }
};

// --- The 20 ms example: drawn directly from the samples --------------------------------------

TEST_F(BurstTest, TwentyMillisecondsAt1000Hz)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.02), kBurstSimulated);
    EXPECT_EQ(r().sampleCount, 960);
    EXPECT_NEAR(r().omega, 2.0 * kPi / 48.0, 1e-15);
    EXPECT_NEAR(r().spp, 960.0 / 910.0, 1e-12);
    EXPECT_NEAR(r().pps, 910.0 / 960.0, 1e-12);
    EXPECT_EQ(r().burstEndColumn, 319);
    EXPECT_EQ(r().burstEndSample, 336);
    // Sample 962 is the first whose column, 911, exceeds the width.
    EXPECT_EQ(r().simulated, 962);
    EXPECT_EQ(sim->sampleColumn()[961], 910);
    EXPECT_EQ(r().x4Count, 0);
    EXPECT_EQ(r().x32Count, 0);
    for (int j = 0; j < 962; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], kBurstOutput20ms[j], 1e-12) << "sample " << j;
    EXPECT_NEAR(sim->outputSamples()[962], 0.0, 1e-300);
}

TEST_F(BurstTest, PerColumnOutputHoldsTheLastSampleOfEachColumn)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.02), kBurstSimulated);
    for (int j = 0; j < r().simulated; ++j) {
        const int column = sim->sampleColumn()[j];
        ASSERT_EQ(column, static_cast<int>(j * r().pps));
        const bool last = j + 1 == r().simulated || sim->sampleColumn()[j + 1] != column;
        if (last) {
            ASSERT_NEAR(sim->columnOutput()[column], sim->outputSamples()[j], 1e-300) << j;
        }
    }
}

// The burst holds seven whole periods of 48 samples: the output after it is the filter's
// free decay, identical to that of an input cut at sample 336.
TEST_F(BurstTest, BurstEndsAfterWholePeriods)
{
    ASSERT_EQ(Run(Gain(1.0), 1000.0, 0.02), kBurstSimulated);
    for (int j = 0; j < 336; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], std::sin(j * 2.0 * kPi / 48.0), 1e-12) << j;
    for (int j = 336; j < r().simulated; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], 0.0, 1e-14) << j;
}

// --- Checks and statuses ---------------------------------------------------------------------

struct StatusCase
{
    const char* name;
    double fs;
    double f;
    double tMax;
    int gridWidth;
    double nyquist;
    double markerFrequency;
    double markerFreq;
    bool designValid;
    int status;
    const char* warning;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

const StatusCase kStatusCases[] = {
    { "Simulated", kFs, 1000.0, 0.02, 910, 24000.0, 0.0, 0.0, true, kBurstSimulated, "" },
    { "NoDesign", kFs, 1000.0, 0.02, 910, 24000.0, 0.0, 0.0, false, kBurstNoDesign, "" },
    { "NyquistFromFs", kFs, 1000.0, 0.02, 910, 0.0, 0.0, 0.0, true, kBurstSimulated, "" },
    { "NoSampling", 0.0, 1000.0, 0.02, 910, 0.0, 0.0, 0.0, true, kBurstNoSampling, "" },
    { "NoSamplingOverNoDesign", 0.0, 1000.0, 0.02, 910, 0.0, 0.0, 0.0, false, kBurstNoSampling,
        "" },
    { "NoFrequency", kFs, 0.0, 0.02, 910, 24000.0, 0.0, -5.0, true, kBurstNoFrequency, "" },
    { "NoFrequencyOverNoSampling", 0.0, 0.0, 0.02, 910, 0.0, 0.0, -5.0, false, kBurstNoFrequency,
        "" },
    { "NearNyquistKHz", kFs, 0.995 * 24000.0, 0.02, 910, 24000.0, 0.0, 0.0, true, kBurstNearNyquist,
        "! Marker frequency too close to Nyquist frequency (24 kHz) !" },
    { "NearNyquistHz", 1000.0, 499.0, 0.02, 910, 500.0, 0.0, 0.0, true, kBurstNearNyquist,
        "! Marker frequency too close to Nyquist frequency (500 Hz) !" },
    { "NearNyquistFractionalKHz", 44100.0, 22000.0, 0.02, 910, 22050.0, 0.0, 0.0, true,
        kBurstNearNyquist, "! Marker frequency too close to Nyquist frequency (22.05 kHz) !" },
    { "AtNinetyNinePercentIsFine", kFs, 0.99 * 24000.0, 0.01, 910, 24000.0, 0.0, 0.0, true,
        kBurstOutOfRange, "! Display aliasing: reduce t.Max !" },
    { "Aliasing", kFs, 500.0, 1.0, 910, 24000.0, 0.0, 0.0, true, kBurstOutOfRange,
        "! Display aliasing: reduce t.Max !" },
    // 30 s is taken as 10 s: one period of 2 Hz spans 45.5 columns, not 15.2.
    { "AliasingUsesLimitedSpan", kFs, 2.0, 30.0, 910, 24000.0, 0.0, 0.0, true, kBurstSimulated,
        "" },
    { "TooFewSamples", 1000.0, 10.0, 0.001, 910, 500.0, 0.0, 0.0, true, kBurstOutOfRange,
        "! Out of Range !" },
    { "ZeroFrequencyPassesTheChecks", kFs, 0.0, 0.02, 910, 24000.0, 0.0, 0.0, true, kBurstSimulated,
        "" },
    // Inputs that leave no valid column for a sample.
    { "NegativeFs", -48000.0, 1000.0, 0.02, 910, 24000.0, 0.0, 0.0, true, kBurstOutOfRange,
        "! Out of Range !" },
    { "ZeroWidth", kFs, 1000.0, 0.02, 0, 24000.0, 0.0, 0.0, true, kBurstOutOfRange,
        "! Out of Range !" },
    { "NegativeSpan", kFs, 1000.0, -0.02, 910, 24000.0, 0.0, 0.0, true, kBurstOutOfRange,
        "! Out of Range !" },
    { "NaNSpan", kFs, 1000.0, std::numeric_limits<double>::quiet_NaN(), 910, 24000.0, 0.0, 0.0,
        true, kBurstOutOfRange, "! Out of Range !" },
};

class StatusTest : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusTest, StatusAndWarning)
{
    const StatusCase& c = GetParam();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = c.nyquist;
    double markerFrequency = c.markerFrequency;
    double markerFreq = c.markerFreq;
    const FilterDesign d = ReferenceDesign();
    const BurstRequest request { c.fs, c.f, c.tMax, c.gridWidth, 0, c.designValid };
    EXPECT_EQ(
        sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq }), c.status);
    EXPECT_EQ(sim->result().status, c.status);
    EXPECT_EQ(sim->result().warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(Checks, StatusTest, ::testing::ValuesIn(kStatusCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BurstTest, NyquistIsTakenFromFsWhenNotPositive)
{
    nyquist = 0.0;
    Run(ReferenceDesign(), 1000.0, 0.02, 910, 44100.0);
    EXPECT_NEAR(nyquist, 22050.0, 1e-12);
}

// --- Marker frequencies ----------------------------------------------------------------------

struct MarkerCase
{
    const char* name;
    double f;
    double markerFrequency;
    double markerFreq;
    double burst; // expected m
    double markerFrequencyAfter;
    double markerFreqAfter;
    int status;
};

void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << c.name;
}

const MarkerCase kMarkerCases[] = {
    { "RequestMovesBoth", 1200.0, 700.0, 900.0, 1200.0, 1200.0, 1200.0, kBurstSimulated },
    { "PlotterValueFillsZeroMarker", 0.0, 0.0, 1500.0, 1500.0, 1500.0, 1500.0, kBurstSimulated },
    { "MarkerFillsZeroPlotterValue", 0.0, 700.0, 0.0, 700.0, 700.0, 700.0, kBurstSimulated },
    { "MarkerWinsOverPlotterValue", 0.0, 700.0, 1500.0, 700.0, 700.0, 1500.0, kBurstSimulated },
    { "EqualZerosStayZero", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, kBurstSimulated },
    { "NoPositiveValue", 0.0, 0.0, -5.0, -5.0, -5.0, -5.0, kBurstNoFrequency },
    { "NegativeRequestUsesMarker", -300.0, 800.0, 800.0, 800.0, 800.0, 800.0, kBurstSimulated },
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(MarkerTest, BurstFrequencyAndMarkers)
{
    const MarkerCase& c = GetParam();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = c.markerFrequency;
    double markerFreq = c.markerFreq;
    const FilterDesign d = ReferenceDesign();
    const BurstRequest request { kFs, c.f, 0.01, 910, 0, true };
    EXPECT_EQ(
        sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq }), c.status);
    EXPECT_NEAR(sim->result().frequency, c.burst, 1e-12);
    EXPECT_NEAR(markerFrequency, c.markerFrequencyAfter, 1e-12);
    EXPECT_NEAR(markerFreq, c.markerFreqAfter, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Markers, MarkerTest, ::testing::ValuesIn(kMarkerCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BurstTest, MarkersChangeEvenWhenTheRunStopsEarly)
{
    markerFreq = 1500.0;
    EXPECT_EQ(Run(ReferenceDesign(), 0.0, 0.02, 910, kFs, 0, false), kBurstNoDesign);
    EXPECT_NEAR(markerFrequency, 1500.0, 1e-12);
}

TEST_F(BurstTest, ZeroFrequencyGivesSilenceAndUnitScale)
{
    ASSERT_EQ(Run(ReferenceDesign(), 0.0, 0.02, 910, kFs, 1), kBurstSimulated);
    EXPECT_NEAR(r().omega, 0.0, 1e-300);
    EXPECT_GT(r().simulated, 900);
    for (int j = 0; j < r().simulated; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], 0.0, 1e-300) << j;
    EXPECT_NEAR(r().peak, 0.0, 1e-300);
    EXPECT_NEAR(r().outputGain, 1.0, 1e-15);
    EXPECT_EQ(r().outputLabel, 1);
    EXPECT_EQ(r().burstEndColumn, 910);
}

// --- Amplitude scale -------------------------------------------------------------------------

struct ScaleCase
{
    const char* name;
    double gain;
    int analyzerMode;
    double outputGain;
    int label;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

// At 12 kHz the input reaches exactly 1 at sample 1, so the peak is the cascade's gain.
const ScaleCase kScaleCases[] = {
    { "Analyzer3p2", 3.2, 1, 0.2, 5 },
    { "Synthesizer3p2", 3.2, 0, 1.0, 1 },
    { "AnalyzerBelowOne", 1.2, 1, 1.0, 1 },
    { "AnalyzerJustAboveOne", 1.3, 1, 0.5, 2 },
    { "Analyzer2000", 2000.0, 1, 1.0 / 2000.0, 2000 },
    { "AnalyzerHugeLabelSaturates", 1e30, 1, 1e-30, INT_MAX },
};

class ScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScaleTest, GainAndLabel)
{
    const ScaleCase& c = GetParam();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 0.0;
    double markerFreq = 0.0;
    const BurstRequest request { kFs, 12000.0, 0.002, 910, c.analyzerMode, true };
    ASSERT_EQ(
        sim->Run(request, Gain(c.gain), BurstMarkers { nyquist, markerFrequency, markerFreq }),
        kBurstSimulated);
    EXPECT_NEAR(sim->result().peak, c.gain, 1e-12 * c.gain);
    EXPECT_NEAR(sim->result().outputGain, c.outputGain, 1e-12 * c.outputGain);
    EXPECT_EQ(sim->result().outputLabel, c.label);
}

INSTANTIATE_TEST_SUITE_P(Scale, ScaleTest, ::testing::ValuesIn(kScaleCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- The x32 path ----------------------------------------------------------------------------

TEST_F(BurstTest, TwoMillisecondsTakesTheX32Path)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.002), kBurstSimulated);
    EXPECT_EQ(r().sampleCount, 96);
    EXPECT_NEAR(r().pps, 910.0 / 96.0, 1e-12);
    EXPECT_EQ(r().x4Count, kBurst2msX4Count);
    EXPECT_EQ(r().x32Count, kBurst2msX32Count);
    EXPECT_EQ(r().x4Count, 4 * (96 + 128));
    EXPECT_EQ(r().x32Count, 8 * r().x4Count);
}

// With fewer samples than columns the run goes on to sample N + 128 (not only to the last
// column, sample 96), so the interpolation filters see the whole tail.
TEST_F(BurstTest, X32PathSimulatesTheTail)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.002), kBurstSimulated);
    EXPECT_EQ(r().simulated, 96 + 129);
    for (int j = 0; j < 96 + 128; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], kBurstOutput2ms[j], 1e-12) << "sample " << j;
    // Samples past the width keep their column in the map but not in the per-column output.
    EXPECT_GT(sim->sampleColumn()[200], 910);
}

TEST_F(BurstTest, X4AndX32SignalsMatchScipy)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.002), kBurstSimulated);
    for (int k = 0; k < kBurst2msX4Count; ++k)
        ASSERT_NEAR(sim->x4Signal()[k], kBurstX4_2ms[k], 1e-12) << "x4 " << k;
    for (size_t i = 0; i < std::size(kBurstX32_2ms); ++i)
        ASSERT_NEAR(sim->x32Signal()[7 * i], kBurstX32_2ms[i], 1e-12) << "x32 " << 7 * i;
}

// The drawn trace reads the x32 signal at 32 spp per column up to the last column; with the
// tail simulated, the end of the span is as accurate as its middle.
TEST_F(BurstTest, X32TraceMatchesScipyUpToTheLastColumn)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.002), kBurstSimulated);
    const double perColumn = 32.0 * r().spp;
    for (int i = 0; i < 910; ++i) {
        double v = 0.0;
        ASSERT_TRUE(sim->X32At(i * perColumn, v)) << i;
        ASSERT_NEAR(v, kBurstTrace2ms[i], 1e-12) << "column " << i;
    }
}

TEST_F(BurstTest, X32AtStopsAtTheCountAndNeverReadsPastTheBuffer)
{
    // 40 ms over 2000 columns: samples 0 .. N + 128 = 2048 are simulated and the first 2048 are
    // interpolated, into 8192 x4 and 65536 x32 values.
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.04, 2000), kBurstSimulated);
    ASSERT_GT(r().pps, 1.0);
    EXPECT_EQ(r().simulated, 2049);
    EXPECT_EQ(r().x4Count, 8192);
    ASSERT_EQ(r().x32Count, 65536);
    double v = 0.0;
    EXPECT_TRUE(sim->X32At(65536 - 0.5, v));
    EXPECT_NEAR(v, 0.5 * sim->x32Signal()[65535] + 0.5 * sim->x32Signal()[65536], 1e-300);
    EXPECT_FALSE(sim->X32At(65536, v));
    EXPECT_FALSE(sim->X32At(kX32Capacity, v));
    EXPECT_FALSE(sim->X32At(-1.0, v));
    EXPECT_FALSE(sim->X32At(std::numeric_limits<double>::quiet_NaN(), v));
}

TEST_F(BurstTest, WidthBeyondTheColumnBufferIsSafe)
{
    // 3000 columns, more than the 2048 entries of the per-column output: 1920 + 128 samples
    // oversampled; then 4800 samples at 0.625 columns each, run up to the one past column 3000
    // (trunc(4802 * 0.625) = 3001), the per-column output kept up to its last entry.
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.04, 3000), kBurstSimulated);
    EXPECT_EQ(r().simulated, 2049);
    EXPECT_GT(r().x32Count, 0);
    ASSERT_EQ(Run(ReferenceDesign(), 100.0, 0.1, 3000), kBurstSimulated);
    EXPECT_LT(r().pps, 1.0);
    EXPECT_EQ(r().simulated, 4802);
    EXPECT_EQ(r().lastColumn, kBurstSamples - 1);
    EXPECT_EQ(sim->sampleColumn()[kBurstSamples - 1], static_cast<int>(2047 * r().pps));
}

// 100 ms at 48 kHz over 910 columns: all 4800 samples of the span and those of its last column
// (trunc(j 910 / 4800) reaches 911 at j = 4806), not the first 2048 alone.
TEST_F(BurstTest, LongSpanRunsToItsLastColumn)
{
    ASSERT_EQ(Run(ReferenceDesign(), 100.0, 0.1), kBurstSimulated);
    EXPECT_EQ(r().sampleCount, 4800);
    EXPECT_EQ(r().simulated, 4806);
    EXPECT_EQ(r().stored, kBurstStoredSamples);
    EXPECT_EQ(r().lastColumn, 910);
    EXPECT_FALSE(r().limited);
    EXPECT_EQ(sim->sampleColumn()[kBurstSamples - 1], static_cast<int>(2047 * 910.0 / 4800.0));
}

// 100 ms at 100 MHz is ten million samples: the run ends after kBurstMaxSamples and says so.
TEST_F(BurstTest, SpanBeyondTheSampleLimitEndsThere)
{
    ASSERT_EQ(Run(Gain(1.0), 100.0, 0.1, 910, 1e8), kBurstSimulated);
    EXPECT_EQ(r().sampleCount, 10000000);
    EXPECT_TRUE(r().limited);
    EXPECT_EQ(r().simulated, kBurstMaxSamples);
    EXPECT_EQ(r().lastColumn, static_cast<int>((kBurstMaxSamples - 1) * 910.0 / 1e7));
}

TEST_F(BurstTest, UnstableCascadeKeepsFiniteOutputAndScale)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { -2.5, 1.5, 1.0, 0.0, 0.0 }; // poles at 1 and 1.5
    ASSERT_EQ(Run(d, 1000.0, 0.04, 910, kFs, 1), kBurstSimulated);
    for (int j = 0; j < r().simulated; ++j)
        ASSERT_TRUE(std::isfinite(sim->outputSamples()[j])) << j;
    EXPECT_NEAR(r().peak, kOverflowValue, 1e-9 * kOverflowValue);
    EXPECT_TRUE(std::isfinite(r().outputGain));
    EXPECT_GT(r().outputGain, 0.0);
    EXPECT_EQ(r().outputLabel, INT_MAX);
}

TEST_F(BurstTest, NonFiniteCoefficientsKeepBuffersFinite)
{
    FilterDesign d = ReferenceDesign();
    d.biquads[1].b1 = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(Run(d, 1000.0, 0.002, 910, kFs, 1), kBurstSimulated);
    for (int j = 0; j < r().simulated; ++j)
        ASSERT_TRUE(std::isfinite(sim->outputSamples()[j])) << j;
    for (int k = 0; k < r().x32Count; k += 31)
        ASSERT_TRUE(std::isfinite(sim->x32Signal()[k])) << k;
}

TEST_F(BurstTest, RunsStartFromClearedBuffers)
{
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.002), kBurstSimulated);
    ASSERT_EQ(Run(ReferenceDesign(), 1000.0, 0.02), kBurstSimulated);
    EXPECT_EQ(r().x32Count, 0);
    for (int k = 0; k < kX32Capacity; k += 101)
        ASSERT_NEAR(sim->x32Signal()[k], 0.0, 1e-300) << k;
    for (int j = r().simulated; j < kBurstSamples; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], 0.0, 1e-300) << j;
}

TEST_F(BurstTest, DesignedFilterRunsOnBothPaths)
{
    FilterSpec spec {};
    spec.kind = kCauer;
    spec.type = kBandPass;
    spec.order = 4;
    spec.coefCapacity = 36;
    spec.ripple = 0.5;
    spec.fs = kFs;
    spec.fc1 = 800.0;
    spec.fc2 = 1200.0;
    spec.attenuation = 60.0;
    FilterDesign d {};
    ASSERT_EQ(DesignFilter(spec, d), 0);
    // At the band centre the last period of the burst has reached the steady amplitude |H|.
    ASSERT_EQ(Run(d, 1000.0, 0.04, 910, kFs, 1), kBurstSimulated);
    const int64_t end = r().burstEndSample;
    ASSERT_GT(end, 600);
    double last = 0.0;
    for (int64_t j = end - 48; j < end; ++j)
        last = std::max(last, std::fabs(sim->outputSamples()[j]));
    EXPECT_NEAR(last, CResponse().ResponseFromBiquads(d, kFs, 1000.0).magnitude, 0.02);
    ASSERT_EQ(Run(d, 1000.0, 0.004, 910, kFs, 1), kBurstSimulated);
    EXPECT_GT(r().x32Count, 0);
}

// --- Interpolation filters -------------------------------------------------------------------

struct FilterCase
{
    const char* name;
    const double* raw;
    int taps;
    int factor;
    double rippleDb;
    double attenuationDb;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

const FilterCase kFilterCases[] = {
    { "H4", kInterpolatorH4, kH4Taps, 4, 0.12, 60.0 },
    { "H8", kInterpolatorH8, kH8Taps, 8, 0.05, 52.0 },
};

class InterpolatorTest : public ::testing::TestWithParam<FilterCase>
{
protected:
    // |H| at f, in units of the filter's input rate (the taps run at factor times that rate).
    static double Magnitude(const FilterCase& c, double f)
    {
        std::complex<double> sum = 0.0;
        const double w = 2.0 * kPi * f / c.factor;
        for (int k = 0; k < c.taps; ++k)
            sum += c.raw[k] * std::polar(1.0, -w * k);
        return std::abs(sum);
    }
};

TEST_P(InterpolatorTest, IsSymmetric)
{
    const FilterCase& c = GetParam();
    for (int k = 0; k < c.taps / 2; ++k)
        ASSERT_NEAR(c.raw[k], c.raw[c.taps - 1 - k], 1e-15) << k;
}

TEST_P(InterpolatorTest, MeetsPassBandRippleAndStopBandAttenuation)
{
    const FilterCase& c = GetParam();
    double lo = 1e9;
    double hi = 0.0;
    for (int i = 0; i <= 900; ++i) {
        const double m = Magnitude(c, 0.45 * i / 900.0);
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    EXPECT_LE(20.0 * std::log10(hi / lo), c.rippleDb);
    double stop = 0.0;
    const double nyquist = 0.5 * c.factor;
    for (int i = 0; i <= 8000; ++i)
        stop = std::max(stop, Magnitude(c, 0.55 + (nyquist - 0.55) * i / 8000.0));
    EXPECT_GE(-20.0 * std::log10(stop), c.attenuationDb);
}

TEST_P(InterpolatorTest, GainIsAppliedOnce)
{
    const FilterCase& c = GetParam();
    const BurstSimulation sim;
    const std::span<const double> scaled
        = c.factor == 4 ? std::span<const double>(sim.h4()) : std::span<const double>(sim.h8());
    double sum = 0.0;
    for (int k = 0; k < c.taps; ++k) {
        ASSERT_NEAR(scaled[k], c.factor * c.raw[k], 1e-15) << k;
        sum += c.raw[k];
    }
    // Unit gain at 0 Hz before the factor, so each of the L phases passes a constant at 1.
    EXPECT_NEAR(sum, 1.0, 0.005);
    for (int p = 0; p < c.factor; ++p) {
        double phase = 0.0;
        for (int k = p; k < c.taps; k += c.factor)
            phase += scaled[k];
        EXPECT_NEAR(phase, 1.0, 0.005) << "phase " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, InterpolatorTest, ::testing::ValuesIn(kFilterCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interpolate, ImpulseGivesTheTapsAfterTheDelay)
{
    const BurstSimulation sim;
    std::vector<double> in(40, 0.0);
    in[0] = 1.0;
    std::vector<double> out(200, 0.0);
    EXPECT_EQ(BurstSimulation::Interpolate(in, sim.h4(), 4, 64, out), 160);
    for (int r = 64; r < 128; ++r)
        ASSERT_NEAR(out[r - 64], sim.h4()[r], 1e-15) << r;
    for (int r = 128; r < 160; ++r)
        ASSERT_NEAR(out[r - 64], 0.0, 1e-300) << r;
}

TEST(Interpolate, StopsUnstoredAtTheLastCapacityEntry)
{
    const BurstSimulation sim;
    std::vector<double> in(100, 1.0);
    std::vector<double> out(300, 7.0);
    EXPECT_EQ(BurstSimulation::Interpolate(in, sim.h4(), 4, 64, out), 300);
    // Raw outputs 64 .. 298 are stored at 0 .. 234; the rest is untouched.
    EXPECT_NEAR(out[234], 1.0, 0.01);
    for (int i = 235; i < 300; ++i)
        ASSERT_NEAR(out[i], 7.0, 1e-15) << i;
}

struct SineCase
{
    const char* name;
    double cyclesPerSample;
};

void PrintTo(const SineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SteadySineTest : public ::testing::TestWithParam<SineCase>
{
};

// x4 then x8 interpolation of a steady sine follows the sine: its amplitude (least-squares fit
// of a sine and a cosine at the input frequency) is within 0.5 %, and every value lies within
// 1 % of the sine, images included. Both filters have a half-sample delay beyond the dropped D
// (63.5 of 64, 127.5 of 128), so x32[k] lies at input time (k + 4.5) / 32; a delay off by one
// x32 sample would already cost 1 % at a tenth of the sampling frequency.
TEST_P(SteadySineTest, X32FollowsTheSine)
{
    const BurstSimulation sim;
    const double w = 2.0 * kPi * GetParam().cyclesPerSample;
    std::vector<double> in(600);
    for (size_t j = 0; j < in.size(); ++j)
        in[j] = std::sin(w * j);
    std::vector<double> x4(kX4Capacity, 0.0);
    std::vector<double> x32(kX32Capacity, 0.0);
    const int n4 = BurstSimulation::Interpolate(in, sim.h4(), 4, 64, x4);
    const int n32 = BurstSimulation::Interpolate(
        std::span<const double>(x4.data(), n4), sim.h8(), 8, 128, x32);
    ASSERT_EQ(n32, 32 * 600);
    double worst = 0.0;
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    // Away from the start (filters filling) and the end (input ending).
    for (int k = 32 * 40; k < 32 * 540; ++k) {
        const double t = w * (k + 4.5) / 32.0;
        const double s = std::sin(t);
        const double c = std::cos(t);
        worst = std::max(worst, std::fabs(x32[k] - s));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += x32[k] * s;
        yc += x32[k] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    EXPECT_NEAR(std::hypot(a, b), 1.0, 0.005);
    EXPECT_NEAR(b, 0.0, 0.005); // in phase with the sine at the stated delay
    EXPECT_LT(worst, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sines, SteadySineTest,
    ::testing::Values(SineCase { "Slow", 0.01 }, SineCase { "Tenth", 0.1 },
        SineCase { "Quarter", 0.25 }, SineCase { "PassBandEdge", 0.45 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
