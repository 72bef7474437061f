// SPDX-License-Identifier: MIT
// orvane-cli analyze and import: a filter file read as the Load command reads it, written back as
// the report of what it holds.
#include "cli/cli_support.h"
#include "cli/commands.h"

int RunReadAndReport(const char* name, const QString& description, const QString& fileHelp,
    const QStringList& arguments, bool analysedSections)
{
    CommandParser command(name, description, QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(QStringLiteral("FILE"), fileHelp);
    parser.addOption({ { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("Write the report to this file instead of standard output."),
        QStringLiteral("file") });
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;

    CliSession session;
    // The report needs no response: nothing is swept.
    session.workflow.SetResponseSweep(false);
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    if (analysedSections)
        session.state->analyzerMode = 1;
    return WriteReport(session, parser);
}

int RunAnalyzeCommand(const QStringList& arguments)
{
    // A design report is designed again and written as a design report; sections as an analysis
    // report.
    return RunReadAndReport("analyze",
        QStringLiteral("Reads a filter text as the Load command does: a design report is designed "
                       "again from its header and written as a design report; any other text is "
                       "taken by its biquad sections (with its \"fs =\" value, or 48000) and "
                       "written as an analysis report."),
        QStringLiteral("The filter text to read."), arguments, false);
}
