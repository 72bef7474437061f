// SPDX-License-Identifier: MIT
// Filtering sound: a long file through the whole step (read, filter, write, save) with the
// resident memory reported before and after, and the throughput of the cascade alone: double
// and the bit-exact Q15 model, 16 sections (the Butterworth band pass of order 16 from 2 to
// 6 kHz), stereo at 48 kHz.
// The double cascade's peer is scipy.signal.sosfilt on the same samples: bench/peers/
// sosfilt_peer.py writes the sections and the signal, runs BM_DoubleCascade16 on them (through
// ORVANE_SOSFILT_SOS and ORVANE_SOSFILT_SIGNAL) and sosfilt, and prints both figures.
#include "analysis/sound_filter.h"
#include "bench/bench_designs.h"
#include "workflow/sound_filter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// Resident memory of this process in MiB (VmRSS) and its peak (VmHWM).
double StatusMib(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
    }
    return 0;
}

// Sections as numpy.savetxt writes them (b0 b1 b2 a0 a1 a2 a line).
bool ReadSections(const char* path, FilterDesign& design)
{
    std::ifstream in(path);
    design = {};
    for (std::string line; std::getline(in, line) && design.nbSections < kMaxSections;) {
        std::istringstream row(line);
        double a0 = 0;
        BIQUAD& b = design.biquads[design.nbSections];
        if (row >> b.b0 >> b.b1 >> b.b2 >> a0 >> b.a1 >> b.a2)
            ++design.nbSections;
    }
    return design.nbSections > 0;
}

// One second of stereo noise, or the peer's signal (raw little-endian doubles, interleaved).
std::vector<double> Signal()
{
    if (const char* path = std::getenv("ORVANE_SOSFILT_SIGNAL")) {
        std::ifstream in(path, std::ios::binary);
        std::vector<double> x;
        double v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v))
            x.push_back(v);
        return x;
    }
    std::vector<double> x(static_cast<size_t>(kRate) * kChannels);
    uint32_t state = 1;
    for (double& v : x) {
        state = state * 1664525u + 1013904223u;
        v = (static_cast<int32_t>(state) / 2147483648.0) * 0.25;
    }
    return x;
}

void RunCascade(benchmark::State& st, const PrecisionFormat& format, bool peerSections)
{
    FilterDesign design = SixteenSections();
    if (peerSections) {
        const char* path = std::getenv("ORVANE_SOSFILT_SOS");
        if (path && !ReadSections(path, design)) {
            st.SkipWithError("cannot read ORVANE_SOSFILT_SOS");
            return;
        }
    }
    auto cascade = std::make_unique<QuantisedCascade>();
    QuantiseCascade(design, format, *cascade);
    const std::vector<double> input = Signal();
    std::vector<double> block(input.size());
    StreamFilter filter(*cascade, kChannels);
    for (auto _ : st) {
        block = input;
        filter.Filter(block.data(), static_cast<int64_t>(block.size() / kChannels));
        benchmark::DoNotOptimize(block.data());
    }
    const double frames = static_cast<double>(input.size() / kChannels);
    st.counters["sections"] = cascade->nbSections;
    st.counters["frames_per_s"] = benchmark::Counter(
        frames * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["samples_per_s"] = benchmark::Counter(
        frames * kChannels * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

// The double cascade: 16 sections, stereo, one second at 48 kHz a run.
void BM_DoubleCascade16(benchmark::State& st)
{
    RunCascade(st, kDoubleFormat, true);
}
BENCHMARK(BM_DoubleCascade16)->Unit(benchmark::kMillisecond);

// The bit-exact Q15 model on the same cascade and signal.
void BM_Q15Cascade16(benchmark::State& st)
{
    RunCascade(st, kQ15Format, true);
}
BENCHMARK(BM_Q15Cascade16)->Unit(benchmark::kMillisecond);

// A PCM16 stereo WAV of minutes minutes of noise, written in pieces.
bool WriteLongWav(const std::string& path, int minutes)
{
    const uint64_t frames = static_cast<uint64_t>(minutes) * 60 * kRate;
    const uint64_t bytes = frames * kChannels * 2;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto put = [f](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
    };
    fputs("RIFF", f);
    put(static_cast<uint32_t>(36 + bytes), 4);
    fputs("WAVEfmt ", f);
    put(16, 4);
    put(1, 2);
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kChannels * 2, 4);
    put(kChannels * 2, 2);
    put(16, 2);
    fputs("data", f);
    put(static_cast<uint32_t>(bytes), 4);
    std::vector<int16_t> chunk(65536);
    uint32_t state = 7;
    for (uint64_t done = 0; done < frames * kChannels; done += chunk.size()) {
        const size_t n
            = static_cast<size_t>(std::min<uint64_t>(chunk.size(), frames * kChannels - done));
        for (size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            chunk[i] = static_cast<int16_t>(static_cast<int32_t>(state) >> 18);
        }
        fwrite(chunk.data(), 2, n, f);
    }
    return fclose(f) == 0;
}

// The whole step on a file of 1, 4 and 16 minutes: the resident memory after the run and its
// growth during it stay the same whatever the length (the file is streamed in blocks).
void BM_FilterLongFile(benchmark::State& st)
{
    const int minutes = static_cast<int>(st.range(0));
    char folder[] = "/tmp/orvane-bench-sound-XXXXXX";
    if (!mkdtemp(folder)) {
        st.SkipWithError("no temporary folder");
        return;
    }
    const std::string in = std::string(folder) + "/long.wav";
    const std::string out = std::string(folder) + "/filtered.wav";
    if (!WriteLongWav(in, minutes)) {
        st.SkipWithError("cannot write the long file");
        return;
    }
    auto state = MakeLarge<FilterState>();
    state->design = SixteenSections();
    state->designMade = 1;
    state->spec.fs = kRate;
    SoundFilterOptions options;
    options.input = in;
    options.output = out;
    options.format = kQ15Format;
    double before = 0;
    double after = 0;
    double peak = 0;
    for (auto _ : st) {
        before = StatusMib("VmRSS:");
        SoundFilterSummary summary;
        std::string error;
        double highest = before;
        const SoundFilterStatus done = FilterSoundFile(*state, options, summary, error,
            [&highest](double) { highest = std::max(highest, StatusMib("VmRSS:")); });
        if (done != SoundFilterStatus::kDone) {
            st.SkipWithError(error.c_str());
            break;
        }
        after = StatusMib("VmRSS:");
        peak = std::max(peak, highest);
    }
    st.counters["minutes"] = minutes;
    st.counters["rss_before_mib"] = before;
    st.counters["rss_highest_mib"] = peak;
    st.counters["rss_growth_mib"] = peak - before;
    st.counters["rss_after_mib"] = after;
    st.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(minutes) * 60 * kRate * static_cast<double>(st.iterations()),
        benchmark::Counter::kIsRate);
    unlink(in.c_str());
    unlink(out.c_str());
    rmdir(folder);
}
BENCHMARK(BM_FilterLongFile)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
