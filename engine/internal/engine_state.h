// SPDX-License-Identifier: MIT
// The working state that the stages of one filter design share: design parameters, the s-plane
// and z-plane root lists and the expansion arrays. DesignFilter starts every call from a cleared
// one.
#pragma once

#include "engine/filter_types.h"

// True for the kinds whose band types take their reference where the prototype's 0 rad/s lands
// (the band centre of a Band Pass, 0 Hz of a Band Stop), where their response is exactly 1:
// Chebyshev II and Bessel. The older kinds keep the mean over the pass band and the arithmetic
// centre of the edges.
inline bool HasCentreReference(FilterKind kind)
{
    return kind == kChebyshev2 || kind == kBessel;
}

// Capacity of every working array (roots, expansion products).
inline constexpr int kWorkCapacity = 1024;

// Capacity of the s-plane root list: one entry per conjugate pair or real root.
inline constexpr int kSRootCapacity = kWorkCapacity / 2;

// Capacity of the pairing flags: one per pole or zero of the design record.
inline constexpr int kPairFlagCapacity = kMaxRoots;

struct EngineState
{
    // Factor between decibels and natural logarithms of power ratios (10 / ln 10).
    double dbPerNeper;

    // Request.
    FilterKind kind;
    FilterType type;
    int n; // order
    double order; // n as a double

    // Design parameters (frequencies in Hz).
    double fs;
    double nyq;
    double f1; // working band edges after ordering and clamping
    double f2;
    double
        scale; // pass-band reference divisor of the gain: 1, or the ripple factor for even orders
    double phi; // 10^(ripple/20), Chebyshev
    double eps; // ripple factor sqrt(10^(ripple/10) - 1), Cauer
    double W; // pre-warped frequency: the corner, or the band width f2 - f1
    double c; // bilinear constant tan(pi W / fs)
    double cgam; // band-centre parameter cos(pi (f1 + f2) / fs) / cos(pi W / fs)
    double cbp; // Chebyshev band constant, equal to tan(pi (f2 - f1) / fs)
    double centre; // band types: the frequency (Hz) that the prototype's 0 rad/s maps to,
                   // acos(cgam) fs / (2 pi)
    double wr; // Cauer selectivity: warped stop-band edge over warped pass-band edge
    double f3; // Cauer stop-band edge
    double stopEps; // Chebyshev II stop-band factor sqrt(10^(attenuation/10) - 1)
    BesselNorm besselNorm; // Bessel corner normalisation

    // Cauer parameters derived from wr, n and eps.
    double wc; // prototype pass-band edge (1)
    double k; // 1 / wr
    double m; // k^2
    double Kk; // K(m)
    double Kpk; // K(1 - m)
    double k1;
    double m1; // k1^2
    double m1p; // 1 - m1
    double Kk1; // K(m1)
    double u;
    double nu; // offset of the poles from the real axis in the elliptic argument
    double sn1; // Jacobi functions of nu with parameter 1 - m
    double cn1;
    double dn1;

    // Analog prototype: np pole entries, then nz zero entries. A complex entry stands for
    // itself and its conjugate; a real entry for one root.
    Complex sRoots[kSRootCapacity];
    int np;
    int nz;

    // Digital roots: poles at 0 .. nbPoles - 1, zeros at nbPoles .. 2 nbPoles - 1; every complex
    // root is followed by its conjugate. nbRoots counts the entries in use.
    Complex zRoots[kWorkCapacity];
    int nbRoots;
    int nbPoles;

    // Polynomial expansion: running product and the finished polynomials in rising powers of
    // z^-1, both monic.
    double expandRe[kWorkCapacity];
    double expandIm[kWorkCapacity];
    double den[kWorkCapacity];
    double num[kWorkCapacity];
    double gain;

    // Cascade of sections built from the digital roots, each normalised at the reference frequency.
    BIQUAD biquads[kMaxSections];
    int nbSections;
    int poleFlags[kPairFlagCapacity]; // 0 free, 1 tried, 2 used in a section
    int zeroFlags[kPairFlagCapacity];
};
