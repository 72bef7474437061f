// SPDX-License-Identifier: MIT
// The minimum order as the front ends ask for it: the requirement of a request, the searches of
// several kinds, the dialog's first values (from the corners, or from the edges a Cauer design
// reaches) and the request that designs a found order.
#include "engine/cauer_edges.h"
#include "engine/design.h"
#include "tests/support/requests.h"
#include "workflow/minimum_order.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using testsupport::MakeSpec;

// The prefilled values are "%g" texts read back: exact decimal values to a rounding of double.
constexpr double kTextRelative = 1e-12;

// ---------------------------------------------------------------- requirement of a request

TEST(RequirementOfRequest, KeepsTheSecondEdgesForBandTypesOnly)
{
    const FilterSpec lowPass = MakeSpec(kCauer, kLowPass, 4, 48000, 1000, 5000, 0.5, 60);
    const OrderRequirement one = RequirementOfRequest(lowPass, 1500, 7000, 70);
    EXPECT_EQ(one.type, kLowPass);
    EXPECT_NEAR(one.fs, 48000, 0.0);
    EXPECT_NEAR(one.fc1, 1000, 0.0);
    EXPECT_FALSE(one.fc2.has_value());
    EXPECT_NEAR(one.stop1, 1500, 0.0);
    EXPECT_FALSE(one.stop2.has_value());
    EXPECT_NEAR(one.ripple, 0.5, 0.0);
    EXPECT_NEAR(one.attenuation, 70, 0.0); // the attenuation asked for, not the request's

    const FilterSpec bandPass = MakeSpec(kCauer, kBandPass, 4, 48000, 1000, 5000, 0.5, 60);
    const OrderRequirement band = RequirementOfRequest(bandPass, 500, 7000, 70);
    ASSERT_TRUE(band.fc2.has_value());
    ASSERT_TRUE(band.stop2.has_value());
    EXPECT_NEAR(*band.fc2, 5000, 0.0);
    EXPECT_NEAR(*band.stop2, 7000, 0.0);
}

// ---------------------------------------------------------------- searches

std::vector<FilterKind> AllKinds()
{
    return { kButterworth, kChebyshev, kCauer };
}

// Pass to 3 kHz with 0.5 dB, 60 dB down from 4 kHz at 48 kHz. scipy.signal.buttord (gpass
// 3.0103 dB), cheb1ord and ellipord give 24, 11 and 7.
TEST(SearchMinimumOrders, SideBySideWithAKindBeyond16)
{
    const FilterSpec request = MakeSpec(kButterworth, kLowPass, 2, 48000, 3000, 0, 0.5, 60);
    const OrderSearch search
        = SearchMinimumOrders(RequirementOfRequest(request, 4000, 0, 60), AllKinds());
    ASSERT_EQ(search.orders.size(), 3u);
    EXPECT_EQ(search.check.error, RequirementError::kNone);
    EXPECT_FALSE(search.allFound);
    EXPECT_EQ(search.orders[0].kind, kButterworth);
    EXPECT_EQ(search.orders[0].outcome, OrderOutcome::kAboveMaximum);
    EXPECT_EQ(search.orders[0].estimatedOrder, 24);
    EXPECT_EQ(search.orders[1].kind, kChebyshev);
    EXPECT_EQ(search.orders[1].order, 11);
    EXPECT_EQ(search.orders[2].kind, kCauer);
    EXPECT_EQ(search.orders[2].order, 7);
}

