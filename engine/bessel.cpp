// SPDX-License-Identifier: MIT
// Bessel prototype poles: the roots of the reverse Bessel polynomial by Aberth's simultaneous
// iteration in long double, polished by Newton's method in quadruple precision, then scaled to
// the chosen normalisation.
#include "engine/internal/bessel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using Wide = long double;
using WideComplex = std::complex<Wide>;

// theta_n(s) and its derivative by the three-term recurrence
//   theta_0 = 1, theta_1 = s + 1, theta_k = (2k - 1) theta_{k-1} + s^2 theta_{k-2},
// which keeps away from the cancellation of the expanded coefficients (theta_16(0) is near 2e20).
void ReverseBessel(int n, WideComplex s, WideComplex& value, WideComplex& derivative)
{
    WideComplex previous = 1.0L;
    WideComplex previousDerivative = 0.0L;
    value = s + 1.0L;
    derivative = 1.0L;
    for (int k = 2; k <= n; ++k) {
        const Wide weight = 2.0L * k - 1.0L;
        const WideComplex next = weight * value + s * s * previous;
        const WideComplex nextDerivative
            = weight * derivative + 2.0L * s * previous + s * s * previousDerivative;
        previous = value;
        previousDerivative = derivative;
        value = next;
        derivative = nextDerivative;
    }
}

// The roots of theta_16 move by about 1e7 times the relative error of its evaluation, so long
// double (64-bit mantissa) leaves them good to about 1e-12: not enough for coefficients printed
// with 17 digits. Newton's method on the same recurrence in quadruple precision (__float128,
// arithmetic in software) takes them from there to far below double's resolution.
struct QuadComplex
{
    __float128 re;
    __float128 im;
};

QuadComplex operator+(QuadComplex a, QuadComplex b)
{
    return { a.re + b.re, a.im + b.im };
}

