// SPDX-License-Identifier: MIT
// The block filter and the averaged periodogram of sound: a signal cut into blocks of any sizes
// gives the same output, overflow counts and peaks as one block; the periodogram equals
// scipy.signal.welch on the reference signal, fed in uneven blocks.
#include "analysis/sound_filter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The words of tests/cli/gen_sound_reference.py's generator over 2^15, interleaved stereo.
std::vector<double> LcgSignal(size_t count)
{
    uint64_t state = 12345;
    std::vector<double> x(count);
    for (double& v : x) {
        state = (1103515245 * state + 12345) % (uint64_t { 1 } << 31);
        v = static_cast<double>(static_cast<int64_t>((state >> 8) % 65536) - 32768) / 32768;
    }
    return x;
}

// A resonant section (gain 10 at 0 Hz) after a mild one: overflows in fixed point.
QuantisedCascade Cascade(const PrecisionFormat& format)
{
    FilterDesign design {};
    design.nbSections = 2;
    design.biquads[0] = { 0.9, 0.81, 0.2, 0.4, 0.2 }; // a1, a2, b0, b1, b2
    design.biquads[1] = { -1.8, 0.9, 1.0, 0.0, 0.0 };
    QuantisedCascade q {};
    EXPECT_EQ(QuantiseCascade(design, format, q), 0);
    return q;
}

struct BlockCase
{
    const char* name;
    PrecisionFormat format;
};

class BlockFilter : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockFilter, AnyBlockSizesGiveTheOneBlockResult)
{
    const QuantisedCascade q = Cascade(GetParam().format);
    const std::vector<double> input = LcgSignal(2 * 5000);
    std::vector<double> whole = input;
    StreamFilter one(q, 2);
    one.Filter(whole.data(), 5000);

    std::vector<double> pieces = input;
    StreamFilter many(q, 2);
    const int64_t sizes[] = { 1, 2, 777, 1, 3000, 1219 };
    int64_t at = 0;
    for (const int64_t n : sizes) {
        many.Filter(pieces.data() + 2 * at, n);
        at += n;
    }
    ASSERT_EQ(at, 5000);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(many.frames(), 5000);
    EXPECT_EQ(many.saturations(), one.saturations());
    EXPECT_EQ(many.wraps(), one.wraps());
    EXPECT_EQ(many.inputPeak(), one.inputPeak());
    EXPECT_EQ(many.outputPeak(), one.outputPeak());
    // Each channel runs on its own: the left channel alone gives the same left output.
    std::vector<double> left(5000);
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = input[2 * n];
    StreamFilter mono(q, 1);
    mono.Filter(left.data(), 5000);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ(left[n], whole[2 * n]) << "frame " << n;
}

