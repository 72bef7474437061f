// SPDX-License-Identifier: MIT
// Runs a command-line program as a child process and collects its exit status and output, for
// the tests that drive orvane-cli end to end.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

struct CliResult
{
    int status; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs program with the arguments; its standard output and error go through the files
// ".stdout" and ".stderr" in folder. environment entries ("NAME=value") come before the test's
// own environment, so they take precedence; the variables named in unset are left out of it.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& folder, const std::vector<std::string>& environment = {},
    const std::vector<std::string>& unset = {});

// The arguments of a Qt string list as a command line passes them (in the local 8-bit encoding).
std::vector<std::string> ProgramArguments(const QStringList& arguments);
