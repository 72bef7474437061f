// SPDX-License-Identifier: MIT
// Requirements the minimum-order search refuses: the typed error, and a message that names the
// value and the limit it breaks; values that a kind does not use are not held against it.
#include "engine/min_order.h"
#include "tests/engine/min_order_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace {

using order_test::Requirement;

// Feeds a table of filter requirements to CheckOrderRequirement and then to FindMinimumOrder, and
// checks that both give the same verdict. Each row starts from a usable requirement made by
// LowPass, HighPass, BandPass or BandStop and is altered through their arguments or through With.
// The row also holds the filter kind, the expected error and the texts its message must contain.
// One parameterised test runs once per row, so a new rule or limit is covered by adding rows, not
// code.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of the table. The name also becomes the end of the test's name, so it must be unique and
// made of letters and digits, as gtest demands of parameter names.
struct CheckCase
{
    const char* name;
    OrderRequirement requirement;
    // An int that the test casts to FilterKind before use.
    int kind;
    RequirementError error;
    // Entries left out of a row's braces become null: {} asks for no text and { "5" } for one. The
    // texts are looked up separately, so their order in the message does not matter.
    const char* mentions[2]; // texts the message must hold (value and limit); nullptr for none
};

// A usable requirement of each type, changed by one value per case.
OrderRequirement LowPass(double fc1 = 1000, double stop1 = 1500)
{
    // The two zeros fill the places of fc2 and stop2, which a one-edge type does not use. The last
    // two numbers are 1 dB of ripple and 60 dB of attenuation, so a row that sets the attenuation
    // to 0.5 also puts it below the ripple.
    return Requirement(kLowPass, 48000, fc1, 0, stop1, 0, 1, 60);
}
// The edges are the reverse of LowPass: the stop edge, 1000 Hz, has to lie below the pass edge,
// 1500 Hz. A row that passes only one argument must keep that order or it breaks a second rule.
OrderRequirement HighPass(double fc1 = 1500, double stop1 = 1000)
{
    return Requirement(kHighPass, 48000, fc1, 0, stop1, 0, 1, 60);
}
// The stop edges enclose the pass band: 800 < 1000 < 2000 < 2500. The parameters take both pass
// edges first and then both stop edges, not ascending frequency.
OrderRequirement BandPass(
    double fc1 = 1000, double fc2 = 2000, double stop1 = 800, double stop2 = 2500)
{
    return Requirement(kBandPass, 48000, fc1, fc2, stop1, stop2, 1, 60);
}
// The stop edges lie between the pass edges: 1000 < 1500 < 2000 < 3000. Raising fc2 alone, as the
// row with 25000 does, keeps this order, so only the Nyquist limit is broken.
OrderRequirement BandStop(
    double fc1 = 1000, double fc2 = 3000, double stop1 = 1500, double stop2 = 2000)
{
    return Requirement(kBandStop, 48000, fc1, fc2, stop1, stop2, 1, 60);
}

// Takes the requirement by value, changes that copy and returns it, so a row can be written as a
// single expression. It reaches what the builders have no argument for: fs, type, ripple,
// attenuation, or clearing an optional edge with reset().
template <class Change> OrderRequirement With(OrderRequirement r, Change change)
{
    // The change must take its argument by reference; a lambda taking it by value would alter a
    // temporary and leave r as it was.
    change(r);
    return r;
}

using E = RequirementError;

