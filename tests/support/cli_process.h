// SPDX-License-Identifier: MIT
// Runs a command-line program as a child process and collects its exit status and output, for
// the tests that drive orvane-cli end to end.
#pragma once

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
// own environment, so they take precedence.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& folder, const std::vector<std::string>& environment = {});
