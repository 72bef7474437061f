// SPDX-License-Identifier: MIT
// Complex division, modulus and square root with the engine's overflow rule.
#include "engine/complex_math.h"

#include <cmath>

Complex Ccomplx::ComplexDivide(Complex numerator, Complex denominator) const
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

double Ccomplx::ComplexModulus(double x, double y) const
{
    if (y == 0.0)
        return x;
    if (x == 0.0)
        return y;
    int ex = 0;
    int ey = 0;
    std::frexp(x, &ex);
    std::frexp(y, &ey);
    if (ex - ey > 27)
        return x;
    if (ex - ey < -27)
        return y;
    // Common scale 2^s, the floor of the mean exponent, keeps both squares in range.
    const int s = (ex + ey) >> 1;
    const double xs = std::ldexp(x, -s);
    const double ys = std::ldexp(y, -s);
    const double g = std::sqrt(xs * xs + ys * ys);
    int eg = 0;
    std::frexp(g, &eg);
    if (eg + s > 1024)
        return kOverflowValue;
    if (eg + s < -1077)
        return 0.0;
    return std::ldexp(g, s);
}

Complex ComplexSqrt(Complex z)
{
    const double x = z.re;
    const double y = z.im;
    if (y == 0.0) {
        if (x >= 0.0)
            return { std::sqrt(x), 0.0 };
        return { 0.0, std::sqrt(-x) };
    }
    if (x == 0.0) {
        const double r = std::sqrt(0.5 * std::fabs(y));
        if (y > 0.0)
            return { r, r };
        return { -r, r };
    }
    const Ccomplx cx;
    // t = (|z| - x) / 2 is the square of the root's imaginary part; for a nearly real positive z
    // its series form avoids the cancellation.
    double t;
    if (std::fabs(y) < 0.0002 * std::fabs(x) && x > 0.0)
        t = 0.25 * y * (y / x);
    else
        t = 0.5 * (cx.ComplexModulus(std::fabs(x), std::fabs(y)) - x);
    if (t == 0.0) {
        // y is so small beside x > 0 that t underflowed: the root is +-sqrt(x) to full precision.
        const double r = std::sqrt(x);
        if (y > 0.0)
            return { r, y / (2.0 * r) };
        return { -r, -y / (2.0 * r) };
    }
    const double r = std::sqrt(t);
    const Complex q { y / (2.0 * r), r };
    // One Heron step: the mean of q and z / q.
    const Complex s = cx.ComplexDivide(z, q);
    return { (q.re + s.re) * 0.5, (q.im + s.im) * 0.5 };
}
