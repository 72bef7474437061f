// SPDX-License-Identifier: MIT
// orvane-cli plot: the frequency picture above the time picture of a filter file, as the
// window shows them, written as one PNG.
#include "analysis/response.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "plot/graphical.h"
#include "plot/headless_host.h"
#include "util/util.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The window's default dB axis rounding (the dBRounding preference, tenths of a dB).
constexpr uint32_t kDefaultDbRounding = 20;
constexpr int kMinPictureWidth = 70;
constexpr int kMinPictureHeight = 38;
constexpr int kMaxPictureHeight = 4000;

// The marker a design or an analysis puts up: the corner or band centre of a design; a tenth
// of the swept range, at most 1000 Hz, for sections.
double DefaultMarker(const LoadedFilter& filter, double sweepTop)
{
    if (!filter.isDesign)
        return std::min(0.1 * sweepTop, 1000.0);
    const FilterSpec& s = filter.spec;
    if (s.type == kBandPass || s.type == kBandStop)
        return (s.fc1 + s.fc2) / 2;
    return s.fc1 > 0 ? s.fc1 : s.fc2;
}

// t. max as the window chooses it after a design: 500 periods of the marker, shortened along
// the 1-2-5 ladder until one period spans at least 20 columns.
double AutoTimeScale(double markerHz, int gridWidth)
{
    if (markerHz == 0)
        return 1;
    double t = 500 / markerHz;
    for (int pass = 0; pass < 100; ++pass) {
        const double v = std::clamp(t, 0.001, 10.0);
        if (gridWidth == 0 || gridWidth / (v * markerHz) >= 20)
            return v;
        t = CUtil::Step125(false, t);
    }
    return 1;
}

} // namespace

bool IsPlotCommand(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], "plot") == 0;
}

std::unique_ptr<QCoreApplication> MakePlotApplication(int& argc, char** argv)
{
    // The pictures are drawn off-screen only, so no display is ever needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

int RunPlotCommand(const QStringList& arguments)
{
    CommandParser command("plot",
        QStringLiteral("Reads a filter text as the analyze command does and writes one PNG with "
                       "the frequency-response picture above the time-response picture, as the "
                       "window shows them for these settings."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    parser.addOptions({
        { QStringLiteral("o"), QStringLiteral("The PNG file to write."), QStringLiteral("file") },
        { QStringLiteral("log"), QStringLiteral("Logarithmic frequency axis (three decades).") },
        { QStringLiteral("fmin"), QStringLiteral("f. min in Hz (linear axis; default 0)."),
            QStringLiteral("hz") },
        { QStringLiteral("fmax"),
            QStringLiteral("f. max in Hz (default: 1.5 times the Nyquist frequency, cut to its "
                           "leading digit)."),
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
    });
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    if (!parser.isSet(QStringLiteral("o")))
        return command.UsageError(QStringLiteral("-o: the PNG file to write is missing"));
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
    if (parser.isSet(QStringLiteral("fmin")) && fMinOption < 0)
        return command.UsageError(QStringLiteral("--fmin: %1 is below 0").arg(fMinOption));
    if (parser.isSet(QStringLiteral("fmax")) && !(fMaxOption > 0))
        return command.UsageError(QStringLiteral("--fmax: %1 is not above 0").arg(fMaxOption));
    if (parser.isSet(QStringLiteral("marker")) && markerOption < 0)
        return command.UsageError(QStringLiteral("--marker: %1 is below 0").arg(markerOption));
    if (parser.isSet(QStringLiteral("tmax")) && !(tMaxOption >= 0.001 && tMaxOption <= 10))
        return command.UsageError(
            QStringLiteral("--tmax: %1 is not between 0.001 and 10").arg(tMaxOption));

    StderrMessages messages;
    LoadedFilter filter;
    status = LoadFilterFile(parser.positionalArguments().at(0), filter, messages);
    if (status != kExitSuccess)
        return status;

    auto scene = std::make_unique<HeadlessPlotScene>();
    scene->spec = filter.spec;
    scene->spec.fs = filter.fs;
    scene->design = filter.design;
    scene->analyzerMode = filter.isDesign ? 0 : 1;
    scene->logScale = parser.isSet(QStringLiteral("log")) ? 1 : 0;
    const double nyquist = filter.fs / 2;
    // The window's start-up range; an analysis sweeps this range whatever is displayed.
    const double startTop = CUtil::FloorToLeadingDigit(1.5 * nyquist);
    scene->fMax = parser.isSet(QStringLiteral("fmax")) ? fMaxOption : startTop;
    scene->fMin = scene->logScale ? scene->fMax / 1000 : std::min(fMinOption, scene->fMax);
    const double sweepTop = filter.isDesign ? scene->fMax : startTop;
    CResponse response;
    if (response.ComputeFrequencyResponse(*scene->tables, scene->design, filter.fs, sweepTop,
            filter.fs, kDefaultDbRounding, scene->analyzerMode)
        != 1) {
        messages.ShowMessage("Could not calculate the frequency response: error -3");
        return kExitFailure;
    }

    CGraphical& plot = scene->plot;
    CHeadlessPlotHost& host = scene->host;
    host.SetPictureSize(PlotPicture::Frequency, width, height);
    host.SetPictureSize(PlotPicture::Time, width, height);
    host.SetDesignValid(true);
    plot.SetHost(&host);
    const double marker
        = parser.isSet(QStringLiteral("marker")) ? markerOption : DefaultMarker(filter, sweepTop);
    host.ShowFrequency(marker);
    plot.MarkerFromFrequency(scene->markerFrequency);
    plot.SetTMax(parser.isSet(QStringLiteral("tmax"))
            ? tMaxOption
            : AutoTimeScale(scene->markerFrequency, plot.GridWidth()));
    plot.Paint();

    const QImage& top = plot.FrequencyImage();
    const QImage& bottom = plot.TimeImage();
    QImage picture(std::max(top.width(), bottom.width()), top.height() + bottom.height(),
        QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), bottom);
    painter.end();
    const QString output = parser.value(QStringLiteral("o"));
    if (!picture.save(output, "PNG")) {
        fprintf(
            stderr, "orvane-cli plot: could not write %s\n", QFile::encodeName(output).constData());
        return kExitFailure;
    }
    return kExitSuccess;
}
