// SPDX-License-Identifier: MIT
// The main window's commands and modes: the design sequence and its messages, the analysis
// set-up, Create, Analyze, Load, Save, Filter Editor, Help and Quit.
#include "app/orvane_app.h"
#include "formats/file_name.h"
#include "formats/report_reader.h"
#include "plot/graphical.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "util/util.h"
#include "workflow/file_folders.h"
#include "workflow/request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cstring>

namespace {

const QString kSynthesizerTitle = QStringLiteral("Orvane : Filter Synthesizer");
const QString kAnalyzerTitle = QStringLiteral("Orvane : Filter Analyzer");

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Paths travel as the file system's bytes in the application's fixed buffers.
QString PathFromBytes(const char* bytes)
{
    return QFile::decodeName(QByteArray(bytes));
}

void CopyPath(char* buffer, size_t capacity, const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    const size_t n = std::min(static_cast<size_t>(bytes.size()), capacity - 1);
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
}

// The folder a path names: the path itself when it is a folder, else its directory part.
QString FolderOf(const QString& path)
{
    if (IsFolder(path))
        return path;
    return PathFromBytes(CUtil::DirectoryOf(QFile::encodeName(path).constData()).c_str());
}

} // namespace

int COrvaneDlg::RunDesign(bool refreshEditor)
{
    const DesignOutcome outcome = workflow.Design(ReadPanel());
    ShowRange();
    if (outcome != DesignOutcome::kDesigned) {
        RequestRepaint();
        return static_cast<int>(outcome);
    }
    ShowMarkerFrequency();
    app.plotter.MarkerFromFrequency(app.markerFrequency);
    if (refreshEditor && editor && editor->IsOpen())
        editor->RefreshEditor();
    return 0;
}

bool COrvaneDlg::DesignWithMessages(bool refreshEditor)
{
    return workflow.ReportOutcome(static_cast<DesignOutcome>(RunDesign(refreshEditor)));
}

void COrvaneDlg::SetUpAnalysis()
{
    if (!workflow.SetUpAnalysis())
        return;
    ShowAnalysis();
}

// The window's part of the Filter Analyzer's set-up: the sampling frequency, the range, the
// marker and the disabled panel.
void COrvaneDlg::ShowAnalysis()
{
    ShowFs(app.spec.fs);
    ShowMarkerFrequency();
    app.plotter.MarkerFromFrequency(app.markerFrequency);
    ShowRange();
    EnablePanel(false);
    RequestRepaint();
}

void COrvaneDlg::ShowMode()
{
    const bool analyzer = app.analyzerMode != 0;
    SetTitle(analyzer ? kAnalyzerTitle : kSynthesizerTitle);
    EnablePanel(!analyzer);
}

void COrvaneDlg::OnCreate()
{
    if (app.analyzerMode) {
        if (!AppQuestion(dialogs, this,
                QStringLiteral("Do you want to leave the Filter Analyzer,\n and enter the Filter "
                               "Synthesizer ?")))
            return;
        if (!KeepEditorEdits())
            return;
        EnablePanel(true);
        if (editor && editor->IsOpen())
            editor->CloseEditor();
    }
    app.analyzerMode = 0;
    SetTitle(kSynthesizerTitle);
    if (!DesignWithMessages(true))
        return;
    AutoTimeScale();
}

// Closing the editor on leaving the Filter Analyzer would lose the changes of its text: they are
// saved or discarded first, or the Filter Analyzer stays (false).
bool COrvaneDlg::KeepEditorEdits()
{
    if (!editor || !editor->IsOpen() || !editor->TextChanged())
        return true;
    switch (AppSaveQuestion(dialogs, this,
        QStringLiteral("The Text Editor holds changes that are not saved.\nSave them before "
                       "leaving the Filter Analyzer ?"))) {
    case MessageAnswer::Save:
        return editor->SaveText();
    case MessageAnswer::Discard:
        editor->DiscardText();
        return true;
    default:
        return false;
    }
}

void COrvaneDlg::OnAnalyze()
{
    if (!app.analyzerMode) {
        if (!AppQuestion(dialogs, this,
                QStringLiteral("Do you want to leave the Filter Synthesizer,\n and enter the "
                               "Filter Analyzer ?")))
            return;
        EnablePanel(false);
        if (DesignWithMessages(true))
            AppMessage(dialogs, this,
                QStringLiteral("Use the Text Editor window to modify the Biquad coefs,\nand click "
                               "on 'Analyze' again after your modifications."),
                MessageIcon::Information);
        app.analyzerMode = 1;
        if (editor && !editor->IsOpen())
            editor->OpenEditor();
        return;
    }
    if (editor && !editor->IsOpen())
        editor->OpenEditor();
    FilterSpec localSpec {};
    FilterDesign localDesign {};
    if (editor && editor->ReadEditorFilter(localSpec, localDesign)) {
        TakeSections(localDesign, localSpec.fs);
    } else {
        AppMessage(dialogs, this, QStringLiteral("No coherent Biquad Filter to analyze..."));
    }
    SetTitle(kAnalyzerTitle);
    RequestRepaint();
}

