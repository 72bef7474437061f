// SPDX-License-Identifier: MIT
// The biquad cascade as a filter: its magnitude response in dB over three resolution levels, and
// sample-by-sample filtering with the cascade's delay line.
#pragma once

#include "analysis/response_tables.h"
#include "analysis/sweep_grid.h"
#include "engine/complex_math.h"
#include "engine/filter_types.h"

#include <cstdint>

// The response of a cascade at one frequency.
struct BiquadResponse
{
    double re;
    double im;
    double magnitude; // linear; that of (kOverflowValue, kOverflowValue) after an overflow
    double dB; // 20 log10(magnitude); a zero magnitude gives about -6153.05 dB
};

class CResponse
{
public:
    static constexpr int kDelayCapacity = 64;

    virtual ~CResponse() = default;

    // Sets every delay value of the cascade to zero.
    void ResetBiquadState();

    // Runs input sample x through the sections of design (direct form II per section) and
    // returns the output. t is the sample index: t = 0 first clears the delays of the sections.
    double FilterSample(int t, double x, const FilterDesign& design);

    // Response of the cascade at f Hz for a sampling frequency of fs Hz.
    BiquadResponse ResponseFromBiquads(const FilterDesign& design, double fs, double f) const;

    // Fills the dB tables for 0 .. min(fmax, fs / 2) at three resolutions and derives the
    // extremes and the rounded dB axis. fs <= 0 falls back to requestFs. dBRounding is the
    // preference value (tenths of a dB, read as unsigned and limited to 10 .. 100); with
    // analyzerMode 0 the extremes are reported as 0 and -120 dB. Returns 1 when the tables were
    // filled, 0 when no sampling frequency is available (tables untouched) or no point could be
    // evaluated.
    int ComputeFrequencyResponse(ResponseTables& tables, const FilterDesign& design, double fs,
        double fmax, double requestFs, uint32_t dBRounding, int analyzerMode) const;

private:
    double q0[kDelayCapacity] = {}; // first delay of each section
    double q1[kDelayCapacity] = {}; // second delay of each section
    Ccomplx complx;
    // The unit-circle values of the grids this object sweeps, kept for its next sweeps; a
    // sweep leaves the response itself as it was, hence mutable. One sweep at a time.
    mutable UnitCircleTable unitCircles;
};

// The number of sections of design that can be run: nbSections limited to 0 .. kMaxSections,
// so that a hand-edited count never reads past the record.
int UsableSections(const FilterDesign& design);

// The dB axis of the response graph, in dB.
struct DbAxis
{
    double top;
    double bottom;
};

// Rounds the extremes hi and lo (dB) of a sweep outward to the axis grid of the dBRounding
// preference: with r = R / 10 (R limited to 10 .. 100) the ends are whole multiples of trunc(r).
// hi and lo are first limited to -120 .. 120; an axis that would be empty or inverted is widened
// by one step each way.
DbAxis RoundDbAxis(double hi, double lo, uint32_t dBRounding);

// The dB range of swept tables from the lowest and highest values of their points: the
// extremes held to +-120 dB (a design's are 0 and -120 dB whatever its values, analyzerMode 0)
// and the axis RoundDbAxis makes of them.
void SetDbRange(
    ResponseTables& tables, double lo, double hi, uint32_t dBRounding, int analyzerMode);