// Some rows break several rules at once and so fix which error wins. With fs = 0 every edge is
// also above fs/2, yet the sampling frequency is reported; fs = -48000 gives that error too, not
// kNegative. An infinite fc1 is kNotFinite before it is an edge above Nyquist, and a Band Stop
// with fc1 = fc2 = 1000 reports the reversed band before the stop edges outside it. Other rows fix
// the ends of ranges: a ripple of 3 dB is accepted and 3.0000001 refused. Reordering the checks
// can therefore fail rows whose own rule did not change.
const CheckCase kCases[] = {
    // Usable requirements, including values the kind or type does not use.
    { "LowPassUsable", LowPass(), kCauer, E::kNone, {} },
    { "BandStopUsable", BandStop(), kChebyshev, E::kNone, {} },
    { "ButterworthIgnoresRipple", With(LowPass(), [](OrderRequirement& r) { r.ripple = kNaN; }),
        kButterworth, E::kNone, {} },
    { "ButterworthTakesAttenuationBelowRipple",
        With(LowPass(), [](OrderRequirement& r) { r.attenuation = 0.5; }), kButterworth, E::kNone,
        {} },
    { "ButterworthTakesAttenuationAbove120",
        With(LowPass(), [](OrderRequirement& r) { r.attenuation = 150; }), kButterworth, E::kNone,
        {} },
    { "LowPassIgnoresFc2AndStop2",
        With(LowPass(),
            [](OrderRequirement& r) {
                // A band type would be refused for either of these values, so kNone shows that the
                // check leaves both alone for a Low Pass.
                r.fc2 = kNaN;
                r.stop2 = -1.0;
            }),
        kChebyshev, E::kNone, {} },
    { "RippleAt3", With(LowPass(), [](OrderRequirement& r) { r.ripple = 3.0; }), kCauer, E::kNone,
        {} },
    { "CauerAttenuationAt120", With(LowPass(), [](OrderRequirement& r) { r.attenuation = 120; }),
        kCauer, E::kNone, {} },
    { "LowPassNearNyquist", LowPass(23990, 23999.9), kCauer, E::kNone, {} },
    { "BesselIgnoresRipple", With(LowPass(), [](OrderRequirement& r) { r.ripple = kNaN; }), kBessel,
        E::kNone, {} },
    { "BesselTakesAttenuationAbove120",
        With(LowPass(), [](OrderRequirement& r) { r.attenuation = 150; }), kBessel, E::kNone, {} },
    { "ChebyshevIIAttenuationAt120",
        With(BandPass(), [](OrderRequirement& r) { r.attenuation = 120; }), kChebyshev2, E::kNone,
        {} },

    // Unknown codes.
    { "TypeFive", With(LowPass(), [](OrderRequirement& r) { r.type = static_cast<FilterType>(5); }),
        kButterworth, E::kUnknownType, { "5" } },
    { "KindPapoulis", LowPass(), kPapoulis, E::kUnknownKind, { "4", "Chebyshev II or Bessel" } },

    // Band edges missing.
    { "BandPassWithoutFc2", With(BandPass(), [](OrderRequirement& r) { r.fc2.reset(); }),
        kButterworth, E::kBandEdgeMissing, { "Band Pass", "fc2" } },
    { "BandStopWithoutStop2", With(BandStop(), [](OrderRequirement& r) { r.stop2.reset(); }),
        kCauer, E::kBandEdgeMissing, { "Band Stop", "stop2" } },

    // Values that are not numbers.
    { "FsNaN", With(LowPass(), [](OrderRequirement& r) { r.fs = kNaN; }), kButterworth,
        E::kNotFinite, { "fs", "nan" } },
    { "Fc1Infinite", LowPass(kInf), kButterworth, E::kNotFinite, { "fc1", "inf" } },
    { "Stop1NaN", LowPass(1000, kNaN), kChebyshev, E::kNotFinite, { "stop1", nullptr } },
    { "BandPassFc2NaN", BandPass(1000, kNaN), kCauer, E::kNotFinite, { "fc2", nullptr } },
    { "BandStopStop2MinusInfinity", BandStop(1000, 3000, 1500, -kInf), kCauer, E::kNotFinite,
        { "stop2", "-inf" } },
    { "ChebyshevRippleNaN", With(LowPass(), [](OrderRequirement& r) { r.ripple = kNaN; }),
        kChebyshev, E::kNotFinite, { "ripple", nullptr } },
    { "AttenuationInfinite", With(LowPass(), [](OrderRequirement& r) { r.attenuation = kInf; }),
        kButterworth, E::kNotFinite, { "attenuation", nullptr } },

    // Sampling frequency.
    { "FsZero", With(LowPass(), [](OrderRequirement& r) { r.fs = 0; }), kButterworth,
        E::kSamplingFrequency, { "fs = 0 Hz", "above 0 Hz" } },
    { "FsNegative", With(LowPass(), [](OrderRequirement& r) { r.fs = -48000; }), kCauer,
        E::kSamplingFrequency, { "fs = -48000 Hz", "above 0 Hz" } },
    { "FsAtTenGigahertz", With(LowPass(), [](OrderRequirement& r) { r.fs = 1e10; }), kButterworth,
        E::kSamplingFrequency, { "fs = ", "below 1e10 Hz" } },
    { "FsRoundedUpByTheReport", With(LowPass(), [](OrderRequirement& r) { r.fs = 9999996000; }),
        kChebyshev, E::kSamplingFrequency, { "fs = ", "below 1e10 Hz" } },
    { "FsHundredGigahertz", With(LowPass(), [](OrderRequirement& r) { r.fs = 1e11; }), kCauer,
        E::kSamplingFrequency, { "fs = ", "below 1e10 Hz" } },

    // Negative values.
    { "Fc1Negative", HighPass(-1500, 1000), kButterworth, E::kNegative,
        { "fc1 = -1500 Hz", nullptr } },
    { "Stop1Negative", HighPass(1500, -10), kButterworth, E::kNegative,
        { "stop1 = -10 Hz", nullptr } },
    { "BandPassStop2Negative", BandPass(1000, 2000, 800, -2500), kButterworth, E::kNegative,
        { "stop2 = -2500 Hz", nullptr } },
    { "CauerRippleNegative", With(LowPass(), [](OrderRequirement& r) { r.ripple = -1; }), kCauer,
        E::kNegative, { "ripple = -1 dB", nullptr } },
    { "AttenuationNegative", With(LowPass(), [](OrderRequirement& r) { r.attenuation = -60; }),
        kButterworth, E::kNegative, { "attenuation = -60 dB", nullptr } },

    // Edges at 0 Hz and at or above Nyquist.
    { "LowPassFc1Zero", LowPass(0, 1500), kButterworth, E::kEdgeAtZero,
        { "fc1 = 0 Hz", "above 0 Hz" } },
    { "HighPassStop1Zero", HighPass(1500, 0), kChebyshev, E::kEdgeAtZero,
        { "stop1 = 0 Hz", nullptr } },
    { "LowPassStop1AtNyquist", LowPass(1000, 24000), kButterworth, E::kEdgeAtNyquist,
        { "stop1 = 24000 Hz", "fs/2 = 24000 Hz" } },
    { "HighPassFc1AboveNyquist", HighPass(30000, 1000), kCauer, E::kEdgeAtNyquist,
        { "fc1 = 30000 Hz", "fs/2 = 24000 Hz" } },
    { "BandPassStop2AtNyquist", BandPass(1000, 2000, 800, 24000), kChebyshev, E::kEdgeAtNyquist,
        { "stop2 = 24000 Hz", "fs/2" } },
    { "BandStopFc2AboveNyquist", BandStop(1000, 25000), kButterworth, E::kEdgeAtNyquist,
        { "fc2 = 25000 Hz", "fs/2" } },

    // One-edge types: stop edge on the pass-band side.
    { "LowPassStopBelowFc1", LowPass(1000, 900), kButterworth, E::kStopEdgeWrongSide,
        { "stop1 = 900 Hz", "above fc1 = 1000 Hz" } },
    { "LowPassStopAtFc1", LowPass(1000, 1000), kCauer, E::kStopEdgeWrongSide,
        { "stop1 = 1000 Hz", "fc1 = 1000 Hz" } },
    { "HighPassStopAboveFc1", HighPass(1500, 2000), kChebyshev, E::kStopEdgeWrongSide,
        { "stop1 = 2000 Hz", "below fc1 = 1500 Hz" } },

    // Band edges out of order.
    { "BandPassFc2BelowFc1", BandPass(2000, 1000, 800, 2500), kButterworth, E::kBandEdgesReversed,
        { "fc2 = 1000 Hz", "fc1 = 2000 Hz" } },
    { "BandStopFc2AtFc1", BandStop(1000, 1000, 1500, 2000), kCauer, E::kBandEdgesReversed,
        { "fc2 = 1000 Hz", "fc1 = 1000 Hz" } },

    // Band Pass stop edges that do not enclose the band.
    { "BandPassStop1InsideBand", BandPass(1000, 2000, 1200, 2500), kButterworth,
        E::kStopEdgesNotEnclosing, { "stop1 = 1200 Hz", "below fc1 = 1000 Hz" } },
    { "BandPassStop2BelowFc2", BandPass(1000, 2000, 800, 1900), kChebyshev,
        E::kStopEdgesNotEnclosing, { "stop2 = 1900 Hz", "above fc2 = 2000 Hz" } },
    { "BandPassStopEdgesExchanged", BandPass(1000, 2000, 2500, 800), kCauer,
        E::kStopEdgesNotEnclosing, { "stop1 = 2500 Hz", nullptr } },

    // Band Stop stop edges outside the band or out of order.
    { "BandStopStop1BelowFc1", BandStop(1000, 3000, 900, 2000), kButterworth,
        E::kStopEdgesNotInside, { "stop1 = 900 Hz", "between fc1 = 1000 Hz and fc2 = 3000 Hz" } },
    { "BandStopStop2AboveFc2", BandStop(1000, 3000, 1500, 3100), kCauer, E::kStopEdgesNotInside,
        { "stop2 = 3100 Hz", "fc2 = 3000 Hz" } },
    { "BandStopStopEdgesExchanged", BandStop(1000, 3000, 2000, 1500), kChebyshev,
        E::kStopEdgesNotInside, { "stop2 = 1500 Hz", "above stop1 = 2000 Hz" } },

    // Ripple and attenuation.
    { "ChebyshevRippleZero", With(LowPass(), [](OrderRequirement& r) { r.ripple = 0; }), kChebyshev,
        E::kRippleRange, { "ripple = 0 dB", "at most 3 dB" } },
    { "CauerRippleAbove3", With(LowPass(), [](OrderRequirement& r) { r.ripple = 3.5; }), kCauer,
        E::kRippleRange, { "ripple = 3.5 dB", "at most 3 dB" } },
    { "AttenuationZero", With(LowPass(), [](OrderRequirement& r) { r.attenuation = 0; }),
        kButterworth, E::kAttenuationRange, { "attenuation = 0 dB", "above 0 dB" } },
    { "CauerAttenuationAbove120", With(LowPass(), [](OrderRequirement& r) { r.attenuation = 121; }),
        kCauer, E::kAttenuationRange, { "attenuation = 121 dB", "at most 120 dB" } },
    { "ChebyshevIIAttenuationAbove120",
        With(LowPass(), [](OrderRequirement& r) { r.attenuation = 120.5; }), kChebyshev2,
        E::kAttenuationRange, { "attenuation = 120.5 dB", "at most 120 dB for a Chebyshev II" } },
    { "ChebyshevIIRippleZero", With(HighPass(), [](OrderRequirement& r) { r.ripple = 0; }),
        kChebyshev2, E::kRippleRange, { "ripple = 0 dB", "at most 3 dB" } },
    { "ChebyshevIIAttenuationBelowRipple",
        With(BandStop(), [](OrderRequirement& r) { r.attenuation = 0.5; }), kChebyshev2,
        E::kAttenuationNotAboveRipple, { "attenuation = 0.5 dB", "ripple = 1 dB" } },
    { "BesselAttenuationZero", With(LowPass(), [](OrderRequirement& r) { r.attenuation = 0; }),
        kBessel, E::kAttenuationRange, { "attenuation = 0 dB", "above 0 dB" } },

    // Values are shown as given: "%g" would round each of these to the limit it breaks.
    { "RippleJustAbove3ShownAsGiven",
        With(LowPass(), [](OrderRequirement& r) { r.ripple = 3.0000001; }), kChebyshev,
        E::kRippleRange, { "ripple = 3.0000001 dB", "at most 3 dB" } },
    { "StopJustBelowFc1ShownAsGiven", LowPass(1000, 999.99999), kButterworth, E::kStopEdgeWrongSide,
        { "stop1 = 999.99999 Hz", "fc1 = 1000 Hz" } },
    { "CauerAttenuationJustAbove120ShownAsGiven",
        With(LowPass(), [](OrderRequirement& r) { r.attenuation = 120.0000001; }), kCauer,
        E::kAttenuationRange, { "attenuation = 120.0000001 dB", "at most 120 dB" } },
    { "ChebyshevAttenuationAtRipple",
        With(LowPass(),
            [](OrderRequirement& r) {
                // Both values change so that they are equal: the attenuation has to be strictly
                // above the ripple. A ripple of 2 dB is inside its own range, so the ripple rule
                // does not answer first.
                r.ripple = 2;
                r.attenuation = 2;
            }),
        kChebyshev, E::kAttenuationNotAboveRipple, { "attenuation = 2 dB", "ripple = 2 dB" } },
    { "CauerAttenuationBelowRipple",
        With(BandStop(), [](OrderRequirement& r) { r.attenuation = 0.5; }), kCauer,
        E::kAttenuationNotAboveRipple, { "attenuation = 0.5 dB", "ripple = 1 dB" } },
};

