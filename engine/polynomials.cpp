// SPDX-License-Identifier: MIT
// Zero completion, polynomial expansion and the reference gain.
#include "engine/internal/polynomials.h"

#include "engine/complex_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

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

// |H(f)| of the digital roots alone (no gain), f in Hz: the product of the ratios
// (x - zero) / (x - pole) at x = e^{j 2 pi f / fs}. Taking the ratio root by root keeps every
// partial product near the final value; a product of all the numerator factors divided by the
// product of all the denominator factors would meet the overflow rule of the division as soon
// as the denominator product falls far below 1, which it does for narrow high-order bands.
double RootResponseMagnitude(const EngineState& state, const Ccomplx& cx, double f)
{
    const double omega = 2.0 * std::numbers::pi * f / state.fs;
    const Complex x { std::cos(omega), std::sin(omega) };
    Complex h { 1.0, 0.0 };
    const int n = state.nbPoles;
    for (int i = 0; i < n; ++i) {
        const Complex dp { x.re - state.zRoots[i].re, x.im - state.zRoots[i].im };
        const Complex dz { x.re - state.zRoots[n + i].re, x.im - state.zRoots[n + i].im };
        const Complex ratio = cx.ComplexDivide(dz, dp);
        h = { h.re * ratio.re - h.im * ratio.im, h.re * ratio.im + h.im * ratio.re };
    }
    if (h.re == 0.0)
        return std::fabs(h.im);
    return cx.ComplexModulus(std::fabs(h.re), std::fabs(h.im));
}

double BandPassGain(const EngineState& state, const Ccomplx& cx)
{
    double sum = 0.0;
    const double step = (state.f2 - state.f1) / 100.0;
    for (int i = 10; i < 90; ++i)
        sum += RootResponseMagnitude(state, cx, state.f1 + i * step);
    return 80.0 / sum;
}

double BandStopGain(const EngineState& state, const Ccomplx& cx)
{
    double sum = 0.0;
    for (int i = 0; i < 90; ++i)
        sum += RootResponseMagnitude(state, cx, i * state.f1 / 100.0);
    const double step = (state.nyq - state.f2) / 100.0;
    for (int i = 10; i < 90; ++i)
        sum += RootResponseMagnitude(state, cx, state.f2 + i * step);
    return 170.0 / sum;
}

} // namespace

void CompleteZeros(EngineState& state)
{
    const bool band = state.type == kBandPass || state.type == kBandStop;
    const int target = std::min(2 * state.nbPoles, kWorkCapacity);
    while (state.nbRoots < target) {
        if (state.kind == kCauer) {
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
        state.gain = BandPassGain(state, cx);
        break;
    default:
        state.gain = BandStopGain(state, cx);
        break;
    }
}
