// SPDX-License-Identifier: MIT
// Elliptic (Cauer) stages: not available yet, so every Cauer request fails.
#include "cauer.h"

int CauerSelectivity(EngineState&, const FilterSpec&)
{
    return -1;
}

void CauerPrototypeRoots(EngineState& state)
{
    state.np = 0;
    state.nz = 0;
}
