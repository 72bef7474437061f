// SPDX-License-Identifier: MIT
// Tests of the impulse and step inputs of the time simulation: outputs against scipy's sosfilt,
// the checks that apply to them, their amplitude scale and the shared sampling of the burst.
#include "analysis/burst_simulation.h"
#include "tests/analysis/views_reference_data.inc"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 48000.0;

FilterDesign FromReference(const ViewReferenceCascade& ref)
{
    FilterDesign d {};
    d.nbSections = ref.sections;
    for (int k = 0; k < ref.sections; ++k)
        d.biquads[k] = ref.biquads[k];
    return d;
}

FilterDesign Gain(double g)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { 0.0, 0.0, g, 0.0, 0.0 };
    return d;
}

const char* InputName(TimeInput input)
{
    return input == kImpulseInput ? "impulse" : (input == kStepInput ? "step" : "burst");
}

// One simulation object (its buffers are large) and the shared frequencies it updates.
class TimeInputTest : public ::testing::Test
{
protected:
    std::unique_ptr<BurstSimulation> sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 1000.0;
    double markerFreq = 1000.0;

    int Run(const FilterDesign& d, TimeInput input, double tMax = 0.02, double f = 1000.0,
        int analyzerMode = 0, int gridWidth = 910)
    {
        BurstRequest request { kFs, f, tMax, gridWidth, analyzerMode, true };
        request.input = input;
        return sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq });
    }
    const BurstResult& r() const { return sim->result(); }
};

// --- Outputs against sosfilt -----------------------------------------------------------------

std::vector<ViewReferenceCascade> TimedCascades()
{
    std::vector<ViewReferenceCascade> timed;
    for (const ViewReferenceCascade& c : kViewReferenceCascades) {
        if (c.impulse != nullptr)
            timed.push_back(c);
    }
    return timed;
}

class TimeReferenceTest : public ::testing::TestWithParam<ViewReferenceCascade>
{
};

// 20 ms at 48 kHz over 910 columns: 962 samples, as for the burst.
TEST_P(TimeReferenceTest, ImpulseAndStepMatchSosfilt)
{
    const ViewReferenceCascade& ref = GetParam();
    const FilterDesign d = FromReference(ref);
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 1000.0;
    double markerFreq = 1000.0;
    for (const TimeInput input : { kImpulseInput, kStepInput }) {
        BurstRequest request { kFs, 1000.0, 0.02, 910, 0, true };
        request.input = input;
        ASSERT_EQ(sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq }),
            kBurstSimulated);
        ASSERT_EQ(sim->result().simulated, kTimeShortSamples);
        const double* expected = input == kImpulseInput ? ref.impulse : ref.step;
        double peak = 0.0;
        for (int j = 0; j < kTimeShortSamples; ++j) {
            ASSERT_NEAR(sim->outputSamples()[j], expected[j], 1e-12)
                << InputName(input) << " sample " << j;
            peak = std::max(peak, std::fabs(expected[j]));
        }
        EXPECT_NEAR(sim->result().peak, peak, 1e-12) << InputName(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Scipy, TimeReferenceTest, ::testing::ValuesIn(TimedCascades()),
    [](const auto& info) { return std::string(info.param.name); });

// 50 ms is 2400 samples over 910 columns: every sample of the span is simulated, the first ones
// are kept, and each column keeps the output of its last sample, up to the last column.
TEST_F(TimeInputTest, LongSpanRunsToTheEndOfTheAxis)
{
    ASSERT_EQ(Run(FromReference(kViewReferenceCascades[0]), kStepInput, 0.05), kBurstSimulated);
    EXPECT_EQ(r().sampleCount, 2400);
    ASSERT_EQ(r().simulated, kTimeLongSamples);
    ASSERT_EQ(r().stored, kBurstStoredSamples);
    EXPECT_FALSE(r().limited);
    for (int j = 0; j < r().stored; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], kLongStep[j], 1e-12) << j;
    ASSERT_EQ(r().lastColumn, 910);
    // The last sample of column c is the largest j with trunc(j * pps) = c.
    std::vector<int> lastSample(911, -1);
    for (int j = 0; j < kTimeLongSamples; ++j)
        lastSample[static_cast<size_t>(static_cast<double>(j) * r().pps)] = j;
    for (int c = 0; c <= 910; ++c) {
        ASSERT_GE(lastSample[c], 0) << c;
        ASSERT_NEAR(sim->columnOutput()[c], kLongStep[lastSample[c]], 1e-12) << "column " << c;
    }
}

// --- Checks ----------------------------------------------------------------------------------

