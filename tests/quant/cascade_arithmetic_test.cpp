// SPDX-License-Identifier: MIT
// Tests of the cascade arithmetic: the fixed-point and float kernels bit for bit against the
// plain C implementation on an impulse, a step and a sine burst, and small fixtures of the
// truncation, saturation, wrapping and input conversion.
#include "engine/design.h"
#include "quant/cascade_arithmetic.h"
#include "tests/quant/kernel_reference.h"
#include "tests/quant/quant_test_support.h"
#include "tests/support/requests.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs CascadeArithmetic beside the C reference kernels and demands identical bits. The helpers
// make a FilterDesign, either from filter parameters or from literal sections, which Quantised
// turns into the cascade that both sides read. The two parameterised suites feed three 400-sample
// signals through both sides and compare sample by sample. The plain tests after them pin single
// rules with hand-computed words, so that an error shared by both implementations would still
// show. State carries over between calls on one arithmetic, and sample index 0 clears it, so the
// order of calls matters throughout.
constexpr double kFs = 48000.0;
constexpr int kSamples = 400;

// Fixes the sample rate at kFs and the last two design parameters at 0.5 and 60.0. Low and high
// passes have one corner and leave fc2 at 0.
FilterDesign Designed(int kind, int type, int order, double fc1, double fc2 = 0.0)
{
    return testsupport::Designed(kind, type, order, kFs, fc1, fc2, 0.5, 60.0);
}

// BIQUAD lists the feedback terms first: { -1.9, 1.05, 0.5, 0.0, 0.0 } is a1 = -1.9, a2 = 1.05, b0
// = 0.5. Only the sections and their count are set, and the list must fit design.biquads, as the
// index is not checked.
FilterDesign Sections(std::initializer_list<BIQUAD> sections)
{
    FilterDesign design {};
    for (const BIQUAD& b : sections)
        design.biquads[design.nbSections++] = b;
    return design;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed parse the
// test therefore goes on with whatever format holds.
PrecisionFormat Format(const char* text)
{
    PrecisionFormat format;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(text, format, error), 0) << error;
    return format;
}

// The three inputs: an impulse, a step and a sine burst (40 samples of 1.2 kHz, then silence
// in which round-off and limit cycles show), all of amplitude a.
std::vector<double> Signal(const std::string& kind, double a)
{
    std::vector<double> x(kSamples, 0.0);
    for (int j = 0; j < kSamples; ++j) {
        // Any name other than the first two gives the burst. Its 40 samples are one whole period,
        // 48000 / 1200 = 40, so it ends near a zero crossing.
        if (kind == "impulse")
            x[j] = j == 0 ? a : 0.0;
        else if (kind == "step")
            x[j] = a;
        else
            x[j] = j < 40 ? a * std::sin(2.0 * 3.141592653589793 * 1200.0 * j / kFs) : 0.0;
    }
    return x;
}

const char* const kSignals[] = { "impulse", "step", "sine burst" };

// What a case must be seen to do, so that its name is not an empty promise.
enum class Shows
{
    kNothing,
    kSaturation, // an output word at a limit of the word
    kWrap // an output of the opposite sign to what the cascade computes, from the 32-bit cast
};

