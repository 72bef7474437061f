// SPDX-License-Identifier: MIT
// Phase and group delay of the biquad cascade, from its sections, on the three-level grid of the
// magnitude sweep and at single frequencies, with the frequencies where they are undefined.
#pragma once

#include "analysis/response_tables.h"
#include "engine/filter_types.h"

#include <cstdint>
#include <vector>

// Phase and group delay are undefined at a frequency f where a zero or a pole of a section lies
// within this distance of the point e^jw of the unit circle (w = 2 pi f / fs): there the
// response is 0 or unbounded. A zero pair on the circle adds exactly 1 sample of delay
// everywhere else, and a zero designed on the circle lies off it by the coefficients' rounding,
// some eta = 1e-16 .. 1e-15; its delay then departs from the constant by about eta / d^2 at a
// distance d from the zero, a spike of 1e16 samples at d = 1e-16. Outside this tolerance the
// departure stays below 1e-3 samples, while the gap it leaves, 2e-6 rad (0.015 Hz at 48 kHz),
// is narrower than a step of level 0 or 1 of a sweep up to fs / 2. The same test applies to
// poles on the circle.
inline constexpr double kOnCircleTolerance = 1e-6;

// A value at one frequency that may be undefined (value is then 0).
struct ViewValue
{
    bool defined;
    double value;
};

// One quantity on the grid of a magnitude sweep: point i of level L at i * step[L] Hz. An
// undefined point holds NaN; IsDefined tells them apart.
struct ViewTable
{
    double value[kRespLevels][kRespPoints];
    double step[kRespLevels]; // Hz between points, the sweep's respStep
    int32_t count[kRespLevels]; // points per level, the sweep's respCount
    double lowest[kRespLevels]; // extremes of the defined points of each level (0 when none)
    double highest[kRespLevels];
    int32_t undefinedCount[kRespLevels];
};

// False for the marker of an undefined point.
bool IsDefined(double tableValue);

// A closed interval of frequencies, Hz.
struct FrequencyInterval
{
    double lo;
    double hi;
};

// The cascade prepared for phase and group delay: each section's numerator and denominator as
// quadratics p0 + p1 z^-1 + p2 z^-2, their roots near the unit circle and the phase jumps there.
//
// Group delay: tau = sum over sections of tau(numerator) - tau(denominator), where for one
// quadratic
//   tau = [(p1^2 + 2 p2^2) + (p0 p1 + 3 p1 p2) cos w + 2 p0 p2 cos 2w]
//       / [(p0^2 + p1^2 + p2^2) + 2 (p0 p1 + p1 p2) cos w + 2 p0 p2 cos 2w].
// Written about the middle tap, P(e^jw) = e^-jw (X + jY) with X = (p0 + p2) cos w + p1 and
// Y = (p0 - p2) sin w, the same quotient is 1 - (p0 - p2)(p0 + p2 + p1 cos w) / (X^2 + Y^2).
// Its terms are evaluated from P(1) = p0 + p1 + p2 and sin^2(w/2) below w = pi/2, and from
// P(-1) and cos^2(w/2) above: a quadratic with roots near z = 1 or -1 (every narrow band near
// 0 or fs / 2) then keeps its digits, where the expanded form above cancels them away.
//
// Phase: the sum over sections of atan2(Y, X) of the numerator minus that of the denominator
// (the factors e^-jw cancel). Y keeps the sign of p0 - p2 on 0 < w < pi, so each term is
// continuous along the axis: the sum needs no unwrapping except at zeros and poles on the circle,
// where it jumps by 180 degrees per root. Such a jump is taken to the nearest of its 360-degree
// equivalents, as the unwrapping of a fine grid takes it: none for an even number of roots at
// one frequency, +180 degrees where the delay around it is positive and -180 where it is
// negative for an odd number. The whole curve is then shifted by a multiple of 360 degrees so
// that its first defined value (at 0 Hz when defined) lies in -180 .. 180. The result is the
// same at a frequency whichever level or single point computes it.
class CascadeViews
{
public:
    explicit CascadeViews(const FilterDesign& design);

    // Phase in degrees at f Hz for the sampling frequency fs; undefined outside 0 .. fs / 2.
    ViewValue Phase(double f, double fs) const;
    // Group delay in samples at f Hz; undefined outside 0 .. fs / 2.
    ViewValue GroupDelay(double f, double fs) const;

    // The tables on the grid of a sweep (its respStep, respCount and nyquist). Return 1 when
    // filled, 0 when the grid has no sampling frequency (nyquist not positive); the table is
    // then left as it was.
    int PhaseTable(ViewTable& table, const ResponseTables& grid) const;
    int GroupDelayTable(ViewTable& table, const ResponseTables& grid) const;

    // Where phase and group delay are undefined within 0 .. fs / 2, in Hz: the intervals around
    // roots on the unit circle (sorted, disjoint), or the whole band when nothing is defined.
    // Empty when fs is not positive. A picture column whose span meets one of them is a gap even
    // when no point of the grid falls inside (they are far narrower than a step of the grid).
    std::vector<FrequencyInterval> UndefinedIntervals(double fs) const;

    // Quadratic p0 + p1 z^-1 + p2 z^-2 scaled by a power of two, in the terms the evaluation uses.
    struct Quadratic
    {
        double p1;
        double atOne; // P(1) = p0 + p1 + p2
        double atMinusOne; // P(-1) = p0 - p1 + p2
        double sum; // p0 + p2
        double difference; // p0 - p2
    };

private:
    // Sines of a frequency, w in radians per sample.
    struct Angle
    {
        double halfSin2; // sin^2(w/2)
        double halfCos2; // cos^2(w/2)
        double sin; // sin w
        bool low; // w <= pi/2
    };
    // A closed interval of w where the views are undefined.
    struct Gap
    {
        double lo;
        double hi;
    };
    // A phase jump at a frequency with roots on the circle, and what the unwrapping adds there.
    struct Jump
    {
        double w;
        double correction; // radians
    };

    // A root of a section's numerator or denominator.
    struct Root
    {
        Complex z;
        int section;
        bool numerator;
    };

    static Angle AngleOf(double w);
    bool Undefined(double w) const;
    double RawPhase(const Angle& a) const; // radians, before the jump corrections
    double Delay(const Angle& a) const;
    double Correction(double w) const; // sum of the jump corrections below w
    void FindGaps(const std::vector<Root>& roots);
    void FindJumps(const std::vector<Root>& roots);
    void FindOffset();
    template <typename Value>
    int Fill(ViewTable& table, const ResponseTables& grid, Value value) const;

    std::vector<Quadratic> numerators;
    std::vector<Quadratic> denominators;
    bool nothingDefined = false; // a zero numerator or a coefficient that is not finite
    std::vector<Gap> gaps; // sorted, disjoint
    std::vector<Jump> jumps; // sorted by w
    double offset = 0.0; // multiple of 2 pi added to the whole phase curve
};

// The single-frequency values of design, for the marker readout and the command line.
ViewValue PhaseAt(const FilterDesign& design, double fs, double f);
ViewValue GroupDelayAt(const FilterDesign& design, double fs, double f);

// A delay in samples as seconds at the sampling frequency fs (samples / fs); 0 when fs <= 0.
double DelaySeconds(double samples, double fs);
