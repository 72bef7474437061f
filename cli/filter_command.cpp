// SPDX-License-Identifier: MIT
// orvane-cli filter: a sound file run through the filter of a filter text in the arithmetic the
// product will run, every channel on its own, written in the input's container and sample type
// (or another sample type); a summary of samples, overflows and peaks on standard output.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/implementation_option.h"
#include "cli/precision_option.h"
#include "workflow/sound_filter.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The work after which the bar appears: about a second, or the milliseconds that the test aid
// ORVANE_PROGRESS_AFTER_MS gives (a whole number 0 .. 3600000; any other text is ignored).
std::chrono::milliseconds ProgressDelay()
{
    constexpr long kDefault = 1000;
    constexpr long kLongest = 3600000;
    const char* text = std::getenv("ORVANE_PROGRESS_AFTER_MS");
    // An empty variable has to be caught here. strtol would read "" as 0 with end on the
    // terminator, which passes the check below and would make the bar appear at once instead of
    // after the default second.
    if (!text || *text == '\0')
        return std::chrono::milliseconds(kDefault);
    char* end = nullptr;
    // strtol sets errno when the number does not fit but does not clear it on success, so an error
    // left by an earlier call would make a good value look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be the number. "250" gives 250 ms; "250ms" stops at the m, and "3600001"
    // is above the limit, so both fall back to 1000 ms.
    const bool whole = *end == '\0' && errno == 0 && value >= 0 && value <= kLongest;
    return std::chrono::milliseconds(whole ? value : kDefault);
}

// A bar on standard error, drawn only on a terminal and only once the work has taken about a
// second, redrawn a few times a second and wiped at the end.
class ProgressBar
{
public:
    // The delay counts from construction, so the bar has to be created right before the work that
    // it measures.
    ProgressBar()
        : terminal(isatty(STDERR_FILENO) == 1)
        , delay(ProgressDelay())
        , start(std::chrono::steady_clock::now())
    { }
    ~ProgressBar()
    {
        // drawn becomes true only after Show has passed its terminal test, so a redirected
        // standard error gets no escape codes. The carriage return goes to the first column and
        // the sequence after it erases to the end of the line.
        if (drawn) {
            fputs("\r\033[K", stderr);
            fflush(stderr);
        }
    }
    // A copy would carry its own drawn flag and wipe the line a second time, perhaps over other
    // text.
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // May be called as often as the work likes: a call that is too early or too soon after the
    // last drawing returns without output. The fraction is expected in 0 .. 1, as it sets how many
    // of the bar's 40 places are filled.
    void Show(double fraction)
    {
        if (!terminal)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The first drawing waits for the delay alone, since last holds no real time until
        // something is drawn. Later ones are at least 200 ms apart, so at most about five a
        // second.
        if (now - start < delay || (drawn && now - last < kRedraw))
            return;
        last = now;
        drawn = true;
        constexpr int kWidth = 40;
        // The cast rounds down, so the bar is full only when the work is complete: 0.5 fills 20
        // places, and 0.999 fills 39 and shows 99%.
        const int filled = static_cast<int>(fraction * kWidth);
        std::string bar(static_cast<size_t>(kWidth), ' ');
        // As many spaces are taken out as marks are put in, so the bar keeps its width and each
        // drawing covers the one before.
        bar.replace(0, static_cast<size_t>(filled), static_cast<size_t>(filled), '#');
        fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100));
        fflush(stderr);
    }

private:
    static constexpr std::chrono::milliseconds kRedraw { 200 };
    bool terminal;
    std::chrono::milliseconds delay;
    bool drawn = false;
    // The steady clock does not jump when the system time is set, so neither the delay nor the
    // redraw gap can be upset by it.
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

} // namespace

