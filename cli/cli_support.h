// SPDX-License-Identifier: MIT
// What the commands of orvane-cli share: exit statuses, the command-line parser set-up, strict
// number options, the design sequence of the Create command and the reading of a filter file as
// the Load command recognises it.
#pragma once

#include "engine/filter_types.h"
#include "formats/message_sink.h"
#include "formats/report_buffer.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>

enum ExitStatus : int
{
    kExitSuccess = 0,
    kExitFailure = 1, // the filter cannot be designed, read or written
    kExitUsage = 2 // the command line is wrong
};

// Prints the system's messages on standard error, one line each, after "orvane-cli: ".
class StderrMessages : public MessageSink
{
public:
    void ShowMessage(const char* text) override;
};

// One command's parser: its name for the usage line and the errors, --help added.
class CommandParser
{
public:
    CommandParser(const char* command, const QString& description, const QString& positional);
    QCommandLineParser& Parser() { return parser; }

    // Parses the arguments. Returns false with status set when the command must end here:
    // kExitSuccess after printing --help, kExitUsage after printing a parse error or when the
    // number of positional arguments is not expectedPositional.
    bool Parse(const QStringList& arguments, int expectedPositional, int& status);

    // Prints "orvane-cli <command>: <text>" on standard error; returns kExitUsage.
    int UsageError(const QString& text) const;

    // The value of a number option read strictly: the whole text must be one finite number in
    // the "C" locale ("48000", "2.5e3"); a unit, a comma or blanks are usage errors naming the
    // option. Absent options leave value unchanged and return true.
    bool ReadNumber(const char* option, double& value, int& status) const;
    // The same for a whole number (optional sign and decimal digits, within int).
    bool ReadWholeNumber(const char* option, int& value, int& status) const;

private:
    QString command;
    QString positional;
    QCommandLineParser parser;
};

// The Create command's sequence on a request: the parameter panel's corrections (order held
// to 1 .. 16, a value that is not a finite number read as 0, corner frequencies held to
// 0 .. fs/2 (fc2 only for the band types), ripple |r| at most 3 dB, attenuation held to
// -120 .. 120 dB), validation, design and response. Returns 0, or -1 (parameters not valid),
// -2 (the design failed), -3 (the frequency response cannot be computed) after showing the
// main window's message for it. design is cleared first.
int DesignLikeCreate(FilterSpec& spec, FilterDesign& design, MessageSink& messages);

// A filter file read as the Load command reads it.
struct LoadedFilter
{
    bool isDesign; // a design report, designed again; otherwise a text of sections
    FilterSpec spec; // the corrected request of a design report
    FilterDesign design; // the design, or the sections read
    double fs; // Hz: the request's, or the text's "fs =" value, or 48000
};

// Reads at most the first 65534 bytes of the file at path and recognises them. Returns
// kExitSuccess, or kExitFailure after showing "Could not open File ...", "Could not read the
// File", "Not a valid Orvane filter File" or the design sequence's message.
int LoadFilterFile(const QString& path, LoadedFilter& filter, MessageSink& messages);

// The report buffer on the heap (64 KiB), empty.
std::unique_ptr<ReportBuffer> NewReportBuffer();

// Writes the report's bytes to standard output; kExitFailure when that fails.
int WriteReportToStdout(const ReportBuffer& report, MessageSink& messages);
