// SPDX-License-Identifier: MIT
// Requests the engine refuses, with the code it returns and the design record left untouched;
// and a sweep of hostile numbers that must never crash or give a non-finite design.
#include "engine/design.h"
#include "engine/validate.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace enginetest;

namespace {

// Drives the filter design with requests it must refuse and with random extreme numbers, and
// checks the return code and the state of the design record. A table of named requests pins the
// code for each refusal, and separate tests cover the largest sizes that still fit and requests
// that validation accepts but the engine refuses. The random sweep then accepts either outcome,
// provided a failure leaves the record zeroed and a success holds finite values with poles inside
// the unit circle. Records to be compared with zero have to be cleared with memset before the
// call.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares raw bytes, padding included, so both records must start from memset; value
// initialisation need not clear padding. A stored -0.0 also counts as a change, since its sign bit
// is set.
bool IsAllZero(const FilterDesign& design)
{
    FilterDesign zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&design, &zero, sizeof zero) == 0;
}

struct FailureCase
{
    const char* name;
    FilterSpec spec;
    int code;
};

// Takes the request by value, so the caller's copy keeps its capacity. The capacity counts
// coefficients, one more than the degree: order 4 low pass needs 5.
FilterSpec WithCapacity(FilterSpec spec, int capacity)
{
    spec.coefCapacity = capacity;
    return spec;
}

class DesignFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(DesignFailure, ReturnsItsCodeAndLeavesTheDesignAllZero)
{
    FilterDesign design;
    // Cleared with memset and not with {} so that the byte comparison below is also valid for
    // padding.
    std::memset(&design, 0, sizeof design);
    EXPECT_EQ(DesignFilter(GetParam().spec, design), GetParam().code);
    EXPECT_TRUE(IsAllZero(design));
}

// Code -1 marks a request that is invalid or has no stable result, -2 one that exceeds a capacity.
// Band types double the order: band pass 256 needs 512 poles, as low pass 512 does, and band pass
// 3 needs 7 coefficients where 6 are offered. Band pass 18 fails with a capacity of 1000 because
// its 36 poles exceed the record itself.
const FailureCase kFailures[] = {
    { "OrderZero", MakeSpec(kButterworth, kLowPass, 0, 48000, 1000), -1 },
    { "OrderNegative", MakeSpec(kButterworth, kLowPass, -3, 48000, 1000), -1 },
    { "OrderMostNegative", MakeSpec(kChebyshev, kBandPass, INT_MIN, 48000, 1000, 2000), -1 },
    { "ChebyshevRippleZero", MakeSpec(kChebyshev, kLowPass, 4, 48000, 1000, 0, 0.0), -1 },
    { "ChebyshevRippleNegative", MakeSpec(kChebyshev, kLowPass, 4, 48000, 1000, 0, -1.0), -1 },
    { "ChebyshevRippleNaN", MakeSpec(kChebyshev, kLowPass, 4, 48000, 1000, 0, kNaN), -1 },
    { "CauerRippleZero", MakeSpec(kCauer, kLowPass, 4, 48000, 1000, 0, 0.0, 60), -1 },
    { "CauerAttenuationZero", MakeSpec(kCauer, kLowPass, 4, 48000, 1000, 0, 1.0, 0.0), -1 },
    { "FsZero", MakeSpec(kButterworth, kLowPass, 4, 0, 1000), -1 },
    { "FsNegative", MakeSpec(kButterworth, kHighPass, 4, -48000, 1000), -1 },
    { "FsNaN", MakeSpec(kButterworth, kHighPass, 4, kNaN, 1000), -1 },
    { "KindZero", MakeSpec(0, kLowPass, 4, 48000, 1000), -1 },
    { "KindPapoulis", MakeSpec(kPapoulis, kLowPass, 4, 48000, 1000), -1 },
    { "TypeZero", MakeSpec(kButterworth, 0, 4, 48000, 1000), -1 },
    { "TypeFive", MakeSpec(kButterworth, 5, 4, 48000, 1000), -1 },
    // Capacities: the working arrays, the caller's coefficient capacity, the design record.
    { "CauerOrderBeyondTheRootList", MakeSpec(kCauer, kLowPass, 512, 48000, 1000, 0, 1, 60), -2 },
    { "LowPassOrderBeyondTheRootList", MakeSpec(kButterworth, kLowPass, 512, 48000, 1000), -2 },
    { "LowPassOrderIntMax", MakeSpec(kButterworth, kLowPass, INT_MAX, 48000, 1000), -2 },
    { "BandPassOrderBeyondTheRootList", MakeSpec(kButterworth, kBandPass, 256, 48000, 1000, 2000),
        -2 },
    { "BandStopOrderBeyondTheRootList", MakeSpec(kChebyshev, kBandStop, 300, 48000, 1000, 2000),
        -2 },
    { "DegreeReachesCoefficientCapacity",
        WithCapacity(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000), 4), -2 },
    { "BandDegreeBeyondCoefficientCapacity",
        WithCapacity(MakeSpec(kButterworth, kBandPass, 3, 48000, 1000, 2000), 6), -2 },
    { "CoefficientCapacityZero", WithCapacity(MakeSpec(kButterworth, kLowPass, 1, 48000, 1000), 0),
        -2 },
    { "DegreeBeyondTheDesignRecord",
        WithCapacity(MakeSpec(kButterworth, kBandPass, 18, 48000, 1000, 2000), 1000), -2 },
    // Requests the validation lets through whose poles land on or outside the unit circle.
    { "HighPassAtZeroHertz", MakeSpec(kButterworth, kHighPass, 4, 48000, 0), -1 },
    { "BandPassWithLowerEdgeZero", MakeSpec(kButterworth, kBandPass, 4, 48000, 0, 1000), -1 },
    { "BandPassWithUpperEdgeZero", MakeSpec(kChebyshev, kBandPass, 4, 48000, 1000, 0, 1), -1 },
    { "LowPassAtNyquist", MakeSpec(kButterworth, kLowPass, 4, 48000, 24000), -1 },
    { "ChebyshevLowPassAtNyquist", MakeSpec(kChebyshev, kLowPass, 3, 48000, 24000, 0, 1), -1 },
    // Both edges above 0.999 Nyquist clamp to one frequency: a band of width 0.
    { "BandPassBothEdgesAboveTheClamp", MakeSpec(kButterworth, kBandPass, 4, 48000, 23990, 24000),
        -1 },
    { "BandStopBothEdgesAboveTheClamp", MakeSpec(kChebyshev, kBandStop, 5, 48000, 23980, 24000, 1),
        -1 },
};

