// SPDX-License-Identifier: MIT
// orvane-cli: the filter engine, the analysis and the report formats for scripts. The first
// argument names the command; each command parses the rest itself.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/plot_loader.h"
#include "util/version.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

struct Command
{
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments); // null: run by the plot module (main)
};

const Command kCommands[] = {
    { "design", "design a filter and write its design report", RunDesignCommand },
    { "order", "find the minimum order of each kind for a stop-band requirement", RunOrderCommand },
    { "analyze", "read a filter text and write its report", RunAnalyzeCommand },
    { "response", "write the magnitude, phase or group delay of a filter text as CSV",
        RunResponseCommand },
    { "plot", "draw the frequency and time pictures of a filter text as a PNG", nullptr },
    { "quantize", "quantise the cascade of a filter text to float32 or fixed point",
        RunQuantizeCommand },
    { "export", "write the cascade of a filter text as C, arrays or sections", RunExportCommand },
    { "implement", "order, scale and quantise a cascade for fixed point: noise, limit cycles",
        RunImplementCommand },
    { "import", "read a filter of another tool (sections, b/a, arrays) and write its report",
        RunImportCommand },
    { "check", "check a filter text against a requirement and print the margin",
        RunCheckCommand },
    { "filter", "run a sound file through the filter as the exported code runs it",
        RunFilterCommand },
};

void PrintUsage(FILE* out)
{
    fputs("Usage: orvane-cli <command> [options]\n\nCommands:\n", out);
    for (const Command& command : kCommands)
        fprintf(out, "  %-10s %s\n", command.name, command.summary);
    fputs("\nRun 'orvane-cli <command> --help' for the options of a command,\n"
          "'orvane-cli --version' for the version.\n",
        out);
}

} // namespace

int main(int argc, char* argv[])
{
    // The plot command draws, and so runs in a module of its own that loads the GUI library;
    // every other command needs QtCore only.
    SilenceQtMessages();
    if (argc > 1 && std::strcmp(argv[1], "plot") == 0)
        return RunPlotModule(&argc, argv);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-cli"));
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const QString name = arguments.at(1);
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        PrintUsage(stdout);
        return kExitSuccess;
    }
    if (name == QLatin1String("--version")) {
        printf("orvane-cli %s\n", kOrvaneVersion);
        return kExitSuccess;
    }
    for (const Command& command : kCommands) {
        if (command.run && name == QLatin1String(command.name)) {
            // The command's parser sees "orvane-cli <command>" as its program name.
            arguments.removeAt(1);
            arguments[0] = QStringLiteral("orvane-cli %1").arg(name);
            return command.run(arguments);
        }
    }
    fprintf(stderr, "orvane-cli: unknown command '%s'\n\n", name.toLocal8Bit().constData());
    PrintUsage(stderr);
    return kExitUsage;
}