struct CheckCase
{
    const char* name;
    double f; // requested frequency
    double markerFrequency; // before the run
    double markerFreq;
    double tMax;
    int gridWidth;
    int burstStatus;
    int status; // of impulse and step
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// The checks on the burst frequency do not concern impulse and step; the sample density does.
const CheckCase kCheckCases[] = {
    { "NearNyquist", 0.995 * 24000.0, 0.0, 0.0, 0.02, 910, kBurstNearNyquist, kBurstSimulated },
    { "DisplayAliasing", 500.0, 0.0, 0.0, 1.0, 910, kBurstOutOfRange, kBurstSimulated },
    { "NoFrequency", 0.0, 0.0, -5.0, 0.02, 910, kBurstNoFrequency, kBurstSimulated },
    { "TooFewSamples", 10.0, 0.0, 0.0, 0.0002, 910, kBurstOutOfRange, kBurstOutOfRange },
    { "NoWidth", 1000.0, 0.0, 0.0, 0.02, 0, kBurstOutOfRange, kBurstOutOfRange },
};

class TimeCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(TimeCheckTest, OnlyTheSampleDensityApplies)
{
    const CheckCase& c = GetParam();
    for (const TimeInput input : { kSineBurstInput, kImpulseInput, kStepInput }) {
        auto sim = std::make_unique<BurstSimulation>();
        double nyquist = 24000.0;
        double markerFrequency = c.markerFrequency;
        double markerFreq = c.markerFreq;
        BurstRequest request { kFs, c.f, c.tMax, c.gridWidth, 0, true };
        request.input = input;
        const int expected = input == kSineBurstInput ? c.burstStatus : c.status;
        EXPECT_EQ(
            sim->Run(request, Gain(1.0), BurstMarkers { nyquist, markerFrequency, markerFreq }),
            expected)
            << InputName(input);
        if (expected == kBurstOutOfRange && input != kSineBurstInput) {
            EXPECT_EQ(sim->result().warning, "! Out of Range !");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, TimeCheckTest, ::testing::ValuesIn(kCheckCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeInputTest, NoDesignAndNoSamplingStillStopTheRun)
{
    for (const TimeInput input : { kImpulseInput, kStepInput }) {
        BurstRequest request { kFs, 1000.0, 0.02, 910, 0, false };
        request.input = input;
        EXPECT_EQ(
            sim->Run(request, Gain(1.0), { nyquist, markerFrequency, markerFreq }), kBurstNoDesign);
        request = { 0.0, 1000.0, 0.02, 910, 0, true };
        request.input = input;
        double noNyquist = 0.0;
        EXPECT_EQ(sim->Run(request, Gain(1.0), { noNyquist, markerFrequency, markerFreq }),
            kBurstNoSampling);
    }
}

// The marker is the frequency picture's: it follows the request whatever the time input.
TEST_F(TimeInputTest, MarkersFollowTheRequestAsForTheBurst)
{
    ASSERT_EQ(Run(Gain(1.0), kImpulseInput, 0.02, 1500.0), kBurstSimulated);
    EXPECT_NEAR(markerFrequency, 1500.0, 1e-12);
    EXPECT_NEAR(markerFreq, 1500.0, 1e-12);
}

// --- Inputs and sampling ---------------------------------------------------------------------

TEST_F(TimeInputTest, InputsThroughAUnitGain)
{
    ASSERT_EQ(Run(Gain(1.0), kImpulseInput), kBurstSimulated);
    EXPECT_NEAR(sim->outputSamples()[0], 1.0, 1e-300);
    for (int j = 1; j < r().simulated; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], 0.0, 1e-300) << j;
    EXPECT_NEAR(r().omega, 0.0, 1e-300);
    EXPECT_EQ(r().burstEndColumn, 0);
    EXPECT_EQ(r().input, kImpulseInput);

    ASSERT_EQ(Run(Gain(1.0), kStepInput), kBurstSimulated);
    for (int j = 0; j < r().simulated; ++j)
        ASSERT_NEAR(sim->outputSamples()[j], 1.0, 1e-300) << j;
}

// Impulse and step share the burst's sample-to-column map, its length and its oversampling.
TEST_F(TimeInputTest, SamplingIsTheBurstsSampling)
{
    const FilterDesign d = FromReference(kViewReferenceCascades[0]);
    for (const double tMax : { 0.02, 0.002 }) {
        ASSERT_EQ(Run(d, kSineBurstInput, tMax), kBurstSimulated);
        const BurstResult burst = r();
        const std::vector<int> columns(sim->sampleColumn().begin(), sim->sampleColumn().end());
        for (const TimeInput input : { kImpulseInput, kStepInput }) {
            ASSERT_EQ(Run(d, input, tMax), kBurstSimulated);
            EXPECT_EQ(r().simulated, burst.simulated) << tMax;
            EXPECT_EQ(r().sampleCount, burst.sampleCount) << tMax;
            EXPECT_NEAR(r().pps, burst.pps, 1e-300) << tMax;
            // At 2 ms, fewer samples than columns: both are oversampled by 32.
            EXPECT_EQ(r().x4Count, burst.x4Count) << tMax;
            EXPECT_EQ(r().x32Count > 0, tMax < 0.01) << tMax;
            EXPECT_EQ(r().x32Count, burst.x32Count) << tMax;
            for (int j = 0; j < r().simulated; ++j)
                ASSERT_EQ(sim->sampleColumn()[j], columns[j]) << j;
        }
    }
}

// --- Amplitude scale -------------------------------------------------------------------------

struct ScaleCase
{
    const char* name;
    double gain; // of the cascade: the impulse peaks at it, the step too
    double scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

const ScaleCase kScaleCases[] = {
    { "Unit", 1.0, 1.0 }, // 0.8 -> 1
    { "PeakOf3_2", 3.2, 5.0 }, // 2.56 -> 5, as for the burst
    { "Negative", -3.2, 5.0 },
    { "PeakOf0_0014", 0.0014, 0.002 }, // 0.00112 -> 0.002
    { "PeakOf0_3", 0.3, 0.5 }, // 0.24 -> 0.5
    { "PeakOf0_6", 0.6, 0.5 }, // 0.48 -> 0.5
    { "PeakOf0_1", 0.1, 0.1 }, // 0.08 -> 0.1
    { "Zero", 0.0, 1.0 },
    { "Tiny", 1e-310, 1.0 },
};

class TimeScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

// The scale of impulse and step comes from their own peak in both modes, below 1 as well.
TEST_P(TimeScaleTest, OwnPeakInBothModes)
{
    const ScaleCase& c = GetParam();
    for (const int analyzerMode : { 0, 1 }) {
        for (const TimeInput input : { kImpulseInput, kStepInput }) {
            auto sim = std::make_unique<BurstSimulation>();
            double nyquist = 24000.0;
            double markerFrequency = 1000.0;
            double markerFreq = 1000.0;
            BurstRequest request { kFs, 1000.0, 0.02, 910, analyzerMode, true };
            request.input = input;
            ASSERT_EQ(sim->Run(request, Gain(c.gain), { nyquist, markerFrequency, markerFreq }),
                kBurstSimulated);
            const BurstResult& r = sim->result();
            EXPECT_NEAR(r.outputScale, c.scale, 1e-12 * c.scale) << analyzerMode;
            EXPECT_NEAR(r.outputGain, 1.0 / c.scale, 1e-12 / c.scale) << analyzerMode;
            EXPECT_EQ(r.outputLabel, static_cast<int>(c.scale)) << analyzerMode;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scale, TimeScaleTest, ::testing::ValuesIn(kScaleCases),
    [](const auto& info) { return std::string(info.param.name); });

// The burst keeps its rule: the synthesizer draws it unscaled, the analyzer from 1 upwards.
TEST_F(TimeInputTest, BurstScaleIsUnchanged)
{
    ASSERT_EQ(Run(Gain(0.0014), kSineBurstInput, 0.02, 1000.0, 1), kBurstSimulated);
    EXPECT_NEAR(r().outputScale, 1.0, 1e-300);
    ASSERT_EQ(Run(Gain(3.2), kSineBurstInput, 0.02, 1000.0, 0), kBurstSimulated);
    EXPECT_NEAR(r().outputScale, 1.0, 1e-300);
    ASSERT_EQ(Run(Gain(3.2), kSineBurstInput, 0.02, 1000.0, 1), kBurstSimulated);
    EXPECT_NEAR(r().outputScale, 5.0, 1e-300);
    EXPECT_EQ(r().outputLabel, 5);
}

// An input code that is none of the three runs the burst.
TEST_F(TimeInputTest, UnknownInputIsTheBurst)
{
    ASSERT_EQ(Run(Gain(1.0), static_cast<TimeInput>(7)), kBurstSimulated);
    EXPECT_EQ(r().input, kSineBurstInput);
    EXPECT_GT(r().burstEndColumn, 0);
}

// Unstable cascades stay finite: the output is held at the overflow value.
TEST_F(TimeInputTest, UnstableCascadeStaysFinite)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { -2.5, 1.0, 1.0, 0.0, 0.0 };
    for (const TimeInput input : { kImpulseInput, kStepInput }) {
        ASSERT_EQ(Run(d, input), kBurstSimulated);
        for (int j = 0; j < r().simulated; ++j)
            ASSERT_TRUE(std::isfinite(sim->outputSamples()[j])) << j;
        EXPECT_TRUE(std::isfinite(r().outputScale));
        EXPECT_GT(r().outputGain, 0.0);
    }
}

} // namespace
