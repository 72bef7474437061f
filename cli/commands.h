// SPDX-License-Identifier: MIT
// The commands of orvane-cli. Each takes its own arguments (the first one names the program
// and the command, as a parser expects it) and returns the process exit status.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <memory>

int RunDesignCommand(const QStringList& arguments);
int RunOrderCommand(const QStringList& arguments);
int RunAnalyzeCommand(const QStringList& arguments);
int RunResponseCommand(const QStringList& arguments);
int RunPlotCommand(const QStringList& arguments);
int RunQuantizeCommand(const QStringList& arguments);
int RunExportCommand(const QStringList& arguments);

// The plot command draws text and so needs a GUI application (on the offscreen platform).
bool IsPlotCommand(int argc, char** argv);
std::unique_ptr<QCoreApplication> MakePlotApplication(int& argc, char** argv);
