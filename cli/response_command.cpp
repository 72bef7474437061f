// SPDX-License-Identifier: MIT
// orvane-cli response: the magnitude, phase or group delay of a filter file's cascade as CSV
// lines.
#include "analysis/frequency_views.h"
#include "analysis/response.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/precision_option.h"
#include "util/cformat.h"
#include "workflow/views.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Enough for any plot, small enough that a typo does not fill the disk.
constexpr int kMaxPoints = 10000000;

// Evaluates one or more filter cascades over an even frequency grid and writes the values as CSV.
// Options are checked first; then each file gets its own session, a column for the chosen quantity
// and, with a number format, a prepared quantised column. The main loop asks every column for its
// value at each frequency and sends the rows out in chunks. The columns refer to designs inside
// the sessions, so the sessions must outlive them.
QCommandLineOption QuantityOption()
{
    return { QStringLiteral("quantity"),
        QStringLiteral("What the second column holds: magnitude (magnitude_db, the default), phase "
                       "(phase_deg, unwrapped) or group-delay (group_delay_samples). A value "
                       "that is undefined at its frequency is written as \"undefined\"."),
        QStringLiteral("name") };
}

// The --quantity option; absent, the magnitude.
bool ReadQuantity(CommandParser& command, FrequencyView& quantity, int& status)
{
    const QCommandLineParser& parser = command.Parser();
    if (!parser.isSet(QStringLiteral("quantity")))
        return true;
    // The bytes are kept in a named variable because the view passed to the parser only points
    // into them.
    const QByteArray name = parser.value(QStringLiteral("quantity")).toUtf8();
    const std::optional<FrequencyView> read
        = ParseFrequencyView(std::string_view(name.constData(), name.size()));
    if (!read) {
        status = command.UsageError(
            QStringLiteral("--quantity: '%1' is not magnitude, phase or group-delay")
                .arg(QString::fromUtf8(name)));
        return false;
    }
    // Assigned only on success; without the option the caller's initial value stands.
    quantity = *read;
    return true;
}

// The second column: its name and its value at a frequency, from the cascade's sections.
class ResponseColumn
{
public:
    // Keeps a reference to design, not a copy, so the owner must keep the design alive and in
    // place as long as the column is used.
    ResponseColumn(FrequencyView quantity, const FilterDesign& design, double fs)
        : quantity(quantity)
        , design(design)
        , fs(fs)
    {
        // Phase and group delay need the per-section views. For the magnitude they stay empty, and
        // AppendValue takes that emptiness as the sign to evaluate the response directly.
        if (quantity != FrequencyView::kMagnitude)
            views.emplace(design);
    }

    const char* Name() const
    {
        switch (quantity) {
        case FrequencyView::kPhase:
            return "phase_deg";
        case FrequencyView::kGroupDelay:
            return "group_delay_samples";
        case FrequencyView::kMagnitude:
            // The magnitude leaves the switch and takes the final return, so every path returns a
            // name.
            break;
        }
        return "magnitude_db";
    }

    // Appends the value at f Hz ("%.12g", or "undefined") to line.
    void AppendValue(std::string& line, double f)
    {
        if (!views) {
            // A cascade with a numerator of zeros is 0 at every frequency, which has no dB:
            // the evaluation's floor value (-6153 dB) is no figure of the filter.
            if (ZeroNumerator())
                line += "undefined";
            else
                AppendGeneralC(line, response.ResponseFromBiquads(design, fs, f).dB, 12);
            return;
        }
        // Only the two quantities that filled views get here, so whatever is not phase is group
        // delay.
        const ViewValue v
            = quantity == FrequencyView::kPhase ? views->Phase(f, fs) : views->GroupDelay(f, fs);
        // Both tests are needed for a printable number: a view can flag a value as undefined, and
        // a flagged-as-defined value that is infinite or NaN is written as "undefined" too.
        if (v.defined && std::isfinite(v.value))
            AppendGeneralC(line, v.value, 12);
        else
            line += "undefined";
    }

private:
    // Tells whether the cascade's output is zero everywhere. The sections multiply, so a single
    // section with b0 = b1 = b2 = 0 is enough.
    bool ZeroNumerator() const
    {
        // The clamp keeps the index below kMaxSections whatever the stored count says; a negative
        // count means no sections.
        for (int k = 0; k < std::clamp(design.nbSections, 0, kMaxSections); ++k) {
            const BIQUAD& b = design.biquads[k];
            if (b.b0 == 0.0 && b.b1 == 0.0 && b.b2 == 0.0)
                return true;
        }
        return false;
    }

    FrequencyView quantity;
    const FilterDesign& design;
    double fs;
    CResponse response;
    // Empty exactly when the quantity is the magnitude.
    std::optional<CascadeViews> views;
};

} // namespace

