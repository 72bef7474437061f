// SPDX-License-Identifier: MIT
// orvane-cli import: a filter written by another tool (or an Orvane export), recognised by its
// content and written as the analysis report of the cascade it holds.
#include "cli/cli_support.h"
#include "cli/commands.h"

int RunImportCommand(const QStringList& arguments)
{
    CommandParser command("import",
        QStringLiteral(
            "Reads a filter recognised by its content: an Orvane report or export (sos, matlab, "
            "csv, json, c-double, c-float, cmsis-df1-f32, cmsis-df2t-f32, cmsis-q15, cmsis-q31), "
            "numpy/scipy or MATLAB second-order section rows (b0 b1 b2 a0 a1 a2), or a transfer "
            "function b = [...], a = [...] factored into sections. Writes the analysis report of "
            "the cascade. The sampling frequency is the file's own, else --fs."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to read."));
    parser.addOption(FileFsOption());
    parser.addOption({ { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("Write the report to this file instead of standard output."),
        QStringLiteral("file") });
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    double fs = 0;
    if (!ReadFileFs(command, fs, status))
        return status;

    CliSession session;
    session.workflow.SetResponseSweep(false);
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fs);
    if (status != kExitSuccess)
        return status;
    // A design report is shown as what its design holds: the analysis report of its sections.
    session.state->analyzerMode = 1;
    return WriteReport(session, parser);
}
