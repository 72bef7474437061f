// SPDX-License-Identifier: MIT
// Time response of the biquad cascade to a sine-wave burst, a unit impulse or a unit step: the
// frequency choice, the checks, the simulation, the x4 and x32 interpolation of the output and
// its amplitude scale.
#pragma once

#include "analysis/response.h"
#include "engine/filter_types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The run keeps what the picture needs, bounded by its columns and not by the samples: the
// output of the last sample of each column, and the first samples themselves, which the
// oversampled drawing (fewer samples than columns) interpolates.
inline constexpr int kBurstSamples = 2048; // columns of the per-column output (grid width + 1)
inline constexpr int kBurstTailSamples = 128; // simulated beyond the span for the interpolators
inline constexpr int kBurstStoredSamples = kBurstSamples + kBurstTailSamples; // samples kept
inline constexpr int kX4Capacity = 4 * kBurstStoredSamples;
inline constexpr int kX32Capacity = 8 * kX4Capacity;
inline constexpr int kH4Taps = 128;
inline constexpr int kH8Taps = 256;
// The most samples one run simulates: every sample of the span, up to this (about 0.1 s of
// work), far beyond any usual span (10 s at 400 kHz); a longer span's traces end here and the
// result says so.
inline constexpr int64_t kBurstMaxSamples = int64_t(1) << 22;

// Results of a run, in the order of the checks.
enum BurstStatus : int
{
    kBurstSimulated = 0, // traces can be drawn
    kBurstNoDesign = 1, // no valid design
    kBurstNoSampling = -1, // neither the Nyquist frequency nor the sampling frequency is positive
    kBurstNoFrequency = -2, // no positive burst frequency
    kBurstNearNyquist = -3, // burst frequency above 0.99 Nyquist; warning text set
    kBurstOutOfRange = -4 // display aliasing or too few samples for the width; warning text set
};

class CascadeArithmetic;

// The input run through the cascade.
enum TimeInput : int
{
    kSineBurstInput = 0, // the sine burst at the marker frequency
    kImpulseInput = 1, // 1 at sample 0, then 0
    kStepInput = 2 // 1 from sample 0 on
};

// What a run reads. Frequencies in Hz, tMax in seconds.
struct BurstRequest
{
    double fs; // sampling frequency of the request
    double frequency; // requested burst frequency; <= 0 takes the marker frequency
    double tMax; // displayed span
    int gridWidth; // columns of the time picture
    int analyzerMode; // 1 in the Filter Analyzer mode: the burst output gets its own scale
    bool designValid;
    // The arithmetic the samples run through, with its own coefficients (not owned; its state
    // is cleared at the start of the run). Null: the design's sections in double with
    // CResponse::FilterSample.
    CascadeArithmetic* arithmetic = nullptr;
    // Impulse and step skip the checks on the burst frequency (Nyquist, aliasing, and a missing
    // frequency), keep the sample-density check, and always scale their output by their own
    // peak. The markers are reconciled as for the burst.
    TimeInput input = kSineBurstInput;
};

// The shared frequencies a run reads and may update (Hz).
struct BurstMarkers
{
    double& nyquist;
    double& markerFrequency; // the application's marker frequency
    double& markerFreq; // the plotter's copy of it
};

// Scalars of the last run; meaningful up to the step where the run ended.
struct BurstResult
{
    int status = kBurstNoDesign;
    std::string warning; // the text to show for kBurstNearNyquist and kBurstOutOfRange
    double frequency = 0; // burst frequency m, Hz
    int64_t sampleCount = 0; // N: samples in the displayed span
    double omega = 0; // radians per sample of the burst (0 for impulse and step)
    double spp = 0; // samples per column
    double pps = 0; // columns per sample
    int burstEndColumn = 0; // E_col: first column after the burst in the input trace (burst only)
    int64_t burstEndSample = 0; // E: first sample at which the burst may stop (burst only)
    int64_t simulated = 0; // samples run through the cascade
    int stored = 0; // of those, the first ones kept (entries of the map and of the outputs)
    int lastColumn = -1; // the last column a simulated sample fell into (-1: none)
    bool limited = false; // the span held more than kBurstMaxSamples samples: the run ended there
    double peak = 0; // largest |y|
    TimeInput input = kSineBurstInput; // the input of the run
    double outputGain = 1; // factor applied to the output when drawn
    int outputLabel = 1; // value at the ends of the output axis, truncated to a whole number
    double outputScale = 1; // value at the ends of the output axis (1 / outputGain)
    int x4Count = 0; // bound of the x4 signal (0 when pps <= 1)
    int x32Count = 0; // bound of the x32 signal (0 when pps <= 1)
};

class BurstSimulation
{
public:
    BurstSimulation();

    // Runs the request's input (the burst at the request's frequency, an impulse or a step)
    // through design (or through the request's arithmetic when it has one) and fills the
    // buffers.
    // markers.nyquist is set from fs when it is not positive; the marker frequencies follow the
    // requested frequency (see ChooseFrequency). Returns the status, also in result().status.
    int Run(const BurstRequest& request, const FilterDesign& design, BurstMarkers markers);

    const BurstResult& result() const { return res; }

    // Column of each stored sample, trunc(j * pps).
    std::span<const int, kBurstStoredSamples> sampleColumn() const { return buf->sampleColumn; }
    // Output of the last sample that fell into each column, columns 0 .. lastColumn.
    std::span<const double, kBurstSamples> columnOutput() const { return buf->columnOutput; }
    // Output sample y[j] of the stored samples.
    std::span<const double, kBurstStoredSamples> outputSamples() const { return buf->output; }
    std::span<const double, kX4Capacity> x4Signal() const { return buf->x4; }
    std::span<const double, kX32Capacity> x32Signal() const { return buf->x32; }

    // The x32 signal linearly interpolated at position p >= 0 (in x32 samples). False when
    // trunc(p) is not below the x32 count; a neighbour past the buffer counts as 0.
    bool X32At(double p, double& value) const;

    // Interpolation taps with their gain (4 for h4, 8 for h8).
    std::span<const double, kH4Taps> h4() const { return taps->h4; }
    std::span<const double, kH8Taps> h8() const { return taps->h8; }

    // Interpolation by L of in[0 .. n - 1] through the taps h (length a multiple of L, gain
    // included): raw output r = L j + p is sum over m of in[j - m] h[L m + p]; raw outputs below
    // delay are dropped, output r is stored at out[r - delay], and production stops, unstored,
    // at r = capacity - 1. Returns the raw outputs produced: n L, or capacity when it stopped.
    static int Interpolate(std::span<const double> in, std::span<const double> h, int L, int delay,
        std::span<double> out);

private:
    struct Buffers
    {
        int sampleColumn[kBurstStoredSamples];
        double columnOutput[kBurstSamples];
        double output[kBurstStoredSamples];
        double x4[kX4Capacity];
        double x32[kX32Capacity];
    };
    struct Taps
    {
        double h4[kH4Taps];
        double h8[kH8Taps];
    };

    static int ChooseFrequency(const BurstRequest& request, BurstMarkers markers, double& m);
    int CheckDisplay(const BurstRequest& request, const BurstMarkers& markers, double m);
    void FindBurstEnd(int gridWidth);
    void Simulate(const FilterDesign& design, int gridWidth);
    void Oversample();
    void ScaleOutput(int analyzerMode);
    void ScaleOwnOutput();

    std::unique_ptr<Buffers> buf;
    std::unique_ptr<Taps> taps;
    BurstResult res;
    CResponse cascade;
    CascadeArithmetic* arithmetic = nullptr; // that of the current run's request
};
