// SPDX-License-Identifier: MIT
// Validation of design requests: what is refused, what is corrected in place, and whether the
// band edges were exchanged.
#include "engine/validate.h"
#include "tests/engine/engine_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// A NaN makes both x < limit and x > limit false, so a range check can let it through unnoticed.
// The rows built on these two constants put a non-finite value in each of the five floating-point
// numbers of a request.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A request and its verdict: expected is 1 where the request must be accepted and 0 where it must
// be refused.
struct ValidationCase
{
    const char* name;
    FilterSpec spec;
    int expected;
};

// The default ripple of 1 dB and attenuation of 60 dB come through validation unchanged, so a row
// that leaves them out is tested on its other numbers alone. The correction rows rely on this too:
// they expect 1 and 60 back wherever they set neither.
FilterSpec Spec(int kind, int type, int order, double fs, double fc1, double fc2,
    double ripple = 1.0, double attenuation = 60.0)
{
    return MakeSpec(kind, type, order, fs, fc1, fc2, ripple, attenuation);
}

class ValidationVerdict : public ::testing::TestWithParam<ValidationCase>
{
};

TEST_P(ValidationVerdict, AcceptsOrRefuses)
{
    // A copy, because the parameter is const and validation takes a spec that it may rewrite.
    FilterSpec spec = GetParam().spec;
    EXPECT_EQ(ValidateFilterSpec(spec).valid, GetParam().expected == 1);
}

// With fs = 48000 the Nyquist frequency is 24000 Hz, so 24001 lies just outside. The limits
// themselves depend on the type: a low pass may sit at 24000 but not at 0, a high pass at 0 but
// not at 24000. For a band type, equal edges are refused, while fc2 = 0 is accepted. The ripple of
// a Butterworth request must be finite even though the kind has no ripple to set.
const ValidationCase kVerdicts[] = {
    { "ButterworthLowPass", Spec(kButterworth, kLowPass, 4, 48000, 1000, 0), 1 },
    { "KindZero", Spec(0, kLowPass, 4, 48000, 1000, 0), 0 },
    { "KindPapoulis", Spec(kPapoulis, kLowPass, 4, 48000, 1000, 0), 0 },
    { "Order17", Spec(kButterworth, kLowPass, 17, 48000, 1000, 0), 0 },
    { "Order16", Spec(kButterworth, kLowPass, 16, 48000, 1000, 0), 1 },
    { "Order0PassesForTheEngineToRefuse", Spec(kButterworth, kLowPass, 0, 48000, 1000, 0), 1 },
    { "FsZero", Spec(kButterworth, kLowPass, 4, 0, 1000, 0), 0 },
    { "FsNegative", Spec(kButterworth, kLowPass, 4, -48000, 1000, 0), 0 },
    { "Fc1Negative", Spec(kButterworth, kHighPass, 4, 48000, -1, 0), 0 },
    { "Fc1AboveNyquist", Spec(kButterworth, kLowPass, 4, 48000, 24001, 0), 0 },
    { "LowPassAtZero", Spec(kButterworth, kLowPass, 4, 48000, 0, 0), 0 },
    { "LowPassAtNyquist", Spec(kButterworth, kLowPass, 4, 48000, 24000, 0), 1 },
    { "HighPassAtNyquist", Spec(kButterworth, kHighPass, 4, 48000, 24000, 0), 0 },
    { "HighPassAtZero", Spec(kButterworth, kHighPass, 4, 48000, 0, 0), 1 },
    { "BandPassFc2Negative", Spec(kButterworth, kBandPass, 4, 48000, 1000, -5), 0 },
    { "BandStopFc2AboveNyquist", Spec(kButterworth, kBandStop, 4, 48000, 1000, 24001), 0 },
    { "BandPassEqualEdges", Spec(kButterworth, kBandPass, 4, 48000, 1000, 1000), 0 },
    { "BandPassFc2Zero", Spec(kButterworth, kBandPass, 4, 48000, 1000, 0), 1 },
    { "TypeZero", Spec(kButterworth, 0, 4, 48000, 1000, 2000), 0 },
    { "TypeFive", Spec(kButterworth, 5, 4, 48000, 1000, 2000), 0 },
    { "CauerBandStop", Spec(kCauer, kBandStop, 4, 48000, 1000, 2000), 1 },
    // Non-finite numbers, which a report file can carry.
    { "RippleNaN", Spec(kChebyshev, kLowPass, 4, 48000, 1000, 0, kNaN), 0 },
    { "RippleInfinite", Spec(kChebyshev, kLowPass, 4, 48000, 1000, 0, kInf), 0 },
    { "AttenuationNaN", Spec(kCauer, kLowPass, 4, 48000, 1000, 0, 1, kNaN), 0 },
    { "AttenuationMinusInfinity", Spec(kCauer, kLowPass, 4, 48000, 1000, 0, 1, -kInf), 0 },
    { "ButterworthRippleNaN", Spec(kButterworth, kLowPass, 4, 48000, 1000, 0, kNaN), 0 },
    { "FsNaN", Spec(kButterworth, kLowPass, 4, kNaN, 1000, 0), 0 },
    { "FsInfinite", Spec(kButterworth, kLowPass, 4, kInf, 1000, 0), 0 },
    { "Fc1NaN", Spec(kButterworth, kLowPass, 4, 48000, kNaN, 0), 0 },
    { "BandPassFc2NaN", Spec(kButterworth, kBandPass, 4, 48000, 1000, kNaN), 0 },
    { "BandStopFc2Infinite", Spec(kButterworth, kBandStop, 4, 48000, 1000, kInf), 0 },
};

