// SPDX-License-Identifier: MIT
// Butterworth and Chebyshev designs compared with scipy.signal.iirfilter
// (data/design_reference.txt, written by gen_reference.py): poles and zeros, the magnitude of
// poles, zeros and gain, and the magnitude of the biquad cascade, all normalised at the type's
// reference frequency.
#include "engine/design.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Where the reference response is below this, only the shape of the filter matters and digits
// are lost to cancellation; no comparison there.
constexpr double kFloorDb = -100.0;
constexpr double kRootTolerance = 1e-9;
constexpr double kRootMagnitudeToleranceDb = 1e-4;
// Second-order sections lose digits for corners far below Nyquist.
constexpr double kCascadeToleranceDb = 1e-3;

struct ReferenceDesign
{
    int kind = 0;
    int type = 0;
    int order = 0;
    double fs = 0;
    double fc1 = 0;
    double fc2 = 0;
    double ripple = 0;
    std::vector<std::complex<double>> poles;
    std::vector<std::complex<double>> zeros;
    std::vector<std::pair<double, double>> magnitudeDb; // (f, dB)
};

double ReadNumber(std::istringstream& line)
{
    std::string word;
    line >> word;
    return StrtodC(word.c_str(), nullptr);
}

std::vector<ReferenceDesign> LoadReference()
{
    std::vector<ReferenceDesign> designs;
    std::ifstream in(ORVANE_ENGINE_TEST_DATA "/design_reference.txt");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string tag;
        line >> tag;
        if (tag == "design") {
            ReferenceDesign d;
            line >> d.kind >> d.type >> d.order;
            d.fs = ReadNumber(line);
            d.fc1 = ReadNumber(line);
            d.fc2 = ReadNumber(line);
            d.ripple = ReadNumber(line);
            designs.push_back(d);
        } else if (tag == "p" || tag == "z") {
            const double re = ReadNumber(line);
            const double im = ReadNumber(line);
            (tag == "p" ? designs.back().poles : designs.back().zeros).emplace_back(re, im);
        } else if (tag == "m") {
            const double f = ReadNumber(line);
            designs.back().magnitudeDb.emplace_back(f, ReadNumber(line));
        }
    }
    return designs;
}

const std::vector<ReferenceDesign>& Reference()
{
    static const std::vector<ReferenceDesign> designs = LoadReference();
    return designs;
}

double ReferenceMagnitude(const FilterDesign& d, const ReferenceDesign& r)
{
    const double nyq = 0.5 * r.fs;
    switch (r.type) {
    case kLowPass:
        return std::abs(RootResponse(d, 0.0, r.fs));
    case kHighPass:
        return std::abs(RootResponse(d, nyq, r.fs));
    case kBandPass:
        return std::abs(RootResponse(d, 0.5 * (r.fc1 + r.fc2), r.fs));
    default:
        return std::max(std::abs(RootResponse(d, 0.0, r.fs)), std::abs(RootResponse(d, nyq, r.fs)));
    }
}

std::string CaseName(const ReferenceDesign& r)
{
    std::string name = FormatC(
        "%s %s order %d fs %g fc1 %g", KindName(r.kind), TypeName(r.type), r.order, r.fs, r.fc1);
    if (r.type == kBandPass || r.type == kBandStop)
        name += FormatC(" fc2 %g", r.fc2);
    if (r.kind == kChebyshev)
        name += FormatC(" ripple %g", r.ripple);
    return name;
}

// One test per kind and type, each running over every reference design of that kind and type
// (the data file is read once, when the first of them runs).
class ScipyReference : public ::testing::TestWithParam<KindAndType>
{
protected:
    template <typename Check> void ForEachDesign(Check check)
    {
        int compared = 0;
        for (const ReferenceDesign& r : Reference()) {
            if (r.kind != GetParam().kind || r.type != GetParam().type)
                continue;
            SCOPED_TRACE(CaseName(r));
            const FilterSpec spec = MakeSpec(r.kind, r.type, r.order, r.fs, r.fc1, r.fc2, r.ripple);
            FilterDesign design {};
            const int result = DesignFilter(spec, design);
            EXPECT_EQ(result, 0);
            if (result == 0)
                check(r, design);
            ++compared;
        }
        EXPECT_GT(compared, 0) << "no reference designs of this kind and type";
    }
};

TEST_P(ScipyReference, PolesAndZerosAgree)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        ASSERT_EQ(design.nbPoles, static_cast<int>(r.poles.size()));
        EXPECT_LE(RootMismatch(r.poles, design.poles, design.nbPoles), kRootTolerance);
        EXPECT_LE(RootMismatch(r.zeros, design.zeros, design.nbPoles), kRootTolerance);
    });
}

TEST_P(ScipyReference, MagnitudeOfRootsAndGainAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        const double reference = ReferenceMagnitude(design, r);
        for (const auto& [f, expectedDb] : r.magnitudeDb) {
            if (expectedDb < kFloorDb)
                continue;
            const double db = Db(std::abs(RootResponse(design, f, r.fs)) / reference);
            EXPECT_NEAR(db, expectedDb, kRootMagnitudeToleranceDb) << "at " << f << " Hz";
        }
    });
}

TEST_P(ScipyReference, MagnitudeOfCascadeAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        for (const auto& [f, expectedDb] : r.magnitudeDb) {
            if (expectedDb < kFloorDb)
                continue;
            const double db = Db(std::abs(CascadeResponse(design, f, r.fs)));
            EXPECT_NEAR(db, expectedDb, kCascadeToleranceDb) << "at " << f << " Hz";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    ButterworthAndChebyshev, ScipyReference, kButterworthAndChebyshevGroups, KindAndTypeName);

TEST(ScipyReferenceData, IsReadable)
{
    ASSERT_FALSE(Reference().empty());
    for (const ReferenceDesign& r : Reference()) {
        EXPECT_EQ(r.poles.size(), r.zeros.size());
        EXPECT_FALSE(r.magnitudeDb.empty());
    }
}

} // namespace
