// SPDX-License-Identifier: MIT
// The sweep's grid and its parallel loop over chunks of points.
#include "analysis/sweep_grid.h"

#include "analysis/internal/cascade_arithmetic.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Threads started besides the caller's, at most.
constexpr int kMaxHelperThreads = 15;

// Point i of a level is kept while i * step lies neither above nyq nor above fmax.
bool PointInLevel(int i, double step, double nyq, double fmax)
{
    const double f = i * step;
    return !(f > nyq || f > fmax);
}

// Number of leading points of a level that are kept. With a finite positive step and finite
// limits, i * step grows with i (rounding is monotonic), so the kept points are a prefix and a
// bisection finds its end. Any other value (0, negative, infinite or NaN) is walked point by
// point, which gives the same count for every input.
int LevelCount(double step, double nyq, double fmax)
{
    if (!(step > 0.0 && std::isfinite(step) && std::isfinite(nyq) && std::isfinite(fmax))) {
        int count = 0;
        while (count < kRespPoints && PointInLevel(count, step, nyq, fmax))
            ++count;
        return count;
    }
    // Invariant: points below lo are kept, points from hi on are not (or lie past the table).
    int lo = 0;
    int hi = kRespPoints;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (PointInLevel(mid, step, nyq, fmax))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The chunk'th range of the fixed split: the levels in order, each cut into kSweepChunkPoints
// pieces. Returns false past the last chunk.
bool ChunkRange(const SweepGrid& grid, int chunk, SweepRange& range)
{
    int index = 0;
    for (int level = 0; level < kRespLevels; ++level) {
        const int chunks = (grid.count[level] + kSweepChunkPoints - 1) / kSweepChunkPoints;
        if (chunk < index + chunks) {
            const int first = (chunk - index) * kSweepChunkPoints;
            range = { level, first, std::min(first + kSweepChunkPoints, grid.count[level]), chunk };
            return true;
        }
        index += chunks;
    }
    return false;
}

int ChunkCount(const SweepGrid& grid)
{
    int chunks = 0;
    for (int level = 0; level < kRespLevels; ++level)
        chunks += (grid.count[level] + kSweepChunkPoints - 1) / kSweepChunkPoints;
    return chunks;
}

// Threads take the next chunk from a shared counter until none is left, so a core that is
// busy with other work does not hold the others back.
struct SweepWork
{
    const SweepGrid* grid;
    SweepRangeFunction evaluate;
    void* context;
    std::atomic<int> next { 0 };

    void Run()
    {
        SweepRange range;
        while (ChunkRange(*grid, next.fetch_add(1, std::memory_order_relaxed), range))
            evaluate(context, range);
    }
};

// Further threads: at most one per additional core, none for a grid of fewer than four chunks
// (a thread costs tens of microseconds to start).
int HelperThreads(int chunks)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (chunks < 4 || cores < 2)
        return 0;
    return std::min({ cores - 1, chunks / 2, kMaxHelperThreads });
}

} // namespace

SweepGrid MakeSweepGrid(double fs, double fmax)
{
    SweepGrid grid {};
    grid.fs = fs;
    grid.nyquist = 0.5 * fs;
    double step = fmax / kRespPoints;
    for (int level = 0; level < kRespLevels; ++level) {
        grid.step[level] = step;
        grid.count[level] = LevelCount(step, grid.nyquist, fmax);
        step = step / 10.0;
    }
    return grid;
}

void RunSweepRanges(const SweepGrid& grid, SweepRangeFunction evaluate, void* context)
{
    SweepWork work;
    work.grid = &grid;
    work.evaluate = evaluate;
    work.context = context;
    std::thread helpers[kMaxHelperThreads];
    int started = 0;
    const int wanted = HelperThreads(ChunkCount(grid));
    for (; started < wanted; ++started) {
        try {
            helpers[started] = std::thread([&work] { work.Run(); });
        } catch (const std::system_error&) {
            break; // the threads started so far and this one share the work
        }
    }
    work.Run();
    for (int i = 0; i < started; ++i)
        helpers[i].join();
}

bool UnitCircleTable::LevelGrid::Covers(const SweepGrid& grid, int level) const
{
    return fsBits == std::bit_cast<uint64_t>(grid.fs)
        && stepBits == std::bit_cast<uint64_t>(grid.step[level]) && count >= grid.count[level];
}

UnitCircleTable::LevelGrid UnitCircleTable::GridOfLevel(const SweepGrid& grid, int level)
{
    return { std::bit_cast<uint64_t>(grid.fs), std::bit_cast<uint64_t>(grid.step[level]),
        grid.count[level] };
}

UnitCircleTable::UnitCircleTable() = default;
UnitCircleTable::~UnitCircleTable() = default;

// A level's values are kept from the second sweep on the same grid: a grid swept once (one
// command-line run, one step of an f. max change) never pays for filling the 1 MiB of a level,
// and a display swept again (a new design on it) reads the values back from then on.
SweepUnitCircle::SweepUnitCircle(const SweepGrid& grid, UnitCircleTable* table)
    : grid_(grid)
    , table_(table)
{
    for (int level = 0; level < kRespLevels; ++level) {
        held_[level] = false;
        cosines_[level] = nullptr;
        sines_[level] = nullptr;
        computed_[level] = 0;
        if (!table)
            continue;
        UnitCircleTable::Level& stored = table->levels_[level];
        held_[level] = stored.cosines && stored.sines && stored.held.Covers(grid, level);
        if (held_[level]) {
            cosines_[level] = stored.cosines.get();
            sines_[level] = stored.sines.get();
            continue;
        }
        if (!stored.lastUnkept.Covers(grid, level)) {
            // A grid not swept before: its values go to the caller's scratch arrays.
            stored.lastUnkept = UnitCircleTable::GridOfLevel(grid, level);
            continue;
        }
        if (!stored.cosines || !stored.sines) {
            stored.cosines.reset(new (std::nothrow) double[kRespPoints]);
            stored.sines.reset(new (std::nothrow) double[kRespPoints]);
        }
        if (stored.cosines && stored.sines) {
            // The level is computed into the table, and not trusted until every point is.
            stored.held = UnitCircleTable::LevelGrid {};
            cosines_[level] = stored.cosines.get();
            sines_[level] = stored.sines.get();
        }
    }
}

SweepUnitCircle::~SweepUnitCircle()
{
    if (!table_)
        return;
    for (int level = 0; level < kRespLevels; ++level) {
        if (held_[level] || cosines_[level] == nullptr || computed_[level] != grid_.count[level])
            continue;
        table_->levels_[level].held = UnitCircleTable::GridOfLevel(grid_, level);
    }
}

SweepUnitCircle::Span SweepUnitCircle::Points(
    const SweepRange& range, double* scratchCosines, double* scratchSines)
{
    const int level = range.level;
    const int count = range.end - range.first;
    if (held_[level])
        return { cosines_[level] + range.first, sines_[level] + range.first };
    double* cosines = cosines_[level] ? cosines_[level] + range.first : scratchCosines;
    double* sines = sines_[level] ? sines_[level] + range.first : scratchSines;
    cascade::UnitCircleAngles(grid_.fs, grid_.step[level], range.first, count, cosines, sines);
    if (cosines_[level] != nullptr)
        computed_[level].fetch_add(count, std::memory_order_relaxed);
    return { cosines, sines };
}
