// SPDX-License-Identifier: MIT
// The sweep's magnitude kernels, one per vector instruction set, all giving the dB values of the
// single-point evaluation bit for bit. Private to analysis/, its tests and its benchmarks.
#pragma once

#include "analysis/response_tables.h"
#include "analysis/sweep_grid.h"
#include "engine/filter_types.h"
#include "util/simd.h"

#include <cstdint>

// Smallest and largest dB value met so far; a fresh pair is { +inf, -inf }.
struct DbExtremes
{
    double lo;
    double hi;
};

// Writes db[j], 0 <= j < points, with the dB of the first count sections at the frequency whose
// angle has the cosine cosines[j] and the sine sines[j] (as cascade::UnitCircleAngles gives
// them), exactly as CResponse::ResponseFromBiquads computes it, and widens extremes by every
// value written.
using MagnitudeKernel = void (*)(const BIQUAD* sections, int count, const double* cosines,
    const double* sines, int points, double* db, DbExtremes& extremes);

// The kernel compiled for level, or nullptr when this processor cannot run it.
MagnitudeKernel MagnitudeKernelFor(SimdLevel level);

// The kernel of BestSimdLevel().
MagnitudeKernel BestMagnitudeKernel();

// CResponse::ComputeFrequencyResponse with the given kernel (same arguments, same result), with
// the unit-circle values kept in unitCircles (null: none kept).
int SweepResponseTables(MagnitudeKernel kernel, ResponseTables& tables, const FilterDesign& design,
    double fs, double fmax, double requestFs, uint32_t dBRounding, int analyzerMode,
    UnitCircleTable* unitCircles);
