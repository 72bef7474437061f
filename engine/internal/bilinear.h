// SPDX-License-Identifier: MIT
// Bilinear mapping of the analog root list to the z-plane, combined with the Low Pass to Band
// Pass / Band Stop transformation for the band types.
#pragma once

#include "engine/internal/engine_state.h"

// Maps the np pole entries, then the nz zero entries of state.sRoots into state.zRoots, adding
// the conjugate after every complex root. Sets state.nbPoles to the number of digital poles
// (n for Low Pass and High Pass, 2n for the band types) and state.nbRoots to all roots so far.
void MapToZPlane(EngineState& state);
