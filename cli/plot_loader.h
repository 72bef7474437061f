// SPDX-License-Identifier: MIT
// The plot command lives in a module of its own, orvane-cli-plot.so, so that orvane-cli itself
// loads no GUI library: only "orvane-cli plot" loads the module (and with it QtGui) into the
// running process and calls its entry point.
#pragma once

#include "cli/plot_module_path.h"

#include <string>

// The module's file name.
inline constexpr const char* kPlotModuleName = ORVANE_PLOT_MODULE_NAME;
// Where an installation keeps it, relative to the folder of orvane-cli (made by CMake from the
// install destinations).
inline constexpr const char* kPlotModuleInstalled = ORVANE_PLOT_MODULE_INSTALLED;
// The entry point the module exports: int OrvaneCliPlot(int* argc, char** argv), with the
// program's arguments (argv[1] is "plot"); argc and argv must live until it returns.
inline constexpr const char* kPlotModuleEntry = "OrvaneCliPlot";
using PlotModuleEntry = int (*)(int* argc, char** argv);

// The plot module beside the running orvane-cli (the build tree) or in the installation's
// libexec/orvane folder; empty when neither is a regular file that can be read. selfPath is the
// path of the running program (/proc/self/exe read as a link).
std::string FindPlotModule(const std::string& selfPath);

// Loads the plot module and runs the command (argv[1] is "plot"); returns its exit status, or
// kExitFailure after a message on standard error when the module is missing or cannot be
// loaded. No QCoreApplication may exist yet: the module makes the GUI application.
int RunPlotModule(int* argc, char** argv);
