// SPDX-License-Identifier: MIT
// Shared parts of the orvane-cli commands.
#include "cli/cli_support.h"

#include "util/cformat.h"

#include <QFile>
#include <QtGlobal>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Holds the plumbing the commands share: strict option parsing, loading a filter file into a
// workflow, and writing the report. A command first lets CommandParser::Parse accept the
// arguments, then reads its numbers, then loads the file, and last writes from the session's
// state. Errors are printed on standard error where they are found and travel back as an exit
// status, either returned or set through a status reference, so standard output carries only
// results and help.
void DropQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Qt ends the process once the handler returns from a fatal message, so this is the last
    // chance to show the cause. Messages of the other types are dropped.
    if (type == QtFatalMsg)
        fprintf(stderr, "orvane-cli: %s\n", text.toLocal8Bit().constData());
}

} // namespace

void SilenceQtMessages()
{
    // The handler applies to the whole process, and the previous one is not kept, so it cannot be
    // restored later.
    qInstallMessageHandler(DropQtMessage);
}

QString ShortestText(double x)
{
    return QString::fromStdString(ShortestC(x));
}

void StderrMessages::ShowMessage(const char* text)
{
    const size_t length = strlen(text);
    // The length test keeps an empty text from being indexed at -1. A text with or without its own
    // line end gives exactly one line end.
    const bool ended = length > 0 && text[length - 1] == '\n';
    fprintf(stderr, "orvane-cli: %s%s", text, ended ? "" : "\n");
}

CommandParser::CommandParser(
    const char* command, const QString& description, const QString& positional)
    : command(QString::fromLatin1(command))
    , positional(positional)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
}

bool CommandParser::Parse(
    const QStringList& arguments, int expectedPositional, int& status, bool moreAllowed)
{
    // parse() only reports failure, whereas process() would print and exit by itself, bypassing
    // the exit statuses used here.
    if (!parser.parse(arguments)) {
        status = UsageError(parser.errorText());
        return false;
    }
    // Looked at before the positional count, so that --help works without the FILE argument.
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser's usage line names only the program; this one names the command too.
        QString help = parser.helpText();
        const qsizetype firstLineEnd = help.indexOf(QLatin1Char('\n'));
        QString usage = QStringLiteral("Usage: orvane-cli %1 [options]").arg(command);
        if (!positional.isEmpty())
            usage += QLatin1Char(' ') + positional;
        // Only the first line is exchanged; the description and option list stay as Qt made them.
        // For check the line becomes "Usage: orvane-cli check [options] FILE".
        help.replace(0, firstLineEnd, usage);
        fputs(help.toLocal8Bit().constData(), stdout);
        status = kExitSuccess;
        return false;
    }
    // An option given twice with two different values is a contradiction, not a choice of the
    // last one; the same value repeated says nothing new.
    for (const QString& name : parser.optionNames()) {
        // AllowRepeated must therefore be called before Parse.
        if (repeatable.contains(name))
            continue;
        // The values are gathered over all names of an option, so -o a --output b is caught as
        // well. An option that takes no value yields an empty list and may be repeated freely.
        const QStringList values = parser.values(name);
        for (const QString& value : values)
            if (value != values.constFirst()) {
                // The comparison is by text, not by number: --fs 48000 --fs 48e3 is refused
                // although both mean the same.
                status = UsageError(
                    QStringLiteral("%1%2: given twice, as '%3' and '%4'")
                        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name,
                            values.constFirst(), value));
                return false;
            }
    }
    const qsizetype given = parser.positionalArguments().size();
    // With one expected argument and moreAllowed, three arguments pass and none fails. Without it,
    // two arguments fail and the error names the second, the one at index expectedPositional.
    if (given != expectedPositional && !(moreAllowed && given > expectedPositional)) {
        status = UsageError(given > expectedPositional
                ? QStringLiteral("unexpected argument '%1'")
                      .arg(parser.positionalArguments().at(expectedPositional))
                : QStringLiteral("missing %1").arg(positional));
        return false;
    }
    return true;
}

int CommandParser::UsageError(const QString& text) const
{
    fprintf(stderr, "orvane-cli %s: %s\n", command.toLocal8Bit().constData(),
        text.toLocal8Bit().constData());
    fprintf(stderr, "Try 'orvane-cli %s --help'.\n", command.toLocal8Bit().constData());
    // Nothing ends the process here; the caller has to return this status.
    return kExitUsage;
}

void CommandParser::Note(const QString& text) const
{
    fprintf(stderr, "orvane-cli %s: note: %s\n", command.toLocal8Bit().constData(),
        text.toLocal8Bit().constData());
}