// The options are checked first, then the filter text is loaded, and only then is the sound file
// touched, so a usage error in the options costs no file work. Each reader that returns false has
// left the exit code in status.
int RunFilterCommand(const QStringList& arguments)
{
    CommandParser command("filter",
        QStringLiteral("Reads a filter text as the analyze command does and runs the sound file "
                       "IN through its cascade, every channel on its own, in the arithmetic of "
                       "--precision: double, float32, or the bit-exact model of the fixed-point "
                       "direct-form-I kernels that the Cortex-M exports run (the output equals "
                       "the exported code's, sample for sample). The file is read and written in "
                       "blocks (WAV, FLAC, AIFF and the other files libsndfile reads), and OUT "
                       "gets IN's container and sample type unless --subtype names another. It "
                       "prints the samples per channel, the clipped output samples, the "
                       "saturations and wrap-arounds inside the sections, and the input and "
                       "output peaks in dBFS."),
        QStringLiteral("FILE IN"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The sound file to filter."));
    parser.addOption({ { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("The sound file to write (never IN itself)."), QStringLiteral("OUT") });
    AddPrecisionOption(parser);
    AddOrderScaleOptions(parser);
    parser.addOption({ QStringLiteral("subtype"),
        QStringLiteral("Sample type of OUT: pcm16, pcm24, pcm32, float or double (default: IN's)."),
        QStringLiteral("type") });
    parser.addOption({ QStringLiteral("ignore-rate"),
        QStringLiteral(
            "Filter a file whose sample rate is not the filter's sampling frequency.") });
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 2, status))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;
    SoundFilterOptions options;
    std::optional<PrecisionFormat> format;
    if (!ReadPrecisionOption(command, format, status))
        return status;
    // Without --precision the format that SoundFilterOptions starts with stays in force.
    if (format)
        options.format = *format;
    // The shared reader reports through this flag whether either option was named. This command
    // has no use for the answer, because order and norm keep their starting values when they are
    // not named.
    bool given = false;
    if (!ReadOrderScaleOptions(command, options.order, options.norm, given, status))
        return status;
    if (parser.isSet(QStringLiteral("subtype"))) {
        const QString name = parser.value(QStringLiteral("subtype"));
        SoundSubtype subtype {};
        // pcm8 is turned away by name before the parser sees it, which keeps the accepted names in
        // step with the list in the message.
        if (name == QLatin1String("pcm8") || !ParseSoundSubtype(name.toStdString(), subtype))
            return command.UsageError(
                QStringLiteral("--subtype: '%1' is not one of pcm16, pcm24, pcm32, float, double")
                    .arg(name));
        options.subtype = subtype;
    }
    // To the command-line parser -o is an option like the others and may be absent, so the command
    // itself has to insist on it.
    if (!parser.isSet(QStringLiteral("output")))
        return command.UsageError(QStringLiteral("-o: the output file is missing"));
    options.output = parser.value(QStringLiteral("output")).toStdString();
    options.input = parser.positionalArguments().at(1).toStdString();
    options.ignoreRate = parser.isSet(QStringLiteral("ignore-rate"));

    CliSession session;
    // Nothing printed here is a frequency response, so the sweep is switched off, and this comes
    // before the load.
    session.workflow.SetResponseSweep(false);
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    SoundFilterSummary summary;
    std::string error;
    SoundFilterStatus done;
    {
        // The inner block ends the bar's life as soon as the filtering returns. Its destructor
        // wipes the line before an error message or the summary is printed, so they do not land
        // behind a half-drawn bar.
        ProgressBar bar;
        done = FilterSoundFile(*session.state, options, summary, error,
            [&bar](double fraction) { bar.Show(fraction); });
    }
    switch (done) {
    case SoundFilterStatus::kDone:
        break;
    // A rate mismatch counts as a usage error because an option gets past it; failure and
    // cancellation end with kExitFailure instead.
    case SoundFilterStatus::kRateMismatch:
        return command.UsageError(QString::fromStdString(error)
            + QStringLiteral(" (--ignore-rate filters it all the same)"));
    case SoundFilterStatus::kFailed:
    case SoundFilterStatus::kCancelled:
        session.messages.ShowMessage(error.c_str());
        return kExitFailure;
    }
    std::string out;
    for (const std::string& line : SoundFilterSummaryLines(summary))
        out += line + "\n";
    // fwrite may only fill the stream's buffer, so a full disk or closed pipe can first show at
    // the flush. Without that second test the command could report success for a summary that was
    // never delivered.
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        session.messages.ShowMessage("Could not write to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
