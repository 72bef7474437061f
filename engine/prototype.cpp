// SPDX-License-Identifier: MIT
// Butterworth, Chebyshev, Chebyshev II and Bessel prototype roots, and the High Pass / Band Stop
// inversion.
#include "engine/internal/prototype.h"

#include "engine/internal/bessel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Angle of pole entry i from the negative real axis: the poles sit at odd multiples of
// pi / (2n) for even n, at multiples of pi / n (the first one real) for odd n.
double PoleAngle(int n, int i)
{
    constexpr double pi = std::numbers::pi;
    const double first = n % 2 == 1 ? 0.0 : pi / (2.0 * n);
    return first + i * pi / n;
}

void ButterworthPoles(EngineState& state)
{
    for (int i = 0; i < state.np; ++i) {
        const double angle = PoleAngle(state.n, i);
        state.sRoots[i] = { -std::cos(angle), std::sin(angle) };
    }
}

// The Butterworth poles squeezed onto an ellipse whose half-axes sinh(v) and cosh(v), with
// v = asinh(1 / eps) / n, put the ripple-band edge at 1 rad/s.
void ChebyshevPoles(EngineState& state)
{
    const double rho = (state.phi - 1.0) * (state.phi + 1.0);
    state.eps = std::sqrt(rho);
    const double y = std::pow((state.phi + 1.0) / state.eps, 1.0 / state.n);
    const double b = 0.5 * (y + 1.0 / y);
    const double a = 0.5 * (y - 1.0 / y);
    for (int i = 0; i < state.np; ++i) {
        const double angle = PoleAngle(state.n, i);
        state.sRoots[i] = { -a * std::cos(angle), b * std::sin(angle) };
    }
}

// Low Pass to High Pass or Band Stop: s -> 1 / s inverts the poles, and the zeros that were at
// infinity move to the origin.
void InvertForHighPassOrBandStop(EngineState& state)
{
    InvertRootEntries(state.sRoots, state.np);
    state.nz = state.type == kHighPass ? state.np : state.np + state.n / 2;
    std::fill_n(state.sRoots + state.np, state.nz, Complex { 0.0, 0.0 });
}

// Chebyshev II (inverse Chebyshev) with its stop-band edge at 1 rad/s: the poles are the
// reciprocals of Chebyshev poles on the ellipse of half-axes sinh(mu) and cosh(mu),
// mu = asinh(stopEps) / n, and the zeros lie on the imaginary axis at 1 / sin((n - 1 - 2i) pi /
// (2n)), where the Chebyshev polynomial of the reciprocal frequency vanishes. For odd n the
// zero of index (n - 1) / 2 is at infinity and is left to the zero completion. The response is
// 1 at 0 rad/s and 10^(-A/20) at 1 rad/s, with equal ripples of that height above.
void InverseChebyshevRoots(EngineState& state)
{
    const double mu = std::asinh(state.stopEps) / state.n;
    const double a = std::sinh(mu);
    const double b = std::cosh(mu);
    for (int i = 0; i < state.np; ++i) {
        const double angle = PoleAngle(state.n, i);
        state.sRoots[i] = { -a * std::cos(angle), b * std::sin(angle) };
    }
    InvertRootEntries(state.sRoots, state.np);
    state.nz = state.n / 2;
    for (int i = 0; i < state.nz; ++i) {
        const double angle = (state.n - 1 - 2 * i) * std::numbers::pi / (2.0 * state.n);
        state.sRoots[state.np + i] = { 0.0, 1.0 / std::sin(angle) };
    }
}

// High Pass and Band Stop of a prototype with finite zeros: s -> 1 / s inverts poles and zeros,
// and the zero at infinity of an odd order moves to the origin.
void InvertWithZeros(EngineState& state)
{
    InvertRootEntries(state.sRoots, state.np + state.nz);
    while (state.nz < state.np)
        state.sRoots[state.np + state.nz++] = { 0.0, 0.0 };
}

} // namespace

void InvertRootEntries(Complex* entries, int count)
{
    for (int i = 0; i < count; ++i) {
        const Complex p = entries[i];
        const double norm = p.re * p.re + p.im * p.im;
        entries[i] = { p.re / norm, p.im / norm };
    }
}

void PrototypeRoots(EngineState& state)
{
    std::fill_n(state.sRoots, kSRootCapacity, Complex { 0.0, 0.0 });
    state.np = (state.n + 1) / 2;
    state.nz = 0;
    const bool inverted = state.type == kHighPass || state.type == kBandStop;
    if (state.kind == kChebyshev2) {
        InverseChebyshevRoots(state);
        if (inverted)
            InvertWithZeros(state);
        return;
    }
    if (state.kind == kChebyshev)
        ChebyshevPoles(state);
    else if (state.kind == kBessel)
        BesselPoleEntries(state.n, state.besselNorm, state.sRoots);
    else
        ButterworthPoles(state);
    if (inverted)
        InvertForHighPassOrBandStop(state);
}
