// SPDX-License-Identifier: MIT
// The --format option and the quantised_db column.
#include "cli/precision_option.h"

#include "analysis/response.h"
#include "util/cformat.h"

void AddPrecisionOption(QCommandLineParser& parser)
{
    parser.addOption({ QStringLiteral("format"),
        QStringLiteral("Number format of the coefficients: double, float32, q15, q31 or qW.F "
                       "(a W-bit word, 8 to 32, with F fractional bits, 0 to W - 1)."),
        QStringLiteral("fmt") });
}

bool ReadPrecisionOption(
    CommandParser& command, std::optional<PrecisionFormat>& format, int& status)
{
    format.reset();
    const QCommandLineParser& parser = command.Parser();
    if (!parser.isSet(QStringLiteral("format")))
        return true;
    const QByteArray text = parser.value(QStringLiteral("format")).toUtf8();
    PrecisionFormat read;
    std::string error;
    if (ParsePrecisionFormat(std::string_view(text.constData(), text.size()), read, error) != 0) {
        status
            = command.UsageError(QStringLiteral("--format: %1").arg(QString::fromStdString(error)));
        return false;
    }
    format = read;
    return true;
}

bool QuantisedColumn::Prepare(CliSession& session, const PrecisionFormat& format)
{
    result = std::make_unique<PrecisionResult>();
    if (!session.workflow.QuantiseCurrent(format, *result)) {
        session.messages.ShowMessage("The coefficients cannot be quantised");
        return false;
    }
    design = QuantisedDesign(result->cascade);
    fs = session.state->spec.fs;
    return true;
}

void QuantisedColumn::AppendValue(std::string& line, double f) const
{
    line += ',';
    AppendGeneralC(line, response.ResponseFromBiquads(design, fs, f).dB, 12);
}
