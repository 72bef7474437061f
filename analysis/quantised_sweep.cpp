// SPDX-License-Identifier: MIT
// The magnitude sweep of a quantised cascade on the grid of an ideal sweep: the quantised
// sections are a cascade like any other, swept by the same kernels on the same points.
#include "analysis/precision_response.h"

#include <algorithm>

int SweepQuantisedOnGrid(const CResponse& response, const ResponseTables& grid,
    const QuantisedCascade& cascade, uint32_t dBRounding, int analyzerMode, ResponseTables& tables)
{
    const double nyq = grid.nyquist;
    int evaluated = 0;
    for (int level = 0; level < kRespLevels; ++level)
        evaluated += std::clamp(grid.respCount[level], 0, kRespPoints);
    if (!(nyq > 0.0) || evaluated == 0)
        return 0;
    // The grid's upper frequency is its level-0 step times the point count, exactly (the count
    // is a power of two), so the sweep makes the same grid again and finds the unit-circle
    // values the ideal sweep left.
    const double fs = 2.0 * nyq;
    return response.ComputeFrequencyResponse(tables, QuantisedDesign(cascade), fs,
        grid.respStep[0] * kRespPoints, fs, dBRounding, analyzerMode);
}
