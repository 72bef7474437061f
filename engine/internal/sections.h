// SPDX-License-Identifier: MIT
// Factoring a design into a cascade of biquad sections, each normalised so that the cascade has
// unit magnitude at the reference frequency of the filter type.
#pragma once

#include "engine/filter_types.h"
#include "engine/internal/engine_state.h"

// Magnitude (linear) of the cascade of count sections at f Hz, nyq being half the sampling
// frequency. A section denominator below 1e-12 in modulus is taken as 1e-12.
double CascadeMagnitude(const BIQUAD* sections, int count, double f, double nyq);

// Pairs the digital poles and zeros of state into state.biquads: first each conjugate pole pair
// with the next conjugate zero pair, in root-list order; then the leftover poles and zeros two
// by two; last, for an odd degree, one first-order section. After each section is added, its
// numerator is divided by the cascade magnitude at the reference frequency: 0 Hz for Low Pass,
// Nyquist for High Pass, the band centre (f1 + f2) / 2 for Band Pass, and the larger of the
// magnitudes at 0 Hz and Nyquist for Band Stop.
void PairSections(EngineState& state);
