// SPDX-License-Identifier: MIT
// Saving the report through the safe save of util/safe_save.h: a failed save leaves the previous
// file whole and says why on the line after the system's message.
#include "formats/report_writer.h"
#include "util/safe_save.h"

#include <string>

int SaveReportFile(const ReportContext& context, const char* path)
{
    if (!WriteModeReport(context))
        return 0;
    const ReportBuffer& report = context.report;
    if (report.reportLength <= 0)
        return 0;
    const SaveResult saved = SaveFileSafely(
        path ? path : "", report.reportText, static_cast<size_t>(report.reportLength));
    if (!saved.Saved()) {
        const std::string message = std::string(kCouldNotCreateFile) + "\n" + saved.Reason();
        context.messages.ShowMessage(message.c_str());
        return 0;
    }
    return 1;
}