// The 120 dB limit holds for Cauer alone: the other kinds are still searched, and the check
// carries Cauer's message.
TEST(SearchMinimumOrders, AnInvalidKindDoesNotHideTheOthers)
{
    const FilterSpec request = MakeSpec(kCauer, kLowPass, 4, 48000, 1000, 0, 0.5, 60);
    const OrderSearch search
        = SearchMinimumOrders(RequirementOfRequest(request, 4000, 0, 130), AllKinds());
    ASSERT_EQ(search.orders.size(), 3u);
    EXPECT_EQ(search.orders[0].outcome, OrderOutcome::kFound);
    EXPECT_EQ(search.orders[1].outcome, OrderOutcome::kFound);
    EXPECT_EQ(search.orders[2].outcome, OrderOutcome::kInvalid);
    EXPECT_EQ(search.check.error, RequirementError::kAttenuationRange);
    EXPECT_EQ(search.check.message, search.orders[2].message);
    EXPECT_FALSE(search.allFound);
}

TEST(SearchMinimumOrders, OneKindAskedFor)
{
    const FilterSpec request = MakeSpec(kCauer, kBandPass, 4, 48000, 2000, 4000, 0.5, 60);
    const OrderSearch found
        = SearchMinimumOrders(RequirementOfRequest(request, 1000, 8000, 60), { kCauer });
    ASSERT_EQ(found.orders.size(), 1u);
    EXPECT_TRUE(found.allFound);
    EXPECT_EQ(found.orders[0].order, 4); // scipy.signal.ellipord

    const OrderSearch reversed
        = SearchMinimumOrders(RequirementOfRequest(request, 2500, 8000, 60), { kChebyshev });
    EXPECT_FALSE(reversed.allFound);
    EXPECT_EQ(reversed.check.error, RequirementError::kStopEdgesNotEnclosing);
    EXPECT_EQ(
        reversed.check.message, "stop1 = 2500 Hz must be below fc1 = 2000 Hz for a Band Pass");
}

// ---------------------------------------------------------------- first values

struct CornerCase
{
    const char* name;
    FilterType type;
    double fc1;
    double fc2;
    double stop1;
    double stop2;
};

void PrintTo(const CornerCase& c, std::ostream* out)
{
    *out << c.name;
}

// Expected edges worked out by hand: the factor 1.5, then six significant digits rounded into
// the stop band.
const CornerCase kCornerCases[] = {
    { "LowPass", kLowPass, 1000, 0, 1500, 0 },
    // 1000 / 1.5 = 666.6667, rounded down.
    { "HighPass", kHighPass, 1000, 0, 666.666, 0 },
    { "BandPass", kBandPass, 1000, 2000, 666.666, 3000 },
    // 8000 / 1.5 = 5333.333, rounded down toward the band centre.
    { "BandStopWide", kBandStop, 1000, 8000, 1500, 5333.33 },
    // fc2 / fc1 = 2: the factor is 2^(1/4) = 1.1892071; 1189.2071 up, 1681.7928 down.
    { "BandStopNarrow", kBandStop, 1000, 2000, 1189.21, 1681.79 },
    // 6666.667 * 1.5 = 10000.0005: "%g" shows 10000, below the edge; one unit of the sixth digit
    // up is 10000.1.
    { "LowPassRoundedUpAcrossDigits", kLowPass, 6666.667, 0, 10000.1, 0 },
    // 1499.9997 / 1.5 = 999.9998: "%g" shows 1000, above the edge; one unit down is 999.999.
    { "HighPassRoundedDownAcrossDigits", kHighPass, 1499.9997, 0, 999.999, 0 },
};

class PrefillFromCorners : public testing::TestWithParam<CornerCase>
{
};

