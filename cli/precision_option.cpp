// SPDX-License-Identifier: MIT
// The --precision option and the quantised_db column.
#include "cli/precision_option.h"

#include "analysis/response.h"
#include "util/cformat.h"

namespace {

// Declares and reads the number format option under its two names, and computes the quantised
// magnitude for CSV rows. Commands add the options before parsing, then read them into an optional
// that stays empty when neither name was given. A QuantisedColumn must be prepared successfully
// before values are appended, since Prepare sets the design and sampling frequency that each row
// uses.
const QString kPrecision = QStringLiteral("precision");
const QString kOldName = QStringLiteral("format");

} // namespace

void AddPrecisionOption(QCommandLineParser& parser)
{
    parser.addOption({ kPrecision,
        QStringLiteral("Number format of the coefficients: double, float32, q15, q31 or qW.F "
                       "(a W-bit word, 8 to 32, with F fractional bits, 0 to W - 1)."),
        QStringLiteral("fmt") });
    QCommandLineOption oldName(kOldName,
        QStringLiteral("The old name of --precision, still read in this release."),
        QStringLiteral("fmt"));
    oldName.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(oldName);
}

QString PrecisionOptionName(const QCommandLineParser& parser)
{
    return !parser.isSet(kPrecision) && parser.isSet(kOldName) ? QStringLiteral("--format")
                                                               : QStringLiteral("--precision");
}

bool ReadPrecisionOption(
    CommandParser& command, std::optional<PrecisionFormat>& format, int& status)
{
    // Cleared first, so an early return, successful or not, leaves no earlier format behind.
    format.reset();
    const QCommandLineParser& parser = command.Parser();
    const bool given = parser.isSet(kPrecision);
    const bool oldGiven = parser.isSet(kOldName);
    if (given && oldGiven) {
        status = command.UsageError(QStringLiteral("--format is the old name of --precision: give "
                                                   "the number format once, as --precision"));
        return false;
    }
    // Absence is a success: status is left alone and the caller tests the optional.
    if (!given && !oldGiven)
        return true;
    if (oldGiven)
        command.Note(QStringLiteral(
            "--format names the number format under its old name; its name is --precision"));
    const QString name = PrecisionOptionName(parser);
    const QByteArray text = parser.value(given ? kPrecision : kOldName).toUtf8();
    PrecisionFormat read;
    std::string error;
    // The view borrows the bytes held by text, so text must live through the call. A nonzero
    // result means that error holds the explanation.
    if (ParsePrecisionFormat(std::string_view(text.constData(), text.size()), read, error) != 0) {
        status
            = command.UsageError(QStringLiteral("%1: %2").arg(name, QString::fromStdString(error)));
        return false;
    }
    format = read;
    return true;
}

bool QuantisedColumn::Prepare(CliSession& session, const PrecisionFormat& format)
{
    result = MakeLarge<PrecisionResult>();
    if (!session.workflow.QuantiseCurrent(format, *result)) {
        session.messages.ShowMessage("The coefficients cannot be quantised");
        return false;
    }
    // Built once here, so that AppendValue only evaluates the response for each frequency.
    design = QuantisedDesign(result->cascade);
    fs = session.state->spec.fs;
    return true;
}

void QuantisedColumn::AppendValue(std::string& line, double f) const
{
    // The separator is written here, so the caller must not add one before this column.
    line += ',';
    AppendGeneralC(line, response.ResponseFromBiquads(design, fs, f).dB, 12);
}
