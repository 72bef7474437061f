// SPDX-License-Identifier: MIT
// A quantised cascade run over a multichannel signal block by block, each channel through its
// own state in the cascade's arithmetic (CascadeArithmetic: double, float32 or the bit-exact
// fixed-point kernels), with the peaks and overflows a user must know of; and the averaged
// periodogram of such a signal.
#pragma once

#include "quant/cascade_arithmetic.h"
#include "quant/quantiser.h"

#include <cstdint>
#include <vector>

class StreamFilter
{
public:
    // The cascade over channels channels (at least 1), every state cleared.
    StreamFilter(const QuantisedCascade& cascade, int channels);

    // Filters frames frames of interleaved samples (full scale +-1) in place. In fixed point a
    // sample becomes the input word (CascadeArithmetic::InputWord) and the output word comes
    // back as word 2^-(W-1), exactly as FilterSample gives it.
    void Filter(double* samples, int64_t frames);

    int channels() const { return static_cast<int>(arithmetic.size()); }
    // Frames filtered so far.
    int64_t frames() const { return filtered; }
    // Largest |sample| seen at the input and given at the output (full scale 1).
    double inputPeak() const { return inPeak; }
    double outputPeak() const { return outPeak; }
    // Section outputs saturated (Q15, qW.F) and wrapped (Q31), over every channel.
    long long saturations() const;
    long long wraps() const;

private:
    // The double cascade over a block, two channels at a time in the two lanes of a vector (an
    // odd channel out runs beside a copy of itself), section by section over the whole block
    // with the state held in registers, two sections at once one sample apart. Every lane does
    // the very operations of CascadeArithmetic's double path in their order, so the output is
    // the same double, bit for bit.
    void FilterDouble(double* samples, size_t frames);

    std::vector<CascadeArithmetic> arithmetic; // one per channel
    std::vector<double> lane; // one channel of a block
    // The double path: the sections, then per pair of channels and section the state w[n-1],
    // w[n-2] of both lanes, and one pair of channels of a block.
    bool doubleKernel = false;
    std::vector<BIQUAD> biquads;
    std::vector<double> pairState; // [pair][section][q0 lane 0, q0 lane 1, q1 lane 0, q1 lane 1]
    std::vector<double> pairLanes; // [frame][lane 0, lane 1]
    int64_t filtered = 0;
    double inPeak = 0;
    double outPeak = 0;
};

// The averaged periodogram (Welch's method) of a multichannel signal fed in blocks: segments
// of a power-of-two length overlapping by half, each multiplied by the periodic Hann window
// w[n] = 0.5 - 0.5 cos(2 pi n / N), no detrending; the one-sided power spectral density
// 2 |X[k]|^2 / (fs sum w^2) (not doubled at 0 and fs/2), averaged over every segment of every
// channel. This is scipy.signal.welch(x, fs, 'hann', N, N/2, detrend=False) averaged over the
// channels.
class WelchSpectrum
{
public:
    // segment: a power of two from 2 up; channels at least 1.
    WelchSpectrum(int segment, int channels);

    // The segment length for a signal of frames frames: the largest power of two that is at most
    // frames and at most longest (a power of two); 0 below 2 frames.
    static int SegmentFor(int64_t frames, int longest = 4096);

    void Add(const double* samples, int64_t frames);

    int segmentLength() const { return length; }
    // Segments averaged so far (over every channel).
    long long segments() const { return count; }
    // The density at the frequencies k fs / N, k = 0 .. N/2, in units^2/Hz; empty before the
    // first complete segment.
    std::vector<double> Density(double fs) const;

private:
    void Segment(const double* data);

    int length;
    std::vector<std::vector<double>> pending; // per channel, the samples of the open segment
    std::vector<double> window;
    std::vector<double> sum; // |X[k]|^2 summed over segments
    std::vector<double> re, im;
    double windowPower = 0;
    long long count = 0;
};

// The discrete Fourier transform of re + j im in place, n = re.size() a power of two
// (iterative radix-2, decimation in time).
void Fft(std::vector<double>& re, std::vector<double>& im);
