// SPDX-License-Identifier: MIT
// COrvaneApp, the one application object: it owns, by value and with fixed sizes, every piece
// of state that the windows, the engine, the response evaluation, the plotter and the reports
// share. It needs no window and no QApplication, so tests build their own (on the heap: the
// response tables alone take 1.5 MiB).
#pragma once

#include "analysis/response.h"
#include "analysis/response_tables.h"
#include "app/preferences.h"
#include "engine/complex_math.h"
#include "engine/filter_types.h"
#include "formats/report_buffer.h"
#include "plot/graphical.h"
#include "util/util.h"

#include <QString>
#include <cstdint>
#include <cstdio>

// Sizes of the fixed text buffers, terminator included.
inline constexpr int kFolderCapacity = 260;
inline constexpr int kDefaultFileNameCapacity = 512;

class COrvaneDlg;

class COrvaneApp
{
public:
    // Every member below starts at the value start-up gives it (ResetStartState), with the
    // settings keys closed and their paths, and loadedFilePath, empty.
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
    // no open file; loadedFilePath empty; defaultFileName "Orvane".
    void ResetStartState();

    // The state, in the order of the design; the comments name the members that live inside a
    // shared record.
    std::FILE* readHandle = nullptr; // the file the Load command is reading, null when none
    std::FILE* writeHandle = nullptr; // the file the Save command is writing, null when none
    SettingsKey appKey; // the application key of the settings store, closed until OpenKeys
    SettingsKey prefsKey; // the preferences key, closed until OpenKeys
    QString appKeyPath; // "Software\Kestrom\Orvane" once start-up set it
    QString prefsKeyPath; // "Software\Kestrom\Orvane\Preferences" once start-up set it
    QString loadedFilePath; // full path of the last file chosen in the Load dialog

    // The frequency-response tables: tables.respDb[3][65536], tables.respStep[3], tables.nyquist
    // (half the sampling frequency of the current filter, Hz), tables.respMaxDb, respMinDb,
    // respTopDb, respBottomDb and tables.respCount[3].
    ResponseTables tables;
    double fMin; // f. min, left end of the frequency axis, Hz
    double fMax; // f. max, right end of the frequency axis, Hz

    FilterSpec spec; // the current design request
    FilterDesign design; // the current design, or the analysed biquad sections
    double markerFrequency; // Hz: the marker, and the frequency of the time graph's sine burst
    int32_t designMade; // 1 once a design or an analysis has succeeded
    int32_t editorOpen; // 1 while the editor window exists
    int32_t logScale; // 0 linear, 1 logarithmic frequency axis
    int32_t analyzerMode; // 0 Filter Synthesizer, 1 Filter Analyzer

    char loadFolder[kFolderCapacity]; // folder of the last loaded file (preference FileInPath)
    char saveFolder[kFolderCapacity]; // folder of the last saved file
    char moduleDir[kFolderCapacity]; // folder of the running executable, letter case kept
    char helpFilePath[kFolderCapacity]; // full path of the help file, empty when none was found

    // The report text: report.reportText[65536] (also the text of a loaded file),
    // report.reportLength, and report.reportOverflow (set when a report did not fit).
    ReportBuffer report;
    char defaultFileName[kDefaultFileNameCapacity]; // suggested name for the Save dialog

    CUtil util;
    CPreferences prefs; // works on appKey, prefsKey, appKeyPath and prefsKeyPath above
    Ccomplx complx;
    CResponse response; // the response evaluation with the cascade's delay state
    CGraphical plotter; // both graphs, drawn from the state above
    COrvaneDlg* mainDialog = nullptr; // the main window while it exists
};
