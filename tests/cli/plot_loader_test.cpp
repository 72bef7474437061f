// SPDX-License-Identifier: MIT
// Where orvane-cli finds the module of its plot command: beside itself (the build tree), else
// in ../libexec/orvane/ (an installation), and only a regular file.
#include "cli/plot_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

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

} // namespace
