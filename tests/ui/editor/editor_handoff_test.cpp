// SPDX-License-Identifier: MIT
// The hand-off between the application and the editor window: opening with the report of the
// mode, texts read back and designed again or analysed, the order of the notices, and the
// state left by texts that are not filters.
#include "app/orvane_app.h"
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_writer.h"
#include "resources/editor/editor_menu.h"
#include "tests/ui/editor/editor_test_support.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/editor/editor_notice.h"
#include "workflow/filter_workflow.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

// These tests join a FakeHost, which plays the main window, to a real EditorHandoff through a
// Session. A test sets up a design or an analysis, opens the editor, changes its text and saves or
// closes. The editor's notices are only posted, so nothing reaches the host until they are served,
// mostly through Deliver. The hand-off then reads the text and calls the host, which changes the
// application's state and records most calls by name. Messages from the report writer and from the
// workflow go through a DialogSink into the same fake dialogs as the editor's own, so one list
// shows them all.
class DialogSink : public MessageSink
{
public:
    explicit DialogSink(UiDialogs& dialogs)
        : dialogs(dialogs)
    { }
    void ShowMessage(const char* text) override
    {
        MessageRequest request;
        request.caption = QStringLiteral("Orvane");
        request.text = QString::fromLatin1(text);
        dialogs.ShowMessage(request);
    }

private:
    UiDialogs& dialogs;
};

// The main window's side of the hand-off: designs with the engine, analyses by taking the
// sections, writes reports with a fixed clock, and records what the hand-off asked of it.
class FakeHost : public DesignHost
{
public:
    FakeHost()
        : app(MakeLarge<COrvaneApp>())
    {
        // The state is reset before the session is attached. The sink and the clock are declared
        // after app, but they already exist when this body runs.
        app->ResetState();
        app->session.Attach(workflowSink, clock);
    }
    // app is declared first and so destroyed last, after the sink and the clock. The session has
    // to let go of them while they still exist.
    ~FakeHost() override { app->session.Detach(); }

    COrvaneApp& App() override { return *app; }
    FilterWorkflow& Workflow() override { return app->workflow; }
    UiDialogs& Dialogs() override { return dialogs; }
    QWidget* Window() override { return nullptr; }
    void ShowSpec() override { calls.append(QStringLiteral("ShowSpec")); }
    FilterSpec LoadedRequest(const FilterSpec& loaded) override
    {
        return app->workflow.LoadedRequest(loaded);
    }
    void ShowFs(double fs) override
    {
        calls.append(QStringLiteral("ShowFs"));
        shownFs = fs;
    }
    // Returns 0 when a design was made, -1 when the specification is not valid and -2 when the
    // engine fails. It is not recorded in calls, so tests can use it for their own set-up without
    // mixing it with the requests of the hand-off.
    int RunDesign(bool refreshEditor) override
    {
        // The capacity is set and checked on a copy, so a specification that is refused leaves the
        // application's spec and design as they were.
        FilterSpec spec = app->spec;
        spec.coefCapacity = kMaxRoots;
        if (!ValidateFilterSpec(spec).valid)
            return -1;
        app->spec = spec;
        // From here on the previous design is gone, also when DesignFilter fails.
        app->design = FilterDesign {};
        if (DesignFilter(app->spec, app->design) != 0)
            return -2;
        // Half the sampling frequency: 48000 Hz gives 24000 Hz.
        app->tables.nyquist = app->spec.fs / 2.0;
        app->designMade = 1;
        // The port is null until a Session sets it, and a closed editor has no text to refresh.
        if (refreshEditor && port != nullptr && port->IsOpen())
            port->RefreshEditor();
        return 0;
    }
    bool DesignWithMessages(bool refreshEditor) override
    {
        calls.append(QStringLiteral("Design"));
        return RunDesign(refreshEditor) == 0;
    }
    void SetUpAnalysis() override
    {
        calls.append(QStringLiteral("SetUpAnalysis"));
        // Kept so that a test can tell whether the analysis ran before or after the editor was
        // marked closed.
        editorOpenAtAnalysis = app->editorOpen;
        // Written as a negation so that NaN is caught together with zero and negative values.
        if (!(app->spec.fs > 0.0))
            app->spec.fs = 48000.0;
        app->tables.nyquist = app->spec.fs / 2.0;
        app->designMade = 1;
    }
    // A frequency of zero or less leaves the present one in force. The frequency is stored before
    // ShowFs and SetUpAnalysis, which both use it, and tests check the order of these two calls.
    void TakeSections(const FilterDesign& sections, double fs) override
    {
        app->design = sections;
        if (fs > 0)
            app->spec.fs = fs;
        ShowFs(app->spec.fs);
        SetUpAnalysis();
    }
    double AutoTimeScale() override
    {
        calls.append(QStringLiteral("AutoTimeScale"));
        return 0.1;
    }
    void SetTimeScale(double) override { }
    void SetTitle(const QString&) override { }
    // Success needs both a writer that returns nonzero and a report with some length. With no
    // design the writer says so through the sink, which is how "No filter designed!" gets into the
    // dialogs.
    bool WriteReportForMode() override
    {
        DialogSink sink(dialogs);
        const ReportContext context { app->report, app->spec, app->design, app->designMade != 0,
            app->analyzerMode != 0, app->tables.nyquist, clock, sink };
        return WriteModeReport(context) != 0 && app->report.reportLength > 0;
    }

