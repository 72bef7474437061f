// SPDX-License-Identifier: MIT
// Block filtering of a multichannel signal and its averaged periodogram.
#include "analysis/sound_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

// Two doubles, one per lane: every operator works on each lane on its own, as the scalar
// operator would (IEEE double, no contraction into fused operations).
using Pair = double __attribute__((vector_size(16)));

Pair Splat(double v)
{
    return Pair { v, v };
}

// The lanes of frame i of a block held as doubles, two a frame.
Pair Load(const double* lanes, size_t i)
{
    Pair v;
    // Copying bytes asks for no alignment, whereas reading through a Pair pointer would need
    // 16-byte alignment, which an array of doubles need not have.
    std::memcpy(&v, lanes + 2 * i, sizeof v);
    return v;
}

void Store(double* lanes, size_t i, Pair v)
{
    std::memcpy(lanes + 2 * i, &v, sizeof v);
}

// One section of the double cascade as CascadeArithmetic runs it:
// w = x - a1 q0 - a2 q1, y = b0 w + b1 q0 + b2 q1, evaluated left to right.
struct PairSection
{
    explicit PairSection(const BIQUAD& s, const double* state)
        : a1(Splat(s.a1))
        , a2(Splat(s.a2))
        , b0(Splat(s.b0))
        , b1(Splat(s.b1))
        , b2(Splat(s.b2))
        , q0 { state[0], state[1] }
        , q1 { state[2], state[3] }
    { }
    Pair Step(Pair x)
    {
        const Pair w = x - a1 * q0 - a2 * q1;
        const Pair y = b0 * w + b1 * q0 + b2 * q1;
        // q1 must take the old q0 before w replaces it; swapped, both delays would hold w.
        q1 = q0;
        q0 = w;
        return y;
    }
    // Step changes only the members, so the state has to be written back after a block or the next
    // block would resume from stale delays.
    void Store(double* state) const
    {
        state[0] = q0[0];
        state[1] = q0[1];
        state[2] = q1[0];
        state[3] = q1[1];
    }
    Pair a1, a2, b0, b1, b2;
    Pair q0, q1;
};

// Sections first and second over the frames of x, second one sample behind first: the two
// recurrences are independent within a loop pass, so they overlap in the processor.
void TwoSections(PairSection& first, PairSection& second, double* x, size_t frames)
{
    // Needs at least one frame. With three frames, first takes x0 here; the passes write frames 0
    // and 1 while first takes x1 and x2, and the last line writes frame 2. The result is that of
    // running first over the whole block and then second.
    Pair carry = first.Step(Load(x, 0));
    for (size_t i = 1; i < frames; ++i) {
        const Pair in = Load(x, i);
        Store(x, i - 1, second.Step(carry));
        carry = first.Step(in);
    }
    Store(x, frames - 1, second.Step(carry));
}

void OneSection(PairSection& section, double* x, size_t frames)
{
    for (size_t i = 0; i < frames; ++i)
        Store(x, i, section.Step(Load(x, i)));
}

} // namespace

StreamFilter::StreamFilter(const QuantisedCascade& cascade, int channels)
    : arithmetic(static_cast<size_t>(std::max(channels, 1)), CascadeArithmetic(cascade))
{
    if (cascade.format.kind == PrecisionKind::kDouble) {
        doubleKernel = true;
        const int count = std::clamp(cascade.nbSections, 0, kMaxSections);
        for (int k = 0; k < count; ++k)
            biquads.push_back(cascade.sections[k].values);
        // Rounded up so that an odd channel gets a pair of its own: three channels need two pairs,
        // each with four doubles per section.
        const size_t pairs = (arithmetic.size() + 1) / 2;
        pairState.assign(pairs * biquads.size() * 4, 0.0);
    }
}

