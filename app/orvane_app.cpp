// SPDX-License-Identifier: MIT
// The application object's construction and the two resets of its shared state.
#include "app/orvane_app.h"

#include <cstring>

COrvaneApp::COrvaneApp()
    : tables {}
    , fMin(0)
    , fMax(0)
    , spec {}
    , design {}
    , markerFrequency(0)
    , designMade(0)
    , editorOpen(0)
    , logScale(0)
    , analyzerMode(0)
    , loadFolder {}
    , saveFolder {}
    , moduleDir {}
    , helpFilePath {}
    , report {}
    , defaultFileName {}
    , prefs(appKey, prefsKey, appKeyPath, prefsKeyPath)
    , plotter(
          PlotState { tables, spec, design, fMin, fMax, markerFrequency, logScale, analyzerMode })
{
    ResetStartState();
}

COrvaneApp::~COrvaneApp() = default;

bool COrvaneApp::OpenSettingsStore()
{
    appKey.Close();
    prefsKey.Close();
    appKeyPath = QString::fromLatin1(kAppKeyPath);
    prefsKeyPath = QString::fromLatin1(kPrefsKeyPath);
    prefs.OpenKeys();
    return appKey.IsOpen() && prefsKey.IsOpen();
}

void COrvaneApp::ResetState()
{
    memset(tables.respDb, 0, sizeof tables.respDb);
    memset(tables.respStep, 0, sizeof tables.respStep);
    memset(tables.respCount, 0, sizeof tables.respCount);
    tables.nyquist = 0;
    spec = FilterSpec {};
    design = FilterDesign {};
    design.nbCoefs = kMaxRoots;
}

void COrvaneApp::ResetStartState()
{
    loadFolder[0] = '\0';
    saveFolder[0] = '\0';
    tables.nyquist = 0;
    memset(tables.respStep, 0, sizeof tables.respStep);
    memset(tables.respCount, 0, sizeof tables.respCount);
    designMade = 0;
    editorOpen = 0;
    report.reportLength = 0;
    report.reportOverflow = 0;
    loadedFilePath.clear();
    tables.respMaxDb = 0;
    tables.respMinDb = -120;
    // A file left open by an interrupted command is closed rather than forgotten.
    for (std::FILE** handle : { &readHandle, &writeHandle }) {
        if (*handle)
            fclose(*handle);
        *handle = nullptr;
    }
    logScale = 0;
    tables.respTopDb = 0;
    tables.respBottomDb = -120;
    analyzerMode = 0;
    fMax = 20000;
    fMin = 0;
    strcpy(defaultFileName, "Orvane");
}