struct KernelCase
{
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* format;
    FilterDesign design;
    double amplitude;
    Shows shows;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<KernelCase> KernelCases()
{
    // Outputs are at full scale +-1 whatever the format's fractional bits, which scale the
    // coefficients only. So b0 = 6.0 fits q32.28 (range -8 to 8), yet 0.9 * 6.0 = 5.4 saturates
    // the output. The section with a2 = 1.05 has a complex pole pair of radius sqrt(1.05), about
    // 1.025, and grows until it meets the limit. In the two-section case the first section is
    // stable and the second has a pole near -1.15.
    return {
        { "Q15ButterworthLowPass4", "q15", Designed(kButterworth, kLowPass, 4, 2400.0), 0.9,
            Shows::kNothing },
        { "Q15CauerBandStop3", "q15", Designed(kCauer, kBandStop, 3, 3000.0, 9000.0), 0.9,
            Shows::kNothing },
        { "Q31CauerBandPass3", "q31", Designed(kCauer, kBandPass, 3, 2000.0, 6000.0), 0.25,
            Shows::kNothing },
        { "Q24p20ChebyshevHighPass5", "q24.20", Designed(kChebyshev, kHighPass, 5, 5000.0), 0.9,
            Shows::kNothing },
        { "Q8p6ButterworthLowPass2", "q8.6", Designed(kButterworth, kLowPass, 2, 4800.0), 0.9,
            Shows::kNothing },
        { "Q32p31Section", "q32.31", Sections({ { 0.3, -0.2, 0.4, 0.4, 0.1 } }), 0.9,
            Shows::kNothing },
        { "Q15SaturatingGain", "q15", Sections({ { -0.5, 0.2, 3.5, 1.0, 0.0 } }), 0.9,
            Shows::kSaturation },
        { "Q32p28SaturatesAt32Bits", "q32.28", Sections({ { -0.5, 0.2, 6.0, 1.0, 0.0 } }), 0.9,
            Shows::kSaturation },
        { "Q15Unstable", "q15", Sections({ { -1.9, 1.05, 0.5, 0.0, 0.0 } }), 0.5,
            Shows::kSaturation },
        { "Q31UnstableWraps", "q31", Sections({ { -1.9, 1.05, 0.5, 0.0, 0.0 } }), 0.5,
            Shows::kWrap },
        { "Q16p12UnstableSecondSection", "q16.12",
            Sections({ { -1.2, 0.5, 0.3, 0.3, 0.0 }, { 0.2, -1.1, 1.0, 0.0, -1.0 } }), 0.9,
            Shows::kSaturation },
    };
}

class FixedKernel : public ::testing::TestWithParam<KernelCase>
{
};

// The reference computes the whole signal first, then two arithmetics step through it: one by
// words, one by samples. ASSERT stops at the first mismatch, since the recursion would carry it
// into the samples that follow.
TEST_P(FixedKernel, MatchesTheCImplementationWordForWord)
{
    const KernelCase& c = GetParam();
    const QuantisedCascade q = Quantised(c.design, Format(c.format));
    ASSERT_TRUE(IsFixedPoint(q.format));
    const int w = q.format.wordBits;
    // RefFixedSection is filled by position with the b words first, unlike BIQUAD. The reference
    // keeps state for at most 18 sections, so a case must not quantise to more.
    std::vector<RefFixedSection> sections;
    for (int k = 0; k < q.nbSections; ++k) {
        const BiquadWords& s = q.sections[k].words;
        sections.push_back({ s.b0, s.b1, s.b2, s.a1, s.a2 });
    }
    // Only Q31 keeps the low 32 bits. A qW.F of 32 bits saturates, so the choice rests on the kind
    // and not on the word length.
    const bool wraps = q.format.kind == PrecisionKind::kQ31;
    // Computed in 64 bits so that w = 32 gives 2147483647 without overflow; w = 16 gives 32767.
    // The lower limit is -top - 1.
    const int64_t top = (int64_t { 1 } << (w - 1)) - 1;
    // Collects over all three signals: one of them showing the effect is enough. Cases with
    // nothing to show start out as passed.
    bool shown = c.shows == Shows::kNothing;

    for (const char* kind : kSignals) {
        SCOPED_TRACE(kind);
        const std::vector<double> x = Signal(kind, c.amplitude);
        std::vector<int32_t> in(kSamples);
        for (int j = 0; j < kSamples; ++j)
            in[j] = RefInputWord(x[j], w);
        std::vector<int32_t> expected(kSamples);
        // The shift passed is fractionBits, the scale of the coefficient words, not the cascade's
        // own shift. In Q15 with a shift of 1 it is 14.
        RefFixedCascade(sections.data(), q.nbSections, w, q.fractionBits, wraps ? 1 : 0, in.data(),
            expected.data(), kSamples);

        // Each path needs its own object: calling both on one would advance the state twice per
        // sample.
        CascadeArithmetic words(q);
        CascadeArithmetic samples(q);
        for (int j = 0; j < kSamples; ++j) {
            ASSERT_EQ(CascadeArithmetic::InputWord(x[j], w), in[j]) << "input " << j;
            ASSERT_EQ(words.FilterWord(in[j]), expected[j]) << "sample " << j;
            const double y = samples.FilterSample(j, x[j]);
            // Comparing bit patterns also tells 0.0 from -0.0. The scaling is exact, as a double
            // holds any 32-bit word: -16384 at 16 bits becomes -0.5.
            ASSERT_EQ(std::bit_cast<uint64_t>(y),
                std::bit_cast<uint64_t>(std::ldexp(static_cast<double>(expected[j]), 1 - w)))
                << "sample " << j;
            if (c.shows == Shows::kSaturation && (expected[j] == top || expected[j] == -top - 1))
                shown = true;
        }
        if (c.shows == Shows::kWrap) {
            // Growing oscillation of one sign that flips from near full scale to the other
            // side: the cast took the carry away.
            for (int j = 1; j < kSamples; ++j) {
                // Counts a jump from beyond half scale on one side to beyond half scale on the
                // other within one sample: 0.6 then -0.6 counts, 0.6 then 0.4 does not. The loop
                // starts at 1 because it needs a predecessor.
                const int64_t a = expected[j - 1];
                const int64_t b = expected[j];
                if ((a > top / 2 && b < -top / 2) || (a < -top / 2 && b > top / 2))
                    shown = true;
            }
        }
    }
    EXPECT_TRUE(shown) << "the case does not show what its name says";
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedKernel, ::testing::ValuesIn(KernelCases()),
    [](const ::testing::TestParamInfo<KernelCase>& info) { return info.param.name; });

// Has no format or amplitude, because the test fixes them at float32 and 0.9.
struct FloatCase
{
    const char* name;
    FilterDesign design;
};

void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatKernel : public ::testing::TestWithParam<FloatCase>
{
};

// The reference gets its input already rounded to float while FilterSample gets the double, so
// equality also requires the arithmetic to round its input first. The order of operations must
// match too: regrouping a sum, or fusing a multiply-add on one side only, can change the last bit.
TEST_P(FloatKernel, MatchesTheCImplementationBitForBit)
{
    const QuantisedCascade q = Quantised(GetParam().design, kFloat32Format);
    std::vector<RefFloatSection> sections;
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& v = q.sections[k].values;
        sections.push_back({ static_cast<float>(v.b0), static_cast<float>(v.b1),
            static_cast<float>(v.b2), static_cast<float>(v.a1), static_cast<float>(v.a2) });
    }
    for (const char* kind : kSignals) {
        SCOPED_TRACE(kind);
        const std::vector<double> x = Signal(kind, 0.9);
        std::vector<float> in(kSamples);
        for (int j = 0; j < kSamples; ++j)
            in[j] = static_cast<float>(x[j]);
        std::vector<float> expected(kSamples);
        RefFloatCascade(sections.data(), q.nbSections, in.data(), expected.data(), kSamples);
        CascadeArithmetic arithmetic(q);
        for (int j = 0; j < kSamples; ++j) {
            const double y = arithmetic.FilterSample(j, x[j]);
            ASSERT_EQ(std::bit_cast<uint64_t>(y),
                std::bit_cast<uint64_t>(static_cast<double>(expected[j])))
                << "sample " << j;
        }
    }
}

