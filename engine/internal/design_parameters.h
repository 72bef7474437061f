// SPDX-License-Identifier: MIT
// First stage of a design: the request turned into working band edges, ripple factors and the
// pre-warped bilinear and band-centre constants.
#pragma once

#include "engine/filter_types.h"
#include "engine/internal/engine_state.h"

// Fills kind, type, n, fs, nyq, f1, f2 (Hz), W, c, cgam, scale and, by kind, phi, eps and cbp
// (Chebyshev, Cauer), stopEps (Chebyshev II) and besselNorm (Bessel).
// Band edges are ordered and clamped to [0, 0.999 nyq]. W is the corner for Low Pass, taken
// before the clamping; the clamped corner for High Pass; f2 - f1 of the clamped edges for Band
// Pass and Band Stop. Returns 0, or -1 for an order below 1, an unknown kind or type, a ripple not
// above 0 dB for Chebyshev or Cauer, a Chebyshev II attenuation of 0 dB or not a finite number, an
// unknown Bessel normalisation, or a sampling frequency not above 0.
int DeriveDesignParameters(EngineState& state, const FilterSpec& spec);