// gtest finds this overload through the namespace of CheckCase, so the two must stay together.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Holds no state of its own; it only gives the test its row through GetParam().
class RequirementCheckTable : public testing::TestWithParam<CheckCase>
{
};

// Uses EXPECT throughout, so a wrong error code does not hide what the message or the search got
// wrong in the same row.
TEST_P(RequirementCheckTable, GivesTheErrorAndNamesValueAndLimit)
{
    const CheckCase& c = GetParam();
    const FilterKind kind = static_cast<FilterKind>(c.kind);
    const RequirementCheck check = CheckOrderRequirement(c.requirement, kind);
    EXPECT_EQ(check.error, c.error) << check.message;
    // Compares two truth values, which catches both a refusal without a message and an accepted
    // requirement that still carries one.
    EXPECT_EQ(check.message.empty(), c.error == E::kNone) << check.message;
    for (const char* text : c.mentions) {
        // Null entries are skipped because std::string::find must not be given a null pointer.
        if (text) {
            // The match is exact, including the unit and spacing: "fc1 = 1000 Hz" is not found in
            // a message that says "fc1 = 1e+03 Hz".
            EXPECT_NE(check.message.find(text), std::string::npos)
                << "\"" << check.message << "\" lacks \"" << text << "\"";
        }
    }

    // The search refuses the same requirements with the same message, and designs nothing.
    const MinimumOrder result = FindMinimumOrder(c.requirement, kind);
    // Compared for usable rows as well, where both sides must be kNone.
    EXPECT_EQ(result.check.error, c.error);
    if (c.error != E::kNone) {
        EXPECT_EQ(result.outcome, OrderOutcome::kInvalid);
        EXPECT_EQ(result.message, check.message);
        // A refused search reports order 0 for both the result and the estimate, so neither can be
        // taken for a usable order.
        EXPECT_EQ(result.order, 0);
        EXPECT_EQ(result.estimatedOrder, 0);
        // NaN marks an attenuation that was not measured. It needs isnan, since NaN is not equal
        // even to itself and EXPECT_EQ would fail on the right value.
        EXPECT_TRUE(std::isnan(result.attenuationAtStopDb));
    } else {
        // Asks only that the requirement was not called invalid. The order found, or whether one
        // was found, is left open, so these rows do not depend on the results of the search.
        EXPECT_NE(result.outcome, OrderOutcome::kInvalid);
    }
}

// The lambda names each instance after its row, so one case can be picked with a filter such as
// *LowPassStopAtFc1. ValuesIn copies the rows, and the copied name pointers stay valid because
// they point to string literals.
INSTANTIATE_TEST_SUITE_P(Requirements, RequirementCheckTable, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