// The unstable section grows by a factor of about 17000 over 400 samples (1.05 to the power 200),
// which float still holds as a finite value.
INSTANTIATE_TEST_SUITE_P(Cases, FloatKernel,
    ::testing::Values(
        FloatCase { "ButterworthLowPass4", Designed(kButterworth, kLowPass, 4, 2400.0) },
        FloatCase { "CauerBandPass5", Designed(kCauer, kBandPass, 5, 2000.0, 6000.0) },
        FloatCase { "ChebyshevLowPass8Narrow", Designed(kChebyshev, kLowPass, 8, 100.0) },
        FloatCase { "Unstable", Sections({ { -1.9, 1.05, 0.5, 0.0, 0.0 } }) }),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

// --- Small fixtures --------------------------------------------------------------------------

// b0 = 0.5 at s = 0 is the word 16384: -1 * 16384 >> 15 is -1 (toward minus infinity), not 0.
TEST(FixedKernelFixtures, ScaledSumIsTruncatedTowardMinusInfinity)
{
    const QuantisedCascade q = Quantised(Sections({ { 0.0, 0.0, 0.5, 0.0, 0.0 } }), kQ15Format);
    // The expected words hold only for shift 0 and b0 = 16384, hence ASSERT before the table is
    // run.
    ASSERT_EQ(q.shift, 0);
    ASSERT_EQ(q.sections[0].words.b0, 16384);
    // Odd negative inputs decide the rounding: -3 halves to -1.5 and must give -2, where
    // truncation toward zero would give -1.
    const struct
    {
        int32_t in;
        int32_t out;
    } cases[]
        = { { -1, -1 }, { 1, 0 }, { -3, -2 }, { 3, 1 }, { -32768, -16384 }, { 32767, 16383 } };
    for (const auto& c : cases) {
        CascadeArithmetic arithmetic(q);
        EXPECT_EQ(arithmetic.FilterWord(c.in), c.out) << c.in;
    }
}

// 0.9 through b0 = 1.5 (s = 1 in both): 1.35 saturates to the largest Q15 word, while the Q31
// cast keeps the low 32 bits: 1.35 - 2 = -0.65.
TEST(FixedKernelFixtures, Q31WrapsWhereQ15Saturates)
{
    const FilterDesign design = Sections({ { 0.0, 0.0, 1.5, 0.0, 0.0 } });
    // In Q15 the input word is 29491 and b0 is 24576 at 14 fractional bits, so the scaled sum is
    // 44236, above 32767.
    CascadeArithmetic q15(Quantised(design, kQ15Format));
    CascadeArithmetic q31(Quantised(design, kQ31Format));
    EXPECT_NEAR(q15.FilterSample(0, 0.9), 32767.0 / 32768.0, 1e-15);
    // The tolerance is about 21 steps of a 32-bit word, room for the input's rounding and the
    // floor. The saturated results get 1e-15, far below one step, so they must hit the limit word
    // itself.
    EXPECT_NEAR(q31.FilterSample(0, 0.9), -0.65, 1e-8);
    // qW.F saturates at 32 bits as Q15 does at 16.
    PrecisionFormat q32p30;
    std::string error;
    ASSERT_EQ(MakeQFormat(32, 30, q32p30, error), 0);
    CascadeArithmetic wide(Quantised(design, q32p30));
    EXPECT_NEAR(wide.FilterSample(0, 0.9), 2147483647.0 / 2147483648.0, 1e-15);
}

// The input is the sample at full scale +-1, rounded half away from zero and saturated.
TEST(FixedKernelFixtures, InputWord)
{
    const struct
    {
        double x;
        int w;
        int32_t word;
    } cases[] = {
        { 1.0, 16, 32767 },
        { -1.0, 16, -32768 },
        { 2.5, 16, 32767 },
        { -1e300, 16, -32768 },
        { 0.5 / 32768.0, 16, 1 }, // a half rounds away from zero
        { -0.5 / 32768.0, 16, -1 },
        { 2.5 / 32768.0, 16, 3 }, // not to the even 2
        { 0.49999 / 32768.0, 16, 0 },
        { (32767.0 - 0.5) / 32768.0, 16, 32767 },
        { (32767.0 + 0.5) / 32768.0, 16, 32767 }, // rounds to 32768, saturates
        { 1.0, 8, 127 },
        { -0.5, 8, -64 },
        { 1.0, 32, 2147483647 },
        { -1.0, 32, -2147483647 - 1 },
        { 0x1p-32, 32, 1 },
        { -0x1p-32, 32, -1 },
        { 0.0, 32, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 16, 0 },
        { std::numeric_limits<double>::infinity(), 24, 8388607 },
    };
    // Checks the reference against the same literals, because the kernel test takes its input
    // words from it and could not notice a mistake common to both.
    for (const auto& c : cases) {
        EXPECT_EQ(CascadeArithmetic::InputWord(c.x, c.w), c.word) << c.x << " W " << c.w;
        EXPECT_EQ(RefInputWord(c.x, c.w), c.word) << c.x << " W " << c.w << " (C)";
    }
}

TEST(FixedKernelFixtures, InputWordBeyondTheWordIsSaturated)
{
    const QuantisedCascade q = Quantised(Sections({ { 0.0, 0.0, 0.5, 0.0, 0.0 } }), kQ15Format);
    CascadeArithmetic arithmetic(q);
    // 100000 is first cut to 32767, then halved and floored to 16383. Without the cut, half of it
    // would be 50000 and the output would saturate at 32767 instead.
    EXPECT_EQ(arithmetic.FilterWord(100000), 16383);
    EXPECT_EQ(arithmetic.FilterWord(-100000), -16384);
}

// Sample index 0 starts a new run from cleared state, in every arithmetic.
TEST(CascadeArithmetic, SampleZeroClearsTheState)
{
    const FilterDesign design = Designed(kButterworth, kLowPass, 4, 2400.0);
    for (const PrecisionFormat& format : { kDoubleFormat, kFloat32Format, kQ15Format, kQ31Format,
             PrecisionFormat { PrecisionKind::kQFormat, 20, 17 } }) {
        CascadeArithmetic arithmetic(Quantised(design, format));
        std::vector<double> first;
        for (int j = 0; j < 50; ++j)
            first.push_back(arithmetic.FilterSample(j, 0.7));
        // Repeats the run on the same object with no Reset between, so only index 0 can have
        // cleared the state left by the first 50 samples.
        for (int j = 0; j < 50; ++j)
            ASSERT_EQ(std::bit_cast<uint64_t>(arithmetic.FilterSample(j, 0.7)),
                std::bit_cast<uint64_t>(first[j]))
                << PrecisionFormatName(format) << " sample " << j;
        arithmetic.Reset();
        // Index 1 does not ask for a new run, so matching the very first output proves that Reset
        // did the clearing.
        ASSERT_EQ(std::bit_cast<uint64_t>(arithmetic.FilterSample(1, 0.7)),
            std::bit_cast<uint64_t>(first[0]))
            << PrecisionFormatName(format);
    }
}

TEST(CascadeArithmetic, WithoutSectionsPassesSamples)
{
    // A default-constructed arithmetic is in double format with no sections. The tolerance of 0.0
    // demands the exact sample, while FilterWord returns 0 and not its input, there being no
    // fixed-point word to pass.
    CascadeArithmetic arithmetic;
    EXPECT_NEAR(arithmetic.FilterSample(0, 0.3), 0.3, 0.0);
    EXPECT_NEAR(arithmetic.FilterSample(1, -7.0), -7.0, 0.0);
    EXPECT_EQ(arithmetic.FilterWord(123), 0);
    EXPECT_EQ(arithmetic.format(), kDoubleFormat);
}

// The float arithmetic rounds where double does not: the two part after a few samples, by no
// more than float round-off on a well-conditioned design.
TEST(CascadeArithmetic, Float32DiffersFromDoubleByRoundOff)
{
    const FilterDesign design = Designed(kButterworth, kLowPass, 4, 2400.0);
    CascadeArithmetic single(Quantised(design, kFloat32Format));
    CascadeArithmetic full(Quantised(design, kDoubleFormat));
    double largest = 0.0;
    for (int j = 0; j < kSamples; ++j) {
        // 0.05 radians per sample is about 382 Hz, well inside the 2400 Hz pass band, so the
        // outputs compared are not small.
        const double x = std::sin(0.05 * j);
        const double d = std::fabs(single.FilterSample(j, x) - full.FilterSample(j, x));
        largest = std::max(largest, d);
    }
    // A difference of exactly zero would mean that the float32 arithmetic computes in double. The
    // upper bound is about 84 times the float epsilon of 1.19e-7.
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(largest, 1e-5);
}

} // namespace
