// SPDX-License-Identifier: MIT
// The sound-file filtering step: the cascade as it will run, the file streamed through it in
// blocks into a safely saved output.
#include "workflow/sound_filter.h"

#include "analysis/sound_filter.h"
#include "util/cformat.h"
#include "util/safe_save.h"
#include "workflow/implementation_workflow.h"

#include <cerrno>
#include <cmath>
#include <numbers>
#include <memory>
#include <sys/stat.h>

namespace {

// Keeps the last message of the implementation step.
class LastMessage : public MessageSink
{
public:
    // Each message replaces the one before, and its text is copied, so it does not depend on the
    // caller's buffer. RunningCascade reports it when the fixed-point step fails.
    void ShowMessage(const char* text) override { last = text; }
    std::string last;
};

// The cascade that runs: ordered, scaled and in the format, as the exported code holds it.
bool RunningCascade(const FilterState& state, const SoundFilterOptions& options,
    QuantisedCascade& cascade, double& overallGain, std::string& error)
{
    // Fixed-point formats take the whole result, cascade and overall gain, from the implementation
    // step. The other formats are scaled and quantised directly below, where the missing design
    // has to be tested here as well.
    if (IsFixedPoint(options.format)) {
        auto impl = std::make_unique<FixedPointImplementation>();
        LastMessage messages;
        if (!ImplementStateFilter(
                state, { options.format, options.order, options.norm }, messages, *impl)) {
            error = messages.last;
            return false;
        }
        cascade = impl->quantised;
        overallGain = impl->scaled.overallGain;
        return true;
    }
    if (!state.designMade) {
        error = "No filter designed!";
        return false;
    }
    auto scaled = std::make_unique<ScaledCascade>();
    // The result is 0 for success and -1 when there is no cascade to scale; any other value is
    // reported as a coefficient that is not finite.
    switch (ScaleCascade(state.design, options.order, options.norm, *scaled)) {
    case 0:
        break;
    case -1:
        error = state.design.nbSections > kMaxSections ? "No coherent filter present!"
                                                       : "No filter present!";
        return false;
    default:
        error = "Nothing filtered: a coefficient is not a finite number";
        return false;
    }
    if (QuantiseCascade(scaled->design, options.format, cascade) != 0) {
        error = "Nothing filtered: a coefficient is not a finite number";
        return false;
    }
    // Set only after both steps succeed. On failure the caller must use error and ignore cascade
    // and overallGain.
    overallGain = scaled->overallGain;
    return true;
}

// True when a and b name one file (the same device and inode, links followed).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    // An output that does not exist yet makes stat fail, which counts as a different file.
    // Comparing device and inode also finds the same file behind another path, a symbolic link or
    // a hard link.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

std::vector<double> Decibels(const std::vector<double>& density)
{
    std::vector<double> db(density.size());
    // The factor is 10 because a density is a power. The floor keeps silence finite: a density of
    // 0 gives -3000 dB instead of minus infinity.
    for (size_t k = 0; k < density.size(); ++k)
        db[k] = 10 * std::log10(std::max(density[k], 1e-300));
    return db;
}

} // namespace

