// SPDX-License-Identifier: MIT
// orvane-cli export: the cascade of a filter file (read as the analyze command reads it) as C,
// the Cortex-M biquad arrays, second-order section rows, CSV or JSON.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/implementation_option.h"
#include "workflow/filter_export.h"

#include <QFile>
#include <cstdio>

// Loads a filter file and converts its cascade to one of several text formats, written to a file
// or to standard output. Format, section order, scaling and symbol name are settled before the
// file is read, so a wrong option is reported without loading anything. The export is built
// completely in memory and only then written. Warnings follow on standard error and do not change
// the exit status.
int RunExportCommand(const QStringList& arguments)
{
    CommandParser command("export",
        QStringLiteral("Reads a filter text as the analyze command does and writes its biquad "
                       "cascade in the format F: %1. Warnings on saturated coefficients and "
                       "unstable sections of the quantised cascade go to standard error; the "
                       "file is still written.")
            .arg(QString::fromStdString(ExportFormatNames())),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    parser.addOptions({
        { { QStringLiteral("f"), QStringLiteral("format") },
            QStringLiteral("The export format (required)."), QStringLiteral("F") },
        { { QStringLiteral("o"), QStringLiteral("output") },
            QStringLiteral("Write the export to this file instead of standard output."),
            QStringLiteral("file") },
        { QStringLiteral("name"),
            QStringLiteral("The C identifier of the C headers and Cortex-M arrays: it begins "
                           "every symbol, and in capitals the macros and the include guard. "
                           "Default: derived from the -o file's name (lp-q15.h gives lp_q15), "
                           "else orvane_filter."),
            QStringLiteral("NAME") },
    });
    AddOrderScaleOptions(parser);
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;
    // Tested apart from the parsing below so that a forgotten option is reported as missing and
    // not as an unknown empty name.
    if (!parser.isSet(QStringLiteral("format")))
        return command.UsageError(QStringLiteral("missing --format"));
    const QString name = parser.value(QStringLiteral("format"));
    // An unknown name gives an empty optional. The error text takes its list from
    // ExportFormatNames(), as the help does, so the two agree.
    const std::optional<ExportFormat> format = ParseExportFormat(name.toStdString());
    if (!format)
        return command.UsageError(QStringLiteral("--format: '%1' is not one of %2")
                                      .arg(name, QString::fromStdString(ExportFormatNames())));
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
    // Tells whether an implementation was asked for; when it stays false, order and norm are not
    // passed on and the plain export overload is used.
    bool implement = false;
    if (!ReadOrderScaleOptions(command, order, norm, implement, status))
        return status;
    // Needs both the parsed format and the result of ReadOrderScaleOptions, so it cannot move up.
    // The options are refused for the other formats so that they are not ignored without a word.
    if (implement && !ExportTakesImplementation(*format))
        return command.UsageError(QStringLiteral("--order and --scale apply to c-double, c-float, "
                                                 "cmsis-df1-f32, cmsis-df2t-f32, cmsis-q15 and "
                                                 "cmsis-q31, not to %1")
                                      .arg(name));

    // An explicit --name wins over the name derived from the output file, and this default remains
    // when neither option is given.
    std::string cName = kDefaultExportName;
    if (parser.isSet(QStringLiteral("name"))) {
        cName = parser.value(QStringLiteral("name")).toStdString();
        std::string why;
        // A name the user chose is refused with the reason when it does not qualify, not altered
        // to fit.
        if (!IsExportName(cName, &why))
            return command.UsageError(QStringLiteral("--name: ") + QString::fromStdString(why));
    } else if (parser.isSet(QStringLiteral("output"))) {
        cName = ExportNameOfFile(
            QFile::encodeName(parser.value(QStringLiteral("output"))).toStdString());
    }

    CliSession session;
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    FilterExport exported;
    const bool made = implement
        ? ExportStateFilter(*session.state, *format, order, norm, session.messages, exported, cName)
        : ExportStateFilter(*session.state, *format, session.messages, exported, cName);
    // Returning before any output is opened means a failed conversion neither replaces an existing
    // file nor leaves part of an export on standard output.
    if (!made)
        return kExitFailure;

    if (parser.isSet(QStringLiteral("output"))) {
        const QByteArray path = QFile::encodeName(parser.value(QStringLiteral("output")));
        // SaveFilterExport is handed the session's messages to report through, so only the status
        // is set here.
        if (!SaveFilterExport(exported, path.constData(), session.messages))
            return kExitFailure;
    } else if (fwrite(exported.text.data(), 1, exported.text.size(), stdout) != exported.text.size()
        || fflush(stdout) != 0) {
        session.messages.ShowMessage("Could not write the export to standard output");
        return kExitFailure;
    }
    // Reached only after a successful write. Going to standard error, the warnings cannot mix with
    // an export that is piped into a file.
    ShowExportWarnings(exported, session.messages);
    return kExitSuccess;
}
