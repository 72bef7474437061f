// SPDX-License-Identifier: MIT
// The pieces of the minimum-order search: the classical order formulas on the pre-warped edges,
// and the measurement of a designed cascade against a requirement.
#pragma once

#include "engine/filter_types.h"
#include "engine/min_order.h"

// Pass-band limits of the confirmation. Each is widened by the rounding bound of the measured
// response (RequirementMeasure), which only matters near z = 1 or z = -1.
// A Butterworth design is 10 log10(2) = 3.01029995664 dB down at fc; the requirement allows
// 3.0103 dB there, which leaves 4.3e-8 dB for rounding (a corner at 0.0006 of Nyquist, the
// hardest case of the reference table, uses 7e-10 dB of it).
inline constexpr double kButterworthCornerDb = 3.0103;
// Chebyshev and Cauer designs put their pass-band ripple exactly on the limit, and a Cauer design
// puts its stop-band peaks exactly on the attenuation, so rounding alone decides which side of
// the limit they land on. Measured from the sections, the engine's designs stay within 1e-6 dB of
// the limits up to about order 11 even at the lowest attenuations of the reference table, and a
// user cannot ask for anything finer. Above that, a Cauer design of low attenuation (selectivity
// next to 1) loses digits in its elliptic functions and can miss by 1e-5 dB or more: the search
// then honestly answers the next order, or that no order up to 16 is confirmed.
inline constexpr double kEquirippleToleranceDb = 1e-6;

// The order that the classical formula gives, as a real number, for a requirement that passed
// CheckOrderRequirement. With Omega the selectivity (the pre-warped stop edge in units of the
// pre-warped pass edge, the smaller of the two for the band types),
// D = 10^(A/10) - 1 and E = 10^(R/10) - 1:
//   Butterworth: log(D) / (2 log(Omega)) (3 dB at the pass edge);
//   Chebyshev:   acosh(sqrt(D / E)) / acosh(Omega);
//   Cauer:       K(k) K'(k1) / (K'(k) K(k1)), k = 1 / Omega, k1 = sqrt(E / D);
//   Chebyshev II: as Chebyshev (the order at which the design with its corner at the stop edge
//                loses R dB at the pass edge; for the band types the design's band centre lies
//                between the stop edges, and its confirmation may differ by one);
//   Bessel:      NaN (no closed form; the search designs every order from 1 up).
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
    // How far the pass-band and the stop-band figures may lie from those of the exact
    // coefficients, from the rounding of the coefficients to double alone (see
    // CascadeRoundingDb in min_order.cpp): the largest bound at the extremes and edges measured.
    double passRoundingDb;
    double stopRoundingDb;
    bool met;
};

// Measures the sections of design over the bands of the requirement, one side of the band centre
// at a time: a grid spaced so that the ripples of the prototype are evenly spread, with a
// geometric part that reaches the ripples crowded at a band edge, every grid extreme that could
// be the band's extreme refined by golden-section search, and the band edges themselves.
// The requirement must have passed CheckOrderRequirement for the kind.
RequirementMeasure MeasureRequirement(
    const FilterDesign& design, const OrderRequirement& requirement, FilterKind kind);