TEST_P(PrefillFromCorners, MovesTheCornersByTheFactor)
{
    const CornerCase& c = GetParam();
    for (FilterKind kind : { kButterworth, kChebyshev }) {
        const OrderPrefill prefill
            = PrefillOrderRequirement(MakeSpec(kind, c.type, 4, 48000, c.fc1, c.fc2, 0.5, -45));
        EXPECT_NEAR(prefill.stop1, c.stop1, kTextRelative * c.stop1);
        EXPECT_NEAR(prefill.stop2, c.stop2, kTextRelative * c.stop2);
        EXPECT_NEAR(prefill.attenuation, 45, 0.0); // without the sign the panel may keep
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PrefillFromCorners, testing::ValuesIn(kCornerCases),
    [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

// A Cauer request the engine refuses (attenuation not above the ripple) has no edge of its own.
TEST(PrefillFromCauer, RefusedRequestFallsBackToTheFactor)
{
    const OrderPrefill prefill
        = PrefillOrderRequirement(MakeSpec(kCauer, kLowPass, 4, 48000, 1000, 0, 0.5, 0.25));
    EXPECT_NEAR(prefill.stop1, 1500, kTextRelative * 1500);
    EXPECT_NEAR(prefill.attenuation, 0.25, 0.0);
}

struct CauerCase
{
    const char* name;
    FilterSpec request;
};

void PrintTo(const CauerCase& c, std::ostream* out)
{
    *out << c.name;
}

FilterSpec Cauer(FilterType type, int order, double fc1, double fc2, double ripple,
    double attenuation, double fs = 48000)
{
    return MakeSpec(kCauer, type, order, fs, fc1, fc2, ripple, attenuation);
}

const CauerCase kCauerCases[] = {
    { "LowPassOrder3", Cauer(kLowPass, 3, 3000, 0, 0.5, 60) },
    { "LowPassOrder9Steep", Cauer(kLowPass, 9, 3000, 0, 0.1, 40) },
    { "LowPassAttenuationWithManyDigits", Cauer(kLowPass, 5, 1234.5678, 0, 0.3, 55.123456789) },
    { "HighPassOrder5", Cauer(kHighPass, 5, 5000, 0, 1.0, 70, 44100) },
    { "BandPassOrder4", Cauer(kBandPass, 4, 2000, 4000, 0.5, 60) },
    { "BandPassOrder6Narrow", Cauer(kBandPass, 6, 10000, 10500, 0.2, 80) },
    { "BandStopOrder3", Cauer(kBandStop, 3, 1000, 8000, 0.5, 60) },
    { "BandStopOrder5", Cauer(kBandStop, 5, 4000, 6000, 1.0, 50) },
};

class PrefillFromCauer : public testing::TestWithParam<CauerCase>
{
};

// The dialog opened on a Cauer design shows that design's order for Cauer: the prefilled edges
// are the ones the design reaches, rounded into the stop band, never out of it.
TEST_P(PrefillFromCauer, StartsFromTheEdgesTheDesignReaches)
{
    const FilterSpec& request = GetParam().request;
    CauerStopEdges edges {};
    ASSERT_TRUE(FindCauerStopEdges(request, edges));
    const OrderPrefill prefill = PrefillOrderRequirement(request);
    const bool lowerFacesUp = request.type == kLowPass || request.type == kBandStop;
    // Within the sixth significant digit, on the stop-band side.
    EXPECT_NEAR(prefill.stop1, edges.lower, 1e-5 * edges.lower);
    EXPECT_TRUE(lowerFacesUp ? prefill.stop1 >= edges.lower : prefill.stop1 <= edges.lower)
        << prefill.stop1 << " against " << edges.lower;
    if (request.type == kBandPass || request.type == kBandStop) {
        EXPECT_NEAR(prefill.stop2, edges.upper, 1e-5 * edges.upper);
        EXPECT_TRUE(
            request.type == kBandPass ? prefill.stop2 >= edges.upper : prefill.stop2 <= edges.upper)
            << prefill.stop2 << " against " << edges.upper;
    }
    EXPECT_LE(prefill.attenuation, request.attenuation);
    EXPECT_NEAR(prefill.attenuation, request.attenuation, 1e-5 * request.attenuation);

    const MinimumOrder m = FindMinimumOrder(
        RequirementOfRequest(request, prefill.stop1, prefill.stop2, prefill.attenuation), kCauer);
    EXPECT_EQ(m.outcome, OrderOutcome::kFound) << m.message;
    EXPECT_EQ(m.order, request.order);
}

INSTANTIATE_TEST_SUITE_P(Designs, PrefillFromCauer, testing::ValuesIn(kCauerCases),
    [](const testing::TestParamInfo<CauerCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the request of a found order

// What a front end designs for a found order is what the search measured, for every kind; only
// the kinds that use them take the requirement's ripple and attenuation.
TEST(RequestForOrder, DesignsWhatTheSearchMeasured)
{
    // The request's ripple and attenuation differ from the requirement's on purpose.
    const FilterSpec request = MakeSpec(kButterworth, kBandStop, 2, 48000, 1000, 8000, 1.0, 40);
    OrderRequirement requirement = RequirementOfRequest(request, 2500, 3500, 60);
    requirement.ripple = 0.5;
    for (FilterKind kind : OrderSearchKinds()) {
        SCOPED_TRACE(static_cast<int>(kind));
        const MinimumOrder m = FindMinimumOrder(requirement, kind);
        ASSERT_EQ(m.outcome, OrderOutcome::kFound);
        const FilterSpec spec = RequestForOrder(request, requirement, kind, m.order);
        EXPECT_EQ(spec.kind, kind);
        EXPECT_EQ(spec.order, m.order);
        EXPECT_EQ(spec.type, kBandStop);
        EXPECT_NEAR(spec.ripple, kind == kChebyshev || kind == kCauer ? 0.5 : 1.0, 0.0);
        EXPECT_NEAR(spec.attenuation, kind == kCauer || kind == kChebyshev2 ? 60.0 : 40.0, 0.0);
        // Chebyshev II's corners are the stop edges, and it says so; the others keep the pass
        // edges and have nothing to say.
        const bool atStop = kind == kChebyshev2;
        EXPECT_NEAR(spec.fc1, atStop ? 2500.0 : 1000.0, 0.0);
        EXPECT_NEAR(spec.fc2, atStop ? 3500.0 : 8000.0, 0.0);
        EXPECT_EQ(OrderRequestNote(spec),
            atStop ? "Chebyshev II: the corners are placed at the stop edges, fc1 = 2500 Hz and "
                     "fc2 = 3500 Hz"
                   : "");

        FilterDesign designed {};
        FilterDesign measured {};
        ASSERT_EQ(DesignFilter(spec, designed), kDesigned);
        ASSERT_EQ(DesignFilter(MinimumOrderSpec(requirement, kind, m.order), measured), kDesigned);
        ASSERT_EQ(designed.nbSections, measured.nbSections);
        for (int i = 0; i < designed.nbSections; ++i) {
            const BIQUAD& a = designed.biquads[i];
            const BIQUAD& b = measured.biquads[i];
            const double got[] = { a.a1, a.a2, a.b0, a.b1, a.b2 };
            const double want[] = { b.a1, b.a2, b.b0, b.b1, b.b2 };
            for (int k = 0; k < 5; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-15 * std::max(1.0, std::fabs(want[k])))
                    << "section " << i << " coefficient " << k;
        }
    }
}

// A Bessel request of another normalisation designs the 'mag' one the search measured; a one-edge
// Chebyshev II request names its one corner.
TEST(RequestForOrder, BesselMagAndChebyshevIIOneCorner)
{
    FilterSpec request = MakeSpec(kBessel, kLowPass, 2, 48000, 1000, 0, 0.1, 60);
    request.besselNorm = kBesselDelay;
    const OrderRequirement requirement = RequirementOfRequest(request, 1500.5, 0, 60);
    EXPECT_EQ(RequestForOrder(request, requirement, kBessel, 7).besselNorm, kBesselMag);
    const FilterSpec inverse = RequestForOrder(request, requirement, kChebyshev2, 7);
    EXPECT_NEAR(inverse.fc1, 1500.5, 0.0);
    EXPECT_EQ(OrderRequestNote(inverse),
        "Chebyshev II: the corner is placed at the stop edge, fc1 = 1500.5 Hz");
}

} // namespace