// The row's name becomes the end of the test's name, so names must be unique within the table and
// consist of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Requests, ValidationVerdict, ::testing::ValuesIn(kVerdicts),
    [](const ::testing::TestParamInfo<ValidationCase>& info) {
        return std::string(info.param.name);
    });

// A request that is accepted after correction. The four numbers after spec are what its fields
// must hold once validation returns.
struct CorrectionCase
{
    const char* name;
    FilterSpec spec;
    double fc1;
    double fc2;
    double ripple;
    double attenuation;
};

class ValidationCorrection : public ::testing::TestWithParam<CorrectionCase>
{
};

// Each row checks all four fields, not just the one it is about, so a correction that disturbs a
// neighbouring field fails as well.
TEST_P(ValidationCorrection, RewritesTheFieldsInPlace)
{
    const CorrectionCase c = GetParam();
    FilterSpec spec = c.spec;
    // A correction must not turn into a refusal; without an accepted request the field values
    // below would mean nothing.
    ASSERT_TRUE(ValidateFilterSpec(spec).valid);
    EXPECT_NEAR(spec.fc1, c.fc1, 1e-12);
    EXPECT_NEAR(spec.fc2, c.fc2, 1e-12);
    EXPECT_NEAR(spec.ripple, c.ripple, 1e-12);
    EXPECT_NEAR(spec.attenuation, c.attenuation, 1e-12);
}

// Signs are dropped before limits matter: a ripple of -0.5 becomes 0.5, and an attenuation of -80
// becomes 80, while 7 dB of ripple is cut to 3 and 200 dB of attenuation to 120. A low or high
// pass gets fc2 = 0 whatever unusable value it held, NaN included, though the same NaN refuses a
// band pass. A band request of 1000 and 0 must stay as it is; a bare fc1 > fc2 test would exchange
// it.
const CorrectionCase kCorrections[] = {
    { "LowPassFc2NegativeBecomesZero", Spec(kButterworth, kLowPass, 4, 48000, 1000, -5), 1000, 0, 1,
        60 },
    { "HighPassFc2AboveNyquistBecomesZero", Spec(kButterworth, kHighPass, 4, 48000, 1000, 30000),
        1000, 0, 1, 60 },
    { "LowPassFc2NaNBecomesZero", Spec(kButterworth, kLowPass, 4, 48000, 1000, kNaN), 1000, 0, 1,
        60 },
    { "BandEdgesInDecreasingOrderAreExchanged", Spec(kButterworth, kBandPass, 4, 48000, 3000, 1000),
        1000, 3000, 1, 60 },
    { "BandFc2ZeroIsNotExchanged", Spec(kButterworth, kBandPass, 4, 48000, 1000, 0), 1000, 0, 1,
        60 },
    { "NegativeRippleBecomesPositive", Spec(kChebyshev, kLowPass, 4, 48000, 1000, 0, -0.5), 1000, 0,
        0.5, 60 },
    { "RippleAboveThreeIsLimited", Spec(kChebyshev, kLowPass, 4, 48000, 1000, 0, 7), 1000, 0, 3,
        60 },
    { "NegativeAttenuationBecomesPositive", Spec(kCauer, kLowPass, 4, 48000, 1000, 0, 1, -80), 1000,
        0, 1, 80 },
    { "AttenuationAbove120IsLimited", Spec(kCauer, kLowPass, 4, 48000, 1000, 0, 1, 200), 1000, 0, 1,
        120 },
};

INSTANTIATE_TEST_SUITE_P(Requests, ValidationCorrection, ::testing::ValuesIn(kCorrections),
    [](const ::testing::TestParamInfo<CorrectionCase>& info) {
        return std::string(info.param.name);
    });

// The validation says when it exchanged the band edges, so that the window can show them.
TEST(BandEdgeExchange, IsReportedWithTheExchangedEdges)
{
    FilterSpec spec = Spec(kButterworth, kBandStop, 4, 48000, 3000, 1000);
    const SpecValidation result = ValidateFilterSpec(spec);
    ASSERT_TRUE(result.valid);
    EXPECT_TRUE(result.edgesExchanged);
    EXPECT_NEAR(spec.fc1, 1000, 1e-12);
    EXPECT_NEAR(spec.fc2, 3000, 1e-12);
}

// Three ways to have nothing exchanged: edges already in order, an upper edge of 0, and a low
// pass, where 3000 and 1000 are not a pair of band edges.
TEST(BandEdgeExchange, IsNotReportedWhenNothingIsExchanged)
{
    FilterSpec ordered = Spec(kButterworth, kBandPass, 4, 48000, 1000, 3000);
    FilterSpec upperZero = Spec(kButterworth, kBandPass, 4, 48000, 1000, 0);
    FilterSpec lowPass = Spec(kButterworth, kLowPass, 4, 48000, 3000, 1000);
    // The loop goes over pointers because validation needs a spec it can write to, and the
    // elements of a braced list are const.
    for (FilterSpec* spec : { &ordered, &upperZero, &lowPass }) {
        const SpecValidation result = ValidateFilterSpec(*spec);
        ASSERT_TRUE(result.valid);
        EXPECT_FALSE(result.edgesExchanged);
    }
}

TEST(BandEdgeExchange, IsNotReportedForARefusedRequest)
{
    // The edges are in decreasing order and would be exchanged, but the NaN ripple refuses the
    // request.
    FilterSpec spec = Spec(kChebyshev, kBandPass, 4, 48000, 3000, 1000, kNaN);
    const SpecValidation result = ValidateFilterSpec(spec);
    EXPECT_FALSE(result.valid);
    EXPECT_FALSE(result.edgesExchanged);
    // A refused request keeps its edges as they were given, in agreement with the flag.
    EXPECT_NEAR(spec.fc1, 3000, 1e-12);
}

} // namespace
