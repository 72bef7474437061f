// SPDX-License-Identifier: MIT
// A per-test settings store: XDG_CONFIG_HOME moved into a temporary folder, and helpers that
// write the INI file by hand and read back what is on disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The file that holds the keys "Software\Kestrom\Orvane..." under this test's folder.
    QString IniPath() const;
    // Replaces the settings file with text (as a user editing it by hand would).
    void WriteIni(const QByteArray& text) const;
    // The raw value of name in the [Preferences] section of the file on disk, "<missing>"
    // when there is no such line.
    QByteArray StoredLine(const char* name) const;

    QTemporaryDir folder;
    QByteArray previousConfigHome;
    bool hadConfigHome = false;
};