QuadComplex operator*(QuadComplex a, QuadComplex b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

QuadComplex Scaled(__float128 factor, QuadComplex a)
{
    return { factor * a.re, factor * a.im };
}

QuadComplex Divided(QuadComplex a, QuadComplex b)
{
    const __float128 norm = b.re * b.re + b.im * b.im;
    return { (a.re * b.re + a.im * b.im) / norm, (a.im * b.re - a.re * b.im) / norm };
}

// One Newton step on theta_n at s, by the recurrence of ReverseBessel.
QuadComplex NewtonStep(int n, QuadComplex s)
{
    const QuadComplex one { 1, 0 };
    const QuadComplex s2 = s * s;
    QuadComplex previous = one;
    QuadComplex previousDerivative { 0, 0 };
    QuadComplex value = s + one;
    QuadComplex derivative = one;
    for (int k = 2; k <= n; ++k) {
        const __float128 weight = 2 * k - 1;
        const QuadComplex next = Scaled(weight, value) + s2 * previous;
        const QuadComplex nextDerivative
            = Scaled(weight, derivative) + Scaled(2, s * previous) + s2 * previousDerivative;
        previous = value;
        previousDerivative = derivative;
        value = next;
        derivative = nextDerivative;
    }
    return Divided(value, derivative);
}

// theta_n(0) = (2n)! / (2^n n!), the product of the roots' moduli.
Wide ConstantTerm(int n)
{
    Wide value = 1.0L;
    for (int k = n + 1; k <= 2 * n; ++k)
        value *= k;
    return value / std::pow(2.0L, n);
}

// All n roots of theta_n. The start points lie on the circle whose radius is the geometric mean
// of the roots' moduli, spread over the left half plane symmetrically about the real axis.
void ReverseBesselRoots(int n, WideComplex* roots)
{
    if (n == 1) {
        roots[0] = -1.0L;
        return;
    }
    constexpr Wide pi = std::numbers::pi_v<Wide>;
    const Wide radius = std::pow(ConstantTerm(n), 1.0L / n);
    for (int k = 0; k < n; ++k)
        roots[k] = std::polar(radius, pi / 2.0L + pi * (k + 0.5L) / n);
    for (int iteration = 0; iteration < 500; ++iteration) {
        Wide largestStep = 0.0L;
        for (int i = 0; i < n; ++i) {
            WideComplex value;
            WideComplex derivative;
            ReverseBessel(n, roots[i], value, derivative);
            if (value == WideComplex(0.0L))
                continue;
            const WideComplex ratio = value / derivative;
            WideComplex repulsion = 0.0L;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    repulsion += 1.0L / (roots[i] - roots[j]);
            const WideComplex step = ratio / (1.0L - ratio * repulsion);
            roots[i] -= step;
            largestStep = std::max(largestStep, std::abs(step) / std::abs(roots[i]));
        }
        if (largestStep < 1e-10L)
            break;
    }
    for (int i = 0; i < n; ++i) {
        QuadComplex root { roots[i].real(), roots[i].imag() };
        for (int polish = 0; polish < 4; ++polish) {
            const QuadComplex step = NewtonStep(n, root);
            root = { root.re - step.re, root.im - step.im };
        }
        roots[i] = { static_cast<Wide>(root.re), static_cast<Wide>(root.im) };
    }
}

// The frequency w where |H(j w)|^2 = prod |p|^2 / prod |j w - p|^2 falls to 1/2, for the poles p
// of one half plane: the log of the ratio rises monotonically from 0 at w = 0, so bisection on a
// doubling bracket finds it to the working precision.
Wide HalfPowerFrequency(const WideComplex* poles, int n)
{
    auto excess = [&](Wide w) {
        Wide sum = 0.0L;
        for (int i = 0; i < n; ++i)
            sum += std::log(std::norm(WideComplex(0.0L, w) - poles[i]) / std::norm(poles[i]));
        return sum - std::log(2.0L);
    };
    Wide low = 0.0L;
    Wide high = 1.0L;
    while (excess(high) < 0.0L)
        high *= 2.0L;
    for (int i = 0; i < 200 && high - low > 1e-19L * high; ++i) {
        const Wide middle = 0.5L * (low + high);
        (excess(middle) < 0.0L ? low : high) = middle;
    }
    return 0.5L * (low + high);
}

// The roots of theta_n for every order, found once (about 20 ms) on first use; a function-local
// static is initialised once even when designs run on several threads.
struct RootTable
{
    WideComplex roots[kMaxOrder + 1][kMaxOrder];
};

const RootTable& Roots()
{
    static const RootTable table = [] {
        RootTable t {};
        for (int n = 1; n <= kMaxOrder; ++n)
            ReverseBesselRoots(n, t.roots[n]);
        return t;
    }();
    return table;
}

} // namespace

bool BesselPoleEntries(int n, BesselNorm norm, Complex* entries)
{
    if (n < 1 || n > kMaxOrder || BesselNormName(norm) == nullptr)
        return false;
    WideComplex roots[kMaxOrder];
    std::copy_n(Roots().roots[n], n, roots);
    Wide divisor = 1.0L;
    if (norm == kBesselPhase)
        divisor = std::pow(ConstantTerm(n), 1.0L / n);
    else if (norm == kBesselMag)
        divisor = HalfPowerFrequency(roots, n);
    // The roots come in conjugate pairs and, for odd n, one real root; keep the real root and
    // the upper member of each pair, by rising imaginary part.
    std::sort(roots, roots + n,
        [](const WideComplex& a, const WideComplex& b) { return a.imag() < b.imag(); });
    const int entryCount = (n + 1) / 2;
    for (int i = 0; i < entryCount; ++i) {
        WideComplex root = roots[n - entryCount + i] / divisor;
        const bool real = n % 2 == 1 && i == 0;
        entries[i] = { static_cast<double>(root.real()),
            real ? 0.0 : static_cast<double>(std::fabs(root.imag())) };
    }
    return true;
}
