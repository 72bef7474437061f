// SPDX-License-Identifier: MIT
// The design driver: runs the stages in order on a cleared working state and writes the result.
#include "engine/design.h"

#include "engine/internal/bilinear.h"
#include "engine/internal/cauer.h"
#include "engine/internal/design_driver.h"
#include "engine/internal/design_parameters.h"
#include "engine/internal/polynomials.h"
#include "engine/internal/prototype.h"
#include "engine/internal/sections.h"

#include <algorithm>
#include <cmath>

namespace {

// A pole a rounding error inside the unit circle is on it: the filter would not decay.
constexpr double kMaxPoleModulus = 1.0 - 1e-12;

// The s-plane list holds n entries (2n + 2 roots at most) and the z-plane list 2 nbPoles
// roots; a band type doubles the degree.
bool OrderFitsWorkingArrays(const EngineState& state)
{
    const long long n = state.n;
    if (2 * n + 2 > kWorkCapacity)
        return false;
    const bool band = state.type == kBandPass || state.type == kBandStop;
    return !(band && 4 * n + 2 > kWorkCapacity);
}

bool PolesInsideUnitCircle(const EngineState& state)
{
    for (int i = 0; i < state.nbPoles; ++i) {
        const Complex p = state.zRoots[i];
        if (!(std::hypot(p.re, p.im) < kMaxPoleModulus))
            return false;
    }
    return true;
}

bool AllFinite(const double* values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// Everything that WriteDesign copies, including the gain-scaled numerator.
bool ResultIsFinite(const EngineState& state)
{
    const int n = state.nbPoles;
    for (int i = 0; i < 2 * n; ++i)
        if (!std::isfinite(state.zRoots[i].re) || !std::isfinite(state.zRoots[i].im))
            return false;
    if (!std::isfinite(state.gain) || !AllFinite(state.den, n + 1) || !AllFinite(state.num, n + 1))
        return false;
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(state.num[i] * state.gain))
            return false;
    for (int i = 0; i < state.nbSections; ++i) {
        const BIQUAD& s = state.biquads[i];
        const double coefficients[] = { s.a1, s.a2, s.b0, s.b1, s.b2 };
        if (!AllFinite(coefficients, 5))
            return false;
    }
    return true;
}

void WriteDesign(const EngineState& state, FilterDesign& design)
{
    const int n = state.nbPoles;
    std::copy_n(state.zRoots, n, design.poles);
    std::copy_n(state.zRoots + n, n, design.zeros);
    for (int i = 0; i <= n; ++i) {
        design.numCoefs[i] = state.num[i] * state.gain;
        design.denCoefs[i] = state.den[i];
    }
    std::copy_n(state.biquads, state.nbSections, design.biquads);
    design.nbSections = state.nbSections;
    design.gain = state.gain;
    design.nbPoles = n;
    design.nbCoefs = n + 1;
}

} // namespace

DesignStatus DesignFilter(const FilterSpec& spec, FilterDesign& design)
{
    EngineState state;
    return DesignFilter(spec, design, state);
}

DesignStatus DesignFilter(const FilterSpec& spec, FilterDesign& design, EngineState& state)
{
    state = EngineState {};
    if (DeriveDesignParameters(state, spec) != 0)
        return kDesignUnusable;
    if (state.kind == kCauer) {
        // The Cauer stage tells a refused request (-1) from an order beyond its root list (-2).
        const int cauer = CauerSelectivity(state, spec);
        if (cauer != 0)
            return cauer == -2 ? kDesignCapacity : kDesignUnusable;
    }
    if (!OrderFitsWorkingArrays(state))
        return kDesignCapacity;

    if (state.kind == kCauer)
        CauerPrototypeRoots(state);
    else
        PrototypeRoots(state);
    MapToZPlane(state);
    if (!PolesInsideUnitCircle(state))
        return kDesignUnusable;
    CompleteZeros(state);
    ExpandPolynomials(state);
    ComputeReferenceGain(state);
    if (state.nbPoles >= std::min(spec.coefCapacity, kMaxRoots))
        return kDesignCapacity;
    PairSections(state);
    if (!ResultIsFinite(state))
        return kDesignUnusable;

    WriteDesign(state, design);
    return kDesigned;
}
