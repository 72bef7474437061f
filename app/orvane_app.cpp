// SPDX-License-Identifier: MIT
// The application object's construction and the two resets of its shared state.
#include "app/orvane_app.h"

#include <cstring>

// The FilterState base is complete before any member starts, so session can take *this. prefs is
// handed keys, paths and groups that the class declares before it, an order that has to stay.
COrvaneApp::COrvaneApp()
    : moduleDir {}
    , helpFilePath {}
    , prefs(appKey, prefsKey, appKeyPath, prefsKeyPath, preferenceGroups)
    , session(*this, &prefs)
{
    ResetStartState();
}

COrvaneApp::~COrvaneApp() = default;

bool COrvaneApp::OpenSettingsStore()
{
    appKey.Close();
    prefsKey.Close();
    // prefs was constructed on these same key and path members, so both paths must be set before
    // OpenKeys runs.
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
    // Must follow the value-initialisation of design, which would otherwise leave the count at
    // zero.
    design.nbCoefs = kMaxRoots;
}

void COrvaneApp::ResetStartState()
{
    loadFolder[0] = '\0';
    saveFolder[0] = '\0';
    // Unlike ResetState, this reset leaves respDb, spec and design as they are.
    tables.nyquist = 0;
    memset(tables.respStep, 0, sizeof tables.respStep);
    memset(tables.respCount, 0, sizeof tables.respCount);
    designMade = 0;
    editorOpen = 0;
    report.reportLength = 0;
    report.reportOverflow = 0;
    tables.respMaxDb = 0;
    tables.respMinDb = -120;
    logScale = 0;
    tables.respTopDb = 0;
    tables.respBottomDb = -120;
    analyzerMode = 0;
    fMax = 20000;
    fMin = 0;
    strcpy(defaultFileName, "Orvane");
}
