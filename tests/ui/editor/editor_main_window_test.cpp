// SPDX-License-Identifier: MIT
// The editor hand-off driven through the real main window: Filter Editor, Create and Analyze
// with answered dialogs, texts edited in the editor and read back by the window.
#include "app/orvane_app.h"
#include "formats/report_clock.h"
#include "resources/editor/editor_menu.h"
#include "tests/ui/editor/editor_test_support.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/orvane_dlg.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The main window with the editor side wired in, as the program builds it.
struct MainWindow
{
    MainWindow()
        : app(MakeLarge<COrvaneApp>())
    {
        // The start state and the settings store are prepared first, because the window is built
        // on the application.
        app->ResetStartState();
        app->OpenSettingsStore();
        window = std::make_unique<COrvaneDlg>(*app, dialogs);
        window->SetReportClock(&clock);
        // The hand-off needs the window and the window needs the hand-off as its port, so the
        // window is built first and receives the port afterwards.
        handoff = std::make_unique<EditorHandoff>(*window, &printing);
        window->SetEditorPort(handoff.get());
        window->show();
    }
    // Taken down in the reverse order: the window forgets its port, then the hand-off goes while
    // the window it refers to still exists, then the window.
    ~MainWindow()
    {
        window->SetEditorPort(nullptr);
        handoff.reset();
        window.reset();
    }

