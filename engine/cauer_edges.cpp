// SPDX-License-Identifier: MIT
// The stop-band edges of a Cauer request, read from the design's own parameter stages.
#include "engine/cauer_edges.h"

#include "engine/internal/cauer.h"
#include "engine/internal/design_parameters.h"
#include "engine/internal/engine_state.h"

#include <memory>

bool FindCauerStopEdges(const FilterSpec& spec, CauerStopEdges& edges)
{
    if (spec.kind != kCauer)
        return false;
    // The working state holds the root and expansion arrays (tens of kilobytes).
    const auto state = std::make_unique<EngineState>();
    if (DeriveDesignParameters(*state, spec) != 0 || CauerSelectivity(*state, spec) != 0)
        return false;
    edges = { state->f3, CauerUpperStopBandEdge(*state) };
    return true;
}
