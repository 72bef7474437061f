// SPDX-License-Identifier: MIT
// The display state's rules: f. min, f. max, the frequency scale, t. max and the marker
// frequency, with their limits, their spin steps, the range a design or a load starts from and
// the preferences they write. The window shows what these leave in the state; orvane-cli and the
// window-free plot host use the same rules.
#pragma once

#include "workflow/filter_state.h"

#include <string>

class CPreferences;

// Limits of t. max in seconds.
inline constexpr double kMinTimeScale = 0.001;
inline constexpr double kMaxTimeScale = 10.0;

// The range display's text: "%g Hz" below 1000 Hz, "%g kHz" of the value in kHz from 1000 Hz on.
std::string RangeText(double hz);
// The marker frequency's text: "%.1f Hz" below 100 Hz, "%g Hz" from 100 Hz on.
std::string MarkerText(double hz);
// t. max as its display shows it: "10 s", "1 ms", whole seconds from 1 s, whole ms below.
std::string TimeScaleText(double seconds);

// t. max for a marker at markerHz on a time grid gridWidth columns wide: 500 periods of the
// marker, shortened along the 1-2-5 ladder until one period spans at least 20 columns, within
// 0.001 .. 10 s; 1 s without a positive, finite marker.
double AutoTimeScaleFor(double markerHz, int gridWidth);

// The marker a design puts up: the band centre for the band types, else the corner frequency.
double DesignMarker(const FilterSpec& spec);

// The top of the range an analysis sweeps and a load or a request shows first: 1.5 times the
// Nyquist frequency, cut to its leading digit.
double StartRangeTop(double nyquist);

class DisplayRules
{
public:
    // prefs may be null (orvane-cli): nothing is then stored.
    DisplayRules(FilterState& state, CPreferences* prefs);

    // f. min: below 0.99 Hz it becomes 0, above f. max it becomes f. max. Stored (FminX1000).
    // These three bring the frequency axis up to date (UpdateFrequencyAxis).
    void SetFmin(double hz);
    // f. max derived from a sampling frequency: a positive value is never rounded to 0, so with
    // fs = 1 Hz the axis ends at 0.5 Hz; never below f. min. Stored (FmaxX1000).
    void SetFmax(double hz);
    // f. max as the spin control steps it: below 0.99 Hz it becomes 0, never below f. min.
    void SetFmaxStep(double hz);

    // t. max within 0.001 .. 10 s (a value that is not finite gives 0.1 s), stored (TIMESCALE),
    // the time simulation run for it; returns the value in use.
    double SetTimeScale(double seconds);
    // t. max chosen from the marker for a time grid gridWidth columns wide (AutoTimeScaleFor),
    // set and stored; returns it.
    double AutoTimeScale(int gridWidth);

    // The marker frequency: never below 0 nor below f. min (LimitedMarker, workflow/marker_rule.h,
    // which every marker move obeys). The marker's column and the burst follow with
    // MarkerFromFrequency.
    void ShowFrequency(double hz);
    // A typed marker frequency: within 0 .. fs/2 (when fs is known) and not below f. min; the
    // value is set as by ShowFrequency and returned.
    double TypedFrequency(double hz);

    // The spin steps (up or down). The f. min and f. max steps follow the 1-2-5 ladder of the
    // leading digit, limited by 1.5 times the Nyquist frequency; t. max steps along 1-2-5
    // within 0.001 .. 10 s; the marker steps by about 1 % of its value, within 0 .. Nyquist.
    // Each returns true when the marker's column must be placed again (the range changed).
    bool StepFmin(bool up);
    bool StepFmax(bool up);
    void StepTmax(bool up);
    // typed is the frequency field's value, read first as TypedFrequency reads it.
    void StepFrequency(bool up, double typed);

    // Lin. and Log.: the scale is stored (LogFreqScale); the linear scale takes f. min back from
    // the preferences, the logarithmic one shows three decades ending at f. max.
    void SetLinear();
    void SetLogarithmic();

    // The logarithmic scale's range: f. max is cut back to 1.51 times the Nyquist frequency
    // (floored to its leading digit) and f. min follows f. max as f. max / 1000. Nothing
    // happens on the linear scale. Returns true when f. max changed (the marker's column must be
    // placed again). Every rule that moves the range, the scale or the Nyquist frequency applies
    // it, so that a picture is always drawn from a settled range.
    bool SettleLogRange();

    // The range a new request starts from: f. min 0, f. max 1.5 times its Nyquist frequency
    // (cut to its leading digit), and the marker at its corner or band centre.
    void ResetRangeForRequest();
    // After a design whose frequencies changed: f. min 0 and f. max at half the sampling
    // frequency, cut to its leading digit.
    void ResetRangeForDesign();

    // The display state at start, from the preferences: t. max first, then (once the stored
    // request has set the range) the scale, with f. min at 0 or, on the logarithmic scale, at
    // f. max / 1000; an f. max of 0 becomes 30 kHz.
    void RestoreTimeScale();
    void RestoreScale();

    FilterState& State() { return st; }

private:
    FilterState& st;
    CPreferences* prefs;
};
