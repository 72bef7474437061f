// SPDX-License-Identifier: MIT
// Poles and zeros of the biquad cascade: the roots of each section's quadratics, merged into
// distinct points with their multiplicity, and the polar description of a point of the z-plane.
#pragma once

#include "engine/filter_types.h"

#include <vector>

// Two roots closer than this, relative to the larger of 1 and their moduli, are one point of
// the diagram. A root that several sections share (the notch of a Butterworth band stop, the
// zeros at -1 of a low pass) differs between them by a few units of rounding, 1e-16; distinct
// roots come much closer than one would think: those of a 16th-order elliptic band 1 Hz wide at
// 48 kHz lie 2.7e-7 apart, and the distance shrinks with the width. 1e-9 merges what rounding
// split and keeps apart elliptic bands down to 0.004 Hz at 48 kHz. (A double root of a single
// quadratic whose coefficients were rounded splits by sqrt(eps) = 1.5e-8 and stays two points;
// exact double roots such as 1 + 2z^-1 + z^-2 stay exact.)
inline constexpr double kRootMergeTolerance = 1e-9;

// The finite roots of c2 z^2 + c1 z + c0 (real, finite coefficients) in roots[0 ..]: 2 when
// c2 != 0, 1 when only c2 is 0, 0 when c2 and c1 are 0 (a constant, zero or not). The
// coefficients are scaled by a power of two first, so any finite values work; the discriminant
// is formed with fused multiply-adds, so close and double roots keep their digits. Complex
// roots come as a conjugate pair, the one with positive imaginary part first.
int QuadraticRoots(double c2, double c1, double c0, Complex roots[2]);

// One distinct pole or zero.
struct PoleZeroPoint
{
    Complex z; // mean position of the merged roots
    int multiplicity;
};

struct PoleZeroData
{
    std::vector<PoleZeroPoint> zeros;
    std::vector<PoleZeroPoint> poles;
    int zeroNumerators = 0; // sections whose numerator is all zeros: the cascade's output is 0
    int invalidSections = 0; // sections with a coefficient that is not finite (left out)
};

// The poles and zeros of the usable sections of design (nbSections limited as UsableSections
// does). A section (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) has the zeros of
// b0 z^2 + b1 z + b2 and the poles of z^2 + a1 z + a2; a first-order section (a2 = b2 = 0)
// drops the common root at the origin, and a zero numerator coefficient b0 puts a zero at
// infinity, which is not listed. Roots within kRootMergeTolerance are merged.
PoleZeroData PoleZeroPoints(const FilterDesign& design);

// A point of the z-plane as the diagram's readout shows it.
struct PolarPoint
{
    double radius;
    double angleDegrees; // -180 .. 180
    double frequency; // Hz: angle / 360 * fs, negative below the real axis
};

PolarPoint DescribePoint(Complex z, double fs);
