// SPDX-License-Identifier: MIT
// Complex arithmetic of the design engine and the response evaluation: division and modulus with
// an overflow value instead of infinities, and the square root used by the band transformation.
#pragma once

#include "engine/filter_types.h"

#include <cmath>

class Ccomplx
{
public:
    virtual ~Ccomplx() = default;

    // (u + vj) / (p + qj). A quotient that would exceed kOverflowValue in either part while the
    // squared modulus of the denominator is below 1 (including a zero denominator) gives
    // (kOverflowValue, kOverflowValue).
    Complex ComplexDivide(Complex numerator, Complex denominator) const;

    // sqrt(x^2 + y^2) for x, y >= 0, scaled by powers of two so that neither square overflows
    // or underflows. A part more than 2^27 times smaller than the other is ignored. Results
    // above the double range give kOverflowValue, results below it 0.
    double ComplexModulus(double x, double y) const;
};

// Defined here so that the callers' loops can inline it.
inline Complex Ccomplx::ComplexDivide(Complex numerator, Complex denominator) const
{
    const double p = denominator.re;
    const double q = denominator.im;
    const double c = p * p + q * q;
    const double e = p * numerator.re + q * numerator.im;
    const double f = p * numerator.im - q * numerator.re;
    if (c < 1.0
        && (std::fabs(e) > c * kOverflowValue || std::fabs(f) > c * kOverflowValue || c == 0.0))
        return { kOverflowValue, kOverflowValue };
    return { e / c, f / c };
}

// The square root of z that lies in the upper half-plane (imaginary part > 0), or on the
// non-negative real axis when z is a non-negative real number.
Complex ComplexSqrt(Complex z);
