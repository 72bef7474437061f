// SPDX-License-Identifier: MIT
// Elliptic integrals, Jacobi elliptic functions, modulus from nome and the Cauer parameters.
#include "engine/internal/elliptic.h"

#include "engine/filter_types.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kLn4 = 1.3862943611198906;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Coefficients of P and Q for EllipticK, highest power (mc^10) first.
constexpr double kP[] = { 1.3798286460627325e-4, 2.280257240058756e-3, 7.974040132204152e-3,
    9.85821379021226e-3, 6.874896874499499e-3, 6.189010336376876e-3, 8.790782739527438e-3,
    1.4938044891680526e-2, 3.08851465246712e-2, 9.657359028116902e-2, 1.3862943611198906 };
constexpr double kQ[] = { 2.940789550485985e-5, 9.141847238659173e-4, 5.940583037531678e-3,
    1.548505166497624e-2, 2.3908960271592488e-2, 3.0120471522760404e-2, 3.7377431417382326e-2,
    4.882803475709983e-2, 7.031249969639575e-2, 1.2499999999987083e-1, 0.5 };

// Branch limits of JacobiElliptic: below the first the series in m is exact to rounding, above
// the second the series in 1 - m is.
constexpr double kJacobiSmallM = 1e-9;
constexpr double kJacobiLargeM = 0.9999999999;
constexpr int kMaxHalvings = 8;

// The Landen iteration of EllipticF converges quadratically: a few steps reach MACHEP for any
// parameter below 1. The bound only stops it on values that never settle.
constexpr int kMaxLandenSteps = 64;

// Terms of the theta series: q^(i^2) falls below MACHEP after about sqrt(37 / -ln q) terms, so
// this bound covers every nome up to 1 - 3.5e-11, where the modulus has long been 1 to double
// precision.
constexpr int kMaxNomeTerms = 1 << 20;

double Horner(const double (&coefficients)[11], double x)
{
    double sum = 0.0;
    for (double coefficient : coefficients)
        sum = sum * x + coefficient;
    return sum;
}

} // namespace

double EllipticK(double mc)
{
    if (mc < 0.0 || mc > 1.0)
        return 0.0;
    if (mc > kMachEp)
        return Horner(kP, mc) - std::log(mc) * Horner(kQ, mc);
    if (mc == 0.0)
        return kOverflowValue;
    return kLn4 - 0.5 * std::log(mc);
}

double EllipticF(double phi, double m)
{
    if (!std::isfinite(phi) || !std::isfinite(m))
        return kNaN;
    if (m == 0.0)
        return phi;
    double a = 1.0 - m;
    if (a == 0.0) {
        if (std::fabs(phi) >= kHalfPi)
            return kOverflowValue;
        return std::log(std::tan((kHalfPi + phi) / 2.0));
    }

    // Reduce phi to (-pi/2, pi/2] by an even number of quarter periods, each worth K.
    double quarters = std::floor(phi / kHalfPi);
    if (std::fmod(std::fabs(quarters), 2.0) == 1.0)
        quarters += 1.0;
    double Kc = 0.0;
    if (quarters != 0.0) {
        Kc = EllipticK(a);
        phi -= quarters * kHalfPi;
    }
    const bool negative = phi < 0.0;
    if (negative)
        phi = -phi;

    double b = std::sqrt(a);
    double t = std::tan(phi);
    double result;
    if (std::fabs(t) > 10.0 && std::fabs(1.0 / (b * t)) < 10.0) {
        // Near a quarter period use F(phi) = K - F(atan(1 / (sqrt(1 - m) tan phi))).
        const double K = quarters != 0.0 ? Kc : EllipticK(a);
        result = K - EllipticF(std::atan(1.0 / (b * t)), m);
    } else {
        a = 1.0;
        double c = std::sqrt(m);
        double d = 1.0;
        double mod = 0.0;
        for (int step = 0; step < kMaxLandenSteps && std::fabs(c / a) > kMachEp; ++step) {
            double r = b / a;
            phi = phi + std::atan(t * r) + mod * kPi;
            mod = std::trunc((phi + kHalfPi) / kPi);
            t = t * (1.0 + r) / (1.0 - r * t * t);
            c = (a - b) / 2.0;
            r = std::sqrt(a * b);
            a = (a + b) / 2.0;
            b = r;
            d += d;
        }
        result = (std::atan(t) + mod * kPi) / (d * a);
    }
    if (negative)
        result = -result;
    return result + quarters * Kc;
}

