// SPDX-License-Identifier: MIT
// COrvaneApp, the one application object of the window: it owns, by value and with fixed sizes,
// the state that the windows, the workflows and the plotter share (FilterState), the settings
// store with the preferences, and the session over that state (plot/plot_session.h): the one
// workflow and the plotter. It needs no window and no QApplication, so tests build their own
// with MakeLarge (util/large_memory.h: the response tables alone take 1.5 MiB).
#pragma once

#include "plot/graphical.h"
#include "plot/plot_session.h"
#include "workflow/filter_state.h"
#include "workflow/preferences.h"

#include <QString>

class COrvaneApp : public FilterState
{
public:
    // Every member starts at the value start-up gives it (ResetStartState), with the settings
    // keys closed and their paths empty.
    COrvaneApp();
    virtual ~COrvaneApp();
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // Start-up's access to the settings store: closes both keys, sets appKeyPath and
    // prefsKeyPath to "Software\Kestrom\Orvane" and "Software\Kestrom\Orvane\Preferences" and
    // opens them with OpenKeys. True when both keys are open; false is the fatal case.
    bool OpenSettingsStore();

    // Clears the design state (done by the main window's initialisation): the three response
    // tables, spec, design and all of respStep and respCount to zero, nyquist to 0, and
    // design.nbCoefs to 36.
    void ResetState();

    // Start-up's reset of the display state: loadFolder and saveFolder empty; nyquist, respStep,
    // respCount, designMade, editorOpen, reportLength, reportOverflow, logScale, analyzerMode,
    // respMaxDb, respTopDb and fMin to 0; respMinDb and respBottomDb to -120; fMax to 20000;
    // defaultFileName "Orvane".
    void ResetStartState();

    SettingsKey appKey; // the application key of the settings store, closed until OpenKeys
    SettingsKey prefsKey; // the preferences key, closed until OpenKeys
    QString appKeyPath; // "Software\Kestrom\Orvane" once start-up set it
    QString prefsKeyPath; // "Software\Kestrom\Orvane\Preferences" once start-up set it

    char moduleDir[kFolderCapacity]; // folder of the running executable, letter case kept
    char helpFilePath[kFolderCapacity]; // full path of the help file, empty when none was found

    SettingsPreferenceStore preferenceGroups; // the groups beside the preferences key
    CPreferences prefs; // works on appKey, prefsKey, appKeyPath and prefsKeyPath above
    // The state above with its workflow (with the preferences above) and its plotter. The
    // window attaches its message sink and clock to the session while it lives.
    PlotSession session;
    FilterWorkflow& workflow = session.workflow;
    CGraphical& plotter = session.plotter; // both graphs, drawn from the state above
};
