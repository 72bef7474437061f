// SPDX-License-Identifier: MIT
// Roots of the section quadratics and the merged pole-zero points of a cascade.
#include "analysis/pole_zero.h"

#include "analysis/response.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

bool Finite(const BIQUAD& q)
{
    return std::isfinite(q.a1) && std::isfinite(q.a2) && std::isfinite(q.b0) && std::isfinite(q.b1)
        && std::isfinite(q.b2);
}

double Modulus(Complex z)
{
    return std::hypot(z.re, z.im);
}

// Adds root z to the points, merging it with the first point within the tolerance.
void AddRoot(std::vector<PoleZeroPoint>& points, Complex z)
{
    for (PoleZeroPoint& p : points) {
        const double scale = std::max({ 1.0, Modulus(z), Modulus(p.z) });
        if (Modulus({ z.re - p.z.re, z.im - p.z.im }) <= kRootMergeTolerance * scale) {
            const double n = p.multiplicity;
            p.z = { (p.z.re * n + z.re) / (n + 1), (p.z.im * n + z.im) / (n + 1) };
            ++p.multiplicity;
            return;
        }
    }
    points.push_back({ z, 1 });
}

} // namespace

int QuadraticRoots(double c2, double c1, double c0, Complex roots[2])
{
    const double largest = std::max({ std::fabs(c2), std::fabs(c1), std::fabs(c0) });
    if (largest == 0.0)
        return 0;
    // Scaling by a power of two is exact and leaves the roots unchanged.
    // Each coefficient is scaled itself: the factor 2^-e alone overflows when the largest one
    // is subnormal (e below -1023).
    const int e = std::ilogb(largest);
    c2 = std::ldexp(c2, -e);
    c1 = std::ldexp(c1, -e);
    c0 = std::ldexp(c0, -e);
    if (c2 == 0.0) {
        if (c1 == 0.0)
            return 0;
        roots[0] = { -c0 / c1, 0.0 };
        return 1;
    }
    // c1^2 - 4 c2 c0 with the rounding errors of both products added back.
    const double square = c1 * c1;
    const double squareError = std::fma(c1, c1, -square);
    const double product = 4.0 * c2 * c0;
    const double productError = std::fma(4.0 * c2, c0, -product);
    const double discriminant = (square - product) + (squareError - productError);
    if (discriminant >= 0.0) {
        // The root of larger modulus from the sum without cancellation, the other from the
        // product of the roots, c0 / c2.
        const double t = -0.5 * (c1 + std::copysign(std::sqrt(discriminant), c1));
        roots[0] = { t / c2, 0.0 };
        roots[1] = { t != 0.0 ? c0 / t : 0.0, 0.0 };
        return 2;
    }
    const double re = -c1 / (2.0 * c2);
    const double im = std::sqrt(-discriminant) / (2.0 * std::fabs(c2));
    roots[0] = { re, im };
    roots[1] = { re, -im };
    return 2;
}

PoleZeroData PoleZeroPoints(const FilterDesign& design)
{
    PoleZeroData data;
    const int sections = UsableSections(design);
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = design.biquads[k];
        if (!Finite(q)) {
            ++data.invalidSections;
            continue;
        }
        if (q.b0 == 0.0 && q.b1 == 0.0 && q.b2 == 0.0)
            ++data.zeroNumerators;
        Complex roots[2];
        // A first-order section: (b0 z + b1) / (z + a1) once the common factor z is removed.
        const bool firstOrder = q.a2 == 0.0 && q.b2 == 0.0;
        const int zeros = firstOrder ? QuadraticRoots(0.0, q.b0, q.b1, roots)
                                     : QuadraticRoots(q.b0, q.b1, q.b2, roots);
        for (int r = 0; r < zeros; ++r)
            AddRoot(data.zeros, roots[r]);
        const int poles = firstOrder ? QuadraticRoots(0.0, 1.0, q.a1, roots)
                                     : QuadraticRoots(1.0, q.a1, q.a2, roots);
        for (int r = 0; r < poles; ++r)
            AddRoot(data.poles, roots[r]);
    }
    return data;
}

PolarPoint DescribePoint(Complex z, double fs)
{
    const double angle = std::atan2(z.im, z.re);
    return { Modulus(z), angle * (180.0 / kPi), angle / (2.0 * kPi) * fs };
}
