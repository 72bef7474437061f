// SPDX-License-Identifier: MIT
// The root-magnitude kernels of the band gains: every kernel this processor can run gives the
// magnitudes of the plain one-frequency evaluation bit for bit, on designed roots and on roots
// that meet the division's overflow rule; the band gains are the means of those magnitudes.
#include "engine/complex_math.h"
#include "engine/design.h"
#include "engine/internal/design_driver.h"
#include "engine/internal/root_magnitudes.h"
#include "tests/engine/engine_test_support.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using enginetest::MakeSpec;

// |H(f)| written the plain way: one ComplexDivide per root pair, the running product, then the
// modulus of Ccomplx.
double PlainRootMagnitude(const Complex* poles, const Complex* zeros, int n, double fs, double f)
{
    const Ccomplx cx;
    const double omega = 2.0 * std::numbers::pi * f / fs;
    const Complex x { std::cos(omega), std::sin(omega) };
    Complex h { 1.0, 0.0 };
    for (int i = 0; i < n; ++i) {
        const Complex ratio = cx.ComplexDivide(
            { x.re - zeros[i].re, x.im - zeros[i].im }, { x.re - poles[i].re, x.im - poles[i].im });
        h = { h.re * ratio.re - h.im * ratio.im, h.re * ratio.im + h.im * ratio.re };
    }
    return h.re == 0.0 ? std::fabs(h.im) : cx.ComplexModulus(std::fabs(h.re), std::fabs(h.im));
}

// Roots and the frequencies to evaluate them at.
struct RootCase
{
    std::string name;
    std::vector<Complex> poles;
    std::vector<Complex> zeros;
    double fs;
    std::vector<double> frequencies;
    int designResult; // DesignFilter's result for designed roots, 0 for the others
};

void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

// count frequencies spread evenly over 0 .. fs / 2 (Hz). The counts used (173, 37, 11) are not
// multiples of any kernel's block, so every kernel also meets a partial last block.
std::vector<double> Frequencies(double fs, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back(0.5 * fs * i / count);
    return f;
}

RootCase FromDesign(int kind, int type, int order, double fc1, double fc2)
{
    const FilterSpec spec = MakeSpec(kind, type, order, 48000.0, fc1, fc2, 0.5, 70.0);
    FilterDesign design {};
    RootCase c;
    c.designResult = DesignFilter(spec, design);
    c.name = std::string(enginetest::KindName(kind)) + enginetest::TypeName(type) + "Order"
        + std::to_string(order) + (fc2 - fc1 < 100.0 ? "Narrow" : "Wide");
    c.poles.assign(design.poles, design.poles + design.nbPoles);
    c.zeros.assign(design.zeros, design.zeros + design.nbPoles);
    c.fs = spec.fs;
    c.frequencies = Frequencies(spec.fs, 173);
    return c;
}

std::vector<RootCase> Cases()
{
    std::vector<RootCase> cases;
    for (int kind : { kButterworth, kChebyshev, kCauer }) {
        for (int type : { kBandPass, kBandStop }) {
            cases.push_back(FromDesign(kind, type, 16, 1000.0, 4000.0));
            cases.push_back(FromDesign(kind, type, 16, 6000.0, 6040.0));
            cases.push_back(FromDesign(kind, type, 5, 100.0, 20000.0));
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double fs = 48000.0;
    // A pole at z = 1 divides by exactly 0 at 0 Hz; a zero there makes the product 0.
    cases.push_back(
        { "PoleAtDc", { { 1.0, 0.0 } }, { { -1.0, 0.0 } }, fs, Frequencies(fs, 37), 0 });
    cases.push_back({ "ZeroAtDc", { { 0.5, 0.0 } }, { { 1.0, 0.0 } }, fs, Frequencies(fs, 37), 0 });
    // Poles a hair inside the unit circle beside zeros far out: quotients of either sign beyond
    // the overflow value wherever the denominator is small, finite ones elsewhere.
    cases.push_back({ "HugeQuotientsOfBothSigns",
        { { 0.0, 1.0 - 1e-30 }, { 0.0, -(1.0 - 1e-30) }, { -1.0 + 1e-30, 0.0 } },
        { { 1e30, 1e30 }, { -1e30, 1e30 }, { -1e200, 0.0 } }, fs,
        { 0.0, 1.0, 11999.0, 12000.0, 12001.0, 23999.0, 24000.0, 100.0, 5000.0 }, 0 });
    cases.push_back({ "NaNRoot", { { nan, 0.0 }, { 0.3, 0.1 } }, { { 0.2, 0.0 }, { nan, nan } }, fs,
        Frequencies(fs, 11), 0 });
    return cases;
}

class RootMagnitudeKernels : public ::testing::TestWithParam<RootCase>
{
};

// Every kernel this processor can run.
TEST_P(RootMagnitudeKernels, GiveThePlainMagnitudesBitForBit)
{
    const RootCase& c = GetParam();
    ASSERT_EQ(c.designResult, 0);
    const int n = static_cast<int>(c.poles.size());
    const int count = static_cast<int>(c.frequencies.size());
    for (const SimdLevel level : kSimdLevels) {
        const RootMagnitudeKernel kernel = RootMagnitudeKernelFor(level);
        if (kernel == nullptr)
            continue; // this processor cannot run it
        SCOPED_TRACE(SimdLevelName(level));
        std::vector<double> magnitudes(count);
        kernel(c.poles.data(), c.zeros.data(), n, c.fs, c.frequencies.data(), count,
            magnitudes.data());
        for (int j = 0; j < count; ++j) {
            const double plain
                = PlainRootMagnitude(c.poles.data(), c.zeros.data(), n, c.fs, c.frequencies[j]);
            // Zero tolerance: the same bits, NaN included.
            EXPECT_EQ(std::bit_cast<uint64_t>(magnitudes[j]), std::bit_cast<uint64_t>(plain))
                << "f = " << c.frequencies[j] << ": " << magnitudes[j] << " instead of " << plain;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, RootMagnitudeKernels, ::testing::ValuesIn(Cases()),
    [](const auto& info) { return info.param.name; });

// The gain of a band design makes the mean of the plain magnitudes over its frequencies 1:
// 80 points over the middle of the pass band, or 90 below f1 and 80 above f2 for Band Stop.
TEST(BandGain, IsTheReciprocalMeanOfThePlainMagnitudes)
{
    for (int kind : { kButterworth, kChebyshev, kCauer }) {
        for (int type : { kBandPass, kBandStop }) {
            const FilterSpec spec = MakeSpec(kind, type, 16, 48000.0, 1000.0, 4000.0, 0.5, 70.0);
            FilterDesign design {};
            EngineState state;
            ASSERT_EQ(DesignFilter(spec, design, state), 0);
            std::vector<double> f;
            if (type == kBandPass) {
                for (int i = 10; i < 90; ++i)
                    f.push_back(state.f1 + i * ((state.f2 - state.f1) / 100.0));
            } else {
                for (int i = 0; i < 90; ++i)
                    f.push_back(i * state.f1 / 100.0);
                for (int i = 10; i < 90; ++i)
                    f.push_back(state.f2 + i * ((state.nyq - state.f2) / 100.0));
            }
            double sum = 0.0;
            for (double frequency : f)
                sum += PlainRootMagnitude(
                    design.poles, design.zeros, design.nbPoles, spec.fs, frequency);
            EXPECT_EQ(design.gain, static_cast<double>(f.size()) / sum)
                << enginetest::KindName(kind) << enginetest::TypeName(type);
        }
    }
}

} // namespace