INSTANTIATE_TEST_SUITE_P(Requests, DesignFailure, ::testing::ValuesIn(kFailures),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The accepting side of the limits in the table: order 4 passes with 5 coefficients where 4 are
// refused, and band order 17 gives 34 poles in 17 sections where 18 is refused. Move both sides
// together when a capacity changes.
TEST(DesignCapacity, AcceptsTheLargestDegreeThatFits)
{
    FilterDesign design {};
    EXPECT_EQ(
        DesignFilter(WithCapacity(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000), 5), design), 0);
    EXPECT_EQ(design.nbPoles, 4);
    FilterDesign band {};
    EXPECT_EQ(
        DesignFilter(
            WithCapacity(MakeSpec(kButterworth, kBandStop, 17, 48000, 1000, 2000), 1000), band),
        0);
    EXPECT_EQ(band.nbPoles, 34);
    EXPECT_EQ(band.nbSections, 17);
}

// The same zero ripple is refused for Chebyshev in the table, so the ripple check has to depend on
// the kind.
TEST(DesignRipple, ButterworthIgnoresRippleAndAttenuation)
{
    FilterDesign design {};
    EXPECT_EQ(
        DesignFilter(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000, 0, 0.0, 0.0), design), 0);
}

// The unstable requests above are valid by the validation: the engine is the one to refuse them.
TEST(UnstableRequests, PassTheValidation)
{
    // Copies of rows from the failure table; a change to one there belongs here too.
    const FilterSpec requests[] = {
        MakeSpec(kButterworth, kHighPass, 4, 48000, 0),
        MakeSpec(kButterworth, kBandPass, 4, 48000, 0, 1000),
        MakeSpec(kButterworth, kLowPass, 4, 48000, 24000),
        MakeSpec(kButterworth, kBandPass, 4, 48000, 23990, 24000),
    };
    for (FilterSpec spec : requests)
        EXPECT_TRUE(ValidateFilterSpec(spec).valid);
}

