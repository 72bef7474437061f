// SPDX-License-Identifier: MIT
// What the state keeps of the cascade in a chosen number format: the quantised cascade, its
// magnitude on the grid of the ideal sweep, and its pass-band and stop-band figures.
#pragma once

#include "analysis/precision_response.h"
#include "analysis/response_tables.h"
#include "quant/quantiser.h"
#include "util/large_memory.h"

// About 1.5 MiB, nearly all of it the tables that the quantised sweep writes whole: made with
// MakeLarge (util/large_memory.h).
struct PrecisionResult
{
    // The cascade was quantised and swept on the grid of the state's tables; the rest of the
    // record is meaningful only then.
    bool valid = false;
    QuantisedCascade cascade {};
    ResponseTables tables {}; // the quantised magnitude in dB, same steps and counts as the ideal
    // The figures are swept up to the Nyquist frequency on first use (FilterWorkflow::FiguresOf),
    // not with every design.
    bool figuresMade = false;
    PrecisionFigures figures {};
};
