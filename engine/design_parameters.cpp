// SPDX-License-Identifier: MIT
// Design parameters: ripple factors, working band edges, pre-warping and band centre.
#include "engine/internal/design_parameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Ripple in dB to the pass-band factors. Returns -1 when the ripple is not above 0.
int DeriveRippleFactors(EngineState& state, double rippleDb)
{
    if (!(rippleDb > 0.0))
        return -1;
    const bool even = state.n % 2 == 0;
    if (state.kind == kChebyshev) {
        state.phi = std::exp(rippleDb / (2.0 * state.dbPerNeper));
        state.scale = even ? state.phi : 1.0;
    } else {
        const double power = std::exp(rippleDb / state.dbPerNeper);
        state.scale = even ? std::sqrt(power) : 1.0;
        state.eps = std::sqrt(power - 1.0);
    }
    return 0;
}

// Chebyshev II: the attenuation reached at the corner, in dB, to the stop-band factor. Returns
// -1 when |attenuation| is 0 or not a finite number.
int DeriveStopBandFactor(EngineState& state, double attenuationDb)
{
    const double a = std::fabs(attenuationDb);
    if (!(a > 0.0) || !std::isfinite(a))
        return -1;
    state.stopEps = std::sqrt(std::expm1(a / state.dbPerNeper));
    return 0;
}

// Orders the edges, collapses them to the corner for the one-edge types and clamps them just
// below Nyquist, where the pre-warping tangent is still finite. The band types take their width
// W from the clamped edges: the band centre cgam is computed from the clamped edges too, and a
// width from the unclamped ones would move the lower edge up (an upper edge at Nyquist with a
// width measured to it puts the band's lower edge well above f1).
void DeriveBandEdges(EngineState& state, const FilterSpec& spec)
{
    state.f1 = spec.fc1;
    state.f2 = IsBandType(state.type) ? spec.fc2 : 0.0;
    state.nyq = 0.5 * state.fs;
    if (state.f2 < state.f1)
        std::swap(state.f1, state.f2);
    if (!IsBandType(state.type)) {
        state.f1 = state.f2 = std::max(state.f1, state.f2);
        state.W = state.f2;
    }
    const double limit = 0.999 * state.nyq;
    state.f1 = std::min(state.f1, limit);
    state.f2 = std::min(state.f2, limit);
    state.f1 = std::max(state.f1, 0.0);
    state.f2 = std::max(state.f2, 0.0);
    if (IsBandType(state.type))
        state.W = state.f2 - state.f1;
    else if (state.type == kHighPass)
        state.W = state.f2;
}

// The bilinear constant c = tan(pi W / fs), the band-centre parameter cgam and, for the kinds
// that use it, the band constant cbp computed from the clamped upper edge.
void PrewarpFrequencies(EngineState& state)
{
    constexpr double pi = std::numbers::pi;
    const double angle = pi * state.W / state.fs;
    const double cosAngle = std::cos(angle);
    state.c = std::sin(angle) / cosAngle;
    const double fh = state.type == kHighPass ? state.nyq : state.f2;
    state.cgam = std::cos(pi * (fh + state.f1) / state.fs) / cosAngle;
    state.centre = std::acos(std::clamp(state.cgam, -1.0, 1.0)) * state.fs / (2.0 * pi);
    if (state.kind != kCauer) {
        const double upper = 2.0 * pi * state.f2 / state.fs;
        state.cbp = (state.cgam - std::cos(upper)) / std::sin(upper);
    }
}

} // namespace

int DeriveDesignParameters(EngineState& state, const FilterSpec& spec)
{
    state.dbPerNeper = 10.0 / std::numbers::ln10;
    state.kind = spec.kind;
    state.type = spec.type;
    state.n = spec.order;
    state.order = spec.order;
    if (state.n < 1)
        return -1;
    if (!IsDesignKind(state.kind))
        return -1;
    if (state.type < kLowPass || state.type > kBandStop)
        return -1;
    state.scale = 1.0;
    if ((state.kind == kChebyshev || state.kind == kCauer)
        && DeriveRippleFactors(state, spec.ripple) != 0)
        return -1;
    if (state.kind == kChebyshev2 && DeriveStopBandFactor(state, spec.attenuation) != 0)
        return -1;
    if (state.kind == kBessel) {
        if (BesselNormName(spec.besselNorm) == nullptr)
            return -1;
        state.besselNorm = spec.besselNorm;
    }
    state.fs = spec.fs;
    if (!(state.fs > 0.0))
        return -1;
    DeriveBandEdges(state, spec);
    PrewarpFrequencies(state);
    return 0;
}
