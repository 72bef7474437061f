// SPDX-License-Identifier: MIT
// orvane-cli-plot.so: the plot command of orvane-cli in a module of its own, the only part of
// the command-line tool that loads the GUI library (to draw text). orvane-cli loads it for
// "orvane-cli plot ..." and calls its entry point with its own arguments.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/plot_loader.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <type_traits>

namespace {

int RunPlot(int* argc, char** argv)
{
    // The pictures are drawn off-screen only, so no display is ever needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SilenceQtMessages();
    QGuiApplication application(*argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-cli"));
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.at(1) != QLatin1String("plot")) {
        fputs("orvane-cli-plot.so: run as 'orvane-cli plot [options] FILE'\n", stderr);
        return kExitUsage;
    }
    // The command's parser sees "orvane-cli plot" as its program name.
    arguments.removeAt(1);
    arguments[0] = QStringLiteral("orvane-cli plot");
    return RunPlotCommand(arguments);
}

} // namespace

// The entry point is called from C linkage: no exception may leave it. One that escapes the
// command (memory refused, a thread the system would not start) ends the command with a message
// and exit status 1.
extern "C" __attribute__((visibility("default"))) int OrvaneCliPlot(int* argc, char** argv)
{
    static_assert(std::is_same_v<decltype(&OrvaneCliPlot), PlotModuleEntry>);
    try {
        return RunPlot(argc, argv);
    } catch (const std::exception& error) {
        fprintf(stderr, "orvane-cli: plot failed: %s\n", error.what());
    } catch (...) {
        fputs("orvane-cli: plot failed\n", stderr);
    }
    return kExitFailure;
}