INSTANTIATE_TEST_SUITE_P(Formats, BlockFilter,
    ::testing::Values(BlockCase { "Double", kDoubleFormat },
        BlockCase { "Float32", kFloat32Format }, BlockCase { "Q15", kQ15Format },
        BlockCase { "Q31", kQ31Format },
        BlockCase { "Q24_20", { PrecisionKind::kQFormat, 24, 20 } }),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// The double path runs blocks section by section, channels two at a time: its output must be
// the sample-by-sample cascade's, bit for bit, for any number of sections (odd and even) and
// channels (an odd one out), over blocks of uneven sizes that carry the state on.
struct DoubleCase
{
    const char* name;
    int sections;
    int channels;
};

class DoubleBlockPath : public ::testing::TestWithParam<DoubleCase>
{
};

TEST_P(DoubleBlockPath, BitForBitTheSampleBySampleCascade)
{
    const DoubleCase& c = GetParam();
    // Sections with poles of radius 0.5 .. 0.99 at spread angles and arbitrary zeros, from a
    // generator of the test's own.
    uint64_t state = 99;
    auto uniform = [&state](double low, double high) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return low + (high - low) * static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    FilterDesign design {};
    design.nbSections = c.sections;
    for (int k = 0; k < c.sections; ++k) {
        const double r = uniform(0.5, 0.99);
        const double theta = uniform(0.01, 3.1);
        design.biquads[k]
            = { -2 * r * std::cos(theta), r * r, uniform(-2, 2), uniform(-2, 2), uniform(-2, 2) };
    }
    QuantisedCascade q {};
    ASSERT_EQ(QuantiseCascade(design, kDoubleFormat, q), 0);

    const size_t frames = 4000;
    const size_t channels = static_cast<size_t>(c.channels);
    std::vector<double> input(frames * channels);
    for (double& x : input)
        x = uniform(-1, 1);
    input[7 * channels] = 1e-310; // a subnormal through every section
    input[8 * channels] = -1e300;

    std::vector<double> expected = input;
    for (size_t ch = 0; ch < channels; ++ch) {
        CascadeArithmetic one(q);
        for (size_t n = 0; n < frames; ++n)
            expected[n * channels + ch]
                = one.FilterSample(static_cast<int>(n), input[n * channels + ch]);
    }

    std::vector<double> output = input;
    StreamFilter filter(q, c.channels);
    const size_t sizes[] = { 1, 2, 3, 997, 1, 2500, 496 };
    size_t at = 0;
    for (const size_t n : sizes) {
        filter.Filter(output.data() + at * channels, static_cast<int64_t>(n));
        at += n;
    }
    ASSERT_EQ(at, frames);
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ(std::memcmp(&output[i], &expected[i], sizeof(double)), 0)
            << "sample " << i << ": " << output[i] << " against " << expected[i];
}

INSTANTIATE_TEST_SUITE_P(Cascades, DoubleBlockPath,
    ::testing::Values(DoubleCase { "OneSectionMono", 1, 1 },
        DoubleCase { "TwoSectionsStereo", 2, 2 }, DoubleCase { "FiveSectionsThreeChannels", 5, 3 },
        DoubleCase { "SixteenSectionsStereo", 16, 2 },
        DoubleCase { "FifteenSectionsFiveChannels", 15, 5 },
        DoubleCase { "NoSectionStereo", 0, 2 }),
    [](const ::testing::TestParamInfo<DoubleCase>& info) { return info.param.name; });

// The fixed-point formats overflow on this loud signal: Q15 saturates, Q31 wraps.
TEST(BlockFilterOverflow, CountedPerFormat)
{
    std::vector<double> x = LcgSignal(2 * 3000);
    StreamFilter q15(Cascade(kQ15Format), 2);
    q15.Filter(x.data(), 3000);
    EXPECT_GT(q15.saturations(), 0);
    EXPECT_EQ(q15.wraps(), 0);
    x = LcgSignal(2 * 3000);
    StreamFilter q31(Cascade(kQ31Format), 2);
    q31.Filter(x.data(), 3000);
    EXPECT_GT(q31.wraps(), 0);
    EXPECT_EQ(q31.saturations(), 0);
    EXPECT_LE(q15.outputPeak(), 1.0);
}

TEST(WelchSpectrum, EqualsScipyWelch)
{
    const std::vector<double> x = LcgSignal(2 * 9000);
    WelchSpectrum spectrum(256, 2);
    const int64_t sizes[] = { 100, 1, 4000, 127, 4772 };
    int64_t at = 0;
    for (const int64_t n : sizes) {
        spectrum.Add(x.data() + 2 * at, n);
        at += n;
    }
    ASSERT_EQ(at, 9000);
    EXPECT_EQ(spectrum.segments(), 2 * ((9000 - 256) / 128 + 1));
    const std::vector<double> density = spectrum.Density(48000);
    std::ifstream in(std::string(ORVANE_SOUND_DATA) + "/welch_256.txt");
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double f = 0;
        double p = 0;
        fields >> f >> p;
        ASSERT_LT(k, density.size());
        EXPECT_EQ(f, 48000.0 * static_cast<double>(k) / 256);
        EXPECT_NEAR(density[k], p, 1e-10 * p) << "bin " << k;
        ++k;
    }
    EXPECT_EQ(k, density.size());
    EXPECT_EQ(k, 129u);
}

TEST(WelchSpectrum, SegmentLengthForShortSignals)
{
    EXPECT_EQ(WelchSpectrum::SegmentFor(0), 0);
    EXPECT_EQ(WelchSpectrum::SegmentFor(1), 0);
    EXPECT_EQ(WelchSpectrum::SegmentFor(2), 2);
    EXPECT_EQ(WelchSpectrum::SegmentFor(1000), 512);
    EXPECT_EQ(WelchSpectrum::SegmentFor(1 << 20), 4096);
    WelchSpectrum empty(256, 1);
    EXPECT_TRUE(empty.Density(48000).empty());
}

} // namespace
