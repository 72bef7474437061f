// SPDX-License-Identifier: MIT
// Helpers shared by the engine tests: building requests and evaluating a design's responses
// independently of the engine's own evaluation code.
#pragma once

#include "engine/filter_types.h"
#include "tests/support/requests.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace enginetest {

using testsupport::MakeSpec;

// e^{-j 2 pi f / fs}, the z^-1 of frequency f.
inline std::complex<double> InverseZ(double f, double fs)
{
    return std::polar(1.0, -2.0 * 3.14159265358979323846 * f / fs);
}

// Response of the direct-form polynomials numCoefs / denCoefs.
inline std::complex<double> PolynomialResponse(const FilterDesign& design, double f, double fs)
{
    const std::complex<double> zi = InverseZ(f, fs);
    std::complex<double> num = 0.0;
    std::complex<double> den = 0.0;
    for (int k = design.nbCoefs - 1; k >= 0; --k) {
        num = num * zi + design.numCoefs[k];
        den = den * zi + design.denCoefs[k];
    }
    return num / den;
}

// Response of gain * prod(z - zero) / prod(z - pole).
inline std::complex<double> RootResponse(const FilterDesign& design, double f, double fs)
{
    const std::complex<double> z = std::conj(InverseZ(f, fs));
    std::complex<double> h = design.gain;
    for (int i = 0; i < design.nbPoles; ++i) {
        const std::complex<double> zero { design.zeros[i].re, design.zeros[i].im };
        const std::complex<double> pole { design.poles[i].re, design.poles[i].im };
        h *= (z - zero) / (z - pole);
    }
    return h;
}

// Response of the biquad cascade, each section (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
inline std::complex<double> CascadeResponse(const FilterDesign& design, double f, double fs)
{
    const std::complex<double> zi = InverseZ(f, fs);
    std::complex<double> h = 1.0;
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& s = design.biquads[i];
        h *= (s.b0 + zi * (s.b1 + zi * s.b2)) / (1.0 + zi * (s.a1 + zi * s.a2));
    }
    return h;
}

// Largest distance between the reference roots and the design's roots, matching each reference
// root to the nearest root not matched yet (the lists are multisets in different orders).
inline double RootMismatch(
    const std::vector<std::complex<double>>& reference, const Complex* roots, int count)
{
    if (static_cast<int>(reference.size()) != count)
        return INFINITY;
    std::vector<bool> taken(count, false);
    double worst = 0.0;
    for (const std::complex<double>& r : reference) {
        int best = -1;
        double bestDistance = INFINITY;
        for (int i = 0; i < count; ++i) {
            const double distance = std::abs(r - std::complex<double>(roots[i].re, roots[i].im));
            if (!taken[i] && distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        taken[best] = true;
        worst = std::max(worst, bestDistance);
    }
    return worst;
}

inline double Db(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

inline const char* KindName(int kind)
{
    switch (kind) {
    case kButterworth:
        return "Butterworth";
    case kChebyshev:
        return "Chebyshev";
    case kCauer:
        return "Cauer";
    case kChebyshev2:
        return "ChebyshevII";
    case kBessel:
        return "Bessel";
    default:
        return "UnknownKind";
    }
}

inline const char* TypeName(int type)
{
    switch (type) {
    case kLowPass:
        return "LowPass";
    case kBandPass:
        return "BandPass";
    case kHighPass:
        return "HighPass";
    case kBandStop:
        return "BandStop";
    default:
        return "UnknownType";
    }
}

// The groups of the Butterworth and Chebyshev tests: one kind with one type.
struct KindAndType
{
    int kind;
    int type;
};

inline const auto kButterworthAndChebyshevGroups = ::testing::Values(
    KindAndType { kButterworth, kLowPass }, KindAndType { kButterworth, kHighPass },
    KindAndType { kButterworth, kBandPass }, KindAndType { kButterworth, kBandStop },
    KindAndType { kChebyshev, kLowPass }, KindAndType { kChebyshev, kHighPass },
    KindAndType { kChebyshev, kBandPass }, KindAndType { kChebyshev, kBandStop });

inline std::string KindAndTypeName(const ::testing::TestParamInfo<KindAndType>& info)
{
    return std::string(KindName(info.param.kind)) + TypeName(info.param.type);
}

} // namespace enginetest
