// SPDX-License-Identifier: MIT
// What the commands of orvane-cli share: exit statuses, the command-line parser set-up, strict
// number options, and the workflow of the window over a state of the command's own.
#pragma once

#include "formats/message_sink.h"
#include "formats/report_buffer.h"
#include "formats/report_clock.h"
#include "quant/precision_format.h"
#include "workflow/filter_session.h"
#include "workflow/filter_state.h"
#include "workflow/filter_workflow.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

enum ExitStatus : int
{
    kExitSuccess = 0,
    kExitFailure = 1, // the filter cannot be designed, read or written
    kExitUsage = 2 // the command line is wrong
};

// Keeps Qt's own diagnostics (the platform plugin's, the runtime folder's) off standard error:
// orvane-cli speaks through its messages alone. A fatal message is still printed before the
// process ends. Called before the application object is made.
void SilenceQtMessages();

// The shortest text that reads back as x ("0.1", "24000", "1e-07"), whatever the locale.
QString ShortestText(double x);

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
    // With moreAllowed, expectedPositional is the least number and more are accepted.
    bool Parse(const QStringList& arguments, int expectedPositional, int& status,
        bool moreAllowed = false);

    // An option that may be given several times with different values, each one more item
    // (plot --compare); any other option given twice must repeat its value.
    void AllowRepeated(const QString& name) { repeatable.append(name); }

    // Prints "orvane-cli <command>: <text>" on standard error; returns kExitUsage.
    int UsageError(const QString& text) const;
    // Prints "orvane-cli <command>: note: <text>" on standard error: something the command did
    // that the user did not ask for in so many words (a value corrected, a default used).
    void Note(const QString& text) const;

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
    QStringList repeatable;
};

// The session of one command (a state of its own with the workflow over it): the messages go to
// standard error, the report date is the system's, nothing is read from or stored in the user's
// preferences.
struct CliSession : FilterSession
{
    CliSession() { Attach(messages, systemClock); }
    StderrMessages messages;
};

// A number as JSON has it: the shortest text that reads back as the same double, whatever the
// locale; null for a value JSON cannot hold.
std::string JsonNumber(double x);

// Q15 and Q31 share one shift over the cascade; qW.F words have a fixed point and no shift.
bool HasShift(const PrecisionFormat& format);

// Reads the file at path as the Load command does: a design report is designed again from its
// request as the panel takes it, a text of sections is set up in the Filter Analyzer (at its
// "fs =" value, or 48000 Hz). Returns kExitSuccess, or kExitFailure after the message of the
// failure ("Could not open File ...", "Could not read the File", "Not a valid Orvane filter
// File" or the design sequence's message).
// Sections read from another form (formats/filter_import.h) take the text's sampling frequency,
// else fs (above 0: the --fs option); with neither it returns kExitUsage after saying so.
int LoadFilterFile(const QString& path, FilterWorkflow& workflow, double fs = 0);

// The --fs option of the commands that read a filter file: the sampling frequency of a file that
// states none.
QCommandLineOption FileFsOption();
// Reads --fs into fs (left alone when absent); false with status kExitUsage when it is not a
// number above 0.
bool ReadFileFs(CommandParser& command, double& fs, int& status);

// Writes the report's bytes to standard output; kExitFailure when that fails.
int WriteReportToStdout(const ReportBuffer& report, MessageSink& messages);

// Writes the report of the session's mode to the file of the option -o / --output (saved as the
// window's Save saves it) or, without the option, to standard output.
int WriteReport(CliSession& session, const QCommandLineParser& parser);

// The read-and-write path of analyze and import: FILE (with --fs and -o) read as Load reads it,
// nothing swept, and the report written. With analysedSections a design report, too, is written
// as the analysis report of its sections; otherwise the report of the mode Load enters.
int RunReadAndReport(const char* name, const QString& description, const QString& fileHelp,
    const QStringList& arguments, bool analysedSections);
