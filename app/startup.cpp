// SPDX-License-Identifier: MIT
// Start-up: the settings store, the help file, the "DEBUG" marker, the reset and the window.
#include "app/startup.h"

#include "app/orvane_app.h"
#include "util/safe_save.h"
#include "util/util.h"

#include <QFile>
#include <cstring>

QString LocateHelpFile(const QString& moduleDir)
{
    const QString name = QString::fromLatin1(kHelpFileName);
    for (const QString& candidate :
        { moduleDir + QStringLiteral("/") + name, moduleDir + QStringLiteral("/../Doc/") + name,
            moduleDir + QStringLiteral("/../share/orvane/") + name }) {
        if (CUtil::FileExists(QFile::encodeName(candidate).constData()))
            return candidate;
    }
    return {};
}

bool WriteDebugMarker()
{
    // Through the safe save like every file the program writes: a "DEBUG" that is a device or
    // a FIFO is left alone.
    static const char kMarker[] = "DEBUG\n";
    return SaveFileSafely("DEBUG", kMarker, sizeof kMarker - 1).Saved();
}

// Copies a path into one of the application's fixed buffers; a path that does not fit is not
// a path to use, and gives the empty text.
static void StorePath(char* buffer, size_t capacity, const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (static_cast<size_t>(bytes.size()) >= capacity) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
}

bool InitInstance(COrvaneApp& app, StartupShell& shell)
{
    const bool opened = app.OpenSettingsStore();
    shell.Wait(50);
    if (!opened) {
        shell.Wait(500);
        const QString file = SettingsFileOfKey(app.prefsKeyPath, nullptr);
        shell.ShowFatalMessage(QString::fromLatin1(kFatalText) + QLatin1Char('\n')
                + (file.isEmpty() ? QStringLiteral("(no configuration folder is known)") : file),
            QString::fromLatin1(kFatalCaption));
        return false;
    }
    app.moduleDir[0] = '\0';
    CUtil::ModuleDirectory(app.moduleDir, sizeof app.moduleDir);
    StorePath(app.helpFilePath, sizeof app.helpFilePath,
        LocateHelpFile(QFile::decodeName(QByteArray(app.moduleDir))));
    app.loadFolder[0] = '\0';
    app.saveFolder[0] = '\0';
    WriteDebugMarker();
    app.ResetStartState();
    shell.RunMainWindow(app);
    return false;
}
