// SPDX-License-Identifier: MIT
// Tests of the phase and group delay of the cascade: against scipy and 40-digit references on
// the sweep's grid, known answers, the unwrapping across roots on the unit circle (against the
// plain complex response on a fine path), gaps instead of spikes and degenerate cascades.
#include "analysis/frequency_views.h"
#include "analysis/response.h"
#include "tests/analysis/views_reference_data.inc"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 48000.0;
constexpr double kPi = 3.141592653589793;
// Group delay: samples, relative to the value where it exceeds 1.
constexpr double kDelayTolerance = 1e-9;
// Phase: degrees.
constexpr double kPhaseTolerance = 1e-9;

double Scale(double v)
{
    return std::max(1.0, std::fabs(v));
}

FilterDesign FromReference(const ViewReferenceCascade& ref)
{
    FilterDesign d {};
    d.nbSections = ref.sections;
    for (int k = 0; k < ref.sections; ++k)
        d.biquads[k] = ref.biquads[k];
    return d;
}

FilterDesign Cascade(std::initializer_list<BIQUAD> sections)
{
    FilterDesign d {};
    for (const BIQUAD& q : sections)
        d.biquads[d.nbSections++] = q;
    return d;
}

// Numerator 1 - 2 cos(theta) z^-1 + z^-2: a zero pair on the circle at theta, over 1.
BIQUAD ZeroPairAt(double theta, double gain = 1.0)
{
    return { 0.0, 0.0, gain, -2.0 * gain * std::cos(theta), gain };
}

// Frequency in Hz of the angle w (radians per sample) at kFs.
double Hz(double w)
{
    return w / kPi * 0.5 * kFs;
}

// The grid of a sweep up to fmax made by the magnitude sweep itself.
std::unique_ptr<ResponseTables> Grid(const FilterDesign& d, double fmax = 0.5 * kFs)
{
    auto grid = std::make_unique<ResponseTables>();
    EXPECT_EQ(CResponse().ComputeFrequencyResponse(*grid, d, kFs, fmax, 0.0, 20, 1), 1);
    return grid;
}

// --- Against scipy and the 40-digit evaluation, on the sweep's grid ----------------------------

class ViewReferenceTest : public ::testing::TestWithParam<ViewReferenceCascade>
{
protected:
    void SetUp() override
    {
        design = FromReference(GetParam());
        grid = Grid(design);
        const CascadeViews views(design);
        ASSERT_EQ(views.GroupDelayTable(*delay, *grid), 1);
        ASSERT_EQ(views.PhaseTable(*phase, *grid), 1);
    }

    FilterDesign design {};
    std::unique_ptr<ResponseTables> grid;
    std::unique_ptr<ViewTable> delay = std::make_unique<ViewTable>();
    std::unique_ptr<ViewTable> phase = std::make_unique<ViewTable>();
};

TEST_P(ViewReferenceTest, TablesFollowTheSweepsGrid)
{
    for (int level = 0; level < kRespLevels; ++level) {
        EXPECT_EQ(delay->count[level], grid->respCount[level]);
        EXPECT_EQ(phase->count[level], grid->respCount[level]);
        EXPECT_NEAR(delay->step[level], grid->respStep[level], 1e-300);
    }
}

TEST_P(ViewReferenceTest, GroupDelayMatchesTheReferences)
{
    const ViewReferenceCascade& ref = GetParam();
    for (int k = 0; k < ref.pointCount; ++k) {
        const ViewReferencePoint& p = ref.points[k];
        const double ours = delay->value[p.level][p.index];
        const std::string where
            = "level " + std::to_string(p.level) + " point " + std::to_string(p.index);
        if (std::isnan(p.delayExact)) {
            EXPECT_FALSE(IsDefined(ours)) << where;
            continue;
        }
        ASSERT_TRUE(IsDefined(ours)) << where;
        EXPECT_NEAR(ours, p.delayExact, kDelayTolerance * Scale(p.delayExact)) << where;
        // scipy where its own evaluation keeps its digits.
        if (std::fabs(p.delayScipy - p.delayExact) <= 0.1 * kDelayTolerance * Scale(p.delayExact)) {
            EXPECT_NEAR(ours, p.delayScipy, kDelayTolerance * Scale(p.delayScipy)) << where;
        }
    }
}

