// SPDX-License-Identifier: MIT
// The sweep's magnitude kernels, one per vector instruction set, all giving the dB values of the
// single-point evaluation bit for bit. Private to analysis/ and its tests.
#pragma once

#include "analysis/response_tables.h"
#include "engine/filter_types.h"
#include "util/simd.h"

#include <cstdint>

// Smallest and largest dB value met so far; a fresh pair is { +inf, -inf }.
struct DbExtremes
{
    double lo;
    double hi;
};

// Writes db[i], for first <= i < end, with the dB of the first count sections at f = i * step Hz
// (sampling frequency fs), exactly as CResponse::ResponseFromBiquads computes it, and widens
// extremes by every value written.
using MagnitudeKernel = void (*)(const BIQUAD* sections, int count, double fs, double step,
    int first, int end, double* db, DbExtremes& extremes);

// The kernel compiled for level, or nullptr when this processor cannot run it.
MagnitudeKernel MagnitudeKernelFor(SimdLevel level);

// The kernel of BestSimdLevel().
MagnitudeKernel BestMagnitudeKernel();

// CResponse::ComputeFrequencyResponse with the given kernel (same arguments, same result).
int SweepResponseTables(MagnitudeKernel kernel, ResponseTables& tables, const FilterDesign& design,
    double fs, double fmax, double requestFs, uint32_t dBRounding, int analyzerMode);
