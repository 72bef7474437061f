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

// z^-1 and z^-2 at f Hz on the unit circle, nyq being half the sampling frequency.
struct UnitCirclePowers
{
    Complex e1;
    Complex e2;
};

UnitCirclePowers PowersAt(double f, double nyq)
{
    const double omega = std::numbers::pi * f / nyq;
    const double cs = std::cos(omega);
    const double sn = std::sin(omega);
    return { { cs, -sn }, { cs * cs - sn * sn, -2.0 * sn * cs } };
}

// h times the response of section s at z: h N(z) / D(z), with a denominator below 1e-12 in
// modulus taken as 1e-12.
Complex SectionStep(const Ccomplx& cx, Complex h, const BIQUAD& s, const UnitCirclePowers& z)
{
    const Complex num { s.b0 + s.b1 * z.e1.re + s.b2 * z.e2.re, s.b1 * z.e1.im + s.b2 * z.e2.im };
    Complex den { 1.0 + s.a1 * z.e1.re + s.a2 * z.e2.re, s.a1 * z.e1.im + s.a2 * z.e2.im };
    if (Modulus(cx, den) < 1e-12)
        den = { 1e-12, 0.0 };
    const Complex product { h.re * num.re - h.im * num.im, h.re * num.im + h.im * num.re };
    return cx.ComplexDivide(product, den);
}

// One reference frequency with the product of the sections that are already normalised. Each
// new section then costs one step at each reference frequency instead of a product over the
// whole cascade; the steps are those of CascadeMagnitude in the same order, so the magnitude is
// the same double.
struct ReferencePoint
{
    UnitCirclePowers z;
    Complex product;
};

struct Normaliser
{
    ReferencePoint points[2];
    int count;
};

Normaliser StartNormaliser(const EngineState& state)
{
    Normaliser normaliser {};
    auto add = [&](double f) {
        normaliser.points[normaliser.count++] = { PowersAt(f, state.nyq), { 1.0, 0.0 } };
    };
    switch (state.type) {
    case kLowPass:
        add(0.0);
        break;
    case kHighPass:
        add(state.nyq);
        break;
    case kBandPass:
        add(HasCentreReference(state.kind) ? state.centre : 0.5 * (state.f1 + state.f2));
        break;
    default:
        add(0.0);
        add(state.nyq);
        break;
    }
    return normaliser;
}

// Magnitude of the cascade at the reference frequency once the new section is multiplied in;
// for Band Stop the larger of the magnitudes at 0 Hz and at Nyquist.
double ReferenceMagnitude(const Normaliser& normaliser, const BIQUAD& added)
{
    const Ccomplx cx;
    double magnitude = 0.0;
    for (int i = 0; i < normaliser.count; ++i) {
        const ReferencePoint& point = normaliser.points[i];
        const double m = Modulus(cx, SectionStep(cx, point.product, added, point.z));
        magnitude = i == 0 ? m : std::max(magnitude, m);
    }
    return magnitude;
}

// Adds a section and scales its numerator so that the cascade so far is 1 at the reference
// frequency; the earlier sections already are, so the finished cascade is too.
void AppendNormalisedSection(EngineState& state, Normaliser& normaliser, const BIQUAD& section)
{
    if (state.nbSections >= kMaxSections)
        return;
    BIQUAD& added = state.biquads[state.nbSections++];
    added = section;
    const double magnitude = ReferenceMagnitude(normaliser, added);
    added.b0 /= magnitude;
    added.b1 /= magnitude;
    added.b2 /= magnitude;
    const Ccomplx cx;
    for (int i = 0; i < normaliser.count; ++i) {
        ReferencePoint& point = normaliser.points[i];
        point.product = SectionStep(cx, point.product, added, point.z);
    }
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

void AppendSecondOrderSection(
    EngineState& state, Normaliser& normaliser, int p1, int p2, int z1, int z2)
{
    const Complex* poles = state.zRoots;
    const Complex* zeros = state.zRoots + state.nbPoles;
    BIQUAD section {};
    QuadraticFromRoots(poles[p1], poles[p2], section.a1, section.a2);
    QuadraticFromRoots(zeros[z1], zeros[z2], section.b1, section.b2);
    section.b0 = 1.0;
    AppendNormalisedSection(state, normaliser, section);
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
void PairConjugates(EngineState& state, Normaliser& normaliser)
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
                    AppendSecondOrderSection(state, normaliser, i, j, k, m);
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
void PairLeftovers(EngineState& state, Normaliser& normaliser)
{
    const int n = state.nbPoles;
    int poles = CountNotUsed(state.poleFlags, n);
    int zeros = CountNotUsed(state.zeroFlags, n);
    while (poles >= 2 && zeros >= 2) {
        const int p1 = FirstNotUsed(state.poleFlags, n, 0);
        const int p2 = FirstNotUsed(state.poleFlags, n, p1 + 1);
        const int z1 = FirstNotUsed(state.zeroFlags, n, 0);
        const int z2 = FirstNotUsed(state.zeroFlags, n, z1 + 1);
        AppendSecondOrderSection(state, normaliser, p1, p2, z1, z2);
        poles -= 2;
        zeros -= 2;
    }
}

// An odd degree leaves one real pole and one real zero for a first-order section, normalised
// like the others so that the whole cascade keeps unit magnitude at the reference frequency.
void AppendFirstOrderSection(EngineState& state, Normaliser& normaliser)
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
    AppendNormalisedSection(state, normaliser, section);
    state.poleFlags[p] = kUsed;
    state.zeroFlags[z] = kUsed;
}

} // namespace

double CascadeMagnitude(const BIQUAD* sections, int count, double f, double nyq)
{
    const Ccomplx cx;
    const UnitCirclePowers z = PowersAt(f, nyq);
    Complex h { 1.0, 0.0 };
    for (int i = 0; i < count; ++i)
        h = SectionStep(cx, h, sections[i], z);
    return Modulus(cx, h);
}

void PairSections(EngineState& state)
{
    state.nbSections = 0;
    std::fill_n(state.poleFlags, kPairFlagCapacity, kFree);
    std::fill_n(state.zeroFlags, kPairFlagCapacity, kFree);
    Normaliser normaliser = StartNormaliser(state);
    PairConjugates(state, normaliser);
    PairLeftovers(state, normaliser);
    AppendFirstOrderSection(state, normaliser);
}