int RunResponseCommand(const QStringList& arguments)
{
    CommandParser command("response",
        QStringLiteral("Writes the magnitude response of the cascade in a filter text (read as "
                       "the analyze command reads it) as CSV lines \"frequency_hz,magnitude_db\", "
                       "after a header line, at N points evenly spaced from 0 to fmax; with "
                       "--quantity, its phase or group delay instead. With --precision a column "
                       "\"quantised_db\" gives the magnitude of the cascade quantised to that "
                       "format.\nWith several files, one column per file follows frequency_hz, "
                       "named after the quantity with _1, _2, ... in the order given (and "
                       "quantised_db_1, ... with --precision); fmax defaults to half the first "
                       "file's sampling frequency."),
        QStringLiteral("FILE [FILE ...]"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("The filter text to read; several for columns side by side."),
        QStringLiteral("FILE [FILE ...]"));
    parser.addOptions({
        { QStringLiteral("points"), QStringLiteral("Number of points, 2 or more (default 1024)."),
            QStringLiteral("n") },
        { QStringLiteral("fmax"),
            QStringLiteral("Last frequency in Hz (default: half the sampling frequency)."),
            QStringLiteral("hz") },
    });
    AddPrecisionOption(parser);
    parser.addOption(QuantityOption());
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status, true))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;
    std::optional<PrecisionFormat> precision;
    FrequencyView quantity = FrequencyView::kMagnitude;
    if (!ReadPrecisionOption(command, precision, status)
        || !ReadQuantity(command, quantity, status))
        return status;
    // Checked once both options are known. The message uses the option name the user typed,
    // --format or --precision.
    if (precision && quantity != FrequencyView::kMagnitude)
        return command.UsageError(PrecisionOptionName(parser)
            + QStringLiteral(
                ": the quantised_db column is a magnitude; use it with --quantity magnitude"));
    int points = 1024;
    double fmax = 0.0;
    if (!command.ReadWholeNumber("points", points, status)
        || !command.ReadNumber("fmax", fmax, status))
        return status;
    // At least two points are needed because the grid divides by points - 1.
    if (points < 2 || points > kMaxPoints)
        return command.UsageError(
            QStringLiteral("--points: %1 is not between 2 and %2").arg(points).arg(kMaxPoints));
    // Without the option fmax is still 0 here and gets its default after loading, so the test
    // applies only when it was given. The negated comparison also turns NaN away.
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

    // One session per file, each read as the analyze command reads it. The columns are computed
    // point by point from each cascade; only the quantised columns are prepared on the swept grid.
    const QStringList files = parser.positionalArguments();
    // Declared before the columns, so it is destroyed after them: the ResponseColumn objects hold
    // references into the sessions' state.
    std::vector<std::unique_ptr<CliSession>> sessions;
    std::vector<std::unique_ptr<ResponseColumn>> columns;
    std::vector<std::unique_ptr<QuantisedColumn>> quantisedColumns;
    StderrMessages messages;
    for (const QString& file : files) {
        auto session = std::make_unique<CliSession>();
        // Must come before loading, as the setting governs what the workflow does with the file;
        // the sweep is switched on only when quantised columns are wanted.
        session->workflow.SetResponseSweep(precision.has_value());
        // The first file that fails ends the command, before any CSV has been written.
        status = LoadFilterFile(file, session->workflow, fileFs);
        if (status != kExitSuccess)
            return status;
        // Created for every file, even without a number format, so that index k means the same
        // file in all the vectors. Without a format it stays unprepared and is never asked for a
        // value.
        auto quantised = std::make_unique<QuantisedColumn>();
        if (precision && !quantised->Prepare(*session, *precision))
            return kExitFailure;
        const FilterState& filter = *session->state;
        // The design is passed by reference from the session's state. Moving the session's
        // unique_ptr into the vector below moves only the pointer, so the reference stays valid.
        columns.push_back(
            std::make_unique<ResponseColumn>(quantity, filter.design, filter.spec.fs));
        quantisedColumns.push_back(std::move(quantised));
        sessions.push_back(std::move(session));
    }
    // The default can be set only now, since it comes from the first loaded file; all the columns
    // then share this one grid.
    if (!parser.isSet(QStringLiteral("fmax")))
        fmax = sessions.front()->state->spec.fs / 2;

    // One file: "frequency_hz,<quantity>[,quantised_db]"; several: each name with _1, _2, ...
    std::string csv = "frequency_hz";
    const bool several = columns.size() > 1;
    for (size_t k = 0; k < columns.size(); ++k) {
        // Two files with --precision give
        // frequency_hz,magnitude_db_1,quantised_db_1,magnitude_db_2,quantised_db_2. The rows below
        // must keep this order.
        const std::string suffix = several ? "_" + std::to_string(k + 1) : std::string();
        csv += FormatC(",%s", columns[k]->Name()) + suffix;
        if (precision)
            csv += QuantisedColumn::Header() + suffix;
    }
    csv += "\n";
    for (int i = 0; i < points; ++i) {
        // With fmax 24000 and 5 points the steps are 0, 6000, 12000, 18000 and 24000: both ends
        // are included.
        const double f = fmax * i / (points - 1);
        AppendGeneralC(csv, f, 12);
        for (size_t k = 0; k < columns.size(); ++k) {
            // The comma is added here for a ResponseColumn, whereas QuantisedColumn::AppendValue
            // writes its own.
            csv += ',';
            columns[k]->AppendValue(csv, f);
            if (precision)
                quantisedColumns[k]->AppendValue(csv, f);
        }
        csv += '\n';
        // Rows collect until the buffer passes 65536 bytes, which bounds memory even for ten
        // million points. The second condition sends out the remainder after the last row, and the
        // header leaves with the first chunk.
        if (csv.size() > 65536 || i + 1 == points) {
            if (fwrite(csv.data(), 1, csv.size(), stdout) != csv.size()) {
                messages.ShowMessage("Could not write the response to standard output");
                return kExitFailure;
            }
            csv.clear();
        }
    }
    // Data may still sit in the stdio buffer after the last fwrite, so a late write error is
    // caught here before success is returned.
    if (fflush(stdout) != 0) {
        messages.ShowMessage("Could not write the response to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