// Gathers two channels into pairLanes, runs the sections over them in place and scatters the
// result back. The state is loaded from pairState and stored again around each block, so splitting
// a signal into blocks does not change its output.
void StreamFilter::FilterDouble(double* samples, size_t n)
{
    const size_t stride = arithmetic.size();
    const size_t sections = biquads.size();
    pairLanes.resize(2 * n);
    double* x = pairLanes.data();
    for (size_t c0 = 0; c0 < stride; c0 += 2) {
        // With three channels the last pass has c0 = 2 and c1 = min(3, 2) = 2, so both lanes carry
        // channel 2.
        const size_t c1 = std::min(c0 + 1, stride - 1);
        for (size_t i = 0; i < n; ++i) {
            const double l = samples[i * stride + c0];
            const double r = samples[i * stride + c1];
            // std::max keeps its first argument when the comparison is false, so a NaN sample
            // leaves the peak as it was.
            inPeak = std::max(inPeak, std::fabs(l));
            inPeak = std::max(inPeak, std::fabs(r));
            x[2 * i] = l;
            x[2 * i + 1] = r;
        }
        double* state = pairState.data() + c0 / 2 * sections * 4;
        size_t k = 0;
        // Five sections run as (0, 1) and (2, 3), leaving section 4 to the single loop below;
        // without sections the block passes through unchanged.
        for (; k + 1 < sections; k += 2) {
            PairSection first(biquads[k], state + 4 * k);
            PairSection second(biquads[k + 1], state + 4 * (k + 1));
            TwoSections(first, second, x, n);
            first.Store(state + 4 * k);
            second.Store(state + 4 * (k + 1));
        }
        if (k < sections) {
            PairSection last(biquads[k], state + 4 * k);
            OneSection(last, x, n);
            last.Store(state + 4 * k);
        }
        for (size_t i = 0; i < n; ++i) {
            samples[i * stride + c0] = x[2 * i];
            outPeak = std::max(outPeak, std::fabs(x[2 * i]));
            // The second lane of an odd channel is only a copy and is not written back.
            if (c1 != c0) {
                samples[i * stride + c1] = x[2 * i + 1];
                outPeak = std::max(outPeak, std::fabs(x[2 * i + 1]));
            }
        }
    }
}

// Empty blocks return early, which also gives TwoSections the one frame it needs. Outside the
// double path each channel is copied to lane, filtered by its own arithmetic object and copied
// back, so no state is shared between channels.
void StreamFilter::Filter(double* samples, int64_t frames)
{
    if (frames <= 0)
        return;
    const size_t n = static_cast<size_t>(frames);
    if (doubleKernel) {
        FilterDouble(samples, n);
        filtered += frames;
        return;
    }
    const size_t stride = arithmetic.size();
    lane.resize(n);
    for (size_t c = 0; c < stride; ++c) {
        for (size_t i = 0; i < n; ++i) {
            lane[i] = samples[i * stride + c];
            inPeak = std::max(inPeak, std::fabs(lane[i]));
        }
        // The state was cleared when the filter was made; every call continues it (t > 0).
        CascadeArithmetic& a = arithmetic[c];
        for (size_t i = 0; i < n; ++i)
            lane[i] = a.FilterSample(1, lane[i]);
        for (size_t i = 0; i < n; ++i) {
            samples[i * stride + c] = lane[i];
            outPeak = std::max(outPeak, std::fabs(lane[i]));
        }
    }
    filtered += frames;
}

long long StreamFilter::saturations() const
{
    long long total = 0;
    for (const CascadeArithmetic& a : arithmetic)
        total += a.overflows().saturations;
    return total;
}

long long StreamFilter::wraps() const
{
    long long total = 0;
    for (const CascadeArithmetic& a : arithmetic)
        total += a.overflows().wraps;
    return total;
}

