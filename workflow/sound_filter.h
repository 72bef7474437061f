// SPDX-License-Identifier: MIT
// A sound file run through the current filter in the arithmetic the product will run (double,
// float32 or the bit-exact fixed-point kernels, the sections ordered and scaled as the
// implementation makes them), written as every save is written; the summary of what happened
// to the signal and, for the window, the spectra of input and output. orvane-cli filter and the
// window's "Filter a sound file..." both run this one step.
#pragma once

#include "formats/sound_file.h"
#include "quant/precision_format.h"
#include "quant/section_scaling.h"
#include "workflow/filter_state.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SoundFilterOptions
{
    std::string input;
    std::string output;
    PrecisionFormat format = kDoubleFormat;
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
    std::optional<SoundSubtype> subtype; // none: the input's
    bool ignoreRate = false; // filter a file whose rate differs from the filter's fs
    bool spectrum = false; // measure the averaged periodograms of input and output
};

enum class SoundFilterStatus
{
    kDone,
    kFailed, // the filter, the input or the output failed: error says why, nothing written
    kRateMismatch, // the file's rate is not the filter's fs: error names both, nothing written
    kCancelled // stopped through cancel: nothing written
};

struct SoundFilterSummary
{
    std::string precision; // the format's name
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
    double overallGain = 1; // the product of the scale factors
    int rate = 0;
    int channels = 0;
    int64_t frames = 0; // samples per channel
    std::string subtype; // the output's sample type
    long long saturations = 0; // section outputs saturated (Q15, qW.F), every channel
    long long wraps = 0; // section outputs wrapped (Q31), every channel
    int64_t clipped = 0; // output samples held to the PCM range when written
    double inputPeak = 0; // largest |sample|, full scale 1
    double outputPeak = 0;
    // With SoundFilterOptions::spectrum: the frequencies (Hz, 0 .. rate/2) and the densities
    // of input and output in dB (10 log10 of units^2/Hz); empty for a file under 2 frames.
    std::vector<double> freq;
    std::vector<double> inputDb;
    std::vector<double> outputDb;
    // The magnitude of the cascade that ran (quantised, scale factors included) at freq, in dB.
    std::vector<double> magnitudeDb;
};

// Fraction of the work done, 0 .. 1, called after every block.
using SoundFilterProgress = std::function<void(double)>;

// Frames filtered per block: memory does not grow with the file.
inline constexpr int kSoundBlockFrames = 8192;

// Filters options.input with the state's filter (its design, or its analysed sections in the
// Filter Analyzer) into options.output:
// - the sections ordered and scaled by options.order and options.norm (ScaleCascade), then in
//   fixed point implemented as the exported kernels run them (ImplementCascade) and otherwise
//   quantised to the format; every channel runs through its own state (StreamFilter);
// - the output has the input's container, rate and channels, and its sample type unless
//   options.subtype names another; it is saved by SaveFileSafelyWith (atomically, keeping links,
//   mode and owner, refusing devices), never over the input itself;
// - a file whose rate is not the filter's sampling frequency is refused (kRateMismatch) unless
//   options.ignoreRate.
// progress and cancel are optional; a cancel leaves the output as it was.
SoundFilterStatus FilterSoundFile(const FilterState& state, const SoundFilterOptions& options,
    SoundFilterSummary& summary, std::string& error, const SoundFilterProgress& progress = {},
    const std::atomic<bool>* cancel = nullptr);

// A peak in dBFS: "-6.02 dBFS", "-inf dBFS" for silence.
std::string PeakText(double peak);

// The summary, one line each: samples per channel (with channels, rate and precision),
// clipped output samples, saturations, wrap-arounds, input and output peaks.
std::vector<std::string> SoundFilterSummaryLines(const SoundFilterSummary& summary);

// The output name suggested for input: beside it, its name with "_" and the filter's name
// (defaultFileName) before its extension: "/rec/take.wav" -> "/rec/take_Orvane_LP_....wav".
std::string SuggestedSoundOutput(const std::string& input, const std::string& filterName);
