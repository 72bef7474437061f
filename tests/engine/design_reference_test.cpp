// SPDX-License-Identifier: MIT
// Butterworth and Chebyshev designs compared with scipy.signal.iirfilter
// (data/design_reference.txt, written by gen_reference.py): poles and zeros, the magnitude of
// poles, zeros and gain, and the magnitude of the biquad cascade, all normalised at the type's
// reference frequency.
#include "tests/engine/reference_designs.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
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

// The row's ripple: the first number after the edges on its design line.
double Ripple(const ReferenceDesign& r)
{
    return r.extra.empty() ? 0.0 : r.extra[0];
}

const std::vector<ReferenceDesign>& Reference()
{
    static const std::vector<ReferenceDesign> designs
        = LoadReferenceDesigns(ORVANE_ENGINE_TEST_DATA "/design_reference.txt");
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
        name += FormatC(" ripple %g", Ripple(r));
    return name;
}

// One test per kind and type, each running over every reference design of that kind and type
// (the data file is read once, when the first of them runs).
class ScipyReference : public ::testing::TestWithParam<KindAndType>
{
protected:
    template <typename Check> void ForEachDesign(Check check)
    {
        ForEachReferenceDesign(
            Reference(), GetParam(),
            [](const ReferenceDesign& r) {
                return MakeSpec(r.kind, r.type, r.order, r.fs, r.fc1, r.fc2, Ripple(r));
            },
            CaseName, check);
    }
};

TEST_P(ScipyReference, PolesAndZerosAgree)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        ExpectRootsAgree(r, design, kRootTolerance);
    });
}

TEST_P(ScipyReference, MagnitudeOfRootsAndGainAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        const double reference = ReferenceMagnitude(design, r);
        for (const ReferencePoint& p : r.points) {
            if (p.db < kFloorDb)
                continue;
            const double db = Db(std::abs(RootResponse(design, p.f, r.fs)) / reference);
            EXPECT_NEAR(db, p.db, kRootMagnitudeToleranceDb) << "at " << p.f << " Hz";
        }
    });
}

TEST_P(ScipyReference, MagnitudeOfCascadeAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        ExpectCascadeMagnitudeAgrees(
            r, design, kFloorDb, [](double) { return kCascadeToleranceDb; });
    });
}

INSTANTIATE_TEST_SUITE_P(
    ButterworthAndChebyshev, ScipyReference, kButterworthAndChebyshevGroups, KindAndTypeName);

TEST(ScipyReferenceData, IsReadable)
{
    ASSERT_FALSE(Reference().empty());
    for (const ReferenceDesign& r : Reference()) {
        EXPECT_EQ(r.poles.size(), r.zeros.size());
        EXPECT_FALSE(r.points.empty());
    }
}

} // namespace
