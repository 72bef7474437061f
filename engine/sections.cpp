// SPDX-License-Identifier: MIT
// Biquad sections: pairing of conjugate roots and per-section normalisation.
#include "engine/internal/sections.h"

#include "engine/complex_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kFree = 0;
constexpr int kTried = 1;
constexpr int kUsed = 2;

double Modulus(const Ccomplx& cx, Complex z)
{
    if (z.re == 0.0)
        return std::fabs(z.im);
    return cx.ComplexModulus(std::fabs(z.re), std::fabs(z.im));
}

double ReferenceMagnitude(const EngineState& state)
{
    const BIQUAD* sections = state.biquads;
    const int count = state.nbSections;
    switch (state.type) {
    case kLowPass:
        return CascadeMagnitude(sections, count, 0.0, state.nyq);
    case kHighPass:
        return CascadeMagnitude(sections, count, state.nyq, state.nyq);
    case kBandPass:
        return CascadeMagnitude(sections, count, 0.5 * (state.f1 + state.f2), state.nyq);
    default:
        return std::max(CascadeMagnitude(sections, count, 0.0, state.nyq),
            CascadeMagnitude(sections, count, state.nyq, state.nyq));
    }
}

// Adds a section and scales its numerator so that the cascade so far is 1 at the reference
// frequency; the earlier sections already are, so the finished cascade is too.
void AppendNormalisedSection(EngineState& state, const BIQUAD& section)
{
    if (state.nbSections >= kMaxSections)
        return;
    BIQUAD& added = state.biquads[state.nbSections++];
    added = section;
    const double magnitude = ReferenceMagnitude(state);
    added.b0 /= magnitude;
    added.b1 /= magnitude;
    added.b2 /= magnitude;
}

// Coefficients c1, c2 of 1 + c1 z^-1 + c2 z^-2 with roots r1 and r2, which are either a
// conjugate pair or two real values.
void QuadraticFromRoots(Complex r1, Complex r2, double& c1, double& c2)
{
    if (r1.im != 0.0) {
        c1 = -2.0 * r1.re;
        c2 = r1.re * r1.re + r1.im * r1.im;
    } else {
        c1 = -(r2.re + r1.re);
        c2 = r2.re * r1.re;
    }
}

void AppendSecondOrderSection(EngineState& state, int p1, int p2, int z1, int z2)
{
    const Complex* poles = state.zRoots;
    const Complex* zeros = state.zRoots + state.nbPoles;
    BIQUAD section {};
    QuadraticFromRoots(poles[p1], poles[p2], section.a1, section.a2);
    QuadraticFromRoots(zeros[z1], zeros[z2], section.b1, section.b2);
    section.b0 = 1.0;
    AppendNormalisedSection(state, section);
    state.poleFlags[p1] = state.poleFlags[p2] = kUsed;
    state.zeroFlags[z1] = state.zeroFlags[z2] = kUsed;
}

int FindFlag(const int* flags, int count, int flag)
{
    const int* found = std::find(flags, flags + count, flag);
    return found == flags + count ? -1 : static_cast<int>(found - flags);
}

int FindFreeConjugate(const Complex* roots, const int* flags, int count, Complex root)
{
    for (int j = 0; j < count; ++j)
        if (flags[j] == kFree && roots[j].re == root.re && roots[j].im == -root.im)
            return j;
    return -1;
}

// Each pole pair takes the next free zero pair. The search is exact: the roots were appended
// together with their exact conjugates.
void PairConjugates(EngineState& state)
{
    const int n = state.nbPoles;
    const Complex* poles = state.zRoots;
    const Complex* zeros = state.zRoots + n;
    for (int i = 0; i < n; ++i) {
        if (state.poleFlags[i] != kFree)
            continue;
        state.poleFlags[i] = kTried;
        int j = FindFreeConjugate(poles, state.poleFlags, n, poles[i]);
        while (j >= 0) {
            state.poleFlags[j] = kTried;
            const int k = FindFlag(state.zeroFlags, n, kFree);
            if (k >= 0) {
                state.zeroFlags[k] = kTried;
                const int m = FindFreeConjugate(zeros, state.zeroFlags, n, zeros[k]);
                if (m >= 0) {
                    AppendSecondOrderSection(state, i, j, k, m);
                    break;
                }
            }
            j = FindFreeConjugate(poles, state.poleFlags, n, poles[i]);
        }
    }
}