TEST_P(ViewReferenceTest, PhaseMatchesTheReferences)
{
    const ViewReferenceCascade& ref = GetParam();
    for (int k = 0; k < ref.pointCount; ++k) {
        const ViewReferencePoint& p = ref.points[k];
        const double ours = phase->value[p.level][p.index];
        const std::string where
            = "level " + std::to_string(p.level) + " point " + std::to_string(p.index);
        if (std::isnan(p.phaseExact)) {
            EXPECT_FALSE(IsDefined(ours)) << where;
            continue;
        }
        ASSERT_TRUE(IsDefined(ours)) << where;
        EXPECT_NEAR(ours, p.phaseExact, kPhaseTolerance) << where;
        if (std::fabs(p.phaseScipy - p.phaseExact) <= 0.1 * kPhaseTolerance) {
            EXPECT_NEAR(ours, p.phaseScipy, kPhaseTolerance) << where;
        }
    }
}

// The marker readout and the command line take single values: they are the table's.
TEST_P(ViewReferenceTest, SingleFrequencyValuesEqualTheTables)
{
    const ViewReferenceCascade& ref = GetParam();
    const CascadeViews views(design);
    for (int k = 0; k < ref.pointCount; k += 3) {
        const ViewReferencePoint& p = ref.points[k];
        const double f = p.index * grid->respStep[p.level];
        const ViewValue d = views.GroupDelay(f, kFs);
        const ViewValue ph = views.Phase(f, kFs);
        const double td = delay->value[p.level][p.index];
        const double tp = phase->value[p.level][p.index];
        ASSERT_EQ(d.defined, IsDefined(td)) << f;
        ASSERT_EQ(ph.defined, IsDefined(tp)) << f;
        if (d.defined) {
            EXPECT_NEAR(d.value, td, 1e-12 * Scale(td)) << f;
            EXPECT_NEAR(ph.value, tp, 1e-12 * Scale(tp)) << f;
        }
    }
}

// The same frequency in two levels has the same phase: the unwrapping does not depend on the
// grid that walks to it.
TEST_P(ViewReferenceTest, LevelsAgreeWhereTheyOverlap)
{
    for (int i = 0; i < grid->respCount[2]; i += 100) {
        const double level2 = phase->value[2][i];
        const double level1 = phase->value[1][i / 10];
        const double level0 = phase->value[0][i / 100];
        if (IsDefined(level2) && IsDefined(level0)) {
            ASSERT_NEAR(level0, level2, kPhaseTolerance) << i;
        }
        if (IsDefined(level2) && IsDefined(level1)) {
            ASSERT_NEAR(level1, level2, kPhaseTolerance) << i;
        }
    }
}

// Every defined point is finite, and the extremes a plot scales its axis by are those of the
// defined points.
TEST_P(ViewReferenceTest, ExtremesAreThoseOfTheDefinedPoints)
{
    for (int level = 0; level < kRespLevels; ++level) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        int undefined = 0;
        for (int i = 0; i < delay->count[level]; ++i) {
            const double v = delay->value[level][i];
            if (!IsDefined(v)) {
                ++undefined;
                continue;
            }
            ASSERT_TRUE(std::isfinite(v)) << level << " " << i;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(delay->undefinedCount[level], undefined);
        EXPECT_NEAR(delay->lowest[level], lo, 1e-300);
        EXPECT_NEAR(delay->highest[level], hi, 1e-300);
    }
}

INSTANTIATE_TEST_SUITE_P(Scipy, ViewReferenceTest, ::testing::ValuesIn(kViewReferenceCascades),
    [](const auto& info) { return std::string(info.param.name); });

// --- Known answers ---------------------------------------------------------------------------

TEST(KnownDelay, PureDelaySectionsGiveTheirDelay)
{
    const BIQUAD oneSample { 0.0, 0.0, 0.0, 1.0, 0.0 };
    const BIQUAD twoSamples { 0.0, 0.0, 0.0, 0.0, 1.0 };
    FilterDesign sixteen {};
    sixteen.nbSections = 16;
    for (int k = 0; k < 16; ++k)
        sixteen.biquads[k] = twoSamples;
    struct Case
    {
        FilterDesign design;
        double samples;
    };
    const Case cases[]
        = { { Cascade({ oneSample }), 1.0 }, { Cascade({ twoSamples }), 2.0 }, { sixteen, 32.0 } };
    for (const Case& c : cases) {
        for (const double f : { 0.0, 1.0, 1000.0, 11999.0, 12000.0, 23999.0, 24000.0 }) {
            const ViewValue d = GroupDelayAt(c.design, kFs, f);
            ASSERT_TRUE(d.defined);
            EXPECT_NEAR(d.value, c.samples, 1e-12) << c.samples << " at " << f;
            EXPECT_NEAR(DelaySeconds(d.value, kFs), c.samples / kFs, 1e-15);
            // Phase -D w, continuous through every turn.
            const ViewValue p = PhaseAt(c.design, kFs, f);
            ASSERT_TRUE(p.defined);
            EXPECT_NEAR(p.value, -c.samples * 360.0 * f / kFs, 1e-9) << c.samples << " at " << f;
        }
    }
}