// Every value a design record holds is a finite number and every pole is inside the unit circle.
void ExpectSoundDesign(const FilterDesign& d, const std::string& context)
{
    // These bounds are asserted before the loops because the counts index the record's arrays. A
    // failed ASSERT returns from this helper only, so the sweep carries on with its next request.
    ASSERT_GE(d.nbPoles, 1) << context;
    ASSERT_LE(d.nbPoles, kMaxRoots - 1) << context;
    EXPECT_EQ(d.nbCoefs, d.nbPoles + 1) << context;
    ASSERT_LE(d.nbSections, kMaxSections) << context;
    // Gathered into one flag so that a bad design reports once and not for each coefficient.
    bool finite = std::isfinite(d.gain);
    for (int i = 0; i < d.nbPoles; ++i) {
        finite = finite && std::isfinite(d.poles[i].re) && std::isfinite(d.poles[i].im)
            && std::isfinite(d.zeros[i].re) && std::isfinite(d.zeros[i].im);
        // The margin of 1e-12 also rejects poles that sit on the circle to within rounding. A NaN
        // pole fails as well, since comparisons with NaN are false.
        EXPECT_LT(std::hypot(d.poles[i].re, d.poles[i].im), 1.0 - 1e-12) << context;
    }
    for (int i = 0; i < d.nbCoefs; ++i)
        finite = finite && std::isfinite(d.numCoefs[i]) && std::isfinite(d.denCoefs[i]);
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        finite = finite && std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0)
            && std::isfinite(s.b1) && std::isfinite(s.b2);
    }
    EXPECT_TRUE(finite) << context;
}

std::string FormatForTrial(const FilterSpec& s)
{
    return FormatC("kind %d type %d order %d capacity %d ripple %g fs %g fc1 %g fc2 %g "
                   "attenuation %g",
        s.kind, s.type, s.order, s.coefCapacity, s.ripple, s.fs, s.fc1, s.fc2, s.attenuation);
}

// Hostile values drawn from a fixed table: NaN, infinities, huge, tiny, negative and ordinary.
TEST(HostileRequests, NeverCrashAndNeverSucceedWithANonFiniteDesign)
{
    // Ordinary values are mixed in so that some draws form workable requests. With fs at 48000,
    // the edge 23999.9 lies above the clamp at 0.999 * 24000 = 23976.
    const double numbers[] = { kNaN, kInf, -kInf, DBL_MAX, -DBL_MAX, 1e308, 1e300, 1e30, 1e6, 48000,
        24000, 23999.9, 1000, 3, 1, 0.5, 1e-3, 1e-300, DBL_TRUE_MIN, 0.0, -0.0, -1, -1000, -1e300 };
    const int orders[] = { INT_MIN, -1, 0, 1, 2, 3, 7, 16, 17, 40, 300, INT_MAX };
    const int capacities[] = { kMaxRoots, 0, 5, 1000, INT_MAX, -1 };
    // The seed is fixed and the C++ standard defines the mt19937 sequence, so a failing trial can
    // be repeated. Reordering the draws below or resizing a table changes the requests that get
    // tried.
    std::mt19937 random(20261215);
    auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    int successes = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        FilterSpec spec {};
        // Remainders 1 to 5 give 0 to 4, while remainder 0 wraps below zero in unsigned
        // arithmetic, so out-of-range kinds and types are drawn as well.
        spec.kind = static_cast<FilterKind>(random() % 6 - 1);
        spec.type = static_cast<FilterType>(random() % 6 - 1);
        spec.order = pick(orders);
        spec.coefCapacity = pick(capacities);
        spec.ripple = pick(numbers);
        spec.fs = pick(numbers);
        spec.fc1 = pick(numbers);
        spec.fc2 = pick(numbers);
        spec.attenuation = pick(numbers);
        const std::string context = FormatForTrial(spec);
        // Each trial first goes to the engine unvalidated, then again only if validation accepts
        // it. The engine must therefore hold up without relying on its caller to validate.
        for (bool validate : { false, true }) {
            FilterSpec request = spec;
            if (validate && !ValidateFilterSpec(request).valid)
                continue;
            FilterDesign design;
            // Cleared for each pass; otherwise a success in the first pass could make the zero
            // check fail in the second.
            std::memset(&design, 0, sizeof design);
            const int result = DesignFilter(request, design);
            if (result == 0) {
                // Counts passes, not trials, so a request that works both ways adds two.
                ++successes;
                ExpectSoundDesign(design, context);
            } else {
                EXPECT_TRUE(result == -1 || result == -2) << context;
                EXPECT_TRUE(IsAllZero(design)) << context;
            }
        }
    }
    // The sweep is only worth something if it also reaches designs that work.
    EXPECT_GT(successes, 0);
}

} // namespace
