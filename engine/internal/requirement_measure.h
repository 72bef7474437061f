// SPDX-License-Identifier: MIT
// The pieces of the minimum-order search: the classical order formulas on the pre-warped edges,
// and the measurement of a designed cascade against a requirement.
#pragma once

#include "engine/filter_types.h"
#include "engine/min_order.h"

// Pass-band limits of the confirmation.
// A Butterworth design is 10 log10(2) = 3.0102999566 dB down at fc; the requirement allows
// 3.0103 dB there, which leaves 4.3e-6 dB for rounding.
inline constexpr double kButterworthCornerDb = 3.0103;
// Chebyshev and Cauer designs put their pass-band ripple exactly on the limit, and a Cauer design
// puts its stop-band peaks exactly on the attenuation: measured in double precision from the
// sections, these land within 1e-9 dB of the limit. 1e-6 dB is far above that noise and far below
// anything a user could ask for.
inline constexpr double kEquirippleToleranceDb = 1e-6;

// The order that the classical formula gives, as a real number, for a requirement that passed
// CheckOrderRequirement. With Omega the selectivity (the pre-warped stop edge in units of the
// pre-warped pass edge, the smaller of the two for the band types),
// D = 10^(A/10) - 1 and E = 10^(R/10) - 1:
//   Butterworth: log(D) / (2 log(Omega)) (3 dB at the pass edge);
//   Chebyshev:   acosh(sqrt(D / E)) / acosh(Omega);
//   Cauer:       K(k) K'(k1) / (K'(k) K(k1)), k = 1 / Omega, k1 = sqrt(E / D).
// Not finite when the transition is too narrow to resolve.
double ClosedFormOrder(const OrderRequirement& requirement, FilterKind kind);

// A designed cascade measured against the requirement. All values in dB of the cascade's
// magnitude; attenuations relative to the pass-band maximum.
struct RequirementMeasure
{
    double passMaxDb; // over the pass band(s), edges included
    double passMinDb;
    double stopMaxDb; // over the stop band(s), edges included
    double attenuationDb; // passMaxDb - stopMaxDb: the least attenuation in the stop band(s)
    double attenuationAtStopDb; // at the stop edge; the smaller of the two for the band types
    bool met;
};

// Measures the sections of design over the bands of the requirement: a grid of 257 points per
// band on each side of the band centre, spaced so that the ripples of the prototype are evenly
// spread, every local extreme refined by golden-section search, plus the band edges themselves.
// The requirement must have passed CheckOrderRequirement for the kind.
RequirementMeasure MeasureRequirement(
    const FilterDesign& design, const OrderRequirement& requirement, FilterKind kind);
