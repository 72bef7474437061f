// SPDX-License-Identifier: MIT
// The views of the pictures on the shared state: the phase or group-delay table of the frequency
// view on the sweep's grid, the pole-zero points of the cascade and of its quantised copy, the
// choice of the views, their names and the "Views" preference group.
#pragma once

#include "analysis/burst_simulation.h"
#include "analysis/frequency_views.h"
#include "analysis/pole_zero.h"
#include "workflow/filter_state.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PreferenceStore;

class FilterWorkflow;

// The frequency view's table on the grid of the magnitude sweep, with what its axis and its
// gaps need.
struct FrequencyViewTable
{
    // The quantity held (kPhase in degrees, kGroupDelay in samples); kMagnitude when no table is
    // held (the magnitude is the sweep's own).
    FrequencyView view = FrequencyView::kMagnitude;
    std::unique_ptr<ViewTable> table; // allocated with the first table (1.5 MiB)
    double nyquist = 0; // of the sweep the table was computed on, Hz
    bool anyDefined = false; // some point of some level is defined
    double lowest = 0; // extremes of the defined points of all levels (0 when none)
    double highest = 0;
    // Where the view is undefined, Hz (sorted, disjoint): intervals around roots on the unit
    // circle, far narrower than a step of the grid, or the whole band.
    std::vector<FrequencyInterval> undefined;
};

// The points of the pole-zero diagram.
struct PoleZeroView
{
    bool valid = false; // computed for the current design or sections
    double fs = 0; // sampling frequency of the design, Hz
    PoleZeroData ideal; // of the cascade as designed
    // The format of the quantised poles; shown only when it is not double and the cascade
    // could be quantised.
    PrecisionFormat format = kDoubleFormat;
    bool quantised = false;
    PoleZeroData quantisedPoints;
    std::string legend; // "q15, s = 1, stable" etc. (PrecisionLegend), empty when not quantised
};

struct ViewData
{
    FrequencyViewTable frequency;
    bool poleZeroShown = false; // a window or a picture shows the pole-zero points
    PoleZeroView poleZero;
    uint64_t serial = 0; // counts the updates: a window that follows the state compares it
};

// The table of view (phase or group delay) of design on the grid of a sweep (its steps, counts
// and Nyquist frequency), with its extremes and undefined intervals; with kMagnitude, or a grid
// without a sampling frequency, out holds no table (out.view kMagnitude).
void FillFrequencyViewTable(const FilterDesign& design, FrequencyView view,
    const ResponseTables& grid, FrequencyViewTable& out);
// Whether the table was filled on grid (the same Nyquist frequency, steps and counts).
bool FrequencyViewTableOnGrid(const FrequencyViewTable& table, const ResponseTables& grid);

// The state's view data, created on first use.
ViewData& ViewDataOf(FilterState& state);

// The table of the state's frequency view when it was computed for the state's sweep (same
// Nyquist frequency, steps and counts) and the design is valid; null otherwise, and always in
// the magnitude view.
const FrequencyViewTable* CurrentFrequencyViewTable(const FilterState& state);

// The pole-zero points when they are shown and computed for the valid design; else null.
const PoleZeroView* CurrentPoleZeroView(const FilterState& state);

// The views' part of FilterWorkflow::UpdateDerivedData: the table of the frequency view when it
// is not the magnitude, the pole-zero points when they are shown. In the default views with no
// pole-zero window it does nothing at all.
void UpdateViewData(FilterState& state);

// Sets the frequency picture's view and runs the workflow's derived data for it (the table is
// computed now, when a design is valid).
void ChooseFrequencyView(FilterWorkflow& workflow, FrequencyView view);
// Sets the time picture's input and runs the time simulation for it.
void ChooseTimeView(FilterState& state, TimeView view);
// Whether the pole-zero points are wanted; shown, they are computed now and then follow every
// design, analysis and change of the number format.
void ShowPoleZero(FilterState& state, bool shown);

// The input the time picture runs for a view.
TimeInput TimeInputOf(TimeView view);

// Whether [lo, hi] Hz meets an interval where the view is undefined.
bool UndefinedWithin(const FrequencyViewTable& table, double lo, double hi);

// Names used by the command line and the preferences: "magnitude", "phase", "group-delay";
// "burst", "impulse", "step". The parsers take exactly these (nullopt for anything else).
const char* FrequencyViewName(FrequencyView view);
std::optional<FrequencyView> ParseFrequencyView(std::string_view name);
const char* TimeViewName(TimeView view);
std::optional<TimeView> ParseTimeView(std::string_view name);

// The "Views" preference group: "Frequency" and "Time" hold the names above. Restoring sets the
// state's views (an unknown or missing name gives the default view) and computes nothing: it
// runs at start, before any design.
void StoreViewPreferences(const FilterState& state, PreferenceStore& preferences);
void RestoreViewPreferences(FilterState& state, PreferenceStore& preferences);
