// SPDX-License-Identifier: MIT
// The seams between the main window, the editor window and the help viewer. The main window
// calls the editor through EditorPort and the help viewer through HelpPort; the editor's
// hand-off calls the main window through DesignHost. Either side works with the other absent
// (a null EditorPort or HelpPort: Filter Editor and Help do nothing).
#pragma once

#include "engine/filter_types.h"

#include <QRect>
#include <QString>
#include <memory>

class COrvaneApp;
class FilterWorkflow;
class QWidget;
class UiDialogs;

// What the main window's commands call of the editor side (implemented in ui/editor/).
class EditorPort
{
public:
    virtual ~EditorPort() = default;
    // Creates the editor window and shows the report of the current mode in it.
    virtual void OpenEditor() = 0;
    // When the editor is open: rewrites the report of the current mode and shows it.
    // 1 when the text was handed over, 0 otherwise.
    virtual int RefreshEditor() = 0;
    // Hands the report buffer to the open editor; 0 when the buffer is empty, 1 otherwise.
    virtual int ShowReportInEditor() = 0;
    // Sends the open editor its close request (it compares its text and posts its notices)
    // and clears editorOpen.
    virtual void CloseEditor() = 0;
    virtual bool IsOpen() const = 0;
    // Reads the editor's text as a filter into the caller's records; nonzero on success.
    virtual int ReadEditorFilter(FilterSpec& spec, FilterDesign& design) = 0;
    // Sets the open editor's title to a saved file's path.
    virtual void SetEditorTitle(const QString& path) = 0;
    // Whether the open editor's text differs from the text it last loaded, received, saved or
    // read for analysis (false when it is not open).
    virtual bool TextChanged() const { return false; }
    // Saves the open editor's text to its file (asking for one when it has none) without handing
    // it to the analysis; false when the user cancelled or the save failed.
    virtual bool SaveText() { return true; }
    // Forgets the open editor's changes, so that closing it hands nothing to the analysis.
    virtual void DiscardText() { }
};

// What the editor's hand-off calls of the main window (implemented by COrvaneDlg).
class DesignHost
{
public:
    virtual ~DesignHost() = default;
    virtual COrvaneApp& App() = 0;
    virtual FilterWorkflow& Workflow() = 0;
    virtual UiDialogs& Dialogs() = 0;
    // The main window, owner of the message boxes.
    virtual QWidget* Window() = 0;
    // The part of the main window that the editor must leave visible when it opens (Load, Save,
    // Type and Kind), in global coordinates; empty when there is nothing to keep clear.
    virtual QRect PanelArea() { return {}; }
    // Writes spec into the panel and resets the display range and the marker.
    virtual void ShowSpec() = 0;
    // A request read from a text as the panel takes it: what the text does not state (the
    // ripple of a Butterworth report, the attenuation of a Butterworth or Chebyshev one) keeps
    // the panel's value.
    virtual FilterSpec LoadedRequest(const FilterSpec& loaded) = 0;
    // Shows a sampling frequency in its field ("%g Hz").
    virtual void ShowFs(double fs) = 0;
    // The design sequence: 0, or -1 (invalid parameters), -2 (design failed), -3 (response).
    virtual int RunDesign(bool refreshEditor) = 0;
    // RunDesign with the three "Error" boxes; true on success.
    virtual bool DesignWithMessages(bool refreshEditor) = 0;
    // Computes and shows the response of the sections already in design; disables the panel.
    virtual void SetUpAnalysis() = 0;
    // Takes analysed sections with their sampling frequency (0: keep the request's) and sets up
    // the Filter Analyzer on them.
    virtual void TakeSections(const FilterDesign& sections, double fs) = 0;
    // Chooses t. max from the marker frequency, stores and shows it; returns it in seconds.
    virtual double AutoTimeScale() = 0;
    virtual void SetTimeScale(double seconds) = 0;
    // Sets the window caption; an empty text gives "Orvane".
    virtual void SetTitle(const QString& text) = 0;
    // Writes the report of the current mode into the report buffer (the analysis report in the
    // Filter Analyzer, the design report otherwise), with the window's boxes for the writer's
    // messages and the window's report clock; true when the buffer then holds a report.
    virtual bool WriteReportForMode() = 0;
};

// The help viewer (implemented in ui/help/).
class HelpPort
{
public:
    virtual ~HelpPort() = default;
    // Returns a cookie for Uninitialize, 0 when the viewer cannot be used.
    virtual int Initialize() = 0;
    virtual void CloseAll() = 0;
    // Opens the help file at its default topic, owned by owner; the viewer's window, or null.
    virtual QWidget* DisplayDefaultTopic(const QString& helpFile, QWidget* owner) = 0;
    virtual void Uninitialize(int cookie) = 0;
};

// Factories of the implementations, defined by ui/editor/ and ui/help/. The orvane program
// calls them when those libraries are linked (orvane_editor, orvane_help) and gives the
// results to the main window; tests give the window their own fakes or nothing.
std::unique_ptr<EditorPort> CreateEditorPort(DesignHost& host);
std::unique_ptr<HelpPort> CreateHelpPort();
