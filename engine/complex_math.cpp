// SPDX-License-Identifier: MIT
// Complex division, modulus and square root with the engine's overflow rule.
#include "engine/complex_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// 2^k for -1022 <= k <= 1023.
double PowerOfTwo(int k)
{
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + k) << 52);
}

// Biased exponent of x when x is a positive normal number within 2^+-500, else 0.
int ModerateExponent(double x)
{
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const int biased = static_cast<int>(bits >> 52); // the sign bit lands above 2047
    return biased >= 1023 - 500 && biased <= 1023 + 500 ? biased : 0;
}

} // namespace

double Ccomplx::ComplexModulus(double x, double y) const
{
    if (y == 0.0)
        return x;
    if (x == 0.0)
        return y;
    // Both parts positive normal numbers within 2^+-500 (the common case): frexp's exponent is
    // the biased exponent - 1022, the scaling by 2^-s and back is exact and cannot overflow or
    // underflow, and g 2^s lies far inside the double range, so the steps below on the bits give
    // the same double as the general ones.
    const int bx = ModerateExponent(x);
    const int by = ModerateExponent(y);
    if (bx != 0 && by != 0) {
        const int fx = bx - 1022;
        const int fy = by - 1022;
        if (fx - fy > 27)
            return x;
        if (fx - fy < -27)
            return y;
        const int s = (fx + fy) >> 1;
        const double down = PowerOfTwo(-s);
        const double xs = x * down;
        const double ys = y * down;
        return std::sqrt(xs * xs + ys * ys) * PowerOfTwo(s);
    }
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
