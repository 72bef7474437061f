// SPDX-License-Identifier: MIT
// The main window's commands and modes: the design sequence and its messages, the analysis
// set-up, Create, Analyze, Load, Save, Filter Editor, Help and Quit.
#include "app/orvane_app.h"
#include "engine/design.h"
#include "formats/file_name.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "plot/graphical.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"
#include "util/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSynthesizerTitle = QStringLiteral("Orvane : Filter Synthesizer");
const QString kAnalyzerTitle = QStringLiteral("Orvane : Filter Analyzer");

// Longest file text the Load command reads; the rest of a longer file is ignored.
constexpr int kLoadLimit = 65534;

// The report writers' messages as the application's boxes.
class BoxMessageSink : public MessageSink
{
public:
    BoxMessageSink(UiDialogs& dialogs, QWidget* owner)
        : dialogs(dialogs)
        , owner(owner)
    { }
    void ShowMessage(const char* text) override
    {
        AppMessage(dialogs, owner, QString::fromLatin1(text));
    }

private:
    UiDialogs& dialogs;
    QWidget* owner;
};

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

// The marker after a design: the band centre for the band types, else the corner frequency.
double DesignMarker(const FilterSpec& spec)
{
    if (spec.type == kBandPass || spec.type == kBandStop)
        return (spec.fc1 + spec.fc2) / 2;
    return spec.fc1 > 0 ? spec.fc1 : spec.fc2;
}

} // namespace

int COrvaneDlg::RunDesign(bool refreshEditor)
{
    const int r = RunDesignSteps();
    // A failed design leaves the last design in place; its request goes back into spec so that
    // the report still describes the design it holds.
    if (r != 0 && holdsDesign)
        app.spec = designedSpec;
    if (r != 0)
        return r;
    designedSpec = app.spec;
    holdsDesign = true;

    app.prefs.SaveFilterSpec(app.spec);
    app.markerFrequency = DesignMarker(app.spec);
    ShowFrequency(app.markerFrequency);
    app.plotter.MarkerFromFrequency(app.markerFrequency);
    app.designMade = 1;
    designValid = true;
    RequestRepaint();
    if (refreshEditor && editor && editor->IsOpen())
        editor->RefreshEditor();
    const std::optional<std::string> name = BuildDefaultFileName(app.spec);
    CopyPath(app.defaultFileName, sizeof app.defaultFileName,
        QString::fromLatin1(name ? name->c_str() : "Orvane"));
    return 0;
}

// Steps 1 to 6 of the design sequence: read and validate the panel, reset the range when a
// frequency changed, clear the tables, design into a local record and compute its response.
// The new design replaces the current one only when all of them succeed.
int COrvaneDlg::RunDesignSteps()
{
    const int changes = ReadPanel();
    if (changes == -1)
        return -1;
    if (changes != 0) {
        app.fMin = 0;
        app.fMax = CUtil::FloorToLeadingDigit(0.5 * app.spec.fs);
        SetFmin(app.fMin);
        SetFmax(app.fMax);
    }
    ResponseTables& t = app.tables;
    std::memset(t.respDb, 0, sizeof t.respDb);
    std::memset(t.respStep, 0, sizeof t.respStep);
    std::memset(t.respCount, 0, sizeof t.respCount);
    app.markerFrequency = 0;
    t.nyquist = app.spec.fs / 2;

    if (!ValidateFilterSpec(app.spec))
        return -2;
    FilterDesign& fresh = scratchDesign;
    fresh = FilterDesign {};
    if (DesignFilter(app.spec, fresh) != 0)
        return -2;
    if (!app.response.ComputeFrequencyResponse(t, fresh, app.spec.fs, app.fMax, app.spec.fs,
            app.prefs.ReadDBRounding(), app.analyzerMode))
        return -3;
    app.design = fresh;
    return 0;
}

bool COrvaneDlg::DesignWithMessages(bool refreshEditor)
{
    designValid = false;
    const int r = RunDesign(refreshEditor);
    const char* format = nullptr;
    if (r == -1)
        format = "Parameters not valid for this type of filter: error %d";
    else if (r == -2)
        format = "Could not design the filter: error %d";
    else if (r == -3)
        format = "Could not calculate the frequency response: error %d";
    if (!format)
        return true;
    ErrorMessage(dialogs, this, QString::asprintf(format, r));
    return false;
}

void COrvaneDlg::SetUpAnalysis()
{
    if (app.spec.fs == 0)
        app.spec.fs = 48000;
    app.tables.nyquist = app.spec.fs / 2;
    const double top = CUtil::FloorToLeadingDigit(1.5 * app.tables.nyquist);
    if (!app.response.ComputeFrequencyResponse(app.tables, app.design, app.spec.fs, top,
            app.spec.fs, app.prefs.ReadDBRounding(), app.analyzerMode))
        return;
    holdsDesign = false;
    app.markerFrequency = std::min(0.1 * top, 1000.0);
    ShowFrequency(app.markerFrequency);
    app.plotter.MarkerFromFrequency(app.markerFrequency);
    app.designMade = 1;
    designValid = true;
    EnablePanel(false);
    RequestRepaint();
}

