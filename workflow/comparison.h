// SPDX-License-Identifier: MIT
// Filters kept for comparison: up to four cascades (designed, loaded or analysed) kept under a
// short name while the program runs, each swept on the current filter's range and, in the phase
// and group-delay views, tabulated on its own sweep, so that the pictures draw them over the
// current filter. Create, Load and the modes leave them alone.
#pragma once

#include "analysis/frequency_views.h"
#include "analysis/response_tables.h"
#include "engine/filter_types.h"
#include "workflow/filter_state.h"
#include "workflow/views.h"

#include <memory>
#include <string>
#include <vector>

class CResponse;

class FilterWorkflow;

inline constexpr int kMaxKeptFilters = 4;
// Names are cut to this many characters, so that the legend stays narrow.
inline constexpr int kKeptNameLength = 24;

struct KeptFilter
{
    std::string name; // unique among the kept filters
    FilterDesign design {}; // the sections as they were kept
    double fs = 0; // their sampling frequency, Hz
    // The magnitude swept up to the current filter's range (its own Nyquist frequency when
    // that is lower) on the grid the current filter's sweep uses when fs is the same; null until
    // the first sweep.
    std::unique_ptr<ResponseTables> tables;
    bool swept = false; // tables hold the sweep of the current range
    FrequencyViewTable view; // the phase or group delay on tables' grid, in those views
};

struct ComparisonSet
{
    std::vector<std::unique_ptr<KeptFilter>> kept; // in the order kept, at most kMaxKeptFilters
    // The range the kept filters were swept for: the current sweep's top frequency and Nyquist
    // frequency (0 before the first sweep).
    double sweptTop = 0;
    double sweptNyquist = 0;
    // The legend's name of the current filter (empty: its short name, ShortFilterName).
    std::string currentName;
    uint64_t serial = 0; // counts the changes of the set and of its sweeps
};

// The kept filters of the state (null or empty: none).
const ComparisonSet* Comparisons(const FilterState& state);
int KeptCount(const FilterState& state);

// Why KeepForComparison refused.
enum class KeepOutcome
{
    kKept,
    kNothingToKeep, // no valid design or analysed sections
    kFull // kMaxKeptFilters are kept already
};

// The short name of the state's filter: "Butterworth LP 4", "Cauer BP 6", "Bessel HP 3", ...
// for a design; "Sections (N)" for analysed sections.
std::string ShortFilterName(const FilterState& state);

// Keeps a copy of the state's design or analysed sections with its sampling frequency under
// name (the short name when empty; cut to kKeptNameLength characters, and " (2)", " (3)" ...
// added when a kept filter has that name already), and sweeps it on the current range.
KeepOutcome KeepForComparison(FilterWorkflow& workflow, const std::string& name = {});
// Keeps sections at fs Hz (a filter read elsewhere: orvane-cli plot --compare) as
// KeepForComparison keeps the state's, under name; kNothingToKeep when they hold no section or
// fs is not positive.
KeepOutcome KeepFilter(
    FilterWorkflow& workflow, const FilterDesign& sections, double fs, const std::string& name);
// Removes the kept filter at index (0 is the first kept); false for an index out of range.
bool RemoveComparison(FilterState& state, int index);
void ClearComparisons(FilterState& state);

// The comparisons' part of FilterWorkflow::UpdateDerivedData: each kept filter swept again when
// the current range changed since its sweep, and its table of the frequency view when that is
// not the magnitude. Does nothing when no filter is kept. The sweeps go through response (the
// workflow's), which keeps the unit-circle values of the current grid.
void UpdateComparisons(FilterState& state, uint32_t dbRounding, const CResponse& response);

// The value of a kept filter at f Hz in view, for the readout at the marker: the magnitude in
// dB held to +-120 dB, the phase in degrees or the group delay in samples; undefined above the
// kept filter's Nyquist frequency or where the view is undefined.
ViewValue KeptValueAt(const KeptFilter& kept, FrequencyView view, double f);
