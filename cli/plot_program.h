// SPDX-License-Identifier: MIT
// The plot command runs in a program of its own, orvane-cli-plot, so that orvane-cli itself
// loads no GUI library: this finds that program and hands the command line over to it.
#pragma once

#include <string>

// The plot program's file name.
inline constexpr const char* kPlotProgramName = "orvane-cli-plot";
// Where an installation keeps it, relative to the folder of orvane-cli (bin/).
inline constexpr const char* kPlotProgramInstalled = "../libexec/orvane/orvane-cli-plot";

// The plot program beside the running orvane-cli (the build tree) or in the installation's
// libexec folder; empty when neither exists as an executable file. selfPath is the path of the
// running program (/proc/self/exe read as a link).
std::string FindPlotProgram(const std::string& selfPath);

// Replaces this process by the plot program with the same arguments (argv[1] is "plot").
// Returns only when that fails, with kExitFailure after a message on standard error.
int RunPlotProgram(char** argv);