int CountNotUsed(const int* flags, int count)
{
    return static_cast<int>(std::count_if(flags, flags + count, [](int f) { return f != kUsed; }));
}

// Index of the first entry from start on that is not yet in a section, or count.
int FirstNotUsed(const int* flags, int count, int start)
{
    return static_cast<int>(
        std::find_if(flags + start, flags + count, [](int f) { return f != kUsed; }) - flags);
}

// Whatever phase one left (real poles, a pole pair without a zero pair, single zeros at -1
// and +1) is joined two poles and two zeros at a time, in list order.
void PairLeftovers(EngineState& state)
{
    const int n = state.nbPoles;
    int poles = CountNotUsed(state.poleFlags, n);
    int zeros = CountNotUsed(state.zeroFlags, n);
    while (poles >= 2 && zeros >= 2) {
        const int p1 = FirstNotUsed(state.poleFlags, n, 0);
        const int p2 = FirstNotUsed(state.poleFlags, n, p1 + 1);
        const int z1 = FirstNotUsed(state.zeroFlags, n, 0);
        const int z2 = FirstNotUsed(state.zeroFlags, n, z1 + 1);
        AppendSecondOrderSection(state, p1, p2, z1, z2);
        poles -= 2;
        zeros -= 2;
    }
}

// An odd degree leaves one real pole and one real zero for a first-order section, normalised
// like the others so that the whole cascade keeps unit magnitude at the reference frequency.
void AppendFirstOrderSection(EngineState& state)
{
    const int n = state.nbPoles;
    if (CountNotUsed(state.poleFlags, n) != 1 || CountNotUsed(state.zeroFlags, n) != 1)
        return;
    const int p = FirstNotUsed(state.poleFlags, n, 0);
    const int z = FirstNotUsed(state.zeroFlags, n, 0);
    BIQUAD section {};
    section.a1 = -state.zRoots[p].re;
    section.b0 = 1.0;
    section.b1 = -state.zRoots[n + z].re;
    AppendNormalisedSection(state, section);
    state.poleFlags[p] = kUsed;
    state.zeroFlags[z] = kUsed;
}

} // namespace

double CascadeMagnitude(const BIQUAD* sections, int count, double f, double nyq)
{
    const Ccomplx cx;
    const double omega = std::numbers::pi * f / nyq;
    const double cs = std::cos(omega);
    const double sn = std::sin(omega);
    const Complex e1 { cs, -sn };
    const Complex e2 { cs * cs - sn * sn, -2.0 * sn * cs };
    Complex h { 1.0, 0.0 };
    for (int i = 0; i < count; ++i) {
        const BIQUAD& s = sections[i];
        const Complex num { s.b0 + s.b1 * e1.re + s.b2 * e2.re, s.b1 * e1.im + s.b2 * e2.im };
        Complex den { 1.0 + s.a1 * e1.re + s.a2 * e2.re, s.a1 * e1.im + s.a2 * e2.im };
        if (Modulus(cx, den) < 1e-12)
            den = { 1e-12, 0.0 };
        const Complex product { h.re * num.re - h.im * num.im, h.re * num.im + h.im * num.re };
        h = cx.ComplexDivide(product, den);
    }
    return Modulus(cx, h);
}

void PairSections(EngineState& state)
{
    state.nbSections = 0;
    std::fill_n(state.poleFlags, kPairFlagCapacity, kFree);
    std::fill_n(state.zeroFlags, kPairFlagCapacity, kFree);
    PairConjugates(state);
    PairLeftovers(state);
    AppendFirstOrderSection(state);
}
