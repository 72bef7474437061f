// SPDX-License-Identifier: MIT
// The records passed around the whole system: the design request, the design result,
// one biquad section and a complex value.
#pragma once

#include <cstdint>

// Stands for an unbounded result throughout the engine (2^127).
inline constexpr double kOverflowValue = 1.7014118346046923e38;

// Capacities of the design record.
inline constexpr int kMaxRoots = 36;
inline constexpr int kMaxSections = 18;
inline constexpr int kMaxOrder = 16;

// Approximation codes of FilterSpec::kind.
enum FilterKind : int32_t
{
    kButterworth = 1,
    kChebyshev = 2,
    kCauer = 3,
    kPapoulis = 4, // known to the report tables only, never valid for design
    kChebyshev2 = 5, // inverse Chebyshev: flat pass band, equiripple stop band from fc on
    kBessel = 6 // maximally flat group delay
};

// True for the kinds that the engine designs.
inline bool IsDesignKind(int kind)
{
    return kind == kButterworth || kind == kChebyshev || kind == kCauer || kind == kChebyshev2
        || kind == kBessel;
}

// How a Bessel design places its corner, as scipy.signal.bessel's norm: kBesselMag puts the
// -3 dB point at fc; kBesselPhase makes the phase at fc that of a Butterworth filter of the same
// order (-n pi / 4 in the analog prototype); kBesselDelay makes the analog prototype's group
// delay at 0 Hz 1 / (2 pi fc) seconds.
enum BesselNorm : int32_t
{
    kBesselMag = 0,
    kBesselPhase = 1,
    kBesselDelay = 2
};

// The normalisation's name as the report and the command line write it ("mag", "phase",
// "delay"); nullptr for a code outside the enumerators.
inline const char* BesselNormName(int norm)
{
    switch (norm) {
    case kBesselMag:
        return "mag";
    case kBesselPhase:
        return "phase";
    case kBesselDelay:
        return "delay";
    default:
        return nullptr;
    }
}

// Response-shape codes of FilterSpec::type: odd for one edge, even for two edges.
enum FilterType : int32_t
{
    kLowPass = 1,
    kBandPass = 2,
    kHighPass = 3,
    kBandStop = 4
};

// True for the types with two band edges, fc1 and fc2.
inline bool IsBandType(int type)
{
    return type == kBandPass || type == kBandStop;
}

// The type as the panel and the report name it ("Low Pass" ...), "Unknown type" for a code
// outside the enumerators.
inline const char* FilterTypeName(int type)
{
    switch (type) {
    case kLowPass:
        return "Low Pass";
    case kBandPass:
        return "Band Pass";
    case kHighPass:
        return "High Pass";
    case kBandStop:
        return "Band Stop";
    default:
        return "Unknown type";
    }
}

struct Complex
{
    double re;
    double im;
};

// One second-order section (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); a0 = 1 implied.
// A first-order section has a2 = b2 = 0.
struct BIQUAD
{
    double a1;
    double a2;
    double b0;
    double b1;
    double b2;
};

// The design request. Frequencies in Hz, ripple and attenuation in dB.
struct FilterSpec
{
    FilterKind kind; // a code outside the enumerators (from a file or a hand-edited setting) is
    FilterType type; // kept as it is and refused by validation

    int32_t order;
    int32_t coefCapacity; // the window stores 36 here before every validation
    double ripple;
    double fs;
    double fc1;
    double fc2;
    double attenuation; // Cauer: stop-band target; Chebyshev II: the attenuation reached at fc
    BesselNorm besselNorm = kBesselMag; // Bessel only
    int32_t reserved = 0; // keeps the record free of padding
};

// The design result. Complex poles and zeros are each followed by their conjugate.
struct FilterDesign
{
    Complex poles[kMaxRoots];
    Complex zeros[kMaxRoots];
    double numCoefs[kMaxRoots]; // b0 .. b_nbPoles, gain included
    double denCoefs[kMaxRoots]; // a0 .. a_nbPoles, a0 = 1
    BIQUAD biquads[kMaxSections];
    double gain;
    int32_t nbPoles;
    int32_t nbCoefs; // nbPoles + 1
    int32_t nbSections;
};
