// SPDX-License-Identifier: MIT
// The frequency grid of the three-level sweep and the loop that spreads its points over the
// processor's cores. Any per-point quantity (magnitude, phase, group delay) can be swept on it.
#pragma once

#include "analysis/response_tables.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

// Level 0 steps through 0 .. fmax in kRespPoints steps; each further level has a tenth of the
// step of the one before. Point i of level L lies at i * step[L] Hz, and a level holds the
// leading points i = 0, 1, ... that lie neither above fs / 2 nor above fmax (at most
// kRespPoints).
struct SweepGrid
{
    double fs; // Hz
    double nyquist; // fs / 2, Hz
    double step[kRespLevels]; // Hz between points
    int count[kRespLevels]; // points per level
};

// The grid for the sampling frequency fs and the upper frequency fmax (both Hz, fs > 0).
SweepGrid MakeSweepGrid(double fs, double fmax);

// Points per chunk: the unit of work handed to one thread.
inline constexpr int kSweepChunkPoints = 4096;
// Chunks of a full grid.
inline constexpr int kMaxSweepChunks = kRespLevels * (kRespPoints / kSweepChunkPoints);

// Consecutive points first .. end - 1 of one level. chunk numbers the range within a fixed
// split of the grid (0 .. kMaxSweepChunks - 1) that does not depend on which thread runs it, so
// that values kept per chunk can be combined in a fixed order.
struct SweepRange
{
    int level;
    int first;
    int end;
    int chunk;
};

using SweepRangeFunction = void (*)(void* context, const SweepRange& range);

// Calls evaluate(context, range) once for every chunk of grid, on the calling thread and on up
// to one further thread per additional core; returns when every chunk is done. Ranges run
// concurrently, so evaluate may write only what belongs to its own range or chunk. A grid of a
// few chunks, or a system that refuses a thread, runs on the calling thread alone.
void RunSweepRanges(const SweepGrid& grid, SweepRangeFunction evaluate, void* context);

// RunSweepRanges with any callable taking a const SweepRange&.
template <class RangeEvaluator>
void ForEachSweepRange(const SweepGrid& grid, RangeEvaluator&& evaluate)
{
    using Evaluator = std::remove_reference_t<RangeEvaluator>;
    RunSweepRanges(
        grid,
        [](void* context, const SweepRange& range) { (*static_cast<Evaluator*>(context))(range); },
        const_cast<void*>(static_cast<const void*>(&evaluate)));
}

// Calls evaluate(level, index, frequency) for every point of grid, frequency = index * step of
// the level in Hz, spread over the cores as ForEachSweepRange does.
template <class PointEvaluator>
void ForEachSweepPoint(const SweepGrid& grid, PointEvaluator&& evaluate)
{
    ForEachSweepRange(grid, [&](const SweepRange& range) {
        const double step = grid.step[range.level];
        for (int i = range.first; i < range.end; ++i)
            evaluate(range.level, i, i * step);
    });
}

// The cosine and sine of the angle pi f / (fs / 2) of every point of a grid, f = i * step, as
// cascade::UnitCircleAngles computes them. Computing them costs about as much as evaluating a
// cascade at the point, and they depend on the grid alone: a table keeps them per level, filled
// by the second sweep on a grid, so that further sweeps on it (new designs on the same display,
// the quantised cascade beside the ideal one) read them back, while a grid swept only once
// costs no table. Whoever owns the sweeps owns the table (the workflow's CResponse); one sweep
// at a time uses it.
class UnitCircleTable
{
public:
    UnitCircleTable();
    ~UnitCircleTable();
    UnitCircleTable(const UnitCircleTable&) = delete;
    UnitCircleTable& operator=(const UnitCircleTable&) = delete;

private:
    friend class SweepUnitCircle;

    // The grid of one level: fs and step, compared bit for bit, and a number of leading points.
    struct LevelGrid
    {
        uint64_t fsBits = 0;
        uint64_t stepBits = 0;
        int count = 0;
        bool Covers(const SweepGrid& grid, int level) const;
    };
    // The grid whose values the level holds (count 0 while it holds none), the grid of the last
    // sweep that did not keep its values, and the values.
    struct Level
    {
        LevelGrid held;
        LevelGrid lastUnkept;
        std::unique_ptr<double[]> cosines;
        std::unique_ptr<double[]> sines;
    };
    static LevelGrid GridOfLevel(const SweepGrid& grid, int level);

    Level levels_[kRespLevels];
};

// One sweep's use of a unit-circle table (grid and table must outlive it); without a table,
// every value is computed into the caller's scratch arrays.
class SweepUnitCircle
{
public:
    SweepUnitCircle(const SweepGrid& grid, UnitCircleTable* table);
    // Keeps the levels whose every point was asked for, for the next sweep.
    ~SweepUnitCircle();
    SweepUnitCircle(const SweepUnitCircle&) = delete;
    SweepUnitCircle& operator=(const SweepUnitCircle&) = delete;

    // The cosines and sines of the points range.first + j, j = 0 .. range.end - range.first - 1,
    // read from the table or computed into it. May be called from several threads at once, for
    // distinct ranges. On a grid's first sweep (or when the table could not be allocated)
    // they are computed into the caller's scratch arrays of kSweepChunkPoints each.
    struct Span
    {
        const double* cosines;
        const double* sines;
    };
    Span Points(const SweepRange& range, double* scratchCosines, double* scratchSines);

private:
    const SweepGrid& grid_;
    UnitCircleTable* table_;
    double* cosines_[kRespLevels]; // the table's level, or nullptr: computed into scratch arrays
    double* sines_[kRespLevels];
    bool held_[kRespLevels]; // the table already holds the level's points
    std::atomic<int> computed_[kRespLevels]; // points of the level computed into the table
};
