// SPDX-License-Identifier: MIT
// How far a cascade meets a pass-band and stop-band requirement: the pass-band deviation, the
// stop-band attenuation and the margin, from the extremes of the magnitude found exactly (a
// dense grid, then each local extreme refined), not read off a grid.
#pragma once

#include "engine/filter_types.h"
#include "engine/min_order.h"

#include <vector>

// The accuracy of the extremes: a margin down to -1e-6 dB is a design on its limit (an
// equiripple design puts its ripple exactly there), and meets it, as the order search confirms.
inline constexpr double kMarginToleranceDb = 1e-6;

struct RequirementMargin
{
    bool meets = false; // margin not below -kMarginToleranceDb
    double passMaxDb = 0; // largest magnitude over the pass band(s), dB
    double passMinDb = 0; // smallest magnitude over the pass band(s), dB
    double stopMaxDb = 0; // largest magnitude over the stop band(s), dB
    double passbandDeviationDb = 0; // passMaxDb - passMinDb
    double stopbandAttenuationDb = 0; // passMaxDb - stopMaxDb
    double marginDb = 0; // min(ripple - deviation, attenuation - required attenuation)
};

// A band of a requirement, Hz.
struct RequirementBand
{
    double lo;
    double hi;
    bool pass; // a pass band (else a stop band)
};

// The pass and stop bands of a requirement as MeasureMargin measures them (see below).
std::vector<RequirementBand> RequirementBands(const OrderRequirement& r);

// The bands of a requirement, as the order search reads its edges (engine/min_order.h): the
// pass band(s) from the edge(s) the type implies to fc1 (and fc2), the stop band(s) from stop1
// (and stop2) to 0 Hz or fs / 2. The requirement must have passed CheckOrderRequirement.
// Each extreme of the magnitude in dB is taken from a grid of 4096 intervals per band, each
// grid extreme refined by golden-section search until its frequency interval is below 1e-12
// of the band, which puts the extreme's value within 1e-6 dB; the band edges count as candidates.
RequirementMargin MeasureMargin(const FilterDesign& cascade, const OrderRequirement& r);
