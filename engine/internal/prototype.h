// SPDX-License-Identifier: MIT
// Analog prototype roots of Butterworth, Chebyshev, Chebyshev II and Bessel filters with unit
// corner (the pass-band edge; the stop-band edge for Chebyshev II), and the Low Pass to High
// Pass / Band Stop inversion of root entries.
#pragma once

#include "engine/internal/engine_state.h"

// Fills state.sRoots with np = (n + 1) / 2 pole entries (one per conjugate pair, upper member,
// and for odd n the real pole first) and, for High Pass and Band Stop, inverts them and appends
// the zero entries at the origin: np for High Pass, np + n / 2 for Band Stop. Low Pass and Band
// Pass leave nz = 0; their zeros are added in the z-plane. Chebyshev II adds its n / 2 zero
// entries on the imaginary axis after the poles (inverted too for High Pass and Band Stop, which
// then get one more at the origin for odd n).
void PrototypeRoots(EngineState& state);

// Replaces each entry p by p / |p|^2, the conjugate of 1 / p: an entry standing for a conjugate
// pair still stands for the pair of the inverted roots.
void InvertRootEntries(Complex* entries, int count);
