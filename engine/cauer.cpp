// SPDX-License-Identifier: MIT
// Elliptic (Cauer) stages: the stop-band edge and selectivity that the order, ripple and
// attenuation allow, the elliptic parameters, and the prototype poles and zeros.
#include "engine/internal/cauer.h"

#include "engine/internal/elliptic.h"
#include "engine/internal/prototype.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Selectivity modulus k = 1 / wr of the prototype that meets ripple and attenuation with order n:
// by the degree equation, the nome of k is the n-th root of the nome of the discrimination
// k1 = eps / sqrt(10^(A/10) - 1). NaN when there is none (attenuation not above the ripple).
double SelectivityModulus(const EngineState& state, double attenuationDb)
{
    const double power = std::exp(attenuationDb / state.dbPerNeper);
    const double k1 = state.eps / std::sqrt(power - 1.0);
    const double m1 = k1 * k1;
    const double K1 = EllipticK(1.0 - m1);
    const double K1p = EllipticK(m1);
    const double q = std::exp(-kPi * K1p / (state.order * K1));
    if (!(q >= 0.0 && q < 1.0))
        return std::nan("");
    return ModulusFromNome(q);
}

// The two digital images in Hz of a prototype frequency of a band type, given cw = c times the
// transformed frequency. With x = cos(2 pi f / fs), (cgam - x)^2 = cw^2 (1 - x^2) has the roots
// x = (cgam +- sqrt(cw^2 (1 - cgam^2) + cw^4)) / (1 + cw^2): the larger below the band centre,
// the smaller above it.
struct BandImages
{
    double lower;
    double upper;
};

BandImages BandImagesOf(const EngineState& state, double cw)
{
    const double a = cw * cw;
    const double b = a * (1.0 - state.cgam * state.cgam) + a * a;
    const double xLower = (state.cgam + std::sqrt(b)) / (1.0 + a);
    const double xUpper = (state.cgam - std::sqrt(b)) / (1.0 + a);
    return { (kPi / 2.0 - std::asin(xLower)) * state.fs / (2.0 * kPi),
        (kPi / 2.0 - std::asin(xUpper)) * state.fs / (2.0 * kPi) };
}

// Digital stop-band edge in Hz of the prototype frequency wr: the bilinear map for the one-edge
// types; for the band types the lower of its two images.
double StopBandEdge(const EngineState& state)
{
    const double cw = state.c * state.wr;
    if (!IsBandType(state.type))
        return std::atan(cw) * state.fs / kPi;
    return BandImagesOf(state, cw).lower;
}

// Whether f3 lies where the type puts its stop band: above a low pass, below a high pass, inside
// a band stop and outside a band pass.
bool StopBandEdgeFits(const EngineState& state)
{
    switch (state.type) {
    case kLowPass:
        return state.f3 > state.f2;
    case kHighPass:
        return state.f3 < state.f2;
    case kBandStop:
        return state.f1 < state.f3 && state.f3 < state.f2;
    default:
        return !(state.f1 <= state.f3 && state.f3 <= state.f2);
    }
}

// The prototype frequency that the bilinear (and band) transformation sends to f3.
double SelectivityFromEdge(const EngineState& state)
{
    const double theta = kPi * state.f3 / state.fs;
    const double s = std::sin(theta);
    const double co = std::cos(theta);
    double x;
    if (!IsBandType(state.type)) {
        x = s / (state.c * co);
    } else {
        const double c2 = co * co - s * s;
        const double s2 = 2.0 * s * co;
        x = (state.cgam - c2) / (state.c * s2);
    }
    if (state.type == kHighPass || state.type == kBandStop)
        x = 1.0 / x;
    return std::fabs(x);
}

} // namespace

int CauerSelectivity(EngineState& state, const FilterSpec& spec)
{
    if (spec.attenuation == 0.0)
        return -1;
    const double k = SelectivityModulus(state, std::fabs(spec.attenuation));
    if (!std::isfinite(k))
        return -1;
    state.wr = state.type == kLowPass || state.type == kBandPass ? 1.0 / k : k;

    state.f3 = StopBandEdge(state);
    if (!std::isfinite(state.f3) || !StopBandEdgeFits(state))
        return -1;

    state.wr = SelectivityFromEdge(state);
    if (!std::isfinite(state.wr))
        return -1;

    CauerParameters p {};
    if (ComputeCauerParameters(state.wr, state.n, state.eps, p) != 0)
        return -1;
    state.wc = p.wc;
    state.k = p.k;
    state.m = p.m;
    state.Kk = p.Kk;
    state.Kpk = p.Kpk;
    state.k1 = p.k1;
    state.m1 = p.m1;
    state.m1p = p.m1p;
    state.Kk1 = p.Kk1;
    state.u = p.u;
    state.nu = p.nu;

    if (2LL * state.n + 2 > kWorkCapacity)
        return -2;
    return 0;
}

double CauerUpperStopBandEdge(const EngineState& state)
{
    if (!IsBandType(state.type))
        return state.f3;
    // wr is now the selectivity 1 / k for every type; the band transformation of a band stop
    // takes its reciprocal, as StopBandEdge took k itself.
    const double transformed = state.type == kBandPass ? state.wr : 1.0 / state.wr;
    return BandImagesOf(state, state.c * transformed).upper;
}

void CauerPrototypeRoots(EngineState& state)
{
    const int n = state.n;
    const JacobiValues v1 = JacobiElliptic(state.nu, 1.0 - state.m);
    state.sn1 = v1.sn;
    state.cn1 = v1.cn;
    state.dn1 = v1.dn;

    for (Complex& entry : state.sRoots)
        entry = Complex { 0.0, 0.0 };
    state.np = (n + 1) / 2;
    state.nz = n / 2;

    // Poles at j nu from the arguments a K / n, a = n - 1, n - 3, ...; for odd n the last one
    // (a = 0) is real. The first nz arguments also give the zeros, on the imaginary axis at
    // wc / (k sn(a K / n)), so their Jacobi values are computed once for both.
    for (int i = 0; i < state.np; ++i) {
        const double x = (n - 1 - 2 * i) * state.Kk / n;
        const JacobiValues v = JacobiElliptic(x, state.m);
        if (i < state.nz)
            state.sRoots[state.np + i] = Complex { 0.0, state.wc / (state.k * v.sn) };
        const double r = state.k * v.sn * state.sn1;
        const double d = state.cn1 * state.cn1 + r * r;
        state.sRoots[i] = Complex { -state.wc * v.cn * v.dn * state.sn1 * state.cn1 / d,
            state.wc * v.sn * state.dn1 / d };
    }

    // High Pass and Band Stop: invert, then the zeros that the inversion brings from infinity
    // sit at the origin.
    if (state.type == kHighPass || state.type == kBandStop) {
        InvertRootEntries(state.sRoots, state.np + state.nz);
        while (state.nz < state.np) {
            state.sRoots[state.np + state.nz] = Complex { 0.0, 0.0 };
            ++state.nz;
        }
    }
}
