// SPDX-License-Identifier: MIT
// The commands of orvane-cli. Each takes its own arguments (the first one names the program
// and the command, as a parser expects it) and returns the process exit status.
#pragma once

#include <QStringList>

int RunDesignCommand(const QStringList& arguments);
int RunOrderCommand(const QStringList& arguments);
int RunAnalyzeCommand(const QStringList& arguments);
int RunResponseCommand(const QStringList& arguments);
int RunPlotCommand(const QStringList& arguments);
int RunQuantizeCommand(const QStringList& arguments);
int RunExportCommand(const QStringList& arguments);
int RunImplementCommand(const QStringList& arguments);
int RunImportCommand(const QStringList& arguments);
int RunCheckCommand(const QStringList& arguments);
int RunFilterCommand(const QStringList& arguments);
