// SPDX-License-Identifier: MIT
// Magnitude of the digital roots' response (no gain) at many frequencies at once, for the
// reference gain of the band types: one kernel per vector instruction set, all giving the values
// of the one-frequency-at-a-time evaluation bit for bit.
#pragma once

#include "engine/filter_types.h"
#include "util/simd.h"

// Writes magnitudes[j], 0 <= j < count, with |H(f)| at f = frequencies[j] Hz for the sampling
// frequency fs: with x = e^{j 2 pi f / fs}, H is the product over i = 0 .. n - 1, in this order,
// of the ratio (x - zeros[i]) / (x - poles[i]) taken with Ccomplx::ComplexDivide (overflow rule
// included); |H| is Ccomplx::ComplexModulus(|Re H|, |Im H|), or |Im H| when Re H is 0.
using RootMagnitudeKernel = void (*)(const Complex* poles, const Complex* zeros, int n, double fs,
    const double* frequencies, int count, double* magnitudes);

// The kernel compiled for level, or nullptr when this processor cannot run it.
RootMagnitudeKernel RootMagnitudeKernelFor(SimdLevel level);

// The kernel of BestSimdLevel().
RootMagnitudeKernel BestRootMagnitudeKernel();
