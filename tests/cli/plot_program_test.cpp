// SPDX-License-Identifier: MIT
// Where orvane-cli finds the program of its plot command: beside itself (the build tree), else
// in ../libexec/orvane/ (an installation), and only an executable file.
#include "cli/plot_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test gets its own temporary tree with empty bin and libexec/orvane folders, the two places
// searched, and puts candidates there with MakeFile. No orvane-cli file is made: the lookup works
// from the path it is given.
class PlotProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("libexec/orvane")));
    }
    // Joins the text without cleaning it, so an expected path keeps the "bin/.." that the lookup
    // returns.
    std::string Path(const char* relative) const
    {
        return (folder.path() + QLatin1Char('/') + QLatin1String(relative)).toStdString();
    }
    // A failed assertion here ends only this helper; the calling test goes on.
    void MakeFile(const char* relative, bool executable) const
    {
        QFile file(QString::fromStdString(Path(relative)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Setting the whole permission set, rather than adding to it, leaves no execute bit for
        // anyone when executable is false.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    QTemporaryDir folder;
};

TEST_F(PlotProgram, IsFoundInTheInstallationsLibexecFolder)
{
    MakeFile("libexec/orvane/orvane-cli-plot", true);
    EXPECT_EQ(
        FindPlotProgram(Path("bin/orvane-cli")), Path("bin/../libexec/orvane/orvane-cli-plot"));
}

TEST_F(PlotProgram, BesideOrvaneCliComesFirst)
{
    MakeFile("libexec/orvane/orvane-cli-plot", true);
    MakeFile("bin/orvane-cli-plot", true);
    EXPECT_EQ(FindPlotProgram(Path("bin/orvane-cli")), Path("bin/orvane-cli-plot"));
}

TEST_F(PlotProgram, AFileThatCannotRunIsPassedOver)
{
    // The preferred place holds a file of the right name, so only its missing execute bit can send
    // the search on to libexec.
    MakeFile("bin/orvane-cli-plot", false);
    MakeFile("libexec/orvane/orvane-cli-plot", true);
    EXPECT_EQ(
        FindPlotProgram(Path("bin/orvane-cli")), Path("bin/../libexec/orvane/orvane-cli-plot"));
}

TEST_F(PlotProgram, NoneFoundGivesAnEmptyPath)
{
    EXPECT_EQ(FindPlotProgram(Path("bin/orvane-cli")), "");
    EXPECT_EQ(FindPlotProgram("orvane-cli"), "");
}

} // namespace
