// SPDX-License-Identifier: MIT
// Bilinear mapping of the prototype roots to digital poles and zeros.
#include "engine/internal/bilinear.h"

#include "engine/complex_math.h"

#include <algorithm>

namespace {

void AppendRoot(EngineState& state, Complex z)
{
    if (state.nbRoots < kWorkCapacity)
        state.zRoots[state.nbRoots++] = z;
}

// Appends z, and its conjugate when z is complex.
void AppendWithConjugate(EngineState& state, Complex z)
{
    AppendRoot(state, z);
    if (z.im != 0.0)
        AppendRoot(state, { z.re, -z.im });
}

Complex Multiply(Complex a, Complex b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

// z = (1 + c r) / (1 - c r): the bilinear transformation of the prototype root r scaled by the
// pre-warped corner.
void MapOneEdgeEntry(EngineState& state, const Ccomplx& cx, Complex r)
{
    const Complex cr { state.c * r.re, state.c * r.im };
    const Complex z = cx.ComplexDivide({ 1.0 + cr.re, cr.im }, { 1.0 - cr.re, -cr.im });
    AppendRoot(state, z);
    if (r.im != 0.0)
        AppendRoot(state, { z.re, -z.im });
}

// The two digital roots of (1 - r w) z^2 - 2 cgam z + (1 + r w) = 0, the band transformation
// and the bilinear transformation in one step. A real entry gives one pair of roots; a complex
// entry, which stands for itself and its conjugate, gives two.
void MapBandEntry(EngineState& state, const Ccomplx& cx, Complex r)
{
    const double w = state.kind == kChebyshev ? state.cbp : state.c;
    const Complex t { r.re * w, r.im * w };
    const Complex a { 1.0 - t.re, -t.im };
    const double b = -2.0 * state.cgam;
    const Complex tt = Multiply(t, t);
    const Complex oneMinusTt { 1.0 - tt.re, -tt.im };
    const Complex d { b * b - 4.0 * oneMinusTt.re, -4.0 * oneMinusTt.im };
    const Complex s = ComplexSqrt(d);
    const Complex twoA { 2.0 * a.re, 2.0 * a.im };
    const Complex z1 = cx.ComplexDivide({ -b + s.re, s.im }, twoA);
    AppendWithConjugate(state, z1);
    if (r.im != 0.0 || z1.im == 0.0)
        AppendWithConjugate(state, cx.ComplexDivide({ -b - s.re, -s.im }, twoA));
}

void MapEntry(EngineState& state, const Ccomplx& cx, Complex r)
{
    if (state.type == kBandPass || state.type == kBandStop)
        MapBandEntry(state, cx, r);
    else
        MapOneEdgeEntry(state, cx, r);
}

} // namespace

void MapToZPlane(EngineState& state)
{
    std::fill_n(state.zRoots, kWorkCapacity, Complex { 0.0, 0.0 });
    state.nbRoots = 0;
    const Ccomplx cx;
    for (int i = 0; i < state.np; ++i)
        MapEntry(state, cx, state.sRoots[i]);
    state.nbPoles = state.nbRoots;
    for (int i = 0; i < state.nz; ++i)
        MapEntry(state, cx, state.sRoots[state.np + i]);
}