    void Deliver()
    {
        // Without a running event loop, posted notices and the deletion of closed windows wait for
        // these two calls. The notices come first, as they may still concern a window about to be
        // deleted.
        QCoreApplication::sendPostedEvents(handoff.get(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A Low Pass Butterworth of order 4 at 1000 Hz, 48000 Hz, designed with Create.
    void CreateLowPass()
    {
        window->Radio(Ctl::LowPass)->click();
        window->Radio(Ctl::Butterworth)->click();
        window->Field(Ctl::Fs)->setText(QStringLiteral("48000 Hz"));
        window->Field(Ctl::Fc1)->setText(QStringLiteral("1000 Hz"));
        window->Field(Ctl::Order)->setText(QStringLiteral("4"));
        window->OnCreate();
    }
    CEdit_Frame* Editor() const { return handoff->Frame(); }
    bool Replace(const QString& from, const QString& to) const
    {
        // find() selects the match, so the insertion replaces it. Callers verify the result, since
        // a text that is not found leaves the editor unchanged.
        QTextCursor cursor = Editor()->Edit()->document()->find(from);
        if (cursor.isNull())
            return false;
        cursor.insertText(to);
        return true;
    }

    // Declared before the window, which refers to it, so that it is destroyed after it.
    LargePtr<COrvaneApp> app;
    FakeDialogs dialogs;
    PdfPrinting printing;
    FixedReportClock clock { LocalDateTime { 5, 5, 2026, 9, 7 } };
    std::unique_ptr<COrvaneDlg> window;
    std::unique_ptr<EditorHandoff> handoff;
};

} // namespace

class EditorMainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterEditorWithoutDesign();
    void filterEditorShowsTheDesignAndEditedOrderDesignsAgain();
    void analyzeOpensTheAnalysisReportAndClosingAnalysesTheEdit();
    void createLeavingTheAnalyzerClosesTheEditor();
    void leavingTheAnalyzerAsksAboutEditedText_data();
    void leavingTheAnalyzerAsksAboutEditedText();

private:
    QTemporaryDir folder;
};

void EditorMainWindowTest::initTestCase()
{
    // Standard paths now lead to test locations. This has to come before the first MainWindow,
    // whose constructor opens the settings store.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder.isValid());
}

// The missing design is reported by a message, but the editor still opens, empty and under its
// general title.
void EditorMainWindowTest::filterEditorWithoutDesign()
{
    MainWindow main;
    main.window->OnFilterEditor();
    QVERIFY(main.Editor() != nullptr);
    QCOMPARE(main.app->editorOpen, 1);
    QCOMPARE(main.dialogs.Texts(), QStringList({ "No filter designed!" }));
    QVERIFY(main.Editor()->Edit()->toPlainText().isEmpty());
    QCOMPARE(main.Editor()->windowTitle(), QStringLiteral("Filter Parameters View & Edit"));
}

void EditorMainWindowTest::filterEditorShowsTheDesignAndEditedOrderDesignsAgain()
{
    MainWindow main;
    main.CreateLowPass();
    QCOMPARE(main.app->design.nbSections, 2);
    main.window->OnFilterEditor();
    QCOMPARE(main.Editor()->windowTitle(), QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000"));
    // Only the order in the text changes. Saving makes the window read the text back and design
    // again: 6 / 2 = 3 sections instead of 4 / 2 = 2.
    QVERIFY(main.Replace(QStringLiteral("Order 4"), QStringLiteral("Order 6")));

    const QString path = folder.filePath(QStringLiteral("order6.txt"));
    main.dialogs.savePaths = { path };
    main.Editor()->OnCommand(kCmdSaveAs);
    main.Deliver();
    QCOMPARE(main.app->spec.order, 6);
    QCOMPARE(main.app->design.nbSections, 3);
    // The order read from the text also has to reach the input field, or the next Create would use
    // the old one.
    QCOMPARE(main.window->Field(Ctl::Order)->text(), QStringLiteral("6"));
    QCOMPARE(main.dialogs.Texts(), QStringList());
}

void EditorMainWindowTest::analyzeOpensTheAnalysisReportAndClosingAnalysesTheEdit()
{
    MainWindow main;
    main.CreateLowPass();
    // The answer is set before OnAnalyze, which takes it from the fake dialogs while it runs.
    main.dialogs.questionAnswer = MessageAnswer::Yes;
    main.window->OnAnalyze();
    QCOMPARE(main.app->analyzerMode, 1);
    QVERIFY(main.Editor() != nullptr);
    QVERIFY(main.Editor()->Edit()->toPlainText().startsWith(QStringLiteral("SAMPLING FREQUENCY")));
    QCOMPARE(main.Editor()->SuggestedName(), QStringLiteral("Filter Quadripoles for the Analysis"));

    // The search goes to the heading of section 2 first, because each section has its own " b0 = "
    // line.
    QTextCursor cursor
        = main.Editor()->Edit()->document()->find(QStringLiteral("Biquad section  2"));
    cursor = main.Editor()->Edit()->document()->find(QStringLiteral(" b0 = "), cursor);
    QVERIFY(!cursor.isNull());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral(" b0 =  5.0000000000000000e-001"));
    main.Editor()->close();
    // Closing only posts the notices; the window still counts the editor as open until they are
    // served.
    QCOMPARE(main.app->editorOpen, 1);
    main.Deliver();
    QCOMPARE(main.app->editorOpen, 0);
    QVERIFY(main.Editor() == nullptr);
    QCOMPARE(main.app->design.nbSections, 2);
    // Section 2 is biquads[1], and 5.0e-001 is 0.5.
    QVERIFY(qAbs(main.app->design.biquads[1].b0 - 0.5) < 1e-15);
    QVERIFY(qAbs(main.app->spec.fs - 48000.0) < 1e-9);
}

void EditorMainWindowTest::createLeavingTheAnalyzerClosesTheEditor()
{
    MainWindow main;
    main.CreateLowPass();
    main.dialogs.questionAnswer = MessageAnswer::Yes;
    main.window->OnAnalyze();
    // The hand-off drops its pointer when the editor closes, so the test keeps a QPointer of its
    // own to see the deletion.
    QPointer<CEdit_Frame> editor = main.Editor();
    QVERIFY(!editor.isNull());
    main.window->OnCreate();
    QCOMPARE(main.app->analyzerMode, 0);
    // When the main window closes the editor, the mark changes at once. Only the deletion of the
    // editor window waits for Deliver.
    QCOMPARE(main.app->editorOpen, 0);
    main.Deliver();
    QVERIFY(editor.isNull());
    QCOMPARE(main.app->design.nbSections, 2);
}

// An edited coefficient in the editor, then Create answered Yes: the edit is saved, discarded,
// or the Filter Analyzer stays with the editor and its edit as they were.
void EditorMainWindowTest::leavingTheAnalyzerAsksAboutEditedText_data()
{
    // The answer travels as an int and is cast back in the test, so the enum needs no metatype for
    // the data table.
    QTest::addColumn<int>("answerCode");
    QTest::newRow("save") << int(MessageAnswer::Save);
    QTest::newRow("discard") << int(MessageAnswer::Discard);
    QTest::newRow("stay") << int(MessageAnswer::Cancel);
}

void EditorMainWindowTest::leavingTheAnalyzerAsksAboutEditedText()
{
    QFETCH(int, answerCode);
    const auto answer = static_cast<MessageAnswer>(answerCode);
    MainWindow main;
    main.CreateLowPass();
    main.dialogs.questionAnswer = MessageAnswer::Yes;
    main.window->OnAnalyze();
    QTextCursor cursor
        = main.Editor()->Edit()->document()->find(QStringLiteral("Biquad section  2"));
    cursor = main.Editor()->Edit()->document()->find(QStringLiteral(" b0 = "), cursor);
    QVERIFY(!cursor.isNull());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const QString edited = QStringLiteral(" b0 =  5.0000000000000000e-001");
    cursor.insertText(edited);
    // The number of the answer in the name gives each row a file of its own. The file saved by one
    // row cannot upset the check that another wrote none.
    const QString path = folder.filePath(QStringLiteral("edited_%1.txt").arg(int(answer)));
    main.dialogs.savePaths = { path };
    // There are two separate answers: questionAnswer, still Yes, agrees to leave the analyzer, and
    // this one decides about the edited text.
    main.dialogs.saveQuestionAnswer = answer;
    // The question asked by Analyze is dropped, so that index 0 is the question of Create and
    // index 1 the one about unsaved changes.
    main.dialogs.messages.clear();
    main.window->OnCreate();
    main.Deliver();

    const QStringList texts = main.dialogs.Texts();
    // Checked before texts[1] is read; on failure it prints the messages that did appear.
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join('|')));
    QCOMPARE(texts[1],
        QStringLiteral("The Text Editor holds changes that are not saved.\nSave them before "
                       "leaving the Filter Analyzer ?"));
    QVERIFY(main.dialogs.messages[1].saveDiscard);
    QVERIFY(!texts.contains(QStringLiteral("Not a valid Orvane filter File")));
    if (answer == MessageAnswer::Cancel) {
        QCOMPARE(main.app->analyzerMode, 1);
        QVERIFY(main.Editor() != nullptr);
        QVERIFY(main.Editor()->Edit()->toPlainText().contains(edited));
        // In the analyzer the sampling frequency field is disabled, so this shows that the window
        // did not go halfway back to the synthesizer.
        QVERIFY(!main.window->Control(Ctl::Fs)->isEnabled());
        QVERIFY(!QFileInfo::exists(path));
        // The checks below hold only once the analyzer has been left.
        return;
    }
    QCOMPARE(main.app->analyzerMode, 0);
    QVERIFY(main.Editor() == nullptr);
    // The synthesizer designs its own request again; the edit went to the file or nowhere.
    QCOMPARE(main.app->design.nbSections, 2);
    // The edited 0.5 must not show up in the new design, not even after Save, which writes the
    // text to the file only.
    QVERIFY(qAbs(main.app->design.biquads[1].b0 - 0.5) > 1e-6);
    if (answer == MessageAnswer::Save) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLatin1(file.readAll()).contains(edited));
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

QTEST_MAIN(EditorMainWindowTest)
#include "editor_main_window_test.moc"
