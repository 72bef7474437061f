// SPDX-License-Identifier: MIT
// The time picture's simulation, run from the state when what it reads has changed (after every
// design, analysis or change of view or number format, on a marker move, and when t. max or the
// picture's columns change), so that painting only draws the result.
#pragma once

#include "analysis/burst_simulation.h"
#include "workflow/filter_state.h"

#include <cstdint>
#include <memory>
#include <string>

class CascadeArithmetic;

// What one run read; a run is repeated only when one of these differs.
struct TimeResponseInputs
{
    uint64_t cascade = 0; // digest of the design's sections and the sampling frequency
    PrecisionFormat precision = kDoubleFormat;
    double nyquist = 0;
    double markerFrequency = 0;
    double tMax = 0;
    int columns = 0;
    int32_t analyzerMode = 0;
    TimeView view = TimeView::kSineBurst;
    bool designValid = false;

    bool operator==(const TimeResponseInputs&) const = default;
};

struct TimeResponseData
{
    TimeResponseData();
    ~TimeResponseData();

    BurstSimulation burst;
    // The arithmetic of the chosen number format the samples run in (null: the design in
    // double).
    std::unique_ptr<CascadeArithmetic> arithmetic;
    // The run's status and warning, with an output that cannot be drawn (an unstable cascade
    // whose output left the double range) turned into kBurstOutOfRange and "! Out of Range !".
    int status = kBurstNoDesign;
    std::string warning;
    // Fixed point only: the outputs of the run that left the word range, saturated (Q15, qW.F)
    // or wrapped around (Q31), and the first section (0-based, report order) where one did;
    // -1 while none has.
    long long saturations = 0;
    long long wraps = 0;
    int firstOverflowSection = -1;
    TimeResponseInputs inputs;
    bool made = false; // a run has been made
};

// Runs the simulation of the state's filter over st.timeColumns columns when force is set or
// what it reads differs from the last run (nothing without columns: before the first paint).
// The shared frequencies are read through copies: the run changes no state but its own result.
// Returns the result (null before any run).
const TimeResponseData* UpdateTimeResponse(FilterState& st, bool force = false);

// What the legend says of a run's overflows, e.g. "burst: 412 saturations from section 2" or
// "impulse: 3 wrap-arounds from section 1"; empty when no output left the word range.
std::string OverflowLegend(const TimeResponseData& data);