void COrvaneDlg::OnCreate()
{
    if (app.analyzerMode) {
        if (!AppQuestion(dialogs, this,
                QStringLiteral("Do you want to leave the Filter Analyzer,\n and enter the Filter "
                               "Synthesizer ?")))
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
        app.design = localDesign;
        if (localSpec.fs > 0) {
            app.spec.fs = localSpec.fs;
            app.tables.nyquist = localSpec.fs / 2;
        } else if (app.tables.nyquist > 0) {
            app.spec.fs = 2 * app.tables.nyquist;
        }
        ShowFs(app.spec.fs);
        SetUpAnalysis();
    } else {
        AppMessage(dialogs, this, QStringLiteral("No coherent Biquad Filter to analyze..."));
    }
    SetTitle(kAnalyzerTitle);
    RequestRepaint();
}

// Reads at most kLoadLimit bytes of the file at path into the report buffer (cleared first,
// so the text ends with a NUL). Shows the command's message and returns false on failure.
bool COrvaneDlg::ReadLoadFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        AppMessage(dialogs, this,
            QString::fromLatin1(
                FormatC("Could not open File %s: error %d\n", name.constData(), errno).c_str()));
        return false;
    }
    struct stat info
    {
    };
    ssize_t wanted = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        wanted = static_cast<ssize_t>(std::min<off_t>(info.st_size, kLoadLimit));
    else if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        wanted = -1;
    ReportBuffer& report = app.report;
    std::memset(report.reportText, 0, sizeof report.reportText);
    report.reportLength = 0;
    ssize_t total = 0;
    bool failed = wanted < 0;
    while (!failed && total < wanted) {
        const ssize_t n
            = ::read(fd, report.reportText + total, static_cast<size_t>(wanted - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed = true;
        else
            total += n;
    }
    ::close(fd);
    if (failed) {
        AppMessage(dialogs, this, QStringLiteral("Could not read the File"));
        return false;
    }
    report.reportLength = static_cast<int32_t>(total);
    return true;
}

void COrvaneDlg::OnLoad()
{
    FileDialogRequest request = TextFileOpenRequest(this);

    app.prefs.ReadFileInPath(app.loadFolder, sizeof app.loadFolder);
    const QString loadFolder = PathFromBytes(app.loadFolder);
    const QString start
        = loadFolder.isEmpty() ? PathFromBytes(app.moduleDir) : FolderOf(loadFolder);
    if (IsFolder(start))
        request.initialFolder = start;

    const QString path = dialogs.GetOpenFileName(request);
    if (path.isEmpty())
        return;
    app.loadedFilePath = path;
    if (!ReadLoadFile(path))
        return;

    // The text is recognised into local records first: a rejected file leaves the mode, the
    // current filter and the panel as they were.
    FilterSpec localSpec {};
    FilterDesign localDesign {};
    double localFs = 0;
    const FilterTextKind kind
        = RecogniseFilterText(app.report.reportText, localSpec, localDesign, localFs);
    if (kind == FilterTextKind::kNone) {
        AppMessage(dialogs, this, QStringLiteral("Not a valid Orvane filter File"));
        return;
    }
    CopyPath(app.loadFolder, sizeof app.loadFolder, FolderOf(path));
    app.prefs.WriteFileInPath(app.loadFolder);

    if (kind == FilterTextKind::kSections) {
        SetTitle(kAnalyzerTitle);
        app.design = localDesign;
        if (localFs != 0) {
            app.spec.fs = localFs;
            app.tables.nyquist = localFs / 2;
            ShowFs(localFs);
        }
        app.analyzerMode = 1;
        SetUpAnalysis();
        AutoTimeScale();
        return;
    }
    SetTitle(kSynthesizerTitle);
    app.analyzerMode = 0;
    app.spec = localSpec;
    ShowSpec();
    EnablePanel(true);
    if (!DesignWithMessages(false))
        return;
    AutoTimeScale();
}

bool COrvaneDlg::WriteReportForMode()
{
    BoxMessageSink sink(dialogs, this);
    const ReportContext context { app.report, app.spec, app.design, app.designMade != 0,
        app.analyzerMode != 0, app.tables.nyquist, *reportClock, sink };
    return WriteModeReport(context) != 0 && app.report.reportLength > 0;
}

void COrvaneDlg::OnSave()
{
    if (!WriteReportForMode()) {
        AppMessage(dialogs, this, QStringLiteral("Nothing to Save"));
        return;
    }
    FileDialogRequest request = TextFileSaveRequest(this, QString::fromLatin1(app.defaultFileName));

    if (app.saveFolder[0] == '\0') {
        const QString loadFolder = PathFromBytes(app.loadFolder);
        const QString from
            = loadFolder.isEmpty() ? PathFromBytes(app.moduleDir) : FolderOf(loadFolder);
        CopyPath(app.saveFolder, sizeof app.saveFolder, from);
    }
    const QString saveFolder = PathFromBytes(app.saveFolder);
    if (IsFolder(saveFolder))
        request.initialFolder = saveFolder;

    const QString path = dialogs.GetSaveFileName(request);
    if (path.isEmpty())
        return;
    CopyPath(app.saveFolder, sizeof app.saveFolder, FolderOf(path));

    BoxMessageSink sink(dialogs, this);
    const ReportContext context { app.report, app.spec, app.design, app.designMade != 0,
        app.analyzerMode != 0, app.tables.nyquist, *reportClock, sink };
    SaveReportFile(context, QFile::encodeName(path).constData());
    if (editor && editor->IsOpen())
        editor->SetEditorTitle(path);
}

void COrvaneDlg::OnFilterEditor()
{
    if (app.analyzerMode) {
        const double fs = ReadFs();
        if (fs > 0) {
            app.spec.fs = fs;
            app.tables.nyquist = fs / 2;
        } else if (app.tables.nyquist > 0) {
            app.spec.fs = 2 * app.tables.nyquist;
        }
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
