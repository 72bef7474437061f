// SPDX-License-Identifier: MIT
// orvane-cli import: a filter written by another tool (or an Orvane export), recognised by its
// content and written as the analysis report of the cascade it holds.
#include "cli/cli_support.h"
#include "cli/commands.h"

int RunImportCommand(const QStringList& arguments)
{
    // A design report is shown as what its design holds: the analysis report of its sections.
    return RunReadAndReport("import",
        QStringLiteral(
            "Reads a filter recognised by its content: an Orvane report or export (sos, matlab, "
            "csv, json, c-double, c-float, cmsis-df1-f32, cmsis-df2t-f32, cmsis-q15, cmsis-q31), "
            "numpy/scipy or MATLAB second-order section rows (b0 b1 b2 a0 a1 a2), or a transfer "
            "function b = [...], a = [...] factored into sections. Writes the analysis report of "
            "the cascade. The sampling frequency is the file's own, else --fs."),
        QStringLiteral("The file to read."), arguments, true);
}
