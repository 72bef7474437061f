// SPDX-License-Identifier: MIT
// orvane-cli plot: the frequency picture above the time picture of a filter file, as the
// window shows them, written as one PNG.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/png_writer.h"
#include "cli/precision_option.h"
#include "formats/report_writer.h"
#include "plot/graphical.h"
#include "plot/headless_host.h"
#include "plot/pole_zero_plot.h"
#include "util/safe_save.h"
#include "util/util.h"
#include "workflow/comparison.h"
#include "workflow/display_rules.h"
#include "workflow/filter_workflow.h"
#include "workflow/views.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

constexpr int kMinPictureWidth = 70;
constexpr int kMinPictureHeight = 38;
constexpr int kMaxPictureHeight = 4000;

// What the two pictures show.
struct PlotViews
{
    FrequencyView frequency = FrequencyView::kMagnitude;
    bool poleZero = false; // the pole-zero diagram in place of the frequency picture
    TimeView time = TimeView::kSineBurst;
};

QList<QCommandLineOption> ViewOptions()
{
    return {
        { QStringLiteral("view"),
            QStringLiteral("The upper picture: magnitude (the default), phase, group-delay or "
                           "pole-zero (the pole-zero diagram at the picture's size)."),
            QStringLiteral("name") },
        { QStringLiteral("time"),
            QStringLiteral("The lower picture's input: burst (the sine burst at the marker, the "
                           "default), impulse or step."),
            QStringLiteral("name") },
    };
}

// --view and --time.
bool ReadViews(CommandParser& command, PlotViews& views, int& status)
{
    const QCommandLineParser& parser = command.Parser();
    if (parser.isSet(QStringLiteral("view"))) {
        const QByteArray name = parser.value(QStringLiteral("view")).toUtf8();
        const std::string_view text(name.constData(), name.size());
        const std::optional<FrequencyView> view = ParseFrequencyView(text);
        views.poleZero = text == "pole-zero";
        if (!view && !views.poleZero) {
            status = command.UsageError(
                QStringLiteral("--view: '%1' is not magnitude, phase, group-delay or pole-zero")
                    .arg(QString::fromUtf8(name)));
            return false;
        }
        views.frequency = view.value_or(FrequencyView::kMagnitude);
    }
    if (parser.isSet(QStringLiteral("time"))) {
        const QByteArray name = parser.value(QStringLiteral("time")).toUtf8();
        const std::optional<TimeView> time
            = ParseTimeView(std::string_view(name.constData(), name.size()));
        if (!time) {
            status = command.UsageError(QStringLiteral("--time: '%1' is not burst, impulse or step")
                                            .arg(QString::fromUtf8(name)));
            return false;
        }
        views.time = *time;
    }
    return true;
}

// The views on the state, once its response is swept: the view's table or the pole-zero points
// are computed as the window computes them.
void ApplyViews(FilterWorkflow& workflow, const PlotViews& views)
{
    ChooseTimeView(workflow.State(), views.time);
    if (views.frequency != FrequencyView::kMagnitude)
        ChooseFrequencyView(workflow, views.frequency);
    if (views.poleZero)
        ShowPoleZero(workflow.State(), true);
}

// What the state is prepared from: the file, and the options that set the range, the marker
// and the views.
struct StateRequest
{
    QString file;
    double fileFs = 0; // --fs: for a file that states no sampling frequency
    std::optional<PrecisionFormat> precision;
    PlotViews views;
    bool log = false;
    double fMin = 0;
    std::optional<double> fMax;
    std::optional<double> marker;
    QStringList compare; // --compare: files kept for comparison, in the order given
    // The command, for the usage error of a range the picture cannot show.
    CommandParser* command = nullptr;
};

// The legend's name of a file: its name without the folder.
std::string FileLabel(const QString& path)
{
    return QFileInfo(path).fileName().toStdString();
}

// Each --compare file read as FILE is (with --fs for one that states no sampling frequency) and
// kept for comparison on the state, under its file name. Returns the exit status.
int KeepCompared(FilterWorkflow& workflow, const StateRequest& request)
{
    if (request.compare.isEmpty())
        return kExitSuccess;
    for (const QString& file : request.compare) {
        CliSession other;
        other.workflow.SetResponseSweep(false);
        const int status = LoadFilterFile(file, other.workflow, request.fileFs);
        if (status != kExitSuccess)
            return status;
        if (KeepFilter(workflow, other.state->design, other.state->spec.fs, FileLabel(file))
            != KeepOutcome::kKept) {
            workflow.Messages().ShowMessage(
                ("Nothing to compare in " + file.toStdString() + ": it holds no usable section")
                    .c_str());
            return kExitFailure;
        }
    }
    ComparisonSet& set = *workflow.State().comparisons;
    set.currentName = FileLabel(request.file).substr(0, kKeptNameLength);
    return kExitSuccess;
}

