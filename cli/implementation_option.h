// SPDX-License-Identifier: MIT
// The --order and --scale options of orvane-cli (implement, export): the order of the sections
// and the norm their scale factors are chosen in.
#pragma once

#include "cli/cli_support.h"
#include "quant/section_scaling.h"

#include <QCommandLineParser>

// Adds --order NAME and --scale NAME to a command's options.
void AddOrderScaleOptions(QCommandLineParser& parser);

// Reads --order and --scale into order and norm (left as they are when absent); given is set
// when either option is on the command line. False with status kExitUsage after a usage error
// naming the value and the list of names.
bool ReadOrderScaleOptions(
    CommandParser& command, SectionOrder& order, ScaleNorm& norm, bool& given, int& status);
