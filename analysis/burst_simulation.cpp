// SPDX-License-Identifier: MIT
// Sine-burst, impulse and step simulation of the biquad cascade with x4 and x32 oversampling of
// its output.
#include "analysis/burst_simulation.h"

#include "analysis/interpolators.inc"
#include "quant/cascade_arithmetic.h"
#include "util/cformat.h"
#include "util/util.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kH4Factor = 4;
constexpr int kH8Factor = 8;
// Filter delays dropped from the interpolated signals, in output samples of each stage.
constexpr int kH4Delay = 64;
constexpr int kH8Delay = 128;
// Samples simulated beyond the span so that the interpolation filters are fed to its end.
constexpr int kTailSamples = kBurstTailSamples;
// Largest span in samples taken as it is; longer ones are limited (far beyond any display).
constexpr double kMaxSpanSamples = 9007199254740992.0; // 2^53

// An output that left the double range (an unstable or corrupt cascade) is kept at the
// overflow value so that the scale and the drawing stay finite.
double Bounded(double y)
{
    if (std::fabs(y) <= kOverflowValue)
        return y;
    return std::copysign(kOverflowValue, y);
}

// The 1-2-5 value above x for 0 < x < 1, as CUtil::NextStep125 gives it above 1: 0.2 for
// x in [0.1, 0.2), 0.5 in [0.2, 0.5), 1 in [0.5, 1).
double NextStep125BelowOne(double x)
{
    int k = static_cast<int>(std::ceil(-std::log10(x)));
    double lead = x * std::pow(10.0, k);
    // log10 may round across a power of ten.
    if (lead < 1.0)
        lead = x * std::pow(10.0, ++k);
    else if (lead >= 10.0)
        lead = x * std::pow(10.0, --k);
    const double digit = lead < 2.0 ? 2.0 : (lead < 5.0 ? 5.0 : 10.0);
    return digit / std::pow(10.0, k);
}

std::string NyquistWarning(double nyquist)
{
    const std::string frequency
        = nyquist < 1000.0 ? FormatC("%g Hz", nyquist) : FormatC("%g kHz", nyquist / 1000.0);
    return FormatC("! Marker frequency too close to Nyquist frequency (%s) !", frequency.c_str());
}

} // namespace

BurstSimulation::BurstSimulation()
    : buf(std::make_unique<Buffers>())
    , taps(std::make_unique<Taps>())
{
    *buf = Buffers {};
    for (int k = 0; k < kH4Taps; ++k)
        taps->h4[k] = kH4Factor * kInterpolatorH4[k];
    for (int k = 0; k < kH8Taps; ++k)
        taps->h8[k] = kH8Factor * kInterpolatorH8[k];
    res.warning.reserve(96);
}

int BurstSimulation::Run(
    const BurstRequest& request, const FilterDesign& design, BurstMarkers markers)
{
    res.warning.clear();
    res.sampleCount = 0;
    res.omega = res.spp = res.pps = res.peak = 0.0;
    res.burstEndColumn = res.stored = res.x4Count = res.x32Count = 0;
    res.burstEndSample = res.simulated = 0;
    res.lastColumn = -1;
    res.limited = false;
    res.outputGain = 1.0;
    res.outputLabel = 1;
    res.outputScale = 1.0;
    res.input = request.input == kImpulseInput || request.input == kStepInput ? request.input
                                                                              : kSineBurstInput;
    const bool burst = res.input == kSineBurstInput;

    int status = request.designValid ? kBurstSimulated : kBurstNoDesign;
    if (markers.nyquist <= 0.0) {
        if (request.fs > 0.0)
            markers.nyquist = request.fs / 2.0;
        else
            status = kBurstNoSampling;
    }
    double m = 0.0;
    if (ChooseFrequency(request, markers, m) != 0 && burst)
        status = kBurstNoFrequency;
    res.frequency = m;
    if (status == kBurstSimulated)
        status = CheckDisplay(request, markers, m);
    res.status = status;
    if (status != kBurstSimulated)
        return status;

    *buf = Buffers {};
    cascade.ResetBiquadState();
    arithmetic = request.arithmetic;
    if (burst)
        FindBurstEnd(request.gridWidth);
    Simulate(design, request.gridWidth);
    if (burst)
        ScaleOutput(request.analyzerMode);
    else
        ScaleOwnOutput();
    if (res.pps > 1.0)
        Oversample();
    return status;
}

