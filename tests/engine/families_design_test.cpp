// SPDX-License-Identifier: MIT
// Chebyshev II and Bessel requests that the engine refuses or corrects, and the properties that
// hold for every order: Chebyshev II reaches exactly its attenuation at fc, a Bessel 'mag'
// design is 3 dB down at fc.
#include "engine/design.h"
#include "engine/validate.h"
#include "tests/engine/engine_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace enginetest;
using testsupport::Designed;

namespace {

// Sends Chebyshev II and Bessel specs through DesignFilter and ValidateFilterSpec and checks their
// verdicts, then measures finished designs at their corner frequencies. BesselSpec adds the
// normalisation to what MakeSpec builds. The corner tests run each entry of kCorners through
// orders 1 to 16 and read the level from the biquad cascade with CascadeResponse, so they judge
// the sections and not the roots. The tests share only constant data and can run in any order.
FilterSpec BesselSpec(int type, int order, double fc1, double fc2, int norm)
{
    FilterSpec spec = MakeSpec(kBessel, type, order, 48000.0, fc1, fc2);
    // norm comes in as an int so that a test can also pass numbers that name no normalisation,
    // such as -1 or 1000.
    spec.besselNorm = static_cast<BesselNorm>(norm);
    return spec;
}

TEST(FamiliesRefused, ChebyshevIIWithoutAttenuation)
{
    // NaN needs its own case because it compares false with every limit, so a plain "too small"
    // test would let it pass.
    for (double attenuation : { 0.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(attenuation);
        FilterDesign design {};
        EXPECT_EQ(
            DesignFilter(
                MakeSpec(kChebyshev2, kLowPass, 4, 48000.0, 1000.0, 0.0, 1.0, attenuation), design),
            kDesignUnusable);
        // A refused request must leave no sections for a caller to run.
        EXPECT_EQ(design.nbSections, 0);
    }
}

TEST(FamiliesRefused, BesselWithUnknownNormalisation)
{
    for (int norm : { -1, 3, 1000 }) {
        SCOPED_TRACE(norm);
        FilterSpec spec = BesselSpec(kLowPass, 4, 1000.0, 0.0, norm);
        FilterDesign design {};
        EXPECT_EQ(DesignFilter(spec, design), kDesignUnusable);
        EXPECT_FALSE(ValidateFilterSpec(spec).valid);
    }
}

TEST(FamiliesValidation, BothKindsAreValidAndKeepTheirFields)
{
    // The edges are given high to low and the attenuation is negative, so one spec calls for both
    // corrections.
    FilterSpec chebyshev = MakeSpec(kChebyshev2, kBandPass, 5, 48000.0, 3000.0, 1000.0, 0.5, -70.0);
    const SpecValidation v = ValidateFilterSpec(chebyshev);
    EXPECT_TRUE(v.valid);
    EXPECT_TRUE(v.edgesExchanged);
    // Corrections are written into the spec that was passed in: -70 reads back as 70 here.
    EXPECT_DOUBLE_EQ(chebyshev.attenuation, 70.0);
    FilterSpec bessel = BesselSpec(kHighPass, 16, 1000.0, 0.0, kBesselDelay);
    EXPECT_TRUE(ValidateFilterSpec(bessel).valid);
    EXPECT_EQ(bessel.besselNorm, kBesselDelay);
    // Order 16 passes just above, and 17 is the first order refused.
    FilterSpec tooHigh = BesselSpec(kLowPass, 17, 1000.0, 0.0, kBesselMag);
    EXPECT_FALSE(ValidateFilterSpec(tooHigh).valid);
}

// A negative attenuation means the same as its magnitude, as for Cauer.
TEST(FamiliesDesign, ChebyshevIINegativeAttenuationIsItsMagnitude)
{
    const FilterDesign negative
        = Designed(kChebyshev2, kLowPass, 6, 48000.0, 2000.0, 0.0, 1.0, -50.0);
    const FilterDesign positive
        = Designed(kChebyshev2, kLowPass, 6, 48000.0, 2000.0, 0.0, 1.0, 50.0);
    for (int i = 0; i < positive.nbSections; ++i)
        EXPECT_DOUBLE_EQ(negative.biquads[i].a1, positive.biquads[i].a1);
}

struct CornerCase
{
    int type;
    double fc1;
    // 0.0 for the one-edge types; the tests read it as a corner only when IsBandType holds.
    double fc2;
};

const CornerCase kCorners[] = { { kLowPass, 1000.0, 0.0 }, { kHighPass, 5000.0, 0.0 },
    { kBandPass, 1000.0, 4000.0 }, { kBandStop, 2000.0, 9000.0 } };

// Chebyshev II: A dB down at every corner, for every order.
TEST(FamiliesDesign, ChebyshevIIReachesItsAttenuationAtTheCorners)
{
    for (const CornerCase& c : kCorners) {
        for (int order = 1; order <= 16; ++order) {
            SCOPED_TRACE(testing::Message() << TypeName(c.type) << " order " << order);
            const double attenuation = 45.0;
            const FilterDesign d
                = Designed(kChebyshev2, c.type, order, 48000.0, c.fc1, c.fc2, 1.0, attenuation);
            // Db takes an amplitude, so 45 dB down is -45, an amplitude of about 0.0056.
            EXPECT_NEAR(Db(std::abs(CascadeResponse(d, c.fc1, 48000.0))), -attenuation, 1e-6);
            if (IsBandType(c.type)) {
                EXPECT_NEAR(Db(std::abs(CascadeResponse(d, c.fc2, 48000.0))), -attenuation, 1e-6);
            }
        }
    }
}

// Bessel 'mag': 3.0103 dB down at the corners of every order and type.
TEST(FamiliesDesign, BesselMagIsHalfPowerAtTheCorners)
{
    for (const CornerCase& c : kCorners) {
        for (int order = 1; order <= 16; ++order) {
            SCOPED_TRACE(testing::Message() << TypeName(c.type) << " order " << order);
            FilterDesign d {};
            // The assertion stops the test on a refusal, because a cascade without sections has
            // response 1 and would only report a misleading 0 dB.
            ASSERT_EQ(
                DesignFilter(BesselSpec(c.type, order, c.fc1, c.fc2, kBesselMag), d), kDesigned);
            // Half the power is 10 log10(0.5) = -3.0103 dB, an amplitude of about 0.7071.
            const double halfPower = 10.0 * std::log10(0.5);
            EXPECT_NEAR(Db(std::abs(CascadeResponse(d, c.fc1, 48000.0))), halfPower, 1e-8);
            if (IsBandType(c.type)) {
                EXPECT_NEAR(Db(std::abs(CascadeResponse(d, c.fc2, 48000.0))), halfPower, 1e-8);
            }
        }
    }
}

} // namespace
