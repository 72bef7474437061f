// SPDX-License-Identifier: MIT
// The temporary settings folder of the preference and application tests.
#include "tests/support/settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QList>

// Moves the settings store into the temporary folder by redirecting XDG_CONFIG_HOME for the whole
// process. TearDown undoes it, so the tests that follow see the earlier environment.
void SettingsFolder::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + "/config"));
}

void SettingsFolder::TearDown()
{
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString SettingsFolder::IniPath() const
{
    return folder.path() + "/config/Kestrom/Orvane.ini";
}

void SettingsFolder::WriteIni(const QByteArray& text) const
{
    // QFile creates the file but not its folders.
    QDir().mkpath(folder.path() + "/config/Kestrom");
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray SettingsFolder::StoredLine(const char* name) const
{
    QFile file(IniPath());
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    bool inPreferences = false;
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        // Each header switches the flag, so an equal key in another section is passed over.
        if (line.startsWith('['))
            inPreferences = line == "[Preferences]";
        else if (inPreferences && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return "<missing>";
}