// The burst frequency m: a positive request moves both markers to it; otherwise the markers
// are reconciled, the application's value winning when it is positive. Returns
// kBurstNoFrequency when no positive frequency is found.
int BurstSimulation::ChooseFrequency(const BurstRequest& request, BurstMarkers markers, double& m)
{
    if (request.frequency > 0.0) {
        m = request.frequency;
        markers.markerFrequency = m;
        markers.markerFreq = m;
        return kBurstSimulated;
    }
    m = markers.markerFrequency;
    if (m == markers.markerFreq)
        return kBurstSimulated;
    if (m <= 0.0) {
        markers.markerFrequency = markers.markerFreq;
        m = markers.markerFreq;
    }
    if (markers.markerFreq <= 0.0)
        markers.markerFreq = m;
    return markers.markerFreq <= 0.0 ? kBurstNoFrequency : kBurstSimulated;
}

// The Nyquist, aliasing (both for the burst only) and sample-density checks, then the derived
// values of the run.
int BurstSimulation::CheckDisplay(
    const BurstRequest& request, const BurstMarkers& markers, double m)
{
    const bool burst = res.input == kSineBurstInput;
    if (burst && m > 0.99 * markers.nyquist) {
        res.warning = NyquistWarning(markers.nyquist);
        return kBurstNearNyquist;
    }
    // One period of the burst must span at least 20 columns; a zero frequency has no period.
    const double span = std::clamp(request.tMax, 0.001, 10.0);
    if (burst && request.gridWidth > 0 && m != 0.0
        && (1.0 / m) / (span / request.gridWidth) < 20.0) {
        res.warning = "! Display aliasing: reduce t.Max !";
        return kBurstOutOfRange;
    }

    // Besides a sample every 32 columns or more, a span, sampling frequency or width that is
    // not positive and finite leaves nothing to simulate (and no valid column for a sample).
    const double samples = request.tMax * request.fs;
    const double spp = request.gridWidth > 0 ? samples / request.gridWidth : 0.0;
    if (!(spp > 0.0) || !std::isfinite(spp) || 1.0 / spp >= 32.0) {
        res.warning = "! Out of Range !";
        return kBurstOutOfRange;
    }
    res.spp = spp;
    res.pps = 1.0 / spp;
    res.omega = burst ? kTwoPi * m / request.fs : 0.0;
    res.sampleCount = static_cast<int64_t>(std::min(samples + 0.5, kMaxSpanSamples));
    return kBurstSimulated;
}

// E_col and E: the burst lasts about a third of the span and ends at the first upward zero
// crossing of the column-sampled sine after that, so that the input trace holds whole periods.
void BurstSimulation::FindBurstEnd(int gridWidth)
{
    const int64_t n = res.sampleCount;
    const double third = std::min(
        std::trunc(static_cast<double>(n / 3) * res.pps), static_cast<double>(gridWidth));
    const int start = static_cast<int>(third);
    int endColumn = gridWidth;
    double previous = 1.0;
    for (int i = 0; i < gridWidth; ++i) {
        const double s = std::sin(i * res.omega * res.spp);
        if (i > start && s >= 0.0 && previous < 0.0) {
            endColumn = i;
            break;
        }
        previous = s;
    }
    int64_t endSample = static_cast<int64_t>(std::min(endColumn * res.spp, kMaxSpanSamples));
    if (endSample > n) {
        endSample = n;
        endColumn = static_cast<int>(n * res.pps);
    }
    res.burstEndColumn = endColumn;
    res.burstEndSample = endSample;
}