void Fft(std::vector<double>& re, std::vector<double>& im)
{
    const size_t n = re.size();
    // Bit-reversal permutation: j is i with its bits mirrored, advanced by a carry that runs from
    // the top bit down. For n = 8 it goes 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const size_t half = len / 2;
        // The twiddle index is the outer loop so that each cosine and sine is computed once per
        // stage and used by every group of len points.
        for (size_t k = 0; k < half; ++k) {
            // Each twiddle factor from its own angle: no error accumulates along the stage.
            const double wr = std::cos(angle * static_cast<double>(k));
            const double wi = std::sin(angle * static_cast<double>(k));
            for (size_t i = k; i < n; i += len) {
                const size_t j = i + half;
                const double tr = re[j] * wr - im[j] * wi;
                const double ti = re[j] * wi + im[j] * wr;
                // Element j is written first because it needs the old value of element i.
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
        }
    }
}

// The member order matters: length is declared first, so it is set before the other members are
// sized from it.
WelchSpectrum::WelchSpectrum(int segment, int channels)
    : length(std::max(segment, 2))
    , pending(static_cast<size_t>(std::max(channels, 1)))
    , window(static_cast<size_t>(length))
    , sum(static_cast<size_t>(length / 2 + 1), 0.0)
    , re(static_cast<size_t>(length))
    , im(static_cast<size_t>(length))
{
    for (int n = 0; n < length; ++n) {
        // Dividing by length rather than length - 1 makes the window periodic: length 4 gives 0,
        // 0.5, 1, 0.5 and a windowPower of 1.5.
        window[static_cast<size_t>(n)] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / length);
        windowPower += window[static_cast<size_t>(n)] * window[static_cast<size_t>(n)];
    }
    for (std::vector<double>& p : pending)
        p.reserve(static_cast<size_t>(length));
}

// With longest = 4096, 1000 frames give 512 and 5000 give 4096.
int WelchSpectrum::SegmentFor(int64_t frames, int longest)
{
    if (frames < 2)
        return 0;
    int n = 2;
    while (n * 2 <= longest && n * 2 <= frames)
        n *= 2;
    return n;
}

// Blocks may end anywhere, since each channel's open segment waits in pending for the next call.
// With length 4 the segments cover samples 0-3, 2-5, 4-7; samples that never complete a segment do
// not reach the sum.
void WelchSpectrum::Add(const double* samples, int64_t frames)
{
    const size_t stride = pending.size();
    const size_t full = static_cast<size_t>(length);
    for (size_t c = 0; c < stride; ++c) {
        std::vector<double>& p = pending[c];
        for (int64_t i = 0; i < frames; ++i) {
            p.push_back(samples[static_cast<size_t>(i) * stride + c]);
            if (p.size() == full) {
                Segment(p.data());
                // The next segment starts half a segment later.
                p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(full / 2));
            }
        }
    }
}

// The windowed copy goes into re and im, which the transform overwrites; data stays intact because
// its second half begins the next segment.
void WelchSpectrum::Segment(const double* data)
{
    for (size_t n = 0; n < re.size(); ++n) {
        re[n] = data[n] * window[n];
        im[n] = 0;
    }
    Fft(re, im);
    // Bins 0 to N/2 suffice: for real input the upper bins mirror them with equal power.
    for (size_t k = 0; k < sum.size(); ++k)
        sum[k] += re[k] * re[k] + im[k] * im[k];
    ++count;
}

std::vector<double> WelchSpectrum::Density(double fs) const
{
    if (count == 0)
        return {};
    std::vector<double> density(sum.size());
    const double scale = 1.0 / (fs * windowPower * static_cast<double>(count));
    for (size_t k = 0; k < sum.size(); ++k) {
        // An inner bin also stands for its mirror at the negative frequency, hence the factor 2;
        // bins 0 and N/2 have no separate mirror. For N = 4 only bin 1 is doubled.
        const bool edge = k == 0 || k + 1 == sum.size();
        density[k] = sum[k] * scale * (edge ? 1.0 : 2.0);
    }
    return density;
}