JacobiValues JacobiElliptic(double u, double m)
{
    JacobiValues v {};
    if (std::isnan(m))
        return { kNaN, kNaN, kNaN, kNaN };
    if (m < 0.0 || m > 1.0)
        return v;

    if (m < kJacobiSmallM) {
        const double t = std::sin(u);
        const double b = std::cos(u);
        const double e = 0.25 * m * (u - t * b);
        v.sn = t - e * b;
        v.cn = b + e * t;
        v.phi = u - e;
        v.dn = 1.0 - 0.5 * m * t * t;
        return v;
    }

    if (m >= kJacobiLargeM) {
        double e = 0.25 * (1.0 - m);
        const double b = std::cosh(u);
        const double t = std::tanh(u);
        const double p = 1.0 / b;
        const double w = b * std::sinh(u);
        v.sn = t + e * (w - u) / (b * b);
        v.phi = 2.0 * std::atan(std::exp(u)) - kHalfPi + e * (w - u) / b;
        e = e * t * p;
        v.cn = p - e * (w - u);
        v.dn = p + e * (w + u);
        return v;
    }

    // Descending Landen transformation: a, b converge to the arithmetic-geometric mean while
    // c = (a - b) / 2 vanishes; then the amplitude is recovered step by step upwards.
    double a[kMaxHalvings + 1];
    double c[kMaxHalvings + 1];
    a[0] = 1.0;
    c[0] = std::sqrt(m);
    double b = std::sqrt(1.0 - m);
    double twon = 1.0;
    int i = 0;
    while (std::fabs(c[i] / a[i]) > kMachEp && i < kMaxHalvings) {
        c[i + 1] = (a[i] - b) / 2.0;
        a[i + 1] = (a[i] + b) / 2.0;
        b = std::sqrt(a[i] * b);
        twon += twon;
        ++i;
    }
    double phi = twon * a[i] * u;
    for (; i > 0; --i)
        phi = (std::asin(c[i] * std::sin(phi) / a[i]) + phi) / 2.0;
    v.sn = std::sin(phi);
    v.cn = std::cos(phi);
    v.dn = std::sqrt(1.0 - m * v.sn * v.sn);
    v.phi = phi;
    return v;
}

double ModulusFromNome(double q)
{
    if (!(q >= 0.0 && q < 1.0))
        return kNaN;
    double a = 1.0;
    double b = 1.0;
    double r = 1.0;
    double p = q;
    for (int term = 0; term < kMaxNomeTerms; ++term) {
        r = r * p; // q^(i^2)
        a = a + 2.0 * r;
        const double t1 = std::fabs(r / a);
        r = r * p; // q^(i (i + 1))
        b = b + r;
        p = p * q;
        const double t2 = std::fabs(r / b);
        if (std::fmax(t1, t2) <= kMachEp)
            return 4.0 * std::sqrt(q) * (b / a) * (b / a);
    }
    return kNaN;
}

int ComputeCauerParameters(double wr, int n, double eps, CauerParameters& params)
{
    if (!(std::isfinite(wr) && wr > 0.0) || !std::isfinite(eps))
        return -1;
    CauerParameters p {};
    p.wc = 1.0;
    p.k = p.wc / wr;
    p.m = p.k * p.k;
    p.Kk = EllipticK(1.0 - p.m);
    p.Kpk = EllipticK(p.m);

    // The degree equation: the nome of the discrimination k1 is the n-th power of that of k.
    const double q = std::exp(-kPi * n * p.Kpk / p.Kk);
    if (!(q >= 0.0 && q < 1.0))
        return -1;
    p.k1 = ModulusFromNome(q);
    p.m1 = p.k1 * p.k1;
    p.m1p = 1.0 - p.m1;
    p.Kk1 = EllipticK(p.m1p);
    p.u = EllipticF(std::atan(1.0 / eps), p.m1p);
    p.nu = p.u * p.Kk / (p.Kk1 * n);

    const double values[] = { p.k, p.m, p.Kk, p.Kpk, p.k1, p.m1, p.Kk1, p.u, p.nu };
    for (double value : values) {
        if (!std::isfinite(value))
            return -1;
    }
    params = p;
    return 0;
}