// Runs the input through the cascade. With at least one sample per column the run ends after
// the last column; with fewer it goes on to N + 128 samples, which the interpolation filters
// need to reach the end of the span. Every sample of the span is simulated (up to
// kBurstMaxSamples); the first kBurstStoredSamples are kept, and of each column the output of
// its last sample.
void BurstSimulation::Simulate(const FilterDesign& design, int gridWidth)
{
    const int64_t last = res.sampleCount + kTailSamples;
    const bool toTail = res.pps > 1.0;
    const int columns = std::min(gridWidth, kBurstSamples - 1);
    bool burstOn = true;
    double previous = 1.0;
    int64_t j = 0;
    for (; j <= last; ++j) {
        if (j == kBurstMaxSamples) {
            res.limited = true;
            break;
        }
        const int64_t column = static_cast<int64_t>(static_cast<double>(j) * res.pps);
        if (column > gridWidth && !toTail)
            break;
        double x = 0.0;
        if (res.input == kImpulseInput)
            x = j == 0 ? 1.0 : 0.0;
        else if (res.input == kStepInput)
            x = 1.0;
        else if (burstOn) {
            const double s = std::sin(static_cast<double>(j) * res.omega);
            if (j >= res.burstEndSample && s >= 0.0 && previous < 0.0)
                burstOn = false;
            else
                x = s;
        }
        previous = x;
        // The sample index only tells the arithmetic to clear its state at 0.
        const int t = j == 0 ? 0 : 1;
        const double y = Bounded(
            arithmetic ? arithmetic->FilterSample(t, x) : cascade.FilterSample(t, x, design));
        if (j < kBurstStoredSamples) {
            buf->sampleColumn[j] = static_cast<int>(column);
            buf->output[j] = y;
        }
        if (column <= columns) {
            buf->columnOutput[column] = y;
            res.lastColumn = static_cast<int>(column);
        }
        res.peak = std::max(res.peak, std::fabs(y));
    }
    res.simulated = j;
    res.stored = static_cast<int>(std::min<int64_t>(j, kBurstStoredSamples));
}

// S = the 1-2-5 value above 0.8 peak (at least 1): the analyzer draws the output divided by S
// and labels its axis with S; the synthesizer draws it as it is, labelled 1.
void BurstSimulation::ScaleOutput(int analyzerMode)
{
    const double scaled = 0.8 * res.peak;
    const double s = scaled <= 1.0 ? 1.0 : CUtil::NextStep125(scaled);
    if (analyzerMode != 0) {
        res.outputGain = 1.0 / s;
        res.outputLabel = s >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(s);
        res.outputScale = s;
    } else {
        res.outputGain = 1.0;
        res.outputLabel = 1;
        res.outputScale = 1.0;
    }
}

// Impulse and step: S from their own peak in both modes, also below 1 (the impulse response of a
// narrow low pass peaks far below it). An output that is 0, or too small to scale, keeps S = 1.
void BurstSimulation::ScaleOwnOutput()
{
    const double scaled = 0.8 * res.peak;
    double s = 1.0;
    if (scaled >= 1.0)
        s = CUtil::NextStep125(scaled);
    else if (scaled >= 1e-300)
        s = NextStep125BelowOne(scaled);
    res.outputGain = 1.0 / s;
    res.outputScale = s;
    res.outputLabel = s >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(s);
}

// x4 then x8 interpolation of the first N + 128 output samples (as far as they were
// simulated), for drawing fewer samples than columns.
void BurstSimulation::Oversample()
{
    const int n = static_cast<int>(
        std::min<int64_t>(res.sampleCount + kTailSamples, static_cast<int64_t>(res.stored)));
    res.x4Count = Interpolate(
        std::span<const double>(buf->output, n), taps->h4, kH4Factor, kH4Delay, buf->x4);
    res.x32Count = Interpolate(
        std::span<const double>(buf->x4, res.x4Count), taps->h8, kH8Factor, kH8Delay, buf->x32);
}

int BurstSimulation::Interpolate(
    std::span<const double> in, std::span<const double> h, int L, int delay, std::span<double> out)
{
    const int n = static_cast<int>(in.size());
    const int capacity = static_cast<int>(out.size());
    const int phaseTaps = static_cast<int>(h.size()) / L;
    int r = 0;
    for (int j = 0; j < n; ++j) {
        const int history = std::min(phaseTaps - 1, j);
        for (int p = 0; p < L; ++p, ++r) {
            if (r == capacity - 1)
                return capacity;
            const int index = r - delay;
            if (index < 0 || index >= capacity)
                continue;
            double sum = 0.0;
            for (int m = 0; m <= history; ++m)
                sum += in[j - m] * h[L * m + p];
            out[index] = sum;
        }
    }
    return n * L;
}

bool BurstSimulation::X32At(double p, double& value) const
{
    if (!(p >= 0.0) || p >= res.x32Count)
        return false;
    const int k = static_cast<int>(p);
    const double a = p - k;
    const double next = k + 1 < kX32Capacity ? buf->x32[k + 1] : 0.0;
    value = (1.0 - a) * buf->x32[k] + a * next;
    return true;
}
