// SPDX-License-Identifier: MIT
// The elliptic (Cauer) stages of a design: the selectivity and elliptic parameters, and the
// analog prototype roots.
#pragma once

#include "engine/filter_types.h"
#include "engine/internal/engine_state.h"

// From the ripple factor state.eps, the bilinear constants state.c and state.cgam, the band
// edges and spec.attenuation (dB): the stop-band edge state.f3 (Hz), the selectivity state.wr
// and the elliptic parameters used by CauerPrototypeRoots. Returns 0; -1 when no Cauer filter
// of this type meets the request (zero attenuation, an attenuation not above the ripple, a nome
// outside [0, 1), a stop-band edge or selectivity that is not a finite number, or a stop-band
// edge on the wrong side of the pass band); -2 when the order does not fit the root list.
int CauerSelectivity(EngineState& state, const FilterSpec& spec);

// After CauerSelectivity: the stop-band edge in Hz on the other side of the band centre, where the
// design reaches its attenuation a second time (above f3: in the upper stop band of a band pass,
// in the upper half of the stop band of a band stop). The one-edge types have only state.f3.
double CauerUpperStopBandEdge(const EngineState& state);

// Fills state.sRoots with the Cauer prototype poles (state.np entries) and zeros (state.nz
// entries), already transformed for High Pass and Band Stop.
void CauerPrototypeRoots(EngineState& state);
