// SPDX-License-Identifier: MIT
// The scalar arithmetic of a cascade's response at one frequency, shared by the single-point
// evaluation and the sweep's vector kernels so that both round alike: unit-circle powers, the
// engine's modulus and division with its overflow rule, and the magnitude in dB.
#pragma once

#include "engine/complex_math.h"
#include "engine/filter_types.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace cascade {

inline constexpr double kPi = 3.141592653589793;
// Smallest magnitude whose logarithm is taken; a zero magnitude gives its dB instead.
inline constexpr double kMagnitudeFloor = 2.2250738585072e-308;
// A section denominator smaller than this in modulus is replaced by (kDenominatorFloor, 0).
inline constexpr double kDenominatorFloor = 1e-12;
// Below this squared modulus of a denominator the floor test has to be made with the modulus
// itself; at or above it the denominator is certainly not below the floor.
inline constexpr double kSquaredFloorBound = 4.0 * kDenominatorFloor * kDenominatorFloor;

inline const double kDbPerNeper = 20.0 / std::log(10.0);

// z^-1 and z^-2 on the unit circle at angle w (radians per sample).
struct UnitCirclePowers
{
    Complex e1;
    Complex e2;
};

// z^-1 and z^-2 from c = cos w and s = sin w.
inline UnitCirclePowers PowersFrom(double c, double s)
{
    return { { c, -s }, { c * c - s * s, -2.0 * s * c } };
}

inline UnitCirclePowers PowersAt(double w)
{
    const double c = std::cos(w);
    const double s = std::sin(w);
    return PowersFrom(c, s);
}

// Angle in radians per sample of f Hz at the sampling frequency fs.
inline double AngleAt(double f, double fs)
{
    return kPi * f / (0.5 * fs);
}

// cosines[j] and sines[j] of the angle of f = (first + j) * step Hz, j = 0 .. count - 1: the
// values PowersAt(AngleAt(f, fs)) starts from.
inline void UnitCircleAngles(
    double fs, double step, int first, int count, double* cosines, double* sines)
{
    for (int j = 0; j < count; ++j) {
        const double w = AngleAt((first + j) * step, fs);
        cosines[j] = std::cos(w);
        sines[j] = std::sin(w);
    }
}

// 2^k for -1022 <= k <= 1023.
inline double PowerOfTwo(int k)
{
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + k) << 52);
}

// Ccomplx::ComplexModulus for x, y >= 0, with its exponent scaling done on the bits when both
// parts are normal numbers within 2^+-500: frexp's exponent is the biased exponent - 1022, and
// scaling by 2^-s and back is exact there and can neither overflow nor underflow, so the result
// is the same double. Other values take the engine's own routine.
inline double ScaledModulus(const Ccomplx& complx, double x, double y)
{
    if (y == 0.0)
        return x;
    if (x == 0.0)
        return y;
    const int bx = static_cast<int>(std::bit_cast<uint64_t>(x) >> 52);
    const int by = static_cast<int>(std::bit_cast<uint64_t>(y) >> 52);
    if (bx < 1023 - 500 || bx > 1023 + 500 || by < 1023 - 500 || by > 1023 + 500)
        return complx.ComplexModulus(x, y);
    const int ex = bx - 1022;
    const int ey = by - 1022;
    if (ex - ey > 27)
        return x;
    if (ex - ey < -27)
        return y;
    const int s = (ex + ey) >> 1;
    const double down = PowerOfTwo(-s);
    const double xs = x * down;
    const double ys = y * down;
    return std::sqrt(xs * xs + ys * ys) * PowerOfTwo(s);
}

// |x| of the engine's arithmetic: the scaled modulus, or |Im x| when Re x is 0.
inline double Modulus(const Ccomplx& complx, Complex x)
{
    if (x.re == 0.0)
        return std::fabs(x.im);
    return ScaledModulus(complx, std::fabs(x.re), std::fabs(x.im));
}

// One section's factor: h * N(z) / D(z). The division repeats Ccomplx::ComplexDivide operation
// for operation, overflow rule included, rather than calling it: the numerator is the product by
// h, the denominator first meets the floor, and the sweep needs all of it inline and without
// branches. The modulus test on D is taken
// through the scaled modulus only when D is small, where the result can depend on it.
inline Complex SectionProduct(
    const Ccomplx& complx, Complex h, const BIQUAD& q, const UnitCirclePowers& z)
{
    const Complex n { q.b0 + q.b1 * z.e1.re + q.b2 * z.e2.re, q.b1 * z.e1.im + q.b2 * z.e2.im };
    Complex d { 1.0 + q.a1 * z.e1.re + q.a2 * z.e2.re, q.a1 * z.e1.im + q.a2 * z.e2.im };
    if (!(d.re * d.re + d.im * d.im >= kSquaredFloorBound)
        && Modulus(complx, d) < kDenominatorFloor)
        d = { kDenominatorFloor, 0.0 };
    const double u = h.re * n.re - h.im * n.im;
    const double v = h.re * n.im + h.im * n.re;
    const double c = d.re * d.re + d.im * d.im;
    const double e = d.re * u + d.im * v;
    const double f = d.re * v - d.im * u;
    // Evaluated without short-circuits so that the common case has no branch to mispredict.
    const bool overflow = (c < 1.0)
        & ((std::fabs(e) > c * kOverflowValue) | (std::fabs(f) > c * kOverflowValue) | (c == 0.0));
    const Complex quotient { e / c, f / c };
    return overflow ? Complex { kOverflowValue, kOverflowValue } : quotient;
}

// Magnitude (linear) and dB of a cascade's product.
struct MagnitudeDb
{
    double magnitude;
    double dB;
};

// A product that left the double range (huge or non-finite coefficients) counts as the overflow
// value, so tables stay finite. h is updated to the value whose magnitude is given.
inline MagnitudeDb FinishProduct(const Ccomplx& complx, Complex& h)
{
    if (!std::isfinite(h.re) || !std::isfinite(h.im))
        h = { kOverflowValue, kOverflowValue };
    double magnitude = Modulus(complx, h);
    if (!std::isfinite(magnitude))
        magnitude = kOverflowValue;
    const double m = magnitude <= 0.0 ? kMagnitudeFloor : magnitude;
    return { magnitude, std::log(m) * kDbPerNeper };
}

} // namespace cascade
