// SPDX-License-Identifier: MIT
// Conversions of real values to pixel coordinates and table indices that never overflow
// (util/saturate.h holds the real-to-int ones every conversion of the plotter goes through).
#pragma once

#include "analysis/response_tables.h"
#include "util/saturate.h"

#include <climits>
#include <cmath>
#include <cstdint>

// The origin of every picture's grid: its left edge and its distance above the bottom edge.
inline constexpr int kOriginX = 40;
inline constexpr int kOriginUp = 18;

// The index of a table entry given as a real quotient, or -1 when the quotient is not a
// valid index below count (negative, NaN, or at/after count). The comparison is made on the
// real value, before any conversion to an integer.
inline int TableIndex(double q, int32_t count)
{
    if (!(q >= 0.0) || !(q < static_cast<double>(count)))
        return -1;
    return static_cast<int>(q);
}

// The columns of a linear frequency axis of gridWidth columns from fMin, hzPerPixel apart: each
// reads the level-0 entry nearest to its frequency. Calls visit(column, index, f) column by
// column from the left, up to the Nyquist frequency or the table's end.
template <class Visit>
void ForEachLinearColumn(
    int gridWidth, double fMin, double hzPerPixel, const ResponseTables& t, Visit&& visit)
{
    for (int i = 0; i < gridWidth; ++i) {
        const double f = fMin + i * hzPerPixel;
        if (f > t.nyquist)
            break;
        const int j = TableIndex(std::round(f / t.respStep[0]), t.respCount[0]);
        if (j < 0)
            break;
        visit(i, j, f);
    }
}

// The columns of a logarithmic frequency axis of gridWidth columns over three decades below
// fMax: each third of the axis reads the table level whose step fits its decade (the finest for
// the lowest decade). Calls visit(column, level, index, f) for every column whose frequency f
// lies within the Nyquist frequency and the level's table, column by column from the left; a
// third stops at its first column beyond either.
template <class Visit>
void ForEachLogColumn(int gridWidth, double fMax, const ResponseTables& t, Visit&& visit)
{
    const int third = gridWidth / 3;
    const int twoThirds = (2 * gridWidth) / 3;
    struct Segment
    {
        int first, last, level;
        double start;
    };
    const Segment segments[3] = {
        { 0, third, 2, fMax / 1000 },
        { third, twoThirds, 1, fMax / 100 },
        { twoThirds, gridWidth, 0, fMax / 10 },
    };
    for (const Segment& seg : segments) {
        for (int i = seg.first; i <= seg.last; ++i) {
            const double f = seg.start * std::pow(10.0, double(i - seg.first) / third);
            if (f > t.nyquist)
                break;
            const int j
                = TableIndex(std::trunc(f / t.respStep[seg.level] + 0.5), t.respCount[seg.level]);
            if (j < 0)
                break;
            visit(i, seg.level, j, f);
        }
    }
}