// Reads the file and sweeps its response over the range the picture shows, with the number
// format and the views asked for, as the window does; marker receives the marker's frequency.
// Returns the exit status.
int PrepareState(FilterWorkflow& workflow, const StateRequest& request, double& marker)
{
    // The file is read and designed without a sweep: the response is swept once below, over
    // the range the picture shows.
    workflow.SetResponseSweep(false);
    const int status = LoadFilterFile(request.file, workflow, request.fileFs);
    workflow.SetResponseSweep(true);
    if (status != kExitSuccess)
        return status;

    // The range of the window at start-up for this sampling frequency (an analysis sweeps it
    // whatever is displayed), or the one asked for; a design is swept up to f. max.
    FilterState& state = workflow.State();
    DisplayRules& display = workflow.Display();
    const double startTop = StartRangeTop(state.tables.nyquist);
    // The f. max spin steps no higher than this (1.5 times the Nyquist frequency, cut to its
    // leading digit): a range beyond it is none the window can show. As given, with the limit.
    if (request.fMax && startTop > 0 && *request.fMax > startTop && request.command)
        return request.command->UsageError(
            QStringLiteral("--fmax: %1 is above %2 Hz, the highest f. max the frequency picture "
                           "shows at fs = %3 Hz (1.5 times the Nyquist frequency, cut to its "
                           "leading digit)")
                .arg(request.command->Parser().value(QStringLiteral("fmax")),
                    ShortestText(startTop), ShortestText(2 * state.tables.nyquist)));
    // The marker the design or the analysis put up, unless one is asked for.
    marker = request.marker.value_or(state.markerFrequency);
    state.fMin = 0;
    display.SetFmax(request.fMax.value_or(startTop));
    if (!workflow.ComputeResponse(state.analyzerMode == 0 ? state.fMax : startTop)) {
        workflow.ReportOutcome(DesignOutcome::kResponseFailed);
        return kExitFailure;
    }
    // The quantised cascade is drawn over the ideal one, on the same grid.
    if (request.precision)
        workflow.SetPrecision(*request.precision);
    ApplyViews(workflow, request.views);
    const int compared = KeepCompared(workflow, request);
    if (compared != kExitSuccess)
        return compared;
    if (request.log)
        display.SetLogarithmic();
    else
        state.fMin = std::min(request.fMin, state.fMax);
    return kExitSuccess;
}