// (-r + z^-1) / (1 - r z^-1): (1 + r) / (1 - r) samples at 0 Hz, phase 0 there and -180 degrees
// at fs / 2, |H| = 1 throughout.
TEST(KnownDelay, FirstOrderAllPass)
{
    for (const double r : { 0.5, 0.9, 0.99, -0.5, -0.9 }) {
        const FilterDesign d = Cascade({ { -r, 0.0, -r, 1.0, 0.0 } });
        const ViewValue atZero = GroupDelayAt(d, kFs, 0.0);
        ASSERT_TRUE(atZero.defined);
        EXPECT_NEAR(atZero.value, (1.0 + r) / (1.0 - r), 1e-12 * (1.0 + r) / (1.0 - r)) << r;
        // At fs / 2: (1 - r) / (1 + r).
        EXPECT_NEAR(GroupDelayAt(d, kFs, 24000.0).value, (1.0 - r) / (1.0 + r), 1e-11) << r;
        EXPECT_NEAR(PhaseAt(d, kFs, 0.0).value, 0.0, 1e-12) << r;
        EXPECT_NEAR(PhaseAt(d, kFs, 24000.0).value, -180.0, 1e-9) << r;
    }
}

// A zero pair on the circle at 12 kHz (a point of level 0: 32768 * 24000 / 65536) over a flat
// denominator: the delay is 1 sample everywhere but there, where the table has a gap.
TEST(KnownDelay, ZeroOnTheCircleGivesAGapNotASpike)
{
    const FilterDesign d = Cascade({ { 0.0, 0.0, 1.0, 0.0, 1.0 } });
    const auto grid = Grid(d);
    auto table = std::make_unique<ViewTable>();
    ASSERT_EQ(CascadeViews(d).GroupDelayTable(*table, *grid), 1);
    EXPECT_FALSE(IsDefined(table->value[0][32768]));
    EXPECT_EQ(table->undefinedCount[0], 1);
    for (int i = 0; i < table->count[0]; ++i) {
        if (i != 32768) {
            ASSERT_NEAR(table->value[0][i], 1.0, 1e-12) << i;
        }
    }
    EXPECT_NEAR(table->lowest[0], 1.0, 1e-12);
    EXPECT_NEAR(table->highest[0], 1.0, 1e-12);
    EXPECT_FALSE(GroupDelayAt(d, kFs, 12000.0).defined);
    EXPECT_FALSE(PhaseAt(d, kFs, 12000.0).defined);
}

// Zeros designed on the circle come off it by a rounding: b2 one unit in the last place above
// b0 puts them 1.1e-16 outside. The exact delay of those coefficients spikes within 1e-8 rad of
// the zero; outside the gap of the tolerance it stays within 1e-3 samples of the constant.
TEST(KnownDelay, RoundingOffTheCircleStaysWithinTheGap)
{
    struct Case
    {
        const char* name;
        BIQUAD numerator;
        double theta;
    };
    const double theta = 1.234;
    const Case cases[] = {
        { "PairAbove", { 0.0, 0.0, 1.0, -2.0 * std::cos(theta), std::nextafter(1.0, 2.0) }, theta },
        { "PairBelow", { 0.0, 0.0, 1.0, -2.0 * std::cos(theta), std::nextafter(1.0, 0.0) }, theta },
        // A double zero at z = -1 split into a pair 1.5e-8 apart.
        { "DoubleAtMinusOne", { 0.0, 0.0, 1.0, 2.0, std::nextafter(1.0, 2.0) }, kPi },
        { "DoubleAtOne", { 0.0, 0.0, 1.0, -2.0, std::nextafter(1.0, 2.0) }, 0.0 },
    };
    for (const Case& c : cases) {
        const CascadeViews views(Cascade({ c.numerator }));
        int defined = 0;
        for (int k = -3000; k <= 3000; ++k) {
            const double w = c.theta + k * 1e-9;
            if (w < 0.0 || w > kPi)
                continue;
            const ViewValue d = views.GroupDelay(Hz(w), kFs);
            if (!d.defined)
                continue;
            ++defined;
            ASSERT_NEAR(d.value, 1.0, 1e-3) << c.name << " at theta + " << k << "e-9";
        }
        EXPECT_GT(defined, 0) << c.name;
    }
}

