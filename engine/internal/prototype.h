// SPDX-License-Identifier: MIT
// Analog prototype roots of Butterworth and Chebyshev filters with unit pass-band edge, and the
// Low Pass to High Pass / Band Stop inversion of root entries.
#pragma once

#include "engine/internal/engine_state.h"

// Fills state.sRoots with np = (n + 1) / 2 pole entries (one per conjugate pair, upper member,
// and for odd n the real pole first) and, for High Pass and Band Stop, inverts them and appends
// the zero entries at the origin: np for High Pass, np + n / 2 for Band Stop. Low Pass and Band
// Pass leave nz = 0; their zeros are added in the z-plane.
void PrototypeRoots(EngineState& state);

// Replaces each entry p by p / |p|^2, the conjugate of 1 / p: an entry standing for a conjugate
// pair still stands for the pair of the inverted roots.
void InvertRootEntries(Complex* entries, int count);