void COrvaneDlg::OnLoad()
{
    FileDialogRequest request = TextFileOpenRequest(this);

    // FileInPath, the load folder of earlier versions, is tried after the one in "Files".
    app.prefs.ReadFileInPath(app.loadFolder, sizeof app.loadFolder);
    const QString loadFolder = PathFromBytes(app.loadFolder);
    request.initialFolder = DialogStartFolder(workflow.Preferences(), FilePurpose::kLoad,
        loadFolder.isEmpty() ? QString() : FolderOf(loadFolder));

    const QString path = dialogs.GetOpenFileName(request);
    if (path.isEmpty())
        return;
    RememberDialogFolder(workflow.Preferences(), FilePurpose::kLoad, path);

    // The text is recognised into a record of its own first: a rejected file leaves the mode,
    // the current filter and the panel as they were.
    LoadedFilter loaded {};
    const LoadOutcome outcome
        = workflow.ReadFilterFile(QFile::encodeName(path).constData(), loaded);
    if (outcome != LoadOutcome::kDesignReport && outcome != LoadOutcome::kSections)
        return;
    // Sections of another tool's file without a sampling frequency: the user gives it, or
    // the Load ends here with nothing changed.
    if (outcome == LoadOutcome::kSections && loaded.imported && !(loaded.fs > 0)) {
        loaded.fs = dialogs.AskSamplingFrequency(this, app.spec.fs);
        if (!(loaded.fs > 0))
            return;
    }
    CopyPath(app.loadFolder, sizeof app.loadFolder, FolderOf(path));
    app.prefs.WriteFileInPath(app.loadFolder);

    FilterSpec loadedRequest = PanelValues();
    const bool analysed = workflow.EnterLoadedFilter(outcome, loaded, loadedRequest);
    if (outcome == LoadOutcome::kSections) {
        // The panel follows the mode even when the sections cannot be analysed.
        ShowMode();
        ShowFs(app.spec.fs);
        ShowRange();
        if (analysed)
            ShowAnalysis();
        AutoTimeScale();
        return;
    }
    app.spec = loadedRequest;
    ShowSpec();
    ShowMode();
    if (!DesignWithMessages(false))
        return;
    AutoTimeScale();
}

bool COrvaneDlg::WriteReportForMode()
{
    return workflow.WriteReportForMode();
}

void COrvaneDlg::TakeSections(const FilterDesign& sections, double fs)
{
    const bool analysed = workflow.TakeSections(sections, fs);
    ShowFs(app.spec.fs);
    ShowRange();
    if (analysed)
        ShowAnalysis();
}

void COrvaneDlg::OnSave()
{
    const std::string refusal = workflow.SaveRefusal();
    if (!refusal.empty()) {
        AppMessage(dialogs, this, QString::fromStdString(refusal));
        return;
    }
    if (!WriteReportForMode()) {
        AppMessage(dialogs, this, QStringLiteral("Nothing to Save"));
        return;
    }
    FileDialogRequest request = TextFileSaveRequest(this, QString::fromLatin1(app.defaultFileName));

    request.initialFolder = DialogStartFolder(
        workflow.Preferences(), FilePurpose::kSave, PathFromBytes(app.saveFolder));
    if (app.saveFolder[0] == '\0')
        CopyPath(app.saveFolder, sizeof app.saveFolder, request.initialFolder);

    const QString path = ChosenTextFile(dialogs, request);
    if (path.isEmpty())
        return;
    CopyPath(app.saveFolder, sizeof app.saveFolder, FolderOf(path));
    RememberDialogFolder(workflow.Preferences(), FilePurpose::kSave, path);

    workflow.SaveReport(QFile::encodeName(path).constData());
    if (editor && editor->IsOpen())
        editor->SetEditorTitle(path);
}

void COrvaneDlg::OnFilterEditor()
{
    if (app.analyzerMode) {
        // The field shows the sampling frequency rounded to six digits: while it still reads as
        // the current one, the current one is kept to its last digit.
        const bool shownAsIs
            = Field(Ctl::Fs)->text() == QString::fromStdString(HzText(app.spec.fs));
        const double previousFs = app.spec.fs;
        const double fs = ReadFs();
        // Only a sampling frequency a filter text can hold: the analysis report must read back.
        if (shownAsIs) {
            ShowFs(previousFs);
        } else if (IsUsableSamplingFrequency(fs)) {
            app.spec.fs = fs;
            app.tables.nyquist = fs / 2;
        } else if (app.tables.nyquist > 0) {
            app.spec.fs = 2 * app.tables.nyquist;
        }
        // Another sampling frequency is another analysis of the same sections: the pictures and
        // the windows follow it, as the report does.
        if (app.spec.fs != previousFs)
            SetUpAnalysis();
    }
    if (!editor)
        return;
    if (!editor->IsOpen()) {
        editor->OpenEditor();
        return;
    }
    if (WriteReportForMode())
        editor->ShowReportInEditor();
}

void COrvaneDlg::OnHelp()
{
    if (app.helpFilePath[0] == '\0' || !help)
        return;
    help->CloseAll();
    QWidget* window = help->DisplayDefaultTopic(PathFromBytes(app.helpFilePath), this);
    if (!window)
        return;
    helpWindow = window;
    window->resize(900, 780);
}

void COrvaneDlg::OnQuit()
{
    ReadPanel();
    app.prefs.SaveFilterSpec(app.spec);
    if (helpCookie != 0 && help)
        help->Uninitialize(helpCookie);
    helpCookie = 0;
    QDialog::done(QDialog::Rejected);
}
