// SPDX-License-Identifier: MIT
// A transfer function given as two polynomials in z^-1, b(z^-1) / a(z^-1), factored into a
// cascade of second-order sections: the roots of both polynomials, conjugates paired, each pole
// pair with its nearest zeros, and the overall gain in the first section.
#pragma once

#include "engine/filter_types.h"

#include <complex>
#include <string>
#include <vector>

// The roots of c[0] x^n + c[1] x^(n-1) + ... + c[n] (c[0] not 0), found together by the
// Aberth-Ehrlich iteration in long double and each polished by Newton steps on the polynomial.
// An empty vector for n = 0.
std::vector<std::complex<long double>> PolynomialRoots(const std::vector<long double>& c);

// Largest error, in dB, that a transfer function's response may have in the cascade made of it.
inline constexpr double kFactoringToleranceDb = 1e-6;

// Factors b / a (coefficients of z^0, z^-1, ...) into design's sections. The response of the
// cascade is compared with the polynomials' own on a dense grid wherever it lies within 120 dB
// of its peak; the factoring is refused when they differ by more than kFactoringToleranceDb, or
// when the polynomials' coefficients, as doubles, do not define their response to that accuracy
// (the roots of a high-order polynomial move with its last digits). Returns true with design
// filled (nbSections and biquads; the rest cleared), or false with reason set to one line that
// says why, design cleared.
bool SectionsFromTransferFunction(const std::vector<double>& b, const std::vector<double>& a,
    FilterDesign& design, std::string& reason);
