// SPDX-License-Identifier: MIT
// Tests of the burst simulation through a chosen arithmetic: double identical to the design's
// own filtering bit for bit, fixed point sample for sample as the kernel model runs it, and
// unstable cascades that saturate or wrap without leaving the finite range.
#include "analysis/burst_simulation.h"
#include "engine/design.h"
#include "quant/cascade_arithmetic.h"
#include "tests/quant/quant_test_support.h"
#include "tests/support/requests.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr double kFs = 48000.0;

FilterDesign Designed(int kind, int type, int order, double fc1, double fc2 = 0.0)
{
    return testsupport::Designed(kind, type, order, kFs, fc1, fc2, 0.5, 60.0);
}

FilterDesign OneSection(double a1, double a2, double b0, double b1, double b2)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { a1, a2, b0, b1, b2 };
    return d;
}

uint64_t Bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

// --- Double arithmetic -----------------------------------------------------------------------

struct DesignCase
{
    const char* name;
    FilterDesign design;
};

void PrintTo(const DesignCase& c, std::ostream* os)
{
    *os << c.name;
}

class DoubleArithmetic : public ::testing::TestWithParam<DesignCase>
{
};

// A run of irregular samples, restarted by t = 0 half-way, through both.
TEST_P(DoubleArithmetic, IsFilterSampleBitForBit)
{
    const FilterDesign& design = GetParam().design;
    CResponse response;
    CascadeArithmetic arithmetic(Quantised(design, kDoubleFormat));
    uint32_t seed = 12345;
    for (int j = 0; j < 3000; ++j) {
        seed = seed * 1664525u + 1013904223u;
        const double x = (static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * (j % 7 == 0 ? 5 : 1);
        const int t = j < 1500 ? j : j - 1500;
        ASSERT_EQ(Bits(arithmetic.FilterSample(t, x)), Bits(response.FilterSample(t, x, design)))
            << "sample " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, DoubleArithmetic,
    ::testing::Values(
        DesignCase { "CauerBandPass5", Designed(kCauer, kBandPass, 5, 2000.0, 6000.0) },
        DesignCase { "ChebyshevHighPass7", Designed(kChebyshev, kHighPass, 7, 5000.0) },
        DesignCase {
            "ButterworthBandStop16", Designed(kButterworth, kBandStop, 16, 3000.0, 9000.0) },
        DesignCase { "Unstable", OneSection(-1.9, 1.2, 0.5, 0.1, 0.0) }),
    [](const ::testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

// --- The burst through an arithmetic ---------------------------------------------------------

class PrecisionBurst : public ::testing::Test
{
protected:
    std::unique_ptr<BurstSimulation> sim = std::make_unique<BurstSimulation>();
    double nyquist = kFs / 2.0;
    double markerFrequency = 0.0;
    double markerFreq = 0.0;

    // 40 ms over 2000 columns at 1 kHz: 1920 samples and the 128 of the tail, the burst ending
    // near sample 640, oversampled for drawing.
    int Run(const FilterDesign& d, CascadeArithmetic* arithmetic, double f = 1000.0)
    {
        BurstRequest request { kFs, f, 0.04, 2000, 1, true };
        request.arithmetic = arithmetic;
        return sim->Run(request, d, BurstMarkers { nyquist, markerFrequency, markerFreq });
    }
    std::vector<double> Outputs() const
    {
        const auto out = sim->outputSamples();
        return std::vector<double>(out.begin(), out.begin() + sim->result().simulated);
    }
};

// Choosing double gives the picture of no choice at all: every buffer and figure the same.
TEST_F(PrecisionBurst, DoubleArithmeticGivesTheSameRunAsNone)
{
    const FilterDesign design = Designed(kCauer, kLowPass, 6, 1500.0);
    ASSERT_EQ(Run(design, nullptr), kBurstSimulated);
    const BurstResult plain = sim->result();
    const std::vector<double> output = Outputs();
    const std::vector<double> x32(sim->x32Signal().begin(), sim->x32Signal().end());
    const std::vector<double> columns(sim->columnOutput().begin(), sim->columnOutput().end());

    CascadeArithmetic arithmetic(Quantised(design, kDoubleFormat));
    ASSERT_EQ(Run(design, &arithmetic), kBurstSimulated);
    ASSERT_EQ(sim->result().simulated, plain.simulated);
    EXPECT_EQ(Bits(sim->result().peak), Bits(plain.peak));
    EXPECT_EQ(sim->result().outputLabel, plain.outputLabel);
    EXPECT_EQ(sim->result().x32Count, plain.x32Count);
    for (int j = 0; j < plain.simulated; ++j)
        ASSERT_EQ(Bits(sim->outputSamples()[j]), Bits(output[j])) << "sample " << j;
    for (size_t i = 0; i < x32.size(); ++i)
        ASSERT_EQ(Bits(sim->x32Signal()[i]), Bits(x32[i])) << "x32 " << i;
    for (size_t i = 0; i < columns.size(); ++i)
        ASSERT_EQ(Bits(sim->columnOutput()[i]), Bits(columns[i])) << "column " << i;
}

// The burst's samples go through the arithmetic one by one from a cleared state: the input is
// recovered from a run through a unit gain, then fed to a fresh arithmetic by hand. The second
// run shows the state of the first is not carried over.
TEST_F(PrecisionBurst, FixedPointRunsSampleBySampleThroughTheKernel)
{
    FilterDesign unit = OneSection(0.0, 0.0, 1.0, 0.0, 0.0);
    ASSERT_EQ(Run(unit, nullptr), kBurstSimulated);
    const std::vector<double> input = Outputs();

    const FilterDesign design = Designed(kButterworth, kLowPass, 4, 1200.0);
    const QuantisedCascade q = Quantised(design, kQ15Format);
    CascadeArithmetic inBurst(q);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run(design, &inBurst), kBurstSimulated);
        ASSERT_EQ(sim->result().simulated, static_cast<int>(input.size()));
        CascadeArithmetic byHand(q);
        for (size_t j = 0; j < input.size(); ++j) {
            const double y = byHand.FilterSample(static_cast<int>(j), input[j]);
            ASSERT_EQ(Bits(sim->outputSamples()[j]), Bits(y)) << "run " << run << " sample " << j;
            // Every output is a Q15 word.
            ASSERT_NEAR(y * 32768.0, std::round(y * 32768.0), 0.0) << j;
        }
    }
}

// After the burst a lightly damped section decays to nothing in double, while Q15 round-off
// toward minus infinity keeps it going: the picture shows the limit cycle.
TEST_F(PrecisionBurst, Q15ShowsALimitCycleWhereDoubleDecays)
{
    const double r = 0.98;
    const double theta = 0.2;
    const FilterDesign design = OneSection(-2.0 * r * std::cos(theta), r * r, 0.05, 0.0, 0.0);
    ASSERT_EQ(Run(design, nullptr), kBurstSimulated);
    const std::vector<double> ideal = Outputs();
    CascadeArithmetic arithmetic(Quantised(design, kQ15Format));
    ASSERT_EQ(Run(design, &arithmetic), kBurstSimulated);
    const std::vector<double> fixed = Outputs();
    ASSERT_GT(fixed.size(), 1800u);
    double idealTail = 0.0;
    double fixedTail = 0.0;
    for (size_t j = fixed.size() - 200; j < fixed.size(); ++j) {
        idealTail = std::max(idealTail, std::fabs(ideal[j]));
        fixedTail = std::max(fixedTail, std::fabs(fixed[j]));
    }
    EXPECT_LT(idealTail, 1e-9);
    EXPECT_GE(fixedTail, 1.0 / 32768.0);
}

struct UnstableCase
{
    const char* name;
    PrecisionFormat format;
    double lowest; // range of the outputs the arithmetic can give
    double highest;
};

void PrintTo(const UnstableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnstableBurst : public PrecisionBurst, public ::testing::WithParamInterface<UnstableCase>
{
};

// The cascade's poles are outside the unit circle: the run ends with a finite picture whose
// outputs stay within what the arithmetic can hold, having reached its edge.
TEST_P(UnstableBurst, SaturatesOrWrapsAndStaysFinite)
{
    const FilterDesign design = OneSection(-1.9, 1.5, 0.5, 0.0, 0.0);
    const QuantisedCascade q = Quantised(design, GetParam().format);
    ASSERT_EQ(q.worstStatus, SectionStatus::kUnstable);
    CascadeArithmetic arithmetic(q);
    ASSERT_EQ(Run(design, &arithmetic), kBurstSimulated);
    double largest = 0.0;
    for (double y : Outputs()) {
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_GE(y, GetParam().lowest);
        ASSERT_LE(y, GetParam().highest);
        largest = std::max(largest, std::fabs(y));
    }
    EXPECT_GE(largest, 0.99 * std::min(-GetParam().lowest, GetParam().highest));
    EXPECT_TRUE(std::isfinite(sim->result().peak));
    EXPECT_GE(sim->result().outputLabel, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, UnstableBurst,
    ::testing::Values(UnstableCase { "Q15Saturates", kQ15Format, -1.0, 32767.0 / 32768.0 },
        UnstableCase { "Q31Wraps", kQ31Format, -1.0, 2147483647.0 / 2147483648.0 },
        UnstableCase {
            "Q20p16Saturates", { PrecisionKind::kQFormat, 20, 16 }, -1.0, 524287.0 / 524288.0 },
        // Float overflows to infinity, which the simulation holds at the overflow value.
        UnstableCase { "Float32", kFloat32Format, -kOverflowValue, kOverflowValue }),
    [](const ::testing::TestParamInfo<UnstableCase>& info) { return info.param.name; });

} // namespace
