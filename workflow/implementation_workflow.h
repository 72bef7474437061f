// SPDX-License-Identifier: MIT
// The fixed-point implementation of the current filter (section order, scaling, quantisation,
// round-off noise and limit cycles), as the Implementation window, orvane-cli implement and the
// exports with --order and --scale all make it, and the window's choice with its preference
// group "Implementation".
#pragma once

#include "analysis/fixed_point_implementation.h"
#include "formats/message_sink.h"
#include "workflow/filter_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PreferenceStore;

struct ImplementationChoice
{
    PrecisionFormat format = kQ15Format; // Q15, Q31 or qW.F
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
    bool operator==(const ImplementationChoice&) const = default;
};

// Implements the state's design, or its analysed sections in the Filter Analyzer, with choice;
// the limit cycles are left unsearched. False after a message when there is nothing to
// implement: "No filter designed!" (no design or analysis yet), "No filter present!" (no
// section), "No coherent filter present!" (more than 18), or a message naming the coefficient
// that is not a finite number or the format that is not fixed point.
bool ImplementStateFilter(const FilterState& state, const ImplementationChoice& choice,
    MessageSink& messages, FixedPointImplementation& out);

// One line each, what a user must be told of an implementation besides its table: the status
// of the quantised cascade and why the noise and limit-cycle figures do not apply, when they
// do not. Empty when all is well.
std::vector<std::string> ImplementationStatusLines(const FixedPointImplementation& impl);

// A figure as the table shows it: two decimals and its unit, "inf" or "-inf", and "n/a" where
// it does not apply (or is not a number).
std::string ImplementationFigure(bool applies, double value, const char* unit);

// One section's row of the implementation's table, in implemented order: its source section
// in the filter text (1-based), its largest quantised pole radius, its scale factor, the peak
// gain from the cascade's input to its output, the headroom that leaves, and the round-off
// noise it adds at the output.
struct ImplementationRow
{
    std::string source; // "2"
    std::string poleRadius; // "0.955683"
    std::string scale; // "0.185" (%.6g)
    std::string peakGain; // "17.54 dB", "n/a" from an unstable section on
    std::string headroom; // "-2.91 bits"
    std::string noise; // "-74.59 dBFS", "n/a" where the noise does not apply
};
std::vector<ImplementationRow> ImplementationRows(const FixedPointImplementation& impl);

// The figures below the table: "overall gain: 0.1234 (-18.17 dB)", "output noise: -61.01
// dBFS", "signal-to-noise ratio: 61.01 dB for a full-scale sine".
std::string OverallGainLine(const FixedPointImplementation& impl);
std::string OutputNoiseLine(const FixedPointImplementation& impl);
std::string SignalToNoiseLine(const FixedPointImplementation& impl);

// The window's part of the state: its choice, the implementation of the current filter and
// the curves it adds to the magnitude picture, and a serial that counts the updates.
struct ImplementationView
{
    bool shown = false; // the Implementation window is open
    ImplementationChoice choice;
    bool valid = false; // impl holds the current design's implementation
    FixedPointImplementation impl;
    double fs = 0; // Hz
    // The implemented quantised cascade's magnitude (dB, including overallGain) and the output
    // noise density (dBFS, RoundoffNoise) at the frequencies freq (Hz, 0 .. fs/2).
    std::vector<double> freq;
    std::vector<double> magnitudeDb;
    std::vector<double> noiseDb;
    uint64_t serial = 0;
};

// The implemented cascade's magnitude (dB, including overallGain) and the output noise density
// (dBFS) of view at f Hz (0 .. fs/2), as the curves hold them at their points.
struct ImplementationLevels
{
    double magnitudeDb;
    double noiseDb;
};
ImplementationLevels ImplementationLevelsAt(const ImplementationView& view, double f);

// What FilterState::implementation points to.
struct ImplementationHolder
{
    ImplementationView view;
};

// The state's implementation view, created on first use.
ImplementationView& ImplementationViewOf(FilterState& state);
// The view when the window is open and it holds the valid design's implementation; else null.
const ImplementationView* CurrentImplementationView(const FilterState& state);
// Opens or closes the view; open, it is computed now and follows every design, analysis and
// Load (UpdateImplementationView from the workflow's derived data).
void ShowImplementation(FilterState& state, bool shown);
// Sets the choice and computes the view again.
void ChooseImplementation(FilterState& state, const ImplementationChoice& choice);
// The view's part of FilterWorkflow::UpdateDerivedData; does nothing while the window is closed.
void UpdateImplementationView(FilterState& state);

// A limit-cycle search of the view's implementation, run away from the state (on another thread):
// a copy of the implementation taken when the search starts and the view's serial then.
struct ImplementationCycleJob
{
    uint64_t serial = 0;
    std::shared_ptr<FixedPointImplementation> impl; // null: nothing to search
};
// The job for the current view; its impl is null when the view holds no implementation.
ImplementationCycleJob StartImplementationCycles(const FilterState& state);
// Takes a finished search into the view when the view is still the one it started from (same
// serial); true when taken. A search of a view that has since changed is dropped.
bool FinishImplementationCycles(FilterState& state, const ImplementationCycleJob& job);

// The preference group "Implementation": "Precision", "Order" and "Scale" hold the names of
// the choice. Restoring an unknown or missing name keeps the default (q15, designed, none).
void StoreImplementationPreferences(
    const ImplementationChoice& choice, PreferenceStore& preferences);
ImplementationChoice RestoreImplementationPreferences(PreferenceStore& preferences);