// Checks everything that can be refused before the output is begun, then reads, filters and writes
// block by block inside the save callback, and fills in the measured figures only once the save
// has succeeded. A summary returned with another status may be empty or hold only the settings.
SoundFilterStatus FilterSoundFile(const FilterState& state, const SoundFilterOptions& options,
    SoundFilterSummary& summary, std::string& error, const SoundFilterProgress& progress,
    const std::atomic<bool>* cancel)
{
    summary = {};
    auto cascade = std::make_unique<QuantisedCascade>();
    double overallGain = 1;
    if (!RunningCascade(state, options, *cascade, overallGain, error))
        return SoundFilterStatus::kFailed;
    if (options.output.empty()) {
        error = "No output file named";
        return SoundFilterStatus::kFailed;
    }
    // The comparison must precede the save, since the input is still being read while the output
    // is written.
    if (SameFile(options.input, options.output)) {
        error = "The output is the input file: " + options.output
            + " (a file is never read and written at once)";
        return SoundFilterStatus::kFailed;
    }
    std::unique_ptr<SoundSource> source = OpenSoundFile(options.input, error);
    if (!source)
        return SoundFilterStatus::kFailed;
    const SoundInfo& in = source->Info();
    const double fs = state.spec.fs;
    // The comparison is exact: a 44100 Hz file is refused for a filter at 44100.5 Hz unless
    // ignoreRate is set.
    if (!options.ignoreRate && static_cast<double>(in.rate) != fs) {
        error = FormatC("The sample rate of %s is %d Hz, the filter's sampling frequency is %s Hz",
            options.input.c_str(), in.rate, FormatC("%.10g", fs).c_str());
        return SoundFilterStatus::kRateMismatch;
    }

    // The output takes over the input's properties, and only the subtype can be replaced.
    SoundInfo out = in;
    if (options.subtype)
        out.subtype = *options.subtype;
    summary.precision = PrecisionFormatName(options.format);
    summary.order = options.order;
    summary.norm = options.norm;
    summary.overallGain = overallGain;
    summary.rate = in.rate;
    summary.channels = in.channels;
    summary.subtype = SoundSubtypeName(out.subtype);

    StreamFilter filter(*cascade, in.channels);
    // A segment of 0 means no spectra: both pointers stay null, and the summary's curves stay
    // empty.
    const int segment = options.spectrum ? WelchSpectrum::SegmentFor(in.frames) : 0;
    std::unique_ptr<WelchSpectrum> inSpectrum;
    std::unique_ptr<WelchSpectrum> outSpectrum;
    if (segment > 0) {
        inSpectrum = std::make_unique<WelchSpectrum>(segment, in.channels);
        outSpectrum = std::make_unique<WelchSpectrum>(segment, in.channels);
    }
    // One buffer serves reading, filtering and writing, with room for a full block of frames in
    // every channel.
    std::vector<double> block(static_cast<size_t>(kSoundBlockFrames) * in.channels);
    int64_t clipped = 0;
    bool cancelled = false;
    std::string failure;

    // The callback returns 0 for success or an errno value for failure. The more precise message
    // goes into failure, which the code after the save prefers to the general cause.
    const SaveResult saved = SaveFileSafelyWith(options.output, [&](int fd) -> int {
        std::unique_ptr<SoundSink> sink = CreateSoundFile(fd, out, options.output, failure);
        if (!sink)
            return EINVAL;
        for (;;) {
            // Polled once per block, so a cancel takes effect before the next read and not in the
            // middle of a block.
            if (cancel && cancel->load()) {
                cancelled = true;
                return ECANCELED;
            }
            const int64_t got = source->Read(block.data(), kSoundBlockFrames);
            if (got < 0) {
                failure = source->Error();
                return EIO;
            }
            if (got == 0)
                break;
            // Filter works in place, so the input spectrum must take the block before it and the
            // output spectrum after it. Swapping these steps would measure the same signal twice.
            if (inSpectrum)
                inSpectrum->Add(block.data(), got);
            filter.Filter(block.data(), got);
            if (outSpectrum)
                outSpectrum->Add(block.data(), got);
            if (!sink->Write(block.data(), got)) {
                failure = sink->Error();
                return EIO;
            }
            // A frame count of 0 would divide by zero, so no progress is reported then. The limit
            // of 1.0 covers a source that delivers more frames than it announced.
            if (progress && in.frames > 0)
                progress(std::min(1.0, static_cast<double>(filter.frames()) / in.frames));
        }
        if (!sink->Finish()) {
            failure = sink->Error();
            return EIO;
        }
        // Read after Finish has succeeded, while the sink still exists; it is destroyed when the
        // callback returns.
        clipped = sink->Clipped();
        return 0;
    });
    // Tested before the save result, so that a run stopped by the user is reported as cancelled
    // and not as a write error. No error text is set for it.
    if (cancelled)
        return SoundFilterStatus::kCancelled;
    if (!saved.Saved()) {
        error = !failure.empty()
            ? failure
            : "Could not write the sound file " + options.output + ": " + saved.Cause();
        return SoundFilterStatus::kFailed;
    }

    summary.frames = filter.frames();
    summary.saturations = filter.saturations();
    summary.wraps = filter.wraps();
    summary.clipped = clipped;
    summary.inputPeak = filter.inputPeak();
    // The written samples: what the PCM range held is at most full scale.
    summary.outputPeak
        = PcmBits(out.subtype) > 0 && filter.outputPeak() > 1.0 ? 1.0 : filter.outputPeak();
    // Both spectra were fed the same frame counts, so testing one is enough.
    if (inSpectrum && inSpectrum->segments() > 0) {
        summary.inputDb = Decibels(inSpectrum->Density(in.rate));
        summary.outputDb = Decibels(outSpectrum->Density(in.rate));
        summary.freq.resize(summary.inputDb.size());
        summary.magnitudeDb.resize(summary.inputDb.size());
        for (size_t k = 0; k < summary.freq.size(); ++k) {
            // The frequency axis follows the file's rate, not the filter's fs, which may differ
            // under ignoreRate. With a rate of 48000 and a segment of 4096, k = 256 lies at 3000
            // Hz, and the magnitude is taken at pi/8 radians per sample.
            summary.freq[k] = static_cast<double>(in.rate) * static_cast<double>(k) / segment;
            summary.magnitudeDb[k]
                = QuantisedMagnitudeDb(*cascade, std::numbers::pi * 2 * static_cast<double>(k) / segment);
        }
    }
    return SoundFilterStatus::kDone;
}

