// SPDX-License-Identifier: MIT
// The response of a quantised cascade beside the ideal one: its sweep on the same three-level
// grid, and the pass-band deviation and stop-band attenuation of the quantised response.
#pragma once

#include "analysis/response.h"
#include "analysis/response_tables.h"
#include "engine/filter_types.h"
#include "quant/quantiser.h"

#include <cstdint>

// Pass band of analysed sections: where the ideal response is within this of its peak (dB).
inline constexpr double kHalfPowerDb = 3.0103;
// Stop band depth below the ideal peak when the request gives none (all but Cauer), dB.
inline constexpr double kDefaultStopDepthDb = 40.0;

// The quantised response measured against the ideal one. A figure whose band holds no point of
// the sweep is undefined: its flag is false and its value 0.
struct PrecisionFigures
{
    bool passbandDefined = false;
    // Largest |quantised dB - ideal dB| over the pass band, dB.
    double passbandDeviationDb = 0.0;
    bool stopbandDefined = false;
    // Smallest attenuation of the quantised response over the stop band, -(largest quantised
    // dB there), relative to 0 dB.
    double stopbandAttenuationDb = 0.0;
};

// The quantised response on the grid of the ideal one: CResponse::ComputeFrequencyResponse on
// QuantisedDesign(cascade). Given the arguments of the ideal sweep it fills tables on the same
// points. Returns what ComputeFrequencyResponse returns (1 filled, 0 not).
int ComputeQuantisedResponse(const CResponse& response, ResponseTables& tables,
    const QuantisedCascade& cascade, double fs, double fmax, double requestFs, uint32_t dBRounding,
    int analyzerMode);

// The quantised response on the grid of an ideal sweep already made (grid: its steps, point
// counts and Nyquist frequency), for the picture beside that sweep: the points, the extremes
// and the axis of ComputeQuantisedResponse with the arguments of that sweep, by the same
// kernels, which reuse the unit-circle values that response (the one of the ideal sweep) keeps
// for that grid.
// Returns 1 filled, 0 when the grid holds no point or no Nyquist frequency (tables untouched).
int SweepQuantisedOnGrid(const CResponse& response, const ResponseTables& grid,
    const QuantisedCascade& cascade, uint32_t dBRounding, int analyzerMode, ResponseTables& tables);

// The figures over every point of the three levels of two sweeps on the same grid (meant to
// reach the Nyquist frequency: fmax = fs / 2). The bands:
//  - pass band: with a request, the band it names (Low Pass 0..fc1, High Pass fc1..fs/2, Band
//    Pass fc1..fc2, Band Stop 0..fc1 and fc2..fs/2, edges included); without one (analysed
//    sections), where the ideal response lies within kHalfPowerDb of its peak;
//  - stop band: where the ideal response lies at least A dB below its peak, A the request's
//    attenuation for a Cauer design, else kDefaultStopDepthDb.
// The peak is the largest ideal dB over all points. request may be null.
// Returns 0 with figures set; -1 when the tables do not share their steps and point counts
// (figures untouched).
int ComparePrecisionResponses(const ResponseTables& ideal, const ResponseTables& quantised,
    const FilterSpec* request, PrecisionFigures& figures);

// Sweeps the ideal design and the quantised cascade up to the Nyquist frequency (fmax = fs / 2,
// all three levels) and compares them with ComparePrecisionResponses. fs in Hz: the request's
// or that read with the sections. Returns 0 with figures set; -1 when fs is not a finite number
// above 0 (figures untouched).
int ComputePrecisionFigures(const CResponse& response, const FilterDesign& ideal,
    const QuantisedCascade& cascade, const FilterSpec* request, double fs,
    PrecisionFigures& figures);
