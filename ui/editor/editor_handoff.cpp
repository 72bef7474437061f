// SPDX-License-Identifier: MIT
// Application side of the editor hand-off.
#include "ui/editor/editor_handoff.h"

#include "app/orvane_app.h"
#include "formats/report_reader.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_notice.h"
#include "ui/editor/editor_printing.h"
#include "ui/editor/editor_reader.h"
#include "workflow/filter_workflow.h"

// Carries filter data between the application host and the editor window. Reports go from the
// host's buffer into the window; notices come back through event to OnEditorNotice, which reads
// the filter out of the text and gives it to the host according to the mode. The host's editorOpen
// flag and the guarded frame pointer hold the shared state. ownPrinting has to be declared before
// printing, because the reference may bind to the object it owns.
EditorHandoff::EditorHandoff(DesignHost& host, EditorPrinting* givenPrinting)
    : host(host)
    , ownPrinting(givenPrinting == nullptr ? std::make_unique<QtEditorPrinting>() : nullptr)
    , printing(givenPrinting == nullptr ? *ownPrinting : *givenPrinting)
{ }

EditorHandoff::~EditorHandoff()
{
    // The window goes with the application side; notices it would post have no receiver left.
    delete frame.data();
}

// A window that has accepted its close request may still exist for a while, but its text must not
// be read, so it counts as absent here.
CEdit_Frame* EditorHandoff::Frame() const
{
    return frame.isNull() || frame->IsClosed() ? nullptr : frame.data();
}

void EditorHandoff::OpenEditor()
{
    frame = nullptr;
    frame = new CEdit_Frame(
        host.Dialogs(), printing, host.Workflow().Preferences(), this, host.Window());
    frame->OpenBeside(host.Window(), host.PanelArea());
    frame->show();
    frame->raise();
    frame->SetEditorTitle(QString::fromLatin1(kEditorOpenTitle));
    host.App().editorOpen = 1;
    if (host.WriteReportForMode())
        ShowReportInEditor();
}

int EditorHandoff::RefreshEditor()
{
    if (host.App().editorOpen == 0)
        return 0;
    if (!host.WriteReportForMode())
        return 0;
    ShowReportInEditor();
    return 1;
}

// Returns 0 only for an empty report; a report without a window to show it in still gives 1.
int EditorHandoff::ShowReportInEditor()
{
    const ReportBuffer& report = host.App().report;
    if (report.reportLength == 0)
        return 0;
    if (CEdit_Frame* editor = Frame()) {
        // Emptied first because LoadEditorText shows only a text with sections; otherwise the
        // previous report would stay visible.
        editor->EmptyText();
        editor->LoadEditorText(report.reportText, report.reportLength);
        editor->show();
        editor->raise();
    }
    return 1;
}

void EditorHandoff::CloseEditor()
{
    if (CEdit_Frame* editor = Frame())
        editor->close();
    host.App().editorOpen = 0;
}

bool EditorHandoff::IsOpen() const
{
    return host.App().editorOpen != 0;
}

int EditorHandoff::ReadEditorFilter(FilterSpec& spec, FilterDesign& design)
{
    CEdit_Frame* editor = Frame();
    return editor == nullptr ? 0 : editor->ReadEditorFilter(spec, design);
}

void EditorHandoff::SetEditorTitle(const QString& path)
{
    if (CEdit_Frame* editor = Frame())
        editor->SetEditorTitle(path);
}

bool EditorHandoff::TextChanged() const
{
    const CEdit_Frame* editor = Frame();
    return editor != nullptr && editor->TextChanged();
}

bool EditorHandoff::SaveText()
{
    CEdit_Frame* editor = Frame();
    // Without a window there is nothing to save, which counts as success; false means that
    // SaveQuietly was cancelled or failed.
    return editor == nullptr || editor->SaveQuietly();
}

void EditorHandoff::DiscardText()
{
    if (CEdit_Frame* editor = Frame())
        editor->DiscardChanges();
}

// Local records stand in for the window's own editSpec and editDesign, since the window may
// already be gone. The copy is on the heap because of its size.
int EditorHandoff::ReadClosedEditorFilter(
    const QByteArray& text, FilterSpec& spec, FilterDesign& design)
{
    const auto copy = std::make_unique<EditorCopy>();
    FillCopy(*copy, text);
    FilterSpec editSpec {};
    FilterDesign editDesign {};
    return ReadFilterFromCopy(*copy, editSpec, editDesign, spec, design);
}

std::string EditorHandoff::UnreadableTextReason(const std::optional<QByteArray>& lastText)
{
    CEdit_Frame* editor = Frame();
    if (!lastText && editor == nullptr)
        return std::string();
    const auto copy = std::make_unique<EditorCopy>();
    // The check above guarantees an editor whenever lastText is absent, so this dereference cannot
    // meet null.
    FillCopy(*copy, lastText ? *lastText : editor->Text());
    FilterSpec editSpec {};
    FilterDesign editDesign {};
    FilterSpec spec {};
    FilterDesign design {};
    std::string reason;
    ReadFilterFromCopy(*copy, editSpec, editDesign, spec, design, &reason);
    return reason;
}

void EditorHandoff::OnEditorNotice(int code, const std::optional<QByteArray>& lastText)
{
    COrvaneApp& app = host.App();
    if (code == kNoticeClosed) {
        app.editorOpen = 0;
        frame = nullptr;
        return;
    }
    if (code != kNoticeAnalyse)
        return;

    FilterSpec spec {};
    FilterDesign design {};
    // A notice with text comes from a closing editor and is read from that text; otherwise the
    // open window is asked.
    const int read = lastText ? ReadClosedEditorFilter(*lastText, spec, design)
                              : ReadEditorFilter(spec, design);
    if (read == 0) {
        AppMessage(host.Dialogs(), host.Window(),
            QString::fromLatin1(NotAFilterMessage(UnreadableTextReason(lastText)).c_str()));
        return;
    }
    // ReadFilterFromCopy sets order and coefCapacity only for a full specification. A text with
    // one section and just a frequency of 48000 thus gives hasParameters false and hasSections
    // true: the synthesizer ignores it, the analyzer takes it.
    const bool hasParameters = spec.fs > 0.0 && spec.order > 0 && spec.coefCapacity > 0;
    const bool hasSections = design.nbSections > 0;

    // Only what the mode uses is taken: the parameters in the Filter Synthesizer, the sections
    // (with a sampling frequency when the text has one) in the Filter Analyzer.
    if (app.analyzerMode == 0) {
        if (!hasParameters)
            return;
        // The request must be stored before ShowSpec and the design run. A failed design returns
        // before the time scale is adjusted.
        app.spec = host.LoadedRequest(spec);
        host.ShowSpec();
        if (!host.DesignWithMessages(false))
            return;
    } else {
        if (!hasSections)
            return;
        host.TakeSections(design, spec.fs);
    }
    host.AutoTimeScale();
}

bool EditorHandoff::event(QEvent* event)
{
    if (event->type() != EditorNotice::NoticeType())
        return QObject::event(event);
    // The cast relies on the type check above; Qt keeps ownership of the event and deletes it
    // after delivery.
    const auto* notice = static_cast<EditorNotice*>(event);
    OnEditorNotice(notice->code, notice->lastText);
    return true;
}

std::unique_ptr<EditorPort> CreateEditorPort(DesignHost& host)
{
    return std::make_unique<EditorHandoff>(host);
}
