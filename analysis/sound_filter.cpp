// SPDX-License-Identifier: MIT
// Block filtering of a multichannel signal and its averaged periodogram.
#include "analysis/sound_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

StreamFilter::StreamFilter(const QuantisedCascade& cascade, int channels)
    : arithmetic(static_cast<size_t>(std::max(channels, 1)), CascadeArithmetic(cascade))
{ }

void StreamFilter::Filter(double* samples, int64_t frames)
{
    if (frames <= 0)
        return;
    const size_t n = static_cast<size_t>(frames);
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
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const size_t half = len / 2;
        for (size_t k = 0; k < half; ++k) {
            // Each twiddle factor from its own angle: no error accumulates along the stage.
            const double wr = std::cos(angle * static_cast<double>(k));
            const double wi = std::sin(angle * static_cast<double>(k));
            for (size_t i = k; i < n; i += len) {
                const size_t j = i + half;
                const double tr = re[j] * wr - im[j] * wi;
                const double ti = re[j] * wi + im[j] * wr;
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
        }
    }
}

WelchSpectrum::WelchSpectrum(int segment, int channels)
    : length(std::max(segment, 2))
    , pending(static_cast<size_t>(std::max(channels, 1)))
    , window(static_cast<size_t>(length))
    , sum(static_cast<size_t>(length / 2 + 1), 0.0)
    , re(static_cast<size_t>(length))
    , im(static_cast<size_t>(length))
{
    for (int n = 0; n < length; ++n) {
        window[static_cast<size_t>(n)] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / length);
        windowPower += window[static_cast<size_t>(n)] * window[static_cast<size_t>(n)];
    }
    for (std::vector<double>& p : pending)
        p.reserve(static_cast<size_t>(length));
}

int WelchSpectrum::SegmentFor(int64_t frames, int longest)
{
    if (frames < 2)
        return 0;
    int n = 2;
    while (n * 2 <= longest && n * 2 <= frames)
        n *= 2;
    return n;
}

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

void WelchSpectrum::Segment(const double* data)
{
    for (size_t n = 0; n < re.size(); ++n) {
        re[n] = data[n] * window[n];
        im[n] = 0;
    }
    Fft(re, im);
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
        const bool edge = k == 0 || k + 1 == sum.size();
        density[k] = sum[k] * scale * (edge ? 1.0 : 2.0);
    }
    return density;
}