bool CommandParser::ReadNumber(const char* option, double& value, int& status) const
{
    const QString name = QString::fromLatin1(option);
    // The caller's initial value thus serves as the default of the option.
    if (!parser.isSet(name))
        return true;
    const QByteArray text = parser.value(name).toUtf8();
    const char* begin = text.constData();
    char* end = nullptr;
    // Hexadecimal ("0x10", "0x1p3") is no number of a frequency or a level, though strtod reads
    // it.
    const bool hexadecimal = text.contains('x') || text.contains('X');
    // strtod would skip leading blanks, so they are ruled out first; the cast is needed because
    // isspace is undefined for negative char values. In the refused cases end stays null, which
    // the next test relies on.
    const double read
        = text.isEmpty() || hexadecimal || isspace(static_cast<unsigned char>(begin[0]))
        ? 0.0
        : StrtodC(begin, &end);
    // "48000Hz" fails because reading stops at the H, and "1e999" because it overflows to
    // infinity.
    if (!end || end == begin || *end != '\0' || !std::isfinite(read)) {
        status = UsageError(
            QStringLiteral("--%1: '%2' is not a number").arg(name, parser.value(name)));
        return false;
    }
    value = read;
    return true;
}

bool CommandParser::ReadWholeNumber(const char* option, int& value, int& status) const
{
    const QString name = QString::fromLatin1(option);
    if (!parser.isSet(name))
        return true;
    const QByteArray text = parser.value(name).toUtf8();
    const char* p = text.constData();
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    // A sign alone, or an empty text, has no digits and is refused.
    bool valid = *digits != '\0';
    for (const char* q = digits; *q && valid; ++q)
        valid = *q >= '0' && *q <= '9';
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // fail.
    errno = 0;
    const long read = valid ? strtol(p, nullptr, 10) : 0;
    // Where long has 64 bits, 3000000000 is read without ERANGE and only the int limits stop it;
    // where long has 32 bits, ERANGE does.
    if (!valid || errno == ERANGE || read < INT_MIN || read > INT_MAX) {
        status = UsageError(
            QStringLiteral("--%1: '%2' is not a whole number").arg(name, parser.value(name)));
        return false;
    }
    value = static_cast<int>(read);
    return true;
}

QCommandLineOption FileFsOption()
{
    return { QStringLiteral("fs"),
        QStringLiteral("Sampling frequency in Hz of a file that states none (section rows, a "
                       "transfer function, CSV, a C array); a file's own value is used first."),
        QStringLiteral("hz") };
}

bool ReadFileFs(CommandParser& command, double& fs, int& status)
{
    if (!command.ReadNumber("fs", fs, status))
        return false;
    // The range is checked only for a given option, since an absent one leaves the caller's 0 in
    // place.
    if (command.Parser().isSet(QStringLiteral("fs")) && !(fs > 0 && fs < 1e10)) {
        status = command.UsageError(QStringLiteral("--fs: %1 is not above 0 and below 1e10")
                                        .arg(command.Parser().value(QStringLiteral("fs"))));
        return false;
    }
    return true;
}

int LoadFilterFile(const QString& path, FilterWorkflow& workflow, double fs)
{
    LoadedFilter loaded {};
    const LoadOutcome outcome
        = workflow.ReadFilterFile(QFile::encodeName(path).constData(), loaded);
    // Only imported sections without a usable frequency need --fs. It has to be filled in before
    // EnterLoadedFilter receives the loaded filter.
    if (outcome == LoadOutcome::kSections && loaded.imported && !(loaded.fs > 0)) {
        if (!(fs > 0)) {
            fprintf(stderr, "orvane-cli: %s holds no sampling frequency: give it with --fs\n",
                path.toLocal8Bit().constData());
            return kExitUsage;
        }
        loaded.fs = fs;
    }
    if (outcome != LoadOutcome::kDesignReport && outcome != LoadOutcome::kSections)
        return kExitFailure;
    FilterSpec request = workflow.State().spec;
    const bool entered = workflow.EnterLoadedFilter(outcome, loaded, request);
    // For a design report the result of designing it again decides, and entered is not consulted.
    // Sections are not designed, so for them entered is the result.
    if (outcome == LoadOutcome::kDesignReport)
        return workflow.DesignRequest(request) == DesignOutcome::kDesigned ? kExitSuccess
                                                                           : kExitFailure;
    if (!entered) {
        workflow.ReportOutcome(DesignOutcome::kResponseFailed);
        return kExitFailure;
    }
    return kExitSuccess;
}

int WriteReportToStdout(const ReportBuffer& report, MessageSink& messages)
{
    const size_t length = static_cast<size_t>(report.reportLength);
    if (fwrite(report.reportText, 1, length, stdout) != length || fflush(stdout) != 0) {
        messages.ShowMessage("Could not write the report to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}

int WriteReport(CliSession& session, const QCommandLineParser& parser)
{
    if (parser.isSet(QStringLiteral("output"))) {
        const QByteArray path = QFile::encodeName(parser.value(QStringLiteral("output")));
        // SaveReport is called directly; only the path to standard output builds the report here
        // first, because WriteReportToStdout reads it from the session's state.
        return session.workflow.SaveReport(path.constData()) ? kExitSuccess : kExitFailure;
    }
    if (!session.workflow.WriteReportForMode())
        return kExitFailure;
    return WriteReportToStdout(session.state->report, session.messages);
}

std::string JsonNumber(double x)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(x))
        return "null";
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code is not tested. to_chars writes no terminating zero, hence the
    // string is built from the end pointer.
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
    return std::string(text, end.ptr);
}

bool HasShift(const PrecisionFormat& format)
{
    return format.kind == PrecisionKind::kQ15 || format.kind == PrecisionKind::kQ31;
}
