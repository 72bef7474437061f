// SPDX-License-Identifier: MIT
// Zero completion, polynomial expansion and the reference gain.
#include "engine/internal/polynomials.h"

#include "engine/complex_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Frequencies averaged by the largest reference gain (Band Stop).
constexpr int kGainPoints = 170;

void AppendZeroIfMissing(EngineState& state, double position)
{
    if (state.nbRoots < 2 * state.nbPoles && state.nbRoots < kWorkCapacity)
        state.zRoots[state.nbRoots++] = { position, 0.0 };
}

// Product of (1 - root z^-1) over count roots into re[0 .. count]; the imaginary parts cancel
// because every complex root is followed by its conjugate.
void ExpandRoots(EngineState& state, const Complex* roots, int count, double* coefficients)
{
    double* re = state.expandRe;
    double* im = state.expandIm;
    std::fill_n(re, count + 1, 0.0);
    std::fill_n(im, count + 1, 0.0);
    re[0] = 1.0;
    for (int j = 0; j < count; ++j) {
        const double a = roots[j].re;
        const double b = roots[j].im;
        for (int i = j; i >= 0; --i) {
            re[i + 1] = re[i + 1] - a * re[i] + b * im[i];
            im[i + 1] = im[i + 1] - b * re[i] - a * im[i];
        }
    }
    std::copy_n(re, count + 1, coefficients);
}

// an / pn of the reference gain: the two monic polynomials evaluated at the real point x, as
// the product over the roots of (x - pole) / (x - zero). Expanded coefficients of a high-order
// filter whose corner lies far below Nyquist cancel almost completely when summed at x = 1, so
// Horner's rule on them can give a ratio of the wrong size or sign, or a numerator of exactly
// 0; the root factors carry no such cancellation. The imaginary parts cancel between conjugates.
// Returns false when a zero lies exactly on x, where the numerator vanishes.
bool ReferenceRatio(const EngineState& state, const Ccomplx& cx, double x, double& ratio)
{
    const int n = state.nbPoles;
    Complex product { 1.0, 0.0 };
    for (int i = 0; i < n; ++i) {
        const Complex dp { x - state.zRoots[i].re, -state.zRoots[i].im };
        const Complex dz { x - state.zRoots[n + i].re, -state.zRoots[n + i].im };
        if (dz.re == 0.0 && dz.im == 0.0)
            return false;
        const Complex factor = cx.ComplexDivide(dp, dz);
        product = { product.re * factor.re - product.im * factor.im,
            product.re * factor.im + product.im * factor.re };
    }
    ratio = product.re;
    return true;
}

// |H(f)| of the digital roots alone (no gain) at f Hz. The roots' response is taken as the
// product, in the roots' order, of the ratios (x - zero) / (x - pole) at x = e^{j 2 pi f / fs},
// each by ComplexDivide with its overflow rule: taking the ratio root by root keeps every
// partial product near the final value; a product of all the numerator factors divided by the
// product of all the denominator factors would meet the overflow rule of the division as soon as
// the denominator product falls far below 1, which it does for narrow high-order bands.
// |H| is ComplexModulus(|Re H|, |Im H|), or |Im H| when Re H is 0. The poles are the first
// nbPoles of zRoots, the zeros the next nbPoles.
double RootMagnitudeAt(const EngineState& state, double frequency)
{
    const Ccomplx complx;
    const int n = state.nbPoles;
    const Complex* poles = state.zRoots;
    const Complex* zeros = state.zRoots + n;
    const double omega = 2.0 * std::numbers::pi * frequency / state.fs;
    const Complex x { std::cos(omega), std::sin(omega) };
    Complex h { 1.0, 0.0 };
    for (int i = 0; i < n; ++i) {
        const Complex ratio = complx.ComplexDivide(
            { x.re - zeros[i].re, x.im - zeros[i].im }, { x.re - poles[i].re, x.im - poles[i].im });
        h = { h.re * ratio.re - h.im * ratio.im, h.re * ratio.im + h.im * ratio.re };
    }
    return h.re == 0.0 ? std::fabs(h.im) : complx.ComplexModulus(std::fabs(h.re), std::fabs(h.im));
}

// The sum of RootMagnitudeAt over the given frequencies, added in their order.
double SumOfRootMagnitudes(const EngineState& state, const double* frequencies, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += RootMagnitudeAt(state, frequencies[i]);
    return sum;
}

// The middle 80 % of the pass band: f1 + i (f2 - f1) / 100, i = 10 .. 89.
double BandPassGain(const EngineState& state)
{
    double frequencies[80];
    const double step = (state.f2 - state.f1) / 100.0;
    for (int i = 10; i < 90; ++i)
        frequencies[i - 10] = state.f1 + i * step;
    return 80.0 / SumOfRootMagnitudes(state, frequencies, 80);
}

// Both pass bands: i f1 / 100, i = 0 .. 89, then f2 + i (nyq - f2) / 100, i = 10 .. 89.
double BandStopGain(const EngineState& state)
{
    double frequencies[kGainPoints];
    for (int i = 0; i < 90; ++i)
        frequencies[i] = i * state.f1 / 100.0;
    const double step = (state.nyq - state.f2) / 100.0;
    for (int i = 10; i < 90; ++i)
        frequencies[80 + i] = state.f2 + i * step;
    return 170.0 / SumOfRootMagnitudes(state, frequencies, kGainPoints);
}

} // namespace

void CompleteZeros(EngineState& state)
{
    const bool band = state.type == kBandPass || state.type == kBandStop;
    const int target = std::min(2 * state.nbPoles, kWorkCapacity);
    while (state.nbRoots < target) {
        if (state.kind == kCauer || state.kind == kChebyshev2) {
            AppendZeroIfMissing(state, -1.0);
            if (band)
                AppendZeroIfMissing(state, 1.0);
        } else {
            if (state.type != kHighPass)
                AppendZeroIfMissing(state, -1.0);
            if (state.type == kBandPass || state.type == kHighPass)
                AppendZeroIfMissing(state, 1.0);
        }
    }
}

void ExpandPolynomials(EngineState& state)
{
    const int n = state.nbPoles;
    ExpandRoots(state, state.zRoots, n, state.den);
    ExpandRoots(state, state.zRoots + n, n, state.num);
}

void ComputeReferenceGain(EngineState& state)
{
    const Ccomplx cx;
    switch (state.type) {
    case kLowPass:
    case kHighPass: {
        const double x = state.type == kLowPass ? 1.0 : -1.0;
        double ratio = 0.0;
        // A numerator that vanishes at the reference point leaves nothing to scale by.
        state.gain = ReferenceRatio(state, cx, x, ratio) ? ratio / state.scale : 1.0;
        break;
    }
    case kBandPass:
        state.gain = HasCentreReference(state.kind) ? 1.0 / RootMagnitudeAt(state, state.centre)
                                                    : BandPassGain(state);
        break;
    default:
        if (HasCentreReference(state.kind)) {
            double ratio = 0.0;
            state.gain = ReferenceRatio(state, cx, 1.0, ratio) ? ratio : 1.0;
        } else {
            state.gain = BandStopGain(state);
        }
        break;
    }
}