    LargePtr<COrvaneApp> app;
    FakeDialogs dialogs;
    // A fixed time keeps the reports the same from one run to the next.
    FixedReportClock clock { LocalDateTime { 5, 5, 2026, 9, 7 } };
    // Declared after dialogs, to which it keeps a reference.
    DialogSink workflowSink { dialogs };
    EditorPort* port = nullptr;
    QStringList calls;
    // No sampling frequency is negative, so -1 means that ShowFs has not been called.
    double shownFs = -1.0;
    // editorOpen is 0 or 1 in these tests, so -1 means that no analysis has been set up.
    int editorOpenAtAnalysis = -1;
};

// The application with its hand-off and the editor's answered print dialog.
struct Session
{
    Session()
        : handoff(host, &printing)
    {
        // The link runs both ways: the hand-off calls the host, and the host refreshes the editor
        // through the port. The host is declared first because the hand-off is built on it.
        host.port = &handoff;
    }
    // The hand-off is destroyed before the host, so the host's pointer to it is cleared first.
    ~Session() { host.port = nullptr; }

    COrvaneApp& App() { return *host.app; }
    CEdit_Frame* Frame() { return handoff.Frame(); }
    // Serves the posted notices and lets closed windows be deleted.
    void Deliver()
    {
        // Notices are served first, while a closed window still exists; only then is it deleted.
        // Deferred deletion is asked for by its type because no event loop is running to carry it
        // out.
        QCoreApplication::sendPostedEvents(&handoff, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Design(const FilterSpec& spec)
    {
        App().spec = spec;
        // A failed QCOMPARE in a helper leaves only the helper; the test is marked as failed but
        // goes on.
        QCOMPARE(host.RunDesign(false), 0);
    }
    // Puts the application in the analyzer without a main window. The spec is emptied except for
    // fs, and the calls made here are cleared so that a test sees only what follows.
    void Analyse(const FilterDesign& design, double fs)
    {
        App().analyzerMode = 1;
        App().design = design;
        App().spec = FilterSpec {};
        App().spec.fs = fs;
        host.SetUpAnalysis();
        host.calls.clear();
    }
    // Replaces the first occurrence of a text in the editor.
    bool Replace(const QString& from, const QString& to)
    {
        // The cursor returned by find() selects the match, so insertText replaces it. A false
        // result tells the test that the report no longer contains the text it wanted to edit.
        QTextCursor cursor = Frame()->Edit()->document()->find(from);
        if (cursor.isNull())
            return false;
        cursor.insertText(to);
        return true;
    }

    FakeHost host;
    PdfPrinting printing;
    EditorHandoff handoff;
};

// Comparing whole structures catches a change in any field without naming the fields.
bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

} // namespace

class EditorHandoffTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid() && config.isValid());
        // The editor's place is stored beside the preferences: in a settings file of the test's
        // own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void openingWithoutDesignShowsTheWritersMessage();
    void openingWithDesignShowsTheReportUnderItsName();
    void openingInAnalyzerShowsTheAnalysisReport();
    void editedOrderSavedDesignsAgain();
    void editedCoefficientChangesNothingInSynthesizer();
    void editedSectionAnalysedBeforeEditorMarkedClosed();
    void closingUnchangedOnlyMarksClosed();
    void a0Of2IsNotAValidFilterAndChangesNothing();
    void analysisTextInSynthesizerKeepsSpec();
    void textWithoutFsInAnalyzerKeepsSamplingFrequency();
    void loadingAFilePostsAnalysisEvenForTheSameText();
    void closeEditorServesTheLastTextAfterTheWindowIsGone();
    void refreshAndShowReport();
    void readEditorFilterWithoutEditorFails();
    void savedPathBecomesTheTitle();

private:
    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QTemporaryDir config;
};

