// SPDX-License-Identifier: MIT
// The sweep's grid (steps and point counts of the three levels for any fs and fmax, odd values
// included) and its parallel loop (every point once, at its own frequency, on fixed chunks).
#include "analysis/sweep_grid.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct GridCase
{
    const char* name;
    double fs;
    double fmax;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rule written point by point: a level keeps its leading points i = 0, 1, ... while
// i * step lies neither above fs / 2 nor above fmax, at most 65536 of them.
int PlainCount(double step, double nyq, double fmax)
{
    int count = 0;
    while (count < kRespPoints) {
        const double f = count * step;
        if (f > nyq || f > fmax)
            break;
        ++count;
    }
    return count;
}

const GridCase kGridCases[] = {
    { "FmaxAtNyquist", 48000.0, 24000.0 },
    { "FmaxAtTwiceNyquist", 48000.0, 48000.0 },
    { "FmaxJustAboveNyquist", 48000.0, 24000.000000000004 },
    { "FmaxJustBelowNyquist", 48000.0, 23999.999999999996 },
    { "FmaxOneAndAHalfNyquist", 44100.0, 33075.0 },
    { "OddRates", 44100.3, 30000.7 },
    { "FmaxFarAboveNyquist", 8000.0, 1e9 },
    { "FmaxLargest", 48000.0, std::numeric_limits<double>::max() },
    { "FmaxTiny", 48000.0, 1e-300 },
    { "FmaxDenormal", 48000.0, 4.9e-324 },
    { "FmaxZero", 48000.0, 0.0 },
    { "FmaxNegative", 48000.0, -1000.0 },
    { "FmaxInfinite", 48000.0, kInf },
    { "FmaxNaN", 48000.0, kNaN },
    { "NyquistInfinite", kInf, 1000.0 },
    { "NyquistNaN", kNaN, 1000.0 },
};

class SweepGridCounts : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(SweepGridCounts, FollowThePointByPointRule)
{
    const GridCase c = GetParam();
    const SweepGrid grid = MakeSweepGrid(c.fs, c.fmax);
    double step = c.fmax / kRespPoints;
    for (int level = 0; level < kRespLevels; ++level) {
        // Zero tolerance: each step is the same division as before.
        EXPECT_EQ(std::bit_cast<uint64_t>(grid.step[level]), std::bit_cast<uint64_t>(step))
            << "level " << level;
        EXPECT_EQ(grid.count[level], PlainCount(step, 0.5 * c.fs, c.fmax)) << "level " << level;
        step = step / 10.0;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, SweepGridCounts, ::testing::ValuesIn(kGridCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepGrid, TwiceNyquistStopsLevelZeroAtNyquist)
{
    const SweepGrid grid = MakeSweepGrid(48000.0, 48000.0);
    EXPECT_EQ(grid.count[0], 32769);
    EXPECT_EQ(grid.count[1], kRespPoints);
    EXPECT_EQ(grid.count[2], kRespPoints);
}

// Every point of every level is handed out once, with its own frequency i * step, in ranges
// whose chunk numbers are distinct and below kMaxSweepChunks; nothing past a level's count.
TEST(SweepLoop, VisitsEveryPointOnceAtItsFrequency)
{
    for (const double fmax : { 24000.0, 48000.0, 33075.0 }) {
        const SweepGrid grid = MakeSweepGrid(48000.0, fmax);
        auto visits = std::make_unique<std::atomic<int>[]>(kRespLevels * kRespPoints);
        std::atomic<int> wrongFrequencies { 0 };
        ForEachSweepPoint(grid, [&](int level, int i, double f) {
            visits[level * kRespPoints + i].fetch_add(1);
            if (std::bit_cast<uint64_t>(f) != std::bit_cast<uint64_t>(i * grid.step[level]))
                wrongFrequencies.fetch_add(1);
        });
        EXPECT_EQ(wrongFrequencies.load(), 0) << "fmax " << fmax;
        for (int level = 0; level < kRespLevels; ++level)
            for (int i = 0; i < kRespPoints; ++i)
                ASSERT_EQ(visits[level * kRespPoints + i].load(), i < grid.count[level] ? 1 : 0)
                    << "fmax " << fmax << " level " << level << " point " << i;
    }
}

TEST(SweepLoop, ChunksAreFixedAndDistinct)
{
    const SweepGrid grid = MakeSweepGrid(48000.0, 48000.0);
    std::atomic<int> chunkUses[kMaxSweepChunks] = {};
    std::atomic<int> outOfRange { 0 };
    std::atomic<int> oversized { 0 };
    ForEachSweepRange(grid, [&](const SweepRange& r) {
        if (r.chunk < 0 || r.chunk >= kMaxSweepChunks) {
            outOfRange.fetch_add(1);
            return;
        }
        chunkUses[r.chunk].fetch_add(1);
        if (r.end - r.first > kSweepChunkPoints || r.first % kSweepChunkPoints != 0)
            oversized.fetch_add(1);
    });
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_EQ(oversized.load(), 0);
    // Level 0 holds 32769 points: 9 chunks, the last of one point; levels 1 and 2 16 each.
    for (int chunk = 0; chunk < kMaxSweepChunks; ++chunk)
        EXPECT_EQ(chunkUses[chunk].load(), chunk < 9 + 16 + 16 ? 1 : 0) << "chunk " << chunk;
}

TEST(SweepLoop, AnEmptyGridCallsNothing)
{
    const SweepGrid grid = MakeSweepGrid(48000.0, -1.0);
    int calls = 0;
    ForEachSweepRange(grid, [&](const SweepRange&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