std::string PeakText(double peak)
{
    // The negated test also catches NaN, and keeps zero out of the logarithm.
    if (!(peak > 0))
        return "-inf dBFS";
    const double db = 20 * std::log10(peak);
    // A value that would round to zero is written as 0.00, without a minus sign: a peak of 0.9998
    // is about -0.0017 dB. A peak of 0.5 gives -6.02 dBFS.
    return FormatC("%.2f dBFS", std::fabs(db) < 0.005 ? 0.0 : db);
}

std::vector<std::string> SoundFilterSummaryLines(const SoundFilterSummary& s)
{
    std::vector<std::string> lines;
    lines.push_back(FormatC("samples per channel: %lld (%d channel%s, %d Hz, %s)",
        static_cast<long long>(s.frames), s.channels, s.channels == 1 ? "" : "s", s.rate,
        s.precision.c_str()));
    // Left out when the sections run as designed and unscaled, so the number of lines varies.
    if (s.norm != ScaleNorm::kNone || s.order != SectionOrder::kDesigned)
        lines.push_back(FormatC("order: %s, scale: %s, overall gain: %.10g",
            SectionOrderName(s.order), ScaleNormName(s.norm), s.overallGain));
    lines.push_back(FormatC(
        "clipped output samples: %lld (%s)", static_cast<long long>(s.clipped), s.subtype.c_str()));
    lines.push_back(FormatC("saturations: %lld", s.saturations));
    lines.push_back(FormatC("wrap-arounds: %lld", s.wraps));
    lines.push_back("input peak: " + PeakText(s.inputPeak));
    lines.push_back("output peak: " + PeakText(s.outputPeak));
    return lines;
}

std::string SuggestedSoundOutput(const std::string& input, const std::string& filterName)
{
    const size_t slash = input.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = input.rfind('.');
    // Only a dot after the first character of the file name starts an extension. Thus "a.b/take"
    // and ".wav" count as having none, and the suffix goes at the end: "a.b/take_filtered".
    if (dot == std::string::npos || dot <= nameStart)
        dot = input.size();
    // For example, "a/take.wav" with the filter name "lp" gives "a/take_lp.wav".
    return input.substr(0, dot) + "_" + (filterName.empty() ? "filtered" : filterName)
        + input.substr(dot);
}
