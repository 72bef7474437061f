// SPDX-License-Identifier: MIT
// Band Pass and Band Stop requests with an upper edge above 0.999 Nyquist, compared with the
// filter scipy.signal designs at the clamped edges (data/clamped_band_reference.txt, written by
// gen_clamped_band_reference.py): the lower edge stays where it was asked for.
#include "engine/design.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace enginetest;

namespace {

// Where the reference is below this, digits are lost to cancellation and only the shape counts.
constexpr double kFloorDb = -100.0;
// Poles, zeros and gain evaluated directly, and the cascade of sections. An edge at 0.999
// Nyquist puts roots within 0.3 % of z = -1, where the sections lose a few more digits.
constexpr double kRootToleranceDb = 1e-4;
constexpr double kCascadeToleranceDb = 1e-3;

struct ClampedCase
{
    std::string name;
    FilterSpec spec;
    double peakHz = 0;
    std::vector<std::pair<double, double>> magnitudeDb; // (f, dB relative to the peak)
};

double ReadNumber(std::istringstream& line)
{
    std::string word;
    line >> word;
    return StrtodC(word.c_str(), nullptr);
}

std::vector<ClampedCase> LoadCases()
{
    std::vector<ClampedCase> cases;
    std::ifstream in(ORVANE_ENGINE_TEST_DATA "/clamped_band_reference.txt");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string tag;
        line >> tag;
        if (tag == "case") {
            ClampedCase c;
            int kind = 0, type = 0, order = 0;
            line >> c.name >> kind >> type >> order;
            const double fs = ReadNumber(line);
            const double fc1 = ReadNumber(line);
            const double fc2 = ReadNumber(line);
            const double ripple = ReadNumber(line);
            const double attenuation = ReadNumber(line);
            c.spec = MakeSpec(kind, type, order, fs, fc1, fc2, ripple, attenuation);
            cases.push_back(c);
        } else if (tag == "peak" && !cases.empty()) {
            cases.back().peakHz = ReadNumber(line);
        } else if (tag == "m" && !cases.empty()) {
            const double f = ReadNumber(line);
            cases.back().magnitudeDb.emplace_back(f, ReadNumber(line));
        }
    }
    return cases;
}

const std::vector<ClampedCase>& Cases()
{
    static const std::vector<ClampedCase> cases = LoadCases();
    return cases;
}

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const ClampedCase& c : Cases())
        names.push_back(c.name);
    return names;
}

const ClampedCase* FindCase(const std::string& name)
{
    for (const ClampedCase& c : Cases())
        if (c.name == name)
            return &c;
    return nullptr;
}

class ClampedBandEdge : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        reference = FindCase(GetParam());
        ASSERT_NE(reference, nullptr);
        ASSERT_FALSE(reference->magnitudeDb.empty());
        ASSERT_EQ(DesignFilter(reference->spec, design), 0);
    }
    const ClampedCase* reference = nullptr;
    FilterDesign design {};
};

TEST_P(ClampedBandEdge, PolesZerosAndGainGiveTheReferenceResponse)
{
    const double fs = reference->spec.fs;
    const double peak = std::abs(RootResponse(design, reference->peakHz, fs));
    for (const auto& [f, expectedDb] : reference->magnitudeDb) {
        if (expectedDb < kFloorDb)
            continue;
        EXPECT_NEAR(Db(std::abs(RootResponse(design, f, fs)) / peak), expectedDb, kRootToleranceDb)
            << "at " << f << " Hz";
    }
}

TEST_P(ClampedBandEdge, CascadeGivesTheReferenceResponse)
{
    const double fs = reference->spec.fs;
    const double peak = std::abs(CascadeResponse(design, reference->peakHz, fs));
    for (const auto& [f, expectedDb] : reference->magnitudeDb) {
        if (expectedDb < kFloorDb)
            continue;
        EXPECT_NEAR(
            Db(std::abs(CascadeResponse(design, f, fs)) / peak), expectedDb, kCascadeToleranceDb)
            << "at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(UpperEdgeAboveTheClamp, ClampedBandEdge, ::testing::ValuesIn(CaseNames()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The reported request: 48 kHz, Chebyshev Band Pass of order 6 with 0.5 dB ripple from 5000 Hz
// to 24000 Hz. Its lower edge is at the ripple, as with 23976 Hz typed directly, and the band
// does not start near 9 kHz.
TEST(ClampedBandEdgeReport, LowerEdgeStaysAtTheRequestedFrequency)
{
    const ClampedCase* reference = FindCase("ChebyshevBandPassOrder6To24kHz");
    ASSERT_NE(reference, nullptr);
    FilterDesign atNyquist {};
    ASSERT_EQ(DesignFilter(reference->spec, atNyquist), 0);
    FilterSpec typedClamped = reference->spec;
    typedClamped.fc2 = 0.999 * 24000;
    FilterDesign atClamp {};
    ASSERT_EQ(DesignFilter(typedClamped, atClamp), 0);

    const double fs = reference->spec.fs;
    const auto relativeDb = [&](const FilterDesign& d, double f) {
        return Db(std::abs(CascadeResponse(d, f, fs))
            / std::abs(CascadeResponse(d, reference->peakHz, fs)));
    };
    EXPECT_NEAR(relativeDb(atNyquist, 5000), -0.5, 1e-3);
    EXPECT_NEAR(relativeDb(atClamp, 5000), -0.5, 1e-3);
    for (double f : { 5000.0, 7000.0, 9000.0, 12000.0, 20000.0 })
        EXPECT_NEAR(relativeDb(atNyquist, f), relativeDb(atClamp, f), 1e-9) << "at " << f << " Hz";
}

TEST(ClampedBandEdgeData, IsReadable)
{
    ASSERT_GE(Cases().size(), 2u);
    for (const ClampedCase& c : Cases()) {
        EXPECT_GT(c.spec.fc2, 0.999 * 0.5 * c.spec.fs) << c.name;
        EXPECT_GT(c.peakHz, 0.0) << c.name;
        EXPECT_FALSE(c.magnitudeDb.empty()) << c.name;
    }
}

} // namespace
