// SPDX-License-Identifier: MIT
// The design driver with its working state in view, for the engine's own stages and their tests.
#pragma once

#include "engine/design.h"
#include "engine/filter_types.h"
#include "engine/internal/engine_state.h"

// DesignFilter of engine/design.h, working in the given state (cleared first) so that the
// intermediate values stay readable after the call.
DesignStatus DesignFilter(const FilterSpec& spec, FilterDesign& design, EngineState& state);
