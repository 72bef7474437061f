// SPDX-License-Identifier: MIT
// orvane-cli response: the magnitude response of a filter file's cascade as CSV lines.
#include "analysis/response.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/precision_option.h"
#include "util/cformat.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Enough for any plot, small enough that a typo does not fill the disk.
constexpr int kMaxPoints = 10000000;

} // namespace

int RunResponseCommand(const QStringList& arguments)
{
    CommandParser command("response",
        QStringLiteral(
            "Writes the magnitude response of the cascade in a filter text (read as "
            "the analyze command reads it) as CSV lines \"frequency_hz,magnitude_db\", "
            "after a header line, at N points evenly spaced from 0 to fmax. With --format a column "
            "\"quantised_db\" gives the magnitude of the cascade quantised to that "
            "format."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    parser.addOptions({
        { QStringLiteral("points"), QStringLiteral("Number of points, 2 or more (default 1024)."),
            QStringLiteral("n") },
        { QStringLiteral("fmax"),
            QStringLiteral("Last frequency in Hz (default: half the sampling frequency)."),
            QStringLiteral("hz") },
    });
    AddPrecisionOption(parser);
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    std::optional<PrecisionFormat> precision;
    if (!ReadPrecisionOption(command, precision, status))
        return status;
    int points = 1024;
    double fmax = 0.0;
    if (!command.ReadWholeNumber("points", points, status)
        || !command.ReadNumber("fmax", fmax, status))
        return status;
    if (points < 2 || points > kMaxPoints)
        return command.UsageError(
            QStringLiteral("--points: %1 is not between 2 and %2").arg(points).arg(kMaxPoints));
    if (parser.isSet(QStringLiteral("fmax")) && !(fmax > 0.0))
        return command.UsageError(
            QStringLiteral("--fmax: %1 is not above 0").arg(parser.value(QStringLiteral("fmax"))));
    // Point i lies at fmax * i / (N - 1): fmax * (N - 1) must be a finite number.
    if (!std::isfinite(fmax * (points - 1)))
        return command.UsageError(
            QStringLiteral("--fmax: %1 is too large for %2 points (at most "
                           "%3)")
                .arg(parser.value(QStringLiteral("fmax")))
                .arg(points)
                .arg(std::numeric_limits<double>::max() / (points - 1), 0, 'g', 6));

    CliSession session;
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow);
    if (status != kExitSuccess)
        return status;
    const FilterState& filter = *session.state;
    StderrMessages& messages = session.messages;
    if (!parser.isSet(QStringLiteral("fmax")))
        fmax = filter.spec.fs / 2;

    QuantisedColumn quantised;
    if (precision && !quantised.Prepare(session, *precision))
        return kExitFailure;

    CResponse response;
    std::string csv = "frequency_hz,magnitude_db";
    csv += precision ? QuantisedColumn::Header() : "";
    csv += "\n";
    for (int i = 0; i < points; ++i) {
        const double f = fmax * i / (points - 1);
        csv += FormatC(
            "%.12g,%.12g", f, response.ResponseFromBiquads(filter.design, filter.spec.fs, f).dB);
        if (precision)
            csv += quantised.Value(f);
        csv += "\n";
        if (csv.size() > 65536 || i + 1 == points) {
            if (fwrite(csv.data(), 1, csv.size(), stdout) != csv.size()) {
                messages.ShowMessage("Could not write the response to standard output");
                return kExitFailure;
            }
            csv.clear();
        }
    }
    if (fflush(stdout) != 0) {
        messages.ShowMessage("Could not write the response to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