// A low pass's double zero at z = -1: only fs / 2 itself is undefined; just below it the pair
// adds its sample and the phase is continuous.
TEST(KnownDelay, DoubleZeroAtNyquist)
{
    const FilterDesign d = Cascade({ { -0.5, 0.25, 0.25, 0.5, 0.25 } });
    EXPECT_FALSE(GroupDelayAt(d, kFs, 24000.0).defined);
    EXPECT_FALSE(PhaseAt(d, kFs, 24000.0).defined);
    const double below = 24000.0 - 1.0;
    const ViewValue delay = GroupDelayAt(d, kFs, below);
    ASSERT_TRUE(delay.defined);
    // The same section without its numerator, plus the pair's 1 sample.
    const ViewValue poles = GroupDelayAt(Cascade({ { -0.5, 0.25, 1.0, 0.0, 0.0 } }), kFs, below);
    EXPECT_NEAR(delay.value, poles.value + 1.0, 1e-12);
}

// --- Unwrapping across roots on the circle, against the complex response on a fine path -------

// np.unwrap's rule on the angle of the plain complex product, over kPathPoints points of
// 0 .. fs / 2; points where the views are undefined are left out, as the views leave them.
std::vector<double> FinePathPhase(const FilterDesign& d, const CascadeViews& views, int points)
{
    std::vector<double> out(points, std::numeric_limits<double>::quiet_NaN());
    double previous = 0.0;
    double unwrapped = 0.0;
    bool first = true;
    for (int i = 0; i < points; ++i) {
        const double f = 0.5 * kFs * i / (points - 1);
        if (!views.Phase(f, kFs).defined)
            continue;
        const std::complex<double> z = std::polar(1.0, -kPi * f / (0.5 * kFs));
        std::complex<double> h = 1.0;
        for (int k = 0; k < d.nbSections; ++k) {
            const BIQUAD& q = d.biquads[k];
            h *= (q.b0 + q.b1 * z + q.b2 * z * z) / (1.0 + q.a1 * z + q.a2 * z * z);
        }
        const double angle = std::arg(h);
        if (first) {
            // The first value in -180 .. 180, whatever the sign of a zero imaginary part.
            unwrapped = angle <= -kPi ? kPi : angle;
            first = false;
        } else {
            double step = angle - previous;
            step -= 2.0 * kPi * std::floor((step + kPi) / (2.0 * kPi));
            unwrapped += step;
        }
        previous = angle;
        out[i] = unwrapped * 180.0 / kPi;
    }
    return out;
}

struct UnwrapCase
{
    const char* name;
    FilterDesign design;
};

void PrintTo(const UnwrapCase& c, std::ostream* os)
{
    *os << c.name;
}

const UnwrapCase kUnwrapCases[] = {
    // The jump at a single pair follows the delay: +180 degrees where it is positive.
    { "PairPositiveGain", Cascade({ ZeroPairAt(1.0) }) },
    { "PairNegativeGain", Cascade({ ZeroPairAt(1.0, -1.0) }) },
    // A zero pair inside the circle near 1 rad makes the delay negative around the pair on it.
    { "PairWhereTheDelayIsNegative",
        Cascade({ ZeroPairAt(1.0), { 0.0, 0.0, 1.0, -2.0 * 0.95 * std::cos(1.0), 0.95 * 0.95 } }) },
    // A pair inside the circle at the angle of the pair on it does not jump; four samples of
    // delay keep the slope negative.
    { "InnerPairAtTheSameAngle",
        Cascade({ ZeroPairAt(1.0), { 0.0, 0.0, 1.0, -std::cos(1.0), 0.25 },
            { 0.0, 0.0, 0.0, 0.0, 1.0 }, { 0.0, 0.0, 0.0, 0.0, 1.0 } }) },
    // Two pairs at one frequency turn by 360 degrees: the unwrapping sees no jump.
    { "CoincidentPairs", Cascade({ ZeroPairAt(0.7), ZeroPairAt(0.7) }) },
    { "ThreeCoincidentPairs",
        Cascade({ ZeroPairAt(0.7), ZeroPairAt(0.7, -2.0), ZeroPairAt(0.7) }) },
    // Poles on the circle jump as zeros do, with the other sign.
    { "PolePairOnTheCircle", Cascade({ { -2.0 * std::cos(2.0), 1.0, 1.0, 0.5, 0.0 } }) },
    // Roots at 0 Hz: the curve starts from the first defined point.
    { "HighPassZerosAtOne",
        Cascade({ { -1.6, 0.7, 1.0, -2.0, 1.0 }, { -1.2, 0.4, 1.0, -1.0, 0.0 } }) },
    { "NegativeDcGain", Cascade({ { -0.5, 0.0, -3.0, 0.0, 0.0 } }) },
    // Poles outside the circle and a zero outside it: the phase is still continuous.
    { "PolesOutside", Cascade({ { -1.0, 4.0, 1.0, 0.3, 0.2 }, { 0.0, 0.0, 1.0, -3.0, 2.5 } }) },
    { "EngineLikeElliptic",
        Cascade({ { -1.6, 0.8, 0.1, -0.05, 0.1 }, { -1.5, 0.95, 0.2, 0.1, 0.2 },
            { -1.3, 0.99, 0.3, 0.35, 0.3 } }) },
};

