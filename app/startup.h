// SPDX-License-Identifier: MIT
// Start-up of the program (the application object's instance initialisation): the settings
// store or the fatal box, the help file's place, the "DEBUG" marker file, the reset of the
// display state and the modal main window.
#pragma once

#include <QString>

class COrvaneApp;

inline constexpr const char* kHelpFileName = "Orvane2.0.chm";
// The fatal box's text; the settings file's path follows on the next line.
inline constexpr const char* kFatalText = "Could not write the settings file";
inline constexpr const char* kFatalCaption = "FATAL ERROR";

// What start-up asks of the windowing side.
class StartupShell
{
public:
    virtual ~StartupShell() = default;
    // The fatal box: no owner window, the caption, a single OK button, no icon.
    virtual void ShowFatalMessage(const QString& text, const QString& caption) = 0;
    // Constructs the main window, runs it as a modal dialog and destroys it when it ends.
    virtual void RunMainWindow(COrvaneApp& app) = 0;
    // Blocks the user-interface thread for a while (the waits of the start-up).
    virtual void Wait(int milliseconds) = 0;
};

// Start-up in the order of the application's instance initialisation. Always returns false:
// the process ends once the main window has ended (or after the fatal box).
bool InitInstance(COrvaneApp& app, StartupShell& shell);

// The help file beside the executable's folder moduleDir, else in the Doc folder next to it
// ("<moduleDir>/../Doc/Orvane2.0.chm" of a prefix install), else where the Debian package puts
// it ("<moduleDir>/../share/orvane/Orvane2.0.chm", /usr/share/orvane for /usr/bin); an empty
// text when none exists.
QString LocateHelpFile(const QString& moduleDir);

// Creates or replaces "DEBUG" in the working directory with the single line "DEBUG\n" through
// SaveFileSafely (a device or FIFO of that name is left alone); false when it cannot be written
// (start-up goes on).
bool WriteDebugMarker();
