// SPDX-License-Identifier: MIT
// Where orvane-cli finds the module of its plot command: beside itself (the build tree), else
// in ../libexec/orvane/ (an installation), and only a regular file; what orvane-cli links, and
// what it says when the module is missing or broken.
#include "cli/plot_loader.h"
#include "tests/support/cli_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class PlotModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("libexec/orvane")));
    }
    std::string Path(const char* relative) const
    {
        return (folder.path() + QLatin1Char('/') + QLatin1String(relative)).toStdString();
    }
    void MakeFile(const char* relative) const
    {
        QFile file(QString::fromStdString(Path(relative)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\177ELF");
    }
    QTemporaryDir folder;
};

TEST_F(PlotModule, IsFoundInTheInstallationsLibexecFolder)
{
    MakeFile("libexec/orvane/orvane-cli-plot.so");
    EXPECT_EQ(
        FindPlotModule(Path("bin/orvane-cli")), Path("bin/../libexec/orvane/orvane-cli-plot.so"));
}

TEST_F(PlotModule, BesideOrvaneCliComesFirst)
{
    MakeFile("libexec/orvane/orvane-cli-plot.so");
    MakeFile("bin/orvane-cli-plot.so");
    EXPECT_EQ(FindPlotModule(Path("bin/orvane-cli")), Path("bin/orvane-cli-plot.so"));
}

TEST_F(PlotModule, AFolderOfThatNameIsPassedOver)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin/orvane-cli-plot.so")));
    MakeFile("libexec/orvane/orvane-cli-plot.so");
    EXPECT_EQ(
        FindPlotModule(Path("bin/orvane-cli")), Path("bin/../libexec/orvane/orvane-cli-plot.so"));
}

TEST_F(PlotModule, NoneFoundGivesAnEmptyPath)
{
    EXPECT_EQ(FindPlotModule(Path("bin/orvane-cli")), "");
    EXPECT_EQ(FindPlotModule("orvane-cli"), "");
}

// orvane-cli itself loads QtCore alone: no Qt library that draws, directly or through another.
TEST(PlotModuleLinking, OrvaneCliLinksNoQtGuiLibrary)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const CliResult ldd
        = RunProgram("/usr/bin/ldd", { ORVANE_CLI_PATH }, scratch.path().toStdString());
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    EXPECT_NE(ldd.out.find("libQt6Core"), std::string::npos) << ldd.out;
    for (const char* library : { "libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libGL" })
        EXPECT_EQ(ldd.out.find(library), std::string::npos) << library << " in\n" << ldd.out;
}

// A copy of orvane-cli whose module is missing, or is no module at all, or has no entry point,
// ends "plot" with a message naming the module and exit status 1; its other commands still run.
TEST_F(PlotModule, MissingOrBrokenModuleEndsPlotWithAMessage)
{
    const QString copy = QString::fromStdString(Path("bin/orvane-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    const std::string program = copy.toStdString();
    const std::string work = Path("bin");
    const std::vector<std::string> plot = { "plot", "filter.txt", "-o", "out.png" };

    CliResult r = RunProgram(program, plot, work);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
        "orvane-cli: the plot module orvane-cli-plot.so is missing beside orvane-cli or in "
        "../libexec/orvane/orvane-cli-plot.so\n");
    EXPECT_EQ(RunProgram(program, { "--version" }, work).status, 0);

    MakeFile("libexec/orvane/orvane-cli-plot.so"); // four bytes of an ELF header, no more
    r = RunProgram(program, plot, work);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("orvane-cli: could not load "
                      + Path("bin/../libexec/orvane/orvane-cli-plot.so") + ": ",
                  0),
        0u)
        << r.err;

    // A shared object without the entry point: a copy of a system library under the name.
    const QString library = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
    if (!QFile::exists(library))
        GTEST_SKIP() << "no " << library.toStdString() << " to copy";
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("libexec/orvane/orvane-cli-plot.so"))));
    ASSERT_TRUE(QFile::copy(library, QString::fromStdString(Path("bin/orvane-cli-plot.so"))));
    r = RunProgram(program, plot, work);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
        "orvane-cli: " + Path("bin/orvane-cli-plot.so") + " has no entry point OrvaneCliPlot\n");
}

} // namespace