class UnwrapTest : public ::testing::TestWithParam<UnwrapCase>
{
};

TEST_P(UnwrapTest, EqualsTheUnwrappedComplexResponseOnAFinePath)
{
    const FilterDesign& d = GetParam().design;
    const CascadeViews views(d);
    constexpr int kPathPoints = 200001;
    const std::vector<double> reference = FinePathPhase(d, views, kPathPoints);
    int compared = 0;
    for (int i = 0; i < kPathPoints; ++i) {
        if (std::isnan(reference[i]))
            continue;
        const double f = 0.5 * kFs * i / (kPathPoints - 1);
        // The plain product loses digits next to the roots (its own rounding over |H|); what this
        // checks is the turns, while the 40-digit references above check the digits.
        ASSERT_NEAR(views.Phase(f, kFs).value, reference[i], 1e-6) << f << " Hz";
        ++compared;
    }
    EXPECT_GT(compared, kPathPoints / 2);
}

INSTANTIATE_TEST_SUITE_P(Roots, UnwrapTest, ::testing::ValuesIn(kUnwrapCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- Degenerate cascades ---------------------------------------------------------------------

struct DegenerateCase
{
    const char* name;
    BIQUAD section;
    bool anyDefined; // false when nothing can be defined
};

void PrintTo(const DegenerateCase& c, std::ostream* os)
{
    *os << c.name;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const DegenerateCase kDegenerateCases[] = {
    { "ZeroNumerator", { -0.5, 0.25, 0.0, 0.0, 0.0 }, false },
    { "PolesOnTheCircle", { -2.0 * std::cos(0.5), 1.0, 1.0, 0.0, 0.0 }, true },
    { "PoleAtOne", { -1.0, 0.0, 1.0, 0.0, 0.0 }, true },
    { "PolesOutside", { 0.5, 9.0, 1.0, 0.0, 0.0 }, true },
    { "HugeNumerator", { -0.5, 0.25, 1e300, -1e300, 1e300 }, true },
    { "HugeDenominator", { 1e300, -1e300, 1.0, 1.0, 1.0 }, true },
    { "LargestDouble", { std::numeric_limits<double>::max(), 0.0, 1.0, 2.0, 1.0 }, true },
    { "TinyCoefficients", { 1e-300, 4.9e-324, 1e-300, 4.9e-324, 1e-300 }, true },
    // The largest numerator coefficient subnormal: a pure delay of tiny gain.
    { "SubnormalNumerator", { -0.5, 0.25, 0.0, 2e-317, 0.0 }, true },
    { "InfiniteCoefficient", { kInf, 0.0, 1.0, 0.0, 0.0 }, false },
    { "NaNCoefficient", { 0.0, 0.0, 1.0, kNaN, 0.0 }, false },
};

class DegenerateTest : public ::testing::TestWithParam<DegenerateCase>
{
};

// Every point is finite or undefined, never a NaN or an infinity that a reader could show.
TEST_P(DegenerateTest, TablesAndValuesAreFiniteOrUndefined)
{
    const DegenerateCase& c = GetParam();
    const FilterDesign d = Cascade({ { -0.3, 0.1, 1.0, 0.5, 0.2 }, c.section });
    const auto grid = Grid(d);
    const CascadeViews views(d);
    auto phase = std::make_unique<ViewTable>();
    auto delay = std::make_unique<ViewTable>();
    ASSERT_EQ(views.PhaseTable(*phase, *grid), 1);
    ASSERT_EQ(views.GroupDelayTable(*delay, *grid), 1);
    int defined = 0;
    for (int level = 0; level < kRespLevels; ++level) {
        for (int i = 0; i < grid->respCount[level]; ++i) {
            for (const ViewTable* t : { phase.get(), delay.get() }) {
                const double v = t->value[level][i];
                if (IsDefined(v)) {
                    ++defined;
                    ASSERT_TRUE(std::isfinite(v)) << level << " " << i;
                }
            }
        }
        for (const ViewTable* t : { phase.get(), delay.get() }) {
            EXPECT_TRUE(std::isfinite(t->lowest[level]));
            EXPECT_TRUE(std::isfinite(t->highest[level]));
        }
    }
    EXPECT_EQ(defined > 0, c.anyDefined);
    for (const double f : { 0.0, 100.0, 5000.0, 24000.0 }) {
        for (const ViewValue v : { views.Phase(f, kFs), views.GroupDelay(f, kFs) }) {
            if (v.defined) {
                EXPECT_TRUE(std::isfinite(v.value)) << f;
            } else
                EXPECT_NEAR(v.value, 0.0, 1e-300) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Degenerate, DegenerateTest, ::testing::ValuesIn(kDegenerateCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DegenerateViews, PolesOnTheCircleLeaveAGapAtTheirFrequency)
{
    const FilterDesign d = Cascade({ { -2.0 * std::cos(0.5), 1.0, 1.0, 0.0, 0.0 } });
    EXPECT_FALSE(GroupDelayAt(d, kFs, Hz(0.5)).defined);
    EXPECT_TRUE(GroupDelayAt(d, kFs, Hz(0.5) + 1.0).defined);
    // A symmetric denominator is linear phase as well: -1 sample on both sides.
    EXPECT_NEAR(GroupDelayAt(d, kFs, Hz(0.5) + 1.0).value, -1.0, 1e-9);
}

TEST(DegenerateViews, NoSectionsIsFlat)
{
    const FilterDesign d {};
    for (const double f : { 0.0, 7000.0, 24000.0 }) {
        EXPECT_NEAR(PhaseAt(d, kFs, f).value, 0.0, 1e-300);
        EXPECT_NEAR(GroupDelayAt(d, kFs, f).value, 0.0, 1e-300);
        EXPECT_TRUE(GroupDelayAt(d, kFs, f).defined);
    }
}

TEST(DegenerateViews, SectionCountOutsideTheRecordIsLimited)
{
    FilterDesign d {};
    for (auto& q : d.biquads)
        q = { 0.0, 0.0, 0.0, 1.0, 0.0 }; // one sample each
    d.nbSections = 1000;
    EXPECT_NEAR(GroupDelayAt(d, kFs, 100.0).value, kMaxSections, 1e-9);
    d.nbSections = -3;
    EXPECT_NEAR(GroupDelayAt(d, kFs, 100.0).value, 0.0, 1e-300);
}

TEST(DegenerateViews, FrequenciesOutsideTheAxisAreUndefined)
{
    const FilterDesign d = Cascade({ { -0.5, 0.25, 1.0, 0.0, 0.0 } });
    struct Case
    {
        double fs;
        double f;
    };
    for (const Case c : { Case { kFs, -1.0 }, Case { kFs, 24000.5 }, Case { 0.0, 100.0 },
             Case { -kFs, 100.0 }, Case { kFs, kNaN }, Case { kNaN, 100.0 } }) {
        EXPECT_FALSE(PhaseAt(d, c.fs, c.f).defined) << c.fs << " " << c.f;
        EXPECT_FALSE(GroupDelayAt(d, c.fs, c.f).defined) << c.fs << " " << c.f;
    }
    EXPECT_NEAR(DelaySeconds(3.0, 0.0), 0.0, 1e-300);
}

TEST(DegenerateViews, GridWithoutSamplingLeavesTheTableAlone)
{
    auto grid = std::make_unique<ResponseTables>();
    *grid = ResponseTables {};
    auto table = std::make_unique<ViewTable>();
    table->value[0][0] = 42.0;
    const CascadeViews views(Cascade({ { -0.5, 0.25, 1.0, 0.0, 0.0 } }));
    EXPECT_EQ(views.PhaseTable(*table, *grid), 0);
    EXPECT_EQ(views.GroupDelayTable(*table, *grid), 0);
    EXPECT_NEAR(table->value[0][0], 42.0, 1e-300);
}

} // namespace
