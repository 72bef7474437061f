// SPDX-License-Identifier: MIT
// Shared parts of the orvane-cli commands.
#include "cli/cli_support.h"

#include "analysis/response.h"
#include "analysis/response_tables.h"
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_reader.h"
#include "util/cformat.h"
#include "util/util.h"

#include <QFile>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// A Load reads at most this much of a file, into a zero-filled buffer two bytes larger.
constexpr int kLoadLimit = 65534;
constexpr double kDefaultFs = 48000.0;

// The panel's fields read a text without a number as 0.
double FieldValue(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// The corner-frequency fields: no negative value, nothing above fs/2 when fs is known.
double CornerField(double f, double fs)
{
    f = FieldValue(f);
    if (f < 0.0)
        f = 0.0;
    if (fs > 0.0 && f > fs / 2.0)
        f = fs / 2.0;
    return f;
}

void ApplyPanelCorrections(FilterSpec& spec)
{
    if (spec.order < 1)
        spec.order = 1;
    if (spec.order > kMaxOrder)
        spec.order = kMaxOrder;
    spec.fs = FieldValue(spec.fs);
    spec.fc1 = CornerField(spec.fc1, spec.fs);
    if (spec.type == kBandPass || spec.type == kBandStop)
        spec.fc2 = CornerField(spec.fc2, spec.fs);
    spec.ripple = std::fabs(FieldValue(spec.ripple));
    if (spec.ripple > 3.0)
        spec.ripple = 3.0;
    spec.attenuation = FieldValue(spec.attenuation);
    if (spec.attenuation > 120.0)
        spec.attenuation = 120.0;
    if (spec.attenuation < -120.0)
        spec.attenuation = -120.0;
    spec.coefCapacity = kMaxRoots;
}

// The message of the main window's design failures.
void ShowDesignFailure(int result, MessageSink& messages)
{
    const char* format = result == -1 ? "Parameters not valid for this type of filter: error %d"
        : result == -2                ? "Could not design the filter: error %d"
                                      : "Could not calculate the frequency response: error %d";
    messages.ShowMessage(FormatC(format, result).c_str());
}

} // namespace

void StderrMessages::ShowMessage(const char* text)
{
    const size_t length = strlen(text);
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

bool CommandParser::Parse(const QStringList& arguments, int expectedPositional, int& status)
{
    if (!parser.parse(arguments)) {
        status = UsageError(parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser's usage line names only the program; this one names the command too.
        QString help = parser.helpText();
        const qsizetype firstLineEnd = help.indexOf(QLatin1Char('\n'));
        QString usage = QStringLiteral("Usage: orvane-cli %1 [options]").arg(command);
        if (!positional.isEmpty())
            usage += QLatin1Char(' ') + positional;
        help.replace(0, firstLineEnd, usage);
        fputs(help.toLocal8Bit().constData(), stdout);
        status = kExitSuccess;
        return false;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (given != expectedPositional) {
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
    return kExitUsage;
}

bool CommandParser::ReadNumber(const char* option, double& value, int& status) const
{
    const QString name = QString::fromLatin1(option);
    if (!parser.isSet(name))
        return true;
    const QByteArray text = parser.value(name).toUtf8();
    const char* begin = text.constData();
    char* end = nullptr;
    const double read = text.isEmpty() || isspace(static_cast<unsigned char>(begin[0]))
        ? 0.0
        : StrtodC(begin, &end);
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
    bool valid = *digits != '\0';
    for (const char* q = digits; *q && valid; ++q)
        valid = *q >= '0' && *q <= '9';
    errno = 0;
    const long read = valid ? strtol(p, nullptr, 10) : 0;
    if (!valid || errno == ERANGE || read < INT_MIN || read > INT_MAX) {
        status = UsageError(
            QStringLiteral("--%1: '%2' is not a whole number").arg(name, parser.value(name)));
        return false;
    }
    value = static_cast<int>(read);
    return true;
}

int DesignLikeCreate(FilterSpec& spec, FilterDesign& design, MessageSink& messages)
{
    design = FilterDesign {};
    ApplyPanelCorrections(spec);
    int result = 0;
    if (!ValidateFilterSpec(spec)) {
        result = -1;
    } else if (DesignFilter(spec, design) != 0) {
        design = FilterDesign {};
        result = -2;
    } else {
        // As after Create: the response up to f. max, half the sampling frequency floored to
        // its leading digit.
        auto tables = std::make_unique<ResponseTables>();
        const double fMax = CUtil::FloorToLeadingDigit(0.5 * spec.fs);
        CResponse response;
        if (!response.ComputeFrequencyResponse(*tables, design, spec.fs, fMax, spec.fs, 20, 0))
            result = -3;
    }
    if (result != 0)
        ShowDesignFailure(result, messages);
    return result;
}

int LoadFilterFile(const QString& path, LoadedFilter& filter, MessageSink& messages)
{
    filter = LoadedFilter {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        messages.ShowMessage(
            FormatC("Could not open File %s: error %d\n", name.constData(), errno).c_str());
        return kExitFailure;
    }
    std::vector<char> text(kLoadLimit + 2, '\0');
    size_t filled = 0;
    bool failed = false;
    while (filled < static_cast<size_t>(kLoadLimit)) {
        const ssize_t got = read(fd, text.data() + filled, kLoadLimit - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<size_t>(got);
    }
    close(fd);
    if (failed) {
        messages.ShowMessage("Could not read the File");
        return kExitFailure;
    }

    switch (RecogniseFilterText(text.data(), filter.spec, filter.design, filter.fs)) {
    case FilterTextKind::kDesign:
        filter.isDesign = true;
        if (DesignLikeCreate(filter.spec, filter.design, messages) != 0)
            return kExitFailure;
        filter.fs = filter.spec.fs;
        return kExitSuccess;
    case FilterTextKind::kSections:
        if (filter.fs == 0.0)
            filter.fs = kDefaultFs;
        return kExitSuccess;
    case FilterTextKind::kNone:
        break;
    }
    messages.ShowMessage("Not a valid Orvane filter File");
    return kExitFailure;
}

std::unique_ptr<ReportBuffer> NewReportBuffer()
{
    auto report = std::make_unique<ReportBuffer>();
    report->reportLength = 0;
    report->reportOverflow = 0;
    return report;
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
