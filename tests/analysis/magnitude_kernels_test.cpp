// SPDX-License-Identifier: MIT
// The sweep's magnitude kernels against the single-point evaluation, bit for bit, for every
// instruction set this processor runs: designs of every kind and type, narrow and wide, and
// analysed sections that meet the denominator floor, the overflow rule, a zero magnitude and
// coefficients far outside the double range of their products. Then the whole sweep (dispatched
// kernel on every core) against the portable kernel run point by point on one thread.
#include "analysis/internal/cascade_arithmetic.h"
#include "analysis/internal/magnitude_kernels.h"
#include "analysis/response.h"
#include "analysis/sweep_grid.h"
#include "engine/design.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Zero tolerance: the same bits (a NaN would have to be the same NaN).
bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

struct CascadeCase
{
    std::string name;
    FilterDesign design;
    double fs;
    int designResult; // DesignFilter's result for a designed cascade, 0 for an analysed one
};

void PrintTo(const CascadeCase& c, std::ostream* os)
{
    *os << c.name;
}

CascadeCase Designed(int kind, int type, int order, double fc1, double fc2, const char* width)
{
    FilterSpec spec {};
    spec.kind = static_cast<FilterKind>(kind);
    spec.type = static_cast<FilterType>(type);
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = 0.5;
    spec.fs = 48000.0;
    spec.fc1 = fc1;
    spec.fc2 = fc2;
    spec.attenuation = 80.0;
    CascadeCase c { {}, {}, spec.fs, 0 };
    c.designResult = DesignFilter(spec, c.design);
    const char* kinds[] = { "", "Butterworth", "Chebyshev", "Cauer" };
    const char* types[] = { "", "LowPass", "BandPass", "HighPass", "BandStop" };
    c.name = std::string(kinds[kind]) + types[type] + "Order" + std::to_string(order) + width;
    return c;
}

CascadeCase Analysed(const char* name, std::vector<BIQUAD> sections, double fs = 44100.0)
{
    CascadeCase c { name, {}, fs, 0 };
    c.design.nbSections = static_cast<int>(sections.size());
    std::copy(sections.begin(), sections.end(), c.design.biquads);
    return c;
}

// Sections with gains from 1e-300 to 1e300 and either sign: the products cross every range of
// the modulus and the quotient test, the overflow value included.
CascadeCase Random(int seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    std::vector<BIQUAD> sections(kMaxSections);
    for (BIQUAD& q : sections) {
        const double g = std::pow(10.0, exponent(rng) / 4.0);
        q = { coefficient(rng), coefficient(rng), g * coefficient(rng), g * coefficient(rng),
            g * coefficient(rng) };
    }
    return Analysed(("Random" + std::to_string(seed)).c_str(), sections, 48000.0);
}

std::vector<CascadeCase> Cases()
{
    std::vector<CascadeCase> cases;
    for (int kind : { kButterworth, kChebyshev, kCauer }) {
        cases.push_back(Designed(kind, kLowPass, 16, 300.0, 0.0, "Narrow"));
        cases.push_back(Designed(kind, kLowPass, 7, 15000.0, 0.0, "Wide"));
        cases.push_back(Designed(kind, kHighPass, 16, 20000.0, 0.0, "Narrow"));
        cases.push_back(Designed(kind, kHighPass, 7, 500.0, 0.0, "Wide"));
        cases.push_back(Designed(kind, kBandPass, 16, 6000.0, 6040.0, "Narrow"));
        cases.push_back(Designed(kind, kBandPass, 7, 200.0, 20000.0, "Wide"));
        cases.push_back(Designed(kind, kBandStop, 16, 6000.0, 6100.0, "Narrow"));
        cases.push_back(Designed(kind, kBandStop, 7, 200.0, 20000.0, "Wide"));
    }
    const double largest = std::numeric_limits<double>::max();
    // A double pole at z = 1: the denominator is 0 at 0 Hz and below the floor at the first
    // points of the finest level.
    cases.push_back(Analysed("DoublePoleAtDc", { { -2.0, 1.0, 1.0, 0.0, 0.0 } }));
    // Four of them: the product passes the overflow value and the division's rule answers.
    cases.push_back(Analysed(
        "FourDoublePolesAtDc", std::vector<BIQUAD>(4, BIQUAD { -2.0, 1.0, 1.0, 0.0, 0.0 })));
    cases.push_back(Analysed("ZeroNumerator", { { 0.5, 0.25, 0.0, 0.0, 0.0 } }));
    cases.push_back(Analysed("ZeroNumeratorAfterOverflow",
        { { -2.0, 1.0, 1e300, 0.0, 0.0 }, { -2.0, 1.0, 1e300, 0.0, 0.0 },
            { 0.1, 0.2, 0.0, 0.0, 0.0 } }));
    // Quotients beyond the overflow value of either sign, where the rule applies (|D| < 1) and
    // where it does not.
    cases.push_back(Analysed("HugeCoefficientsOfBothSigns",
        { { -2.0, 1.0, 1.0, 0.0, 0.0 }, { 0.0, 0.5, 1e200, 1.0, 1e200 },
            { 0.1, 0.0, 1.0, 1e200, 1.0 }, { 0.3, -0.5, -1e150, 1e150, -1e100 } }));
    cases.push_back(Analysed("TinyNumerators",
        { { 0.0, 0.0, 1e-200, 0.0, 0.0 }, { 0.0, 0.0, 1e-200, 1e-300, 0.0 },
            { 0.2, 0.1, 4.9e-324, 0.0, 0.0 } }));
    cases.push_back(Analysed("LargestCoefficients",
        { { 0.3, 0.1, largest, -largest, largest }, { largest, 0.0, 1.0, 0.0, 0.0 } }));
    cases.push_back(Analysed(
        "NaNCoefficient", { { -1.8, 0.81, 1.0, 2.0, 1.0 }, { kNaN, 0.1, 1.0, 0.0, -1.0 } }));
    cases.push_back(Analysed(
        "InfiniteCoefficient", { { -1.8, 0.81, 1.0, 2.0, 1.0 }, { 0.3, 0.1, kInf, 0.0, -1.0 } }));
    for (int seed : { 1, 2, 3 })
        cases.push_back(Random(seed));
    return cases;
}

