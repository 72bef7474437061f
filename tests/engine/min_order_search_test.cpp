// SPDX-License-Identifier: MIT
// The minimum-order search beyond the reference table: its measurement of a cascade against an
// independent dense scan, the outcomes when no order up to 16 will do, the three kinds side by
// side, and the design request it hands on.
#include "engine/internal/requirement_measure.h"
#include "engine/min_order.h"
#include "engine/validate.h"
#include "tests/engine/min_order_test_support.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace order_test;

// The engine's measurement and the independent scan find the same extremes to this. In a steep
// design the response at a band edge moves by up to 1e-8 dB with the rounding of the edge
// frequency alone (the two evaluate in double and long double); a ripple one of them missed
// would differ by orders of magnitude more.
constexpr double kMeasureAgreementDb = 1e-7;

struct MeasureCase
{
    const char* name;
    int kind;
    int order;
    OrderRequirement requirement;
};

void PrintTo(const MeasureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Designs whose ripples crowd where a coarse or uniform grid would step over them: steep elliptic
// filters of high order, a corner a few hertz above 0 Hz, a band stop measured on one side of its
// centre, and a pass band next to Nyquist.
const MeasureCase kMeasureCases[] = {
    { "CauerLowPassOrder16Steep", kCauer, 16,
        Requirement(kLowPass, 48000, 3000, 0, 3030, 0, 3.0, 30.0) },
    { "CauerHighPassOrder12", kCauer, 12,
        Requirement(kHighPass, 44100, 5000, 0, 4700, 0, 0.1, 80.0) },
    { "ChebyshevLowPassOrder16NearZero", kChebyshev, 16,
        Requirement(kLowPass, 48000, 5, 0, 7, 0, 1.0, 60.0) },
    { "CauerBandPassOrder8", kCauer, 8,
        Requirement(kBandPass, 48000, 4000, 4400, 3900, 4500, 0.5, 60.0) },
    { "CauerBandStopOrder6OneSide", kCauer, 6,
        Requirement(kBandStop, 8000, 500, 3000, 2000, 2900, 1.0, 40.0) },
    { "CauerLowPassOrder10NearNyquist", kCauer, 10,
        Requirement(kLowPass, 48000, 23950, 0, 23990, 0, 0.5, 60.0) },
    { "ButterworthBandStopOrder5", kButterworth, 5,
        Requirement(kBandStop, 1000, 50, 300, 100, 120, 1.0, 40.0) },
};

class RequirementMeasurement : public testing::TestWithParam<MeasureCase>
{
};

TEST_P(RequirementMeasurement, FindsTheExtremesOfADenseScan)
{
    const MeasureCase& c = GetParam();
    FilterDesign design;
    ASSERT_TRUE(DesignOrder(c.requirement, c.kind, c.order, design));
    const RequirementMeasure engine
        = MeasureRequirement(design, c.requirement, static_cast<FilterKind>(c.kind));
    const Measure independent = MeasureDesign(design, c.requirement, c.kind);
    EXPECT_NEAR(engine.passMaxDb, independent.passMaxDb, kMeasureAgreementDb);
    EXPECT_NEAR(engine.passMinDb, independent.passMinDb, kMeasureAgreementDb);
    EXPECT_NEAR(engine.stopMaxDb, independent.stopMaxDb, kMeasureAgreementDb);
    EXPECT_NEAR(engine.attenuationAtStopDb, independent.attenuationAtStopDb, kMeasureAgreementDb);
    EXPECT_NEAR(engine.attenuationDb, engine.passMaxDb - engine.stopMaxDb, kMeasureAgreementDb);
}

INSTANTIATE_TEST_SUITE_P(Designs, RequirementMeasurement, testing::ValuesIn(kMeasureCases),
    [](const testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

// The example of the request for this feature: pass up to 3 kHz with 0.5 dB ripple, 60 dB down
// from 4 kHz. Each kind needs fewer sections than the one before it; Butterworth needs more than
// 16.
TEST(MinimumOrders, GivesTheThreeKindsInOrderEachSmallerThanTheLast)
{
    const OrderRequirement r = Requirement(kLowPass, 48000, 3000, 0, 4000, 0, 0.5, 60.0);
    const std::array<MinimumOrder, 3> orders = FindMinimumOrders(r);
    EXPECT_EQ(orders[0].kind, kButterworth);
    EXPECT_EQ(orders[1].kind, kChebyshev);
    EXPECT_EQ(orders[2].kind, kCauer);
    EXPECT_EQ(orders[0].outcome, OrderOutcome::kAboveMaximum) << orders[0].message;
    EXPECT_LT(orders[0].attenuationAtStopDb, 60.0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(orders[i].outcome, OrderOutcome::kFound) << orders[i].message;
        EXPECT_GE(orders[i].attenuationAtStopDb, 60.0 - order_test::kEquirippleToleranceDb);
        EXPECT_TRUE(orders[i].message.empty());
    }
    EXPECT_GT(orders[0].estimatedOrder, orders[1].order);
    EXPECT_GT(orders[1].order, orders[2].order);
}

// A transition one rounding step wide: the closed form's order does not fit an int, and the
// search still ends after the order-16 design.
TEST(MinimumOrderBeyond16, SaysWhenTheOrderNeededCannotBeComputed)
{
    const OrderRequirement r
        = Requirement(kLowPass, 48000, 1000, 0, std::nextafter(1000.0, 2000.0), 0, 1.0, 60.0);
    const MinimumOrder m = FindMinimumOrder(r, kButterworth);
    EXPECT_EQ(m.outcome, OrderOutcome::kAboveMaximum);
    EXPECT_EQ(m.order, 0);
    EXPECT_EQ(m.estimatedOrder, 0);
    EXPECT_NE(m.message.find("too large to compute"), std::string::npos) << m.message;
    // Order 16 has next to nothing at an edge this close to the 3 dB corner.
    EXPECT_NEAR(m.attenuationAtStopDb, 3.0103, 1e-3);
}

TEST(MinimumOrderBeyond16, NamesTheOrderTheClosedFormNeeds)
{
    const OrderRequirement r = Requirement(kLowPass, 48000, 1000, 0, 1100, 0, 1.0, 100.0);
    const MinimumOrder m = FindMinimumOrder(r, kButterworth);
    ASSERT_EQ(m.outcome, OrderOutcome::kAboveMaximum);
    EXPECT_GT(m.estimatedOrder, kMaxSearchOrder);
    EXPECT_NE(m.message.find("order " + std::to_string(m.estimatedOrder)), std::string::npos)
        << m.message;
    // The order-16 design's shortfall is in the message and the result.
    FilterDesign design;
    ASSERT_TRUE(DesignOrder(r, kButterworth, kMaxSearchOrder, design));
    const Measure order16 = MeasureDesign(design, r, kButterworth);
    EXPECT_NEAR(m.attenuationAtStopDb, order16.attenuationAtStopDb, 1e-6);
    EXPECT_LT(m.attenuationAtStopDb, 100.0);
}

// A High Pass corner above 0.999 of Nyquist is designed at 0.999 of Nyquist, so a stop edge
// between the two lies in the pass band of every design: the closed form (on the corner as given)
// asks for a low order, no design meets the requirement, and the search says so.
TEST(MinimumOrderNotConfirmed, WhenNoDesignMeetsWhatTheClosedFormPromises)
{
    const OrderRequirement r = Requirement(kHighPass, 48000, 23998, 0, 23990, 0, 1.0, 40.0);
    for (int kind : { kButterworth, kChebyshev, kCauer }) {
        const MinimumOrder m = FindMinimumOrder(r, static_cast<FilterKind>(kind));
        EXPECT_EQ(m.outcome, OrderOutcome::kNotConfirmed) << enginetest::KindName(kind);
        EXPECT_GE(m.estimatedOrder, 1);
        EXPECT_LE(m.estimatedOrder, kMaxSearchOrder);
        EXPECT_EQ(m.order, 0);
        EXPECT_NE(m.message.find("closed form gives order " + std::to_string(m.estimatedOrder)),
            std::string::npos)
            << m.message;
        EXPECT_LT(m.attenuationAtStopDb, 40.0);
    }
}

// The design request of a found order is one the window's panel keeps as it is, so that setting
// kind and order there designs the filter the search confirmed.
TEST(MinimumOrderSpec, PassesTheRequestValidationUnchanged)
{
    const OrderRequirement requirements[] = {
        Requirement(kLowPass, 48000, 3000, 0, 9000, 0, 3.0, 120.0),
        Requirement(kHighPass, 8000, 100, 0, 50, 0, 0.01, 40.0),
        Requirement(kBandPass, 44100, 1000, 2000, 700, 3000, 1.0, 60.0),
        Requirement(kBandStop, 1000, 100, 300, 180, 220, 0.5, 30.0),
    };
    for (const OrderRequirement& r : requirements) {
        for (int kind : { kButterworth, kChebyshev, kCauer, kChebyshev2 }) {
            SCOPED_TRACE(enginetest::KindName(kind));
            const MinimumOrder m = FindMinimumOrder(r, static_cast<FilterKind>(kind));
            ASSERT_EQ(m.outcome, OrderOutcome::kFound) << m.message;
            const FilterSpec spec = MinimumOrderSpec(r, static_cast<FilterKind>(kind), m.order);
            FilterSpec validated = spec;
            ASSERT_TRUE(ValidateFilterSpec(validated).valid);
            EXPECT_EQ(validated.kind, kind);
            EXPECT_EQ(validated.type, r.type);
            EXPECT_EQ(validated.order, m.order);
            EXPECT_EQ(validated.fs, r.fs);
            // Chebyshev II's corners are the stop edges.
            const bool atStop = kind == kChebyshev2;
            EXPECT_EQ(validated.fc1, atStop ? r.stop1 : r.fc1);
            EXPECT_EQ(validated.fc2, spec.fc2);
            if (IsBandType(r.type)) {
                EXPECT_EQ(spec.fc2, atStop ? *r.stop2 : *r.fc2);
            }
            EXPECT_EQ(validated.ripple, r.ripple);
            EXPECT_EQ(validated.attenuation, r.attenuation);
        }
    }
}

// Bessel has no closed form: the search designs orders from 1 up, and when none up to 16 reaches
// the attenuation it says so with what order 16 gives, naming no closed-form order.
TEST(MinimumOrderBessel, SaysWhenNoOrderUpTo16Reaches)
{
    const OrderRequirement r = Requirement(kLowPass, 48000, 1000, 0, 2000, 0, 0.1, 60.0);
    const MinimumOrder m = FindMinimumOrder(r, kBessel);
    EXPECT_EQ(m.outcome, OrderOutcome::kAboveMaximum);
    EXPECT_EQ(m.order, 0);
    EXPECT_EQ(m.estimatedOrder, 0);
    EXPECT_EQ(
        m.message.rfind("no design up to order 16 meets the requirement (order 16 gives ", 0), 0u)
        << m.message;
    FilterDesign design;
    ASSERT_TRUE(DesignOrder(r, kBessel, kMaxSearchOrder, design));
    EXPECT_NEAR(m.attenuationAtStopDb, MeasureDesign(design, r, kBessel).attenuationAtStopDb, 1e-6);
    EXPECT_LT(m.attenuationAtStopDb, 60.0);
}

// The 'mag' normalisation whatever the request: the search's Bessel order is that of a design
// 3 dB down at fc1.
TEST(MinimumOrderBessel, DesignsTheMagNormalisation)
{
    const OrderRequirement r = Requirement(kLowPass, 48000, 1000, 0, 6000, 0, 0.1, 40.0);
    EXPECT_EQ(MinimumOrderSpec(r, kBessel, 3).besselNorm, kBesselMag);
    const MinimumOrder m = FindMinimumOrder(r, kBessel);
    ASSERT_EQ(m.outcome, OrderOutcome::kFound) << m.message;
    FilterDesign design;
    ASSERT_TRUE(DesignOrder(r, kBessel, m.order, design));
    EXPECT_NEAR(ResponseDb(design, r.fs, r.fc1), -3.0103, 1e-4);
}

} // namespace
