// SPDX-License-Identifier: MIT
// Butterworth and Chebyshev prototype poles, and the High Pass / Band Stop inversion.
#include "engine/internal/prototype.h"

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
    if (state.kind == kChebyshev)
        ChebyshevPoles(state);
    else
        ButterworthPoles(state);
    if (state.type == kHighPass || state.type == kBandStop)
        InvertForHighPassOrBandStop(state);
}
