// SPDX-License-Identifier: MIT
// The --precision option of orvane-cli (quantize, response, plot): the number format the cascade
// is quantised to, and the quantised_db column that response adds with it. --format, its old
// name in these commands, is still read, with a note on standard error.
#pragma once

#include "analysis/response.h"
#include "cli/cli_support.h"
#include "workflow/precision_state.h"

#include <QCommandLineParser>
#include <memory>
#include <optional>
#include <string>

// Adds --precision FMT (and its old name --format) to a command's options.
void AddPrecisionOption(QCommandLineParser& parser);

// "--precision", or "--format" when the number format was given under its old name: the name
// the command's messages use.
QString PrecisionOptionName(const QCommandLineParser& parser);

// Reads --precision (or --format, after a note on standard error that --precision is its name
// now): double, float32, q15, q31 or qW.F (W 8..32, F 0..W-1). An absent option leaves format
// empty. False with status kExitUsage after a usage error that names the value and its limit, or
// when both names are given.
bool ReadPrecisionOption(
    CommandParser& command, std::optional<PrecisionFormat>& format, int& status);

// The quantised_db column of the response command: the session's filter quantised to a format
// and evaluated at each frequency.
class QuantisedColumn
{
public:
    // Quantises the session's design or sections; false after a message on standard error when
    // its coefficients cannot be quantised.
    bool Prepare(CliSession& session, const PrecisionFormat& format);
    // ",quantised_db" for the header line.
    static const char* Header() { return ",quantised_db"; }
    // Appends "," and the quantised cascade's magnitude at f Hz in dB, as "%.12g", to line.
    void AppendValue(std::string& line, double f) const;

private:
    LargePtr<PrecisionResult> result;
    FilterDesign design {};
    double fs = 0;
    CResponse response;
};