class MagnitudeKernels : public ::testing::TestWithParam<CascadeCase>
{
};

// A run of points of one level with its unit-circle values and the single-point dB values.
struct ExpectedRange
{
    int level;
    int first;
    std::vector<double> cosines;
    std::vector<double> sines;
    std::vector<double> db;
    double lo;
    double hi;
};

// Every kernel this processor can run, on ranges at the start (0 Hz), in the middle at an odd
// offset and length, and at the end of every level, so that each meets partial blocks. The
// values just before and after each range must stay untouched.
TEST_P(MagnitudeKernels, GiveTheSinglePointDbBitForBit)
{
    const CascadeCase& c = GetParam();
    ASSERT_EQ(c.designResult, 0);
    const SweepGrid grid = MakeSweepGrid(c.fs, 0.5 * c.fs);
    const CResponse response;
    std::vector<ExpectedRange> expected;
    for (int l = 0; l < kRespLevels; ++l) {
        for (const auto& [first, end] : { std::pair { 0, 45 }, std::pair { 30011, 30088 },
                 std::pair { kRespPoints - 50, kRespPoints } }) {
            ExpectedRange r { l, first, std::vector<double>(end - first),
                std::vector<double>(end - first), {}, kInf, -kInf };
            cascade::UnitCircleAngles(
                c.fs, grid.step[l], first, end - first, r.cosines.data(), r.sines.data());
            for (int i = first; i < end; ++i) {
                r.db.push_back(response.ResponseFromBiquads(c.design, c.fs, i * grid.step[l]).dB);
                r.lo = std::min(r.lo, r.db.back());
                r.hi = std::max(r.hi, r.db.back());
            }
            expected.push_back(std::move(r));
        }
    }
    constexpr int kGuard = 16;
    const double canary = -12345.0;
    for (const SimdLevel level : kSimdLevels) {
        const MagnitudeKernel kernel = MagnitudeKernelFor(level);
        if (kernel == nullptr)
            continue; // this processor cannot run it
        SCOPED_TRACE(SimdLevelName(level));
        for (const ExpectedRange& r : expected) {
            const int points = static_cast<int>(r.db.size());
            std::vector<double> db(points + 2 * kGuard, canary);
            DbExtremes extremes { kInf, -kInf };
            kernel(c.design.biquads, c.design.nbSections, r.cosines.data(), r.sines.data(), points,
                db.data() + kGuard, extremes);
            for (int j = 0; j < points; ++j)
                ASSERT_TRUE(SameBits(db[kGuard + j], r.db[j]))
                    << "level " << r.level << " point " << r.first + j << ": " << db[kGuard + j]
                    << " instead of " << r.db[j];
            EXPECT_TRUE(SameBits(extremes.lo, r.lo)) << "level " << r.level << " from " << r.first;
            EXPECT_TRUE(SameBits(extremes.hi, r.hi)) << "level " << r.level << " from " << r.first;
            for (int j = 0; j < kGuard; ++j)
                ASSERT_TRUE(db[j] == canary && db[kGuard + points + j] == canary)
                    << "level " << r.level << ": a value beside " << r.first << " .. "
                    << r.first + points << " was written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cascades, MagnitudeKernels, ::testing::ValuesIn(Cases()),
    [](const auto& info) { return info.param.name; });

// This processor's widest kernel is the one the sweep uses.
TEST(MagnitudeKernelChoice, IsTheWidestTheProcessorRuns)
{
    EXPECT_EQ(BestMagnitudeKernel(), MagnitudeKernelFor(BestSimdLevel()));
    EXPECT_NE(MagnitudeKernelFor(SimdLevel::kPortable), nullptr);
}

// The sweep as the windows call it (the processor's widest kernel, every core) fills the tables
// exactly as the portable kernel does level by level on one thread, extremes and axis included.
struct WholeSweepCase
{
    CascadeCase cascade;
    double fmaxOverNyquist;
};

void PrintTo(const WholeSweepCase& c, std::ostream* os)
{
    *os << c.cascade.name;
}

class WholeSweep : public ::testing::TestWithParam<WholeSweepCase>
{
};

TEST_P(WholeSweep, EqualsThePortableKernelOnOneThread)
{
    const CascadeCase& c = GetParam().cascade;
    ASSERT_EQ(c.designResult, 0);
    const double fmax = GetParam().fmaxOverNyquist * 0.5 * c.fs;
    auto tables = std::make_unique<ResponseTables>();
    ASSERT_EQ(CResponse().ComputeFrequencyResponse(*tables, c.design, c.fs, fmax, 0.0, 20, 1), 1);

    const SweepGrid grid = MakeSweepGrid(c.fs, fmax);
    const MagnitudeKernel portable = MagnitudeKernelFor(SimdLevel::kPortable);
    std::vector<double> db(kRespPoints);
    DbExtremes extremes { kInf, -kInf };
    for (int l = 0; l < kRespLevels; ++l) {
        ASSERT_EQ(tables->respCount[l], grid.count[l]);
        ASSERT_TRUE(SameBits(tables->respStep[l], grid.step[l]));
        std::vector<double> cosines(grid.count[l]);
        std::vector<double> sines(grid.count[l]);
        cascade::UnitCircleAngles(
            c.fs, grid.step[l], 0, grid.count[l], cosines.data(), sines.data());
        portable(c.design.biquads, c.design.nbSections, cosines.data(), sines.data(), grid.count[l],
            db.data(), extremes);
        for (int i = 0; i < grid.count[l]; ++i)
            ASSERT_TRUE(SameBits(tables->respDb[l][i], db[i]))
                << "level " << l << " point " << i << ": " << tables->respDb[l][i] << " instead of "
                << db[i];
    }
    EXPECT_TRUE(SameBits(tables->respMaxDb, std::clamp(extremes.hi, -120.0, 120.0)));
    EXPECT_TRUE(SameBits(tables->respMinDb, std::clamp(extremes.lo, -120.0, 120.0)));
    const DbAxis axis = RoundDbAxis(extremes.hi, extremes.lo, 20);
    EXPECT_TRUE(SameBits(tables->respTopDb, axis.top));
    EXPECT_TRUE(SameBits(tables->respBottomDb, axis.bottom));
}

// fmax at Nyquist fills every level; at twice Nyquist level 0 stops half way, one point into a
// chunk.
INSTANTIATE_TEST_SUITE_P(Sweeps, WholeSweep,
    ::testing::Values(
        WholeSweepCase { Designed(kButterworth, kBandPass, 16, 2000.0, 6000.0, "Wide"), 1.0 },
        WholeSweepCase { Designed(kCauer, kBandStop, 16, 6000.0, 6100.0, "Narrow"), 2.0 },
        WholeSweepCase { Analysed("HugeCoefficientsOfBothSigns",
                             { { -2.0, 1.0, 1.0, 0.0, 0.0 }, { 0.0, 0.5, 1e200, 1.0, 1e200 },
                                 { 0.1, 0.0, 1.0, 1e200, 1.0 } }),
            1.0 }),
    [](const auto& info) {
        return info.param.cascade.name
            + (info.param.fmaxOverNyquist == 1.0 ? "_FmaxAtNyquist" : "_FmaxAtTwiceNyquist");
    });

// Sweeps by one owner that follow one another keep the unit-circle values of a grid from its
// second sweep on,
// and read them back when, and only when, the grid is the same: same fs and fmax with a new
// design (filling the table, then reading it), then a new fs with the same fmax (same step), a
// new fmax, fmax beyond Nyquist (fewer points in level 0, then more again), and the kept grid
// after those. Every table is checked against the single-point evaluation at every 61st point.
void ExpectTablesFollowTheSinglePoint(
    const ResponseTables& tables, const FilterDesign& design, double fs, const std::string& what)
{
    const CResponse response;
    for (int l = 0; l < kRespLevels; ++l) {
        for (int i = 0; i < tables.respCount[l]; i += (i + 61 < tables.respCount[l] ? 61 : 1)) {
            const double single
                = response.ResponseFromBiquads(design, fs, i * tables.respStep[l]).dB;
            ASSERT_TRUE(SameBits(tables.respDb[l][i], single))
                << what << ": level " << l << " point " << i << ": " << tables.respDb[l][i]
                << " instead of " << single;
        }
    }
}

TEST(UnitCircleTable, IsReadBackOnlyForTheSameGrid)
{
    const FilterDesign lowPass = Designed(kChebyshev, kLowPass, 4, 3000.0, 0.0, "").design;
    const FilterDesign bandStop = Designed(kCauer, kBandStop, 3, 5000.0, 9000.0, "").design;
    const struct
    {
        const char* what;
        const FilterDesign* design;
        double fs;
        double fmax;
    } sweeps[] = {
        { "first sweep", &lowPass, 48000.0, 24000.0 },
        { "new design, same grid", &bandStop, 48000.0, 24000.0 },
        { "same grid a third time", &lowPass, 48000.0, 24000.0 },
        { "new fs, same step", &bandStop, 44100.0, 24000.0 },
        { "new fmax", &lowPass, 44100.0, 20000.0 },
        { "fmax beyond Nyquist", &lowPass, 44100.0, 40000.0 },
        { "fmax back at the grid before", &bandStop, 44100.0, 20000.0 },
        { "fmax back again", &lowPass, 44100.0, 20000.0 },
        { "first grid again", &lowPass, 48000.0, 24000.0 },
    };
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    for (const auto& sweep : sweeps) {
        ASSERT_EQ(response.ComputeFrequencyResponse(
                      *tables, *sweep.design, sweep.fs, sweep.fmax, 0.0, 20, 1),
            1);
        ExpectTablesFollowTheSinglePoint(*tables, *sweep.design, sweep.fs, sweep.what);
    }
}

// Two owners sweep on two threads at once, on different grids, each grid three times (the
// second sweep fills the owner's table, the third reads it): each keeps its own values.
TEST(UnitCircleTable, EachOwnerKeepsItsOwnOnItsThread)
{
    const FilterDesign design = Designed(kButterworth, kBandPass, 2, 1000.0, 2000.0, "").design;
    auto run = [&design](double fs, ResponseTables* tables, int* results) {
        const CResponse response;
        for (int i = 0; i < 3; ++i)
            results[i]
                = response.ComputeFrequencyResponse(*tables, design, fs, 0.5 * fs, 0.0, 20, 1);
    };
    auto first = std::make_unique<ResponseTables>();
    auto second = std::make_unique<ResponseTables>();
    int firstResults[3] = {};
    int secondResults[3] = {};
    std::thread other(run, 48000.0, first.get(), firstResults);
    run(44100.0, second.get(), secondResults);
    other.join();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(firstResults[i], 1);
        EXPECT_EQ(secondResults[i], 1);
    }
    ExpectTablesFollowTheSinglePoint(*first, design, 48000.0, "48 kHz thread");
    ExpectTablesFollowTheSinglePoint(*second, design, 44100.0, "44.1 kHz thread");
}

// A use that is asked for part of a grid only (here: one chunk of level 0, on the grid's second
// use, which fills the table) keeps nothing of that grid: the next sweeps on it compute every
// value, then read back what the first whole sweep kept.
TEST(UnitCircleTable, KeepsOnlyLevelsComputedInFull)
{
    const FilterDesign design = Designed(kButterworth, kLowPass, 3, 2000.0, 0.0, "").design;
    auto tables = std::make_unique<ResponseTables>();
    UnitCircleTable table;
    const SweepGrid grid = MakeSweepGrid(32000.0, 16000.0);
    std::vector<double> scratchCosines(kSweepChunkPoints);
    std::vector<double> scratchSines(kSweepChunkPoints);
    for (int use = 0; use < 2; ++use) {
        SweepUnitCircle partial(grid, &table);
        partial.Points({ 0, 0, kSweepChunkPoints, 0 }, scratchCosines.data(), scratchSines.data());
    }
    for (const char* what : { "after a partial use", "read back" }) {
        ASSERT_EQ(SweepResponseTables(
                      BestMagnitudeKernel(), *tables, design, 32000.0, 16000.0, 0.0, 20, 1, &table),
            1);
        ExpectTablesFollowTheSinglePoint(*tables, design, 32000.0, what);
    }
}

} // namespace
