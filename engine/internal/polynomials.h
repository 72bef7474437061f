// SPDX-License-Identifier: MIT
// From the digital roots to the filter's polynomials: the missing zeros, the expansion of poles
// and zeros into direct-form coefficients, and the overall gain.
#pragma once

#include "engine/internal/engine_state.h"

// Appends zeros until there are as many zeros as poles. Zeros that were at infinity in the
// analog prototype land at z = -1 (Nyquist) for Low Pass and Band Stop, at z = +1 (0 Hz) for
// High Pass, and alternately at -1 and +1 for Band Pass; Cauer filters, whose finite zeros are
// already mapped, get -1 (and +1 after it for the band types).
void CompleteZeros(EngineState& state);

// Expands the poles into state.den and the zeros into state.num: the coefficients of the
// product of (1 - root z^-1) in rising powers of z^-1, both monic.
void ExpandPolynomials(EngineState& state);

// The factor state.gain by which the numerator is multiplied. Low Pass and High Pass: the
// response at 0 Hz or at Nyquist becomes 1 / scale (gain 1 when the numerator vanishes there).
// Band Pass: the mean linear magnitude over the middle 80 % of the pass band becomes 1. Band
// Stop: the mean over 170 points of both pass bands becomes 1.
void ComputeReferenceGain(EngineState& state);