// The writer has nothing to report, yet the window opens, stays empty and keeps its general title.
void EditorHandoffTest::openingWithoutDesignShowsTheWritersMessage()
{
    Session session;
    session.handoff.OpenEditor();
    QVERIFY(session.handoff.IsOpen());
    QCOMPARE(session.App().editorOpen, 1);
    QVERIFY(session.Frame() != nullptr);
    QCOMPARE(session.host.dialogs.Texts(), QStringList({ "No filter designed!" }));
    QVERIFY(session.Frame()->Edit()->toPlainText().isEmpty());
    QCOMPARE(session.Frame()->windowTitle(), QStringLiteral("Filter Parameters View & Edit"));
}

void EditorHandoffTest::openingWithDesignShowsTheReportUnderItsName()
{
    Session session;
    session.Design(LowPassButterworth4());
    session.handoff.OpenEditor();
    QCOMPARE(session.Frame()->windowTitle(), QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000"));
    QCOMPARE(session.Frame()->SuggestedName(), QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000"));
    // The bytes are taken by reportLength, not up to a terminator, so the editor must hold the
    // whole report and nothing after it.
    QCOMPARE(session.Frame()->Text(),
        QByteArray(session.App().report.reportText, session.App().report.reportLength));
    QVERIFY(session.host.dialogs.messages.isEmpty());
}

// Sections under analysis have no specification to build a name from, so the title stays general
// and the suggested file name is a fixed one.
void EditorHandoffTest::openingInAnalyzerShowsTheAnalysisReport()
{
    Session session;
    session.Analyse(TwoSections(), 44100.0);
    session.handoff.OpenEditor();
    QCOMPARE(session.Frame()->windowTitle(), QStringLiteral("Filter Parameters View & Edit"));
    QCOMPARE(
        session.Frame()->SuggestedName(), QStringLiteral("Filter Quadripoles for the Analysis"));
    QVERIFY(
        session.Frame()->Edit()->toPlainText().startsWith(QStringLiteral("SAMPLING FREQUENCY")));
    QVERIFY(qAbs(session.Frame()->EditSpec().fs - 44100.0) < 1e-9);
}

void EditorHandoffTest::editedOrderSavedDesignsAgain()
{
    Session session;
    session.Design(LowPassButterworth4());
    session.handoff.OpenEditor();
    QCOMPARE(session.App().design.nbSections, 2);
    QVERIFY(session.Replace(QStringLiteral("Order 4"), QStringLiteral("Order 6")));
    session.host.dialogs.savePaths = { Path(QStringLiteral("order6.txt")) };
    session.Frame()->OnCommand(kCmdSaveAs);
    session.Deliver();
    // The new specification is shown before it is designed, and the time scale follows from the
    // finished design.
    QCOMPARE(session.host.calls, QStringList({ "ShowSpec", "Design", "AutoTimeScale" }));
    QCOMPARE(session.App().spec.order, 6);
    // Each section takes two orders: 4 gives 2 sections and 6 gives 3.
    QCOMPARE(session.App().design.nbSections, 3);
    QVERIFY(session.host.dialogs.messages.isEmpty());
}

void EditorHandoffTest::editedCoefficientChangesNothingInSynthesizer()
{
    Session session;
    session.Design(LowPassButterworth4());
    const FilterDesign before = session.App().design;
    session.handoff.OpenEditor();
    QTextCursor cursor = session.Frame()->Edit()->document()->find(QStringLiteral(" b0 = "));
    // Searching on from the first match finds the second " b0 = " of the report.
    cursor = session.Frame()->Edit()->document()->find(QStringLiteral(" b0 = "), cursor);
    // Extending the selection to the end of the line makes the insertion replace the old number
    // too.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral(" b0 =  9.0000000000000000e-001"));
    session.host.dialogs.savePaths = { Path(QStringLiteral("coefficient.txt")) };
    session.Frame()->OnCommand(kCmdSaveAs);
    session.Deliver();
    // The text is read back by its parameters, which are those of the design on screen.
    QCOMPARE(session.App().spec.order, 4);
    QCOMPARE(session.App().design.nbSections, before.nbSections);
    for (int i = 0; i < before.nbSections; ++i) {
        QVERIFY(qAbs(session.App().design.biquads[i].b0 - before.biquads[i].b0) < 1e-15);
        // The edited value, 9.0e-001 = 0.9, must not have reached any section.
        QVERIFY(qAbs(session.App().design.biquads[i].b0 - 0.9) > 0.1);
    }
}

void EditorHandoffTest::editedSectionAnalysedBeforeEditorMarkedClosed()
{
    Session session;
    session.Analyse(TwoSections(), 48000.0);
    session.handoff.OpenEditor();
    // The heading is found first, so that the next " b0 = " is the one of section 2, which is
    // biquads[1] in the design.
    QTextCursor cursor
        = session.Frame()->Edit()->document()->find(QStringLiteral("Biquad section  2"));
    cursor = session.Frame()->Edit()->document()->find(QStringLiteral(" b0 = "), cursor);
    QVERIFY(!cursor.isNull());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral(" b0 =  7.5000000000000000e-001"));

    session.Frame()->close();
    session.Deliver();
    QCOMPARE(session.host.calls, QStringList({ "ShowFs", "SetUpAnalysis", "AutoTimeScale" }));
    // The analysis ran while the editor still counted as open; only the notice after it set
    // editorOpen to 0.
    QCOMPARE(session.host.editorOpenAtAnalysis, 1);
    QCOMPARE(session.App().editorOpen, 0);
    QVERIFY(session.Frame() == nullptr);
    QCOMPARE(session.App().design.nbSections, 2);
    QVERIFY(qAbs(session.App().design.biquads[1].b0 - 0.75) < 1e-15);
    // Section 1 was not edited and keeps its 0.03125.
    QVERIFY(qAbs(session.App().design.biquads[0].b0 - 0.03125) < 1e-15);
}

void EditorHandoffTest::closingUnchangedOnlyMarksClosed()
{
    Session session;
    session.Design(LowPassButterworth4());
    session.handoff.OpenEditor();
    session.host.calls.clear();
    session.Frame()->OnCommand(kCmdExit);
    // The command only posts the closing notice, so the editor counts as open until Deliver.
    QCOMPARE(session.App().editorOpen, 1);
    session.Deliver();
    QVERIFY(session.host.calls.isEmpty());
    QVERIFY(session.host.dialogs.messages.isEmpty());
    QCOMPARE(session.App().editorOpen, 0);
    QVERIFY(!session.handoff.IsOpen());
}

// A section with a0 = 2 is refused, not divided through by a0. The refusal comes before any call
// to the host, so spec and design stay the same byte for byte.
void EditorHandoffTest::a0Of2IsNotAValidFilterAndChangesNothing()
{
    Session session;
    session.Design(LowPassButterworth4());
    const FilterSpec spec = session.App().spec;
    const FilterDesign design = session.App().design;
    session.handoff.OpenEditor();
    CEdit_Frame* frame = session.Frame();
    frame->OnCommand(kCmdNew);
    frame->Edit()->insertPlainText(
        QStringLiteral("fs = 48000\n Biquad section 1 :\n a0 = 2, b0 = 1\n a1 = 0, b1 = 0\n"
                       " a2 = 0, b2 = 0\n"));
    session.host.dialogs.savePaths = { Path(QStringLiteral("a0.txt")) };
    frame->OnCommand(kCmdSaveAs);
    session.Deliver();
    QCOMPARE(session.host.dialogs.Texts(),
        QStringList(
            { "Not a valid Orvane filter File\nBiquad section 1: a0 = 2, expected exactly 1" }));
    QVERIFY(session.host.calls.isEmpty());
    QVERIFY(SameBytes(&session.App().spec, &spec, sizeof spec));
    QVERIFY(SameBytes(&session.App().design, &design, sizeof design));
}

// The synthesizer designs from a specification, and an analysis report has none. Its sections and
// its 32000 Hz must leave the design on screen alone.
void EditorHandoffTest::analysisTextInSynthesizerKeepsSpec()
{
    Session session;
    session.Design(LowPassButterworth4());
    const FilterSpec spec = session.App().spec;
    const FilterDesign design = session.App().design;
    session.handoff.OpenEditor();
    const QString path = Path(QStringLiteral("analysis_in_synth.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(AnalysisReportOf(TwoSections(), 32000.0));
    file.close();
    QVERIFY(session.Frame()->LoadEditorFile(path));
    session.Deliver();
    QVERIFY(session.host.calls.isEmpty());
    QVERIFY(SameBytes(&session.App().spec, &spec, sizeof spec));
    QVERIFY(SameBytes(&session.App().design, &design, sizeof design));
}

void EditorHandoffTest::textWithoutFsInAnalyzerKeepsSamplingFrequency()
{
    Session session;
    session.Analyse(TwoSections(), 44100.0);
    session.handoff.OpenEditor();
    // Without "fs = " the reader finds no frequency, so TakeSections keeps 44100 and shows it
    // again.
    QVERIFY(session.Replace(QStringLiteral("fs = 44100"), QStringLiteral("sampling 44100")));
    // Only the leading digits are replaced; the rest of the printed number stays, and the value
    // becomes -1.4.
    QVERIFY(session.Replace(QStringLiteral("a1 = -1.5"), QStringLiteral("a1 = -1.4")));
    session.Frame()->close();
    session.Deliver();
    QVERIFY(qAbs(session.App().spec.fs - 44100.0) < 1e-9);
    QVERIFY(qAbs(session.host.shownFs - 44100.0) < 1e-9);
    QVERIFY(qAbs(session.App().design.biquads[0].a1 + 1.4) < 1e-15);
}

// Closing an unchanged text asks for no analysis, but loading a file does each time: two loads of
// the same text give two.
void EditorHandoffTest::loadingAFilePostsAnalysisEvenForTheSameText()
{
    Session session;
    session.Analyse(TwoSections(), 48000.0);
    session.handoff.OpenEditor();
    const QString path = Path(QStringLiteral("same_analysis.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(session.Frame()->Text());
    file.close();
    QVERIFY(session.Frame()->LoadEditorFile(path));
    session.Deliver();
    QVERIFY(session.Frame()->LoadEditorFile(path));
    session.Deliver();
    QCOMPARE(session.host.calls.count(QStringLiteral("SetUpAnalysis")), 2);
}

void EditorHandoffTest::closeEditorServesTheLastTextAfterTheWindowIsGone()
{
    Session session;
    session.Analyse(TwoSections(), 48000.0);
    session.handoff.OpenEditor();
    // A QPointer shows when the window is really deleted, which is later than the moment the
    // hand-off lets go of it.
    QPointer<CEdit_Frame> window = session.Frame();
    // The report prints 0.625 as 6.25 with exponent -001, so the edit makes it 0.6.
    QVERIFY(session.Replace(QStringLiteral("a2 =  6.25"), QStringLiteral("a2 =  6.00")));
    session.handoff.CloseEditor();
    QCOMPARE(session.App().editorOpen, 0);
    QVERIFY(session.Frame() == nullptr);
    // The usual order of Deliver is reversed: the window is deleted before its last notice is
    // served. The text must therefore outlive the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QCoreApplication::sendPostedEvents(&session.handoff, 0);
    QVERIFY(qAbs(session.App().design.biquads[0].a2 - 0.6) < 1e-15);
    // Serving the late notice must not mark the editor as open again.
    QCOMPARE(session.App().editorOpen, 0);
}

void EditorHandoffTest::refreshAndShowReport()
{
    Session session;
    session.Design(LowPassButterworth4());
    // With no editor open there is nothing to refresh, and the call returns 0.
    QCOMPARE(session.handoff.RefreshEditor(), 0);
    session.handoff.OpenEditor();
    FilterSpec order6 = LowPassButterworth4();
    order6.order = 6;
    session.App().spec = order6;
    QCOMPARE(session.host.RunDesign(true), 0);
    QVERIFY(session.Frame()->Edit()->toPlainText().contains(QStringLiteral("Order 6")));
    QCOMPARE(session.Frame()->windowTitle(), QStringLiteral("Orvane_LP_But_O6_Fc1000@Fs48000"));
    // An empty report is refused with 0, and the text already in the editor stays.
    session.App().report.reportLength = 0;
    QCOMPARE(session.handoff.ShowReportInEditor(), 0);
    QVERIFY(session.Frame()->Edit()->toPlainText().contains(QStringLiteral("Order 6")));
}

void EditorHandoffTest::readEditorFilterWithoutEditorFails()
{
    Session session;
    FilterSpec spec {};
    FilterDesign design {};
    QCOMPARE(session.handoff.ReadEditorFilter(spec, design), 0);
    session.Analyse(TwoSections(), 48000.0);
    session.handoff.OpenEditor();
    QCOMPARE(session.handoff.ReadEditorFilter(spec, design), 1);
    QCOMPARE(design.nbSections, 2);
    session.Frame()->close();
    // A closed window no longer gives a filter, even before its closing notice is served.
    QCOMPARE(session.handoff.ReadEditorFilter(spec, design), 0);
    session.Deliver();
}

void EditorHandoffTest::savedPathBecomesTheTitle()
{
    Session session;
    session.handoff.OpenEditor();
    // The path is only a title here; no file of that name is needed.
    session.handoff.SetEditorTitle(QStringLiteral("/tmp/saved report.txt"));
    QCOMPARE(session.Frame()->windowTitle(), QStringLiteral("/tmp/saved report.txt"));
}

QTEST_MAIN(EditorHandoffTest)
#include "editor_handoff_test.moc"