// Runs work on a thread of its own while the calling thread runs beside, and returns when both
// are done, with work's exception, if any, thrown again here. Without a thread (the system
// refuses one), work runs first on the calling thread.
template <class Work, class Beside> void RunBeside(Work&& work, Beside&& beside)
{
    std::exception_ptr failure;
    const auto guarded = [&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::thread thread;
    try {
        thread = std::thread(guarded);
    } catch (const std::system_error&) {
        guarded();
    }
    try {
        beside();
    } catch (...) {
        if (thread.joinable())
            thread.join();
        throw;
    }
    if (thread.joinable())
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

int RunPlotCommand(const QStringList& arguments)
{
    CommandParser command("plot",
        QStringLiteral("Reads a filter text as the analyze command does and writes one PNG with "
                       "the frequency-response picture (or the pole-zero diagram) above the "
                       "time-response picture, as the window shows them for these settings."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    parser.addOptions({
        { { QStringLiteral("o"), QStringLiteral("output") },
            QStringLiteral("The PNG file to write."), QStringLiteral("file") },
        { QStringLiteral("log"), QStringLiteral("Logarithmic frequency axis (three decades).") },
        { QStringLiteral("fmin"), QStringLiteral("f. min in Hz (linear axis; default 0)."),
            QStringLiteral("hz") },
        { QStringLiteral("fmax"),
            QStringLiteral("f. max in Hz (default and largest: 1.5 times the Nyquist frequency, "
                           "cut to its leading digit, as the window's f. max steps to)."),
            QStringLiteral("hz") },
        { QStringLiteral("marker"),
            QStringLiteral("Marker and burst frequency in Hz (default: where a design or an "
                           "analysis puts it)."),
            QStringLiteral("hz") },
        { QStringLiteral("tmax"),
            QStringLiteral("Time span in seconds, 0.001 to 10 (default: chosen from the marker)."),
            QStringLiteral("s") },
        { QStringLiteral("width"),
            QStringLiteral("Width of each picture in pixels (default 1060)."),
            QStringLiteral("px") },
        { QStringLiteral("height"),
            QStringLiteral("Height of each picture in pixels (default 333)."),
            QStringLiteral("px") },
        { QStringLiteral("compare"),
            QStringLiteral("Another filter file drawn over FILE in its own colour, with a legend "
                           "and its value at the marker (repeat for up to 4 files)."),
            QStringLiteral("file2") },
    });
    command.AllowRepeated(QStringLiteral("compare"));
    AddPrecisionOption(parser);
    parser.addOptions(ViewOptions());
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    std::optional<PrecisionFormat> precision;
    PlotViews views;
    if (!ReadPrecisionOption(command, precision, status) || !ReadViews(command, views, status))
        return status;
    if (!parser.isSet(QStringLiteral("o")))
        return command.UsageError(QStringLiteral("-o/--output: the PNG file to write is missing"));
    double fMinOption = 0;
    double fMaxOption = 0;
    double markerOption = 0;
    double tMaxOption = 0;
    int width = 1060;
    int height = 333;
    if (!command.ReadNumber("fmin", fMinOption, status)
        || !command.ReadNumber("fmax", fMaxOption, status)
        || !command.ReadNumber("marker", markerOption, status)
        || !command.ReadNumber("tmax", tMaxOption, status)
        || !command.ReadWholeNumber("width", width, status)
        || !command.ReadWholeNumber("height", height, status))
        return status;
    if (width < kMinPictureWidth || width > kMaxPictureWidth)
        return command.UsageError(QStringLiteral("--width: %1 is not between %2 and %3")
                                      .arg(width)
                                      .arg(kMinPictureWidth)
                                      .arg(kMaxPictureWidth));
    if (height < kMinPictureHeight || height > kMaxPictureHeight)
        return command.UsageError(QStringLiteral("--height: %1 is not between %2 and %3")
                                      .arg(height)
                                      .arg(kMinPictureHeight)
                                      .arg(kMaxPictureHeight));
    // Values are shown as given ("3.0000001"), not as a number printed again.
    const auto given
        = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    if (parser.isSet(QStringLiteral("fmin")) && fMinOption < 0)
        return command.UsageError(QStringLiteral("--fmin: %1 is below 0").arg(given("fmin")));
    if (parser.isSet(QStringLiteral("fmax")) && !(fMaxOption > 0))
        return command.UsageError(QStringLiteral("--fmax: %1 is not above 0").arg(given("fmax")));
    if (parser.isSet(QStringLiteral("fmin")) && parser.isSet(QStringLiteral("fmax"))
        && !(fMinOption < fMaxOption))
        return command.UsageError(QStringLiteral("--fmin: %1 is not below --fmax (%2)")
                                      .arg(given("fmin"), given("fmax")));
    if (parser.isSet(QStringLiteral("marker")) && markerOption < 0)
        return command.UsageError(QStringLiteral("--marker: %1 is below 0").arg(given("marker")));
    if (parser.isSet(QStringLiteral("tmax")) && !(tMaxOption >= 0.001 && tMaxOption <= 10))
        return command.UsageError(
            QStringLiteral("--tmax: %1 is not between 0.001 and 10").arg(given("tmax")));

    StateRequest request;
    request.file = parser.positionalArguments().at(0);
    if (!ReadFileFs(command, request.fileFs, status))
        return status;
    request.precision = precision;
    request.views = views;
    request.compare = parser.values(QStringLiteral("compare"));
    if (request.compare.size() > kMaxKeptFilters)
        return command.UsageError(QStringLiteral("--compare: %1 files given, at most %2")
                                      .arg(request.compare.size())
                                      .arg(kMaxKeptFilters));
    request.log = parser.isSet(QStringLiteral("log"));
    request.fMin = fMinOption;
    if (parser.isSet(QStringLiteral("fmax")))
        request.fMax = fMaxOption;
    if (parser.isSet(QStringLiteral("marker")))
        request.marker = markerOption;
    request.command = &command;

    auto scene = std::make_unique<HeadlessPlotScene>();
    StderrMessages messages;
    scene->Attach(messages, scene->systemClock);
    FilterWorkflow& workflow = scene->workflow;
    CGraphical& plot = scene->plot;
    CHeadlessPlotHost& host = scene->host;
    host.SetPictureSize(PlotPicture::Frequency, width, height);
    host.SetPictureSize(PlotPicture::Time, width, height);
    plot.SetHost(&host);
    // The fonts and the pictures are made while the file is read and swept on another thread:
    // neither side touches what the other works on.
    double marker = 0;
    RunBeside([&] { status = PrepareState(workflow, request, marker); },
        [&] { plot.PrepareResources(); });
    if (status != kExitSuccess)
        return status;

    FilterState& state = *scene->state;
    DisplayRules& display = workflow.Display();
    host.ShowFrequency(marker);
    plot.MarkerFromFrequency(state.markerFrequency);
    if (parser.isSet(QStringLiteral("tmax")))
        display.SetTimeScale(tMaxOption);
    else
        display.AutoTimeScale(plot.GridWidth());
    plot.Paint();

    CPoleZeroPlot poleZero;
    if (views.poleZero)
        poleZero.Draw(CurrentPoleZeroView(state), width, height);
    const QImage& top = views.poleZero ? poleZero.Image() : plot.FrequencyImage();
    const QImage& bottom = plot.TimeImage();
    // The PNG is made in memory, the upper picture's rows first, and saved as a report is: a
    // failed write leaves any file whole.
    const QImage* pictures[] = { &top, &bottom };
    QByteArray png;
    std::string reason;
    if (!WriteStackedPng(pictures, png, reason)) {
        messages.ShowMessage(("Could not make the PNG picture\n" + reason).c_str());
        return kExitFailure;
    }
    const QByteArray output = QFile::encodeName(parser.value(QStringLiteral("o")));
    const SaveResult saved
        = SaveFileSafely(output.constData(), png.constData(), static_cast<size_t>(png.size()));
    if (!saved.Saved()) {
        messages.ShowMessage((std::string(kCouldNotCreateFile) + "\n" + saved.Reason()).c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}
