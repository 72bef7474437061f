// SPDX-License-Identifier: MIT
// The editor's File > Export...: the filter its text holds (read as the Analyze hand-off reads
// it) written in the chosen format, the suggested names, a text without a filter, and an export
// that leaves the editor's record of changes alone.
#include "engine/design.h"
#include "formats/report_reader.h"
#include "resources/editor/editor_menu.h"
#include "tests/formats/export_readers.h"
#include "tests/ui/editor/editor_test_support.h"
#include "ui/editor/edit_frame.h"
#include "ui/export_dialog.h"
#include "workflow/filter_export.h"
#include "workflow/preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <cstdint>

namespace {

// Each test puts a text into a real editor frame, runs the export command and reads back the file
// it wrote. The save dialog is a fake that takes its path and format from lists, so a test that
// wants a file fills them before the command. The readers in exportread parse the file, and
// numbers are compared bit by bit with those of the text. Notices from the frame are posted, so
// they reach the recorder only when Deliver is called.
struct Editor
{
    // The frame is made in the body, when the dialogs, printing, preferences and recorder it is
    // given have all been constructed.
    Editor() { frame = new CEdit_Frame(dialogs, printing, preferences, &notices); }
    // The QPointer turns null if the frame has already been deleted, and deleting null does
    // nothing. Otherwise the frame goes here, before the members it was given.
    ~Editor() { delete frame.data(); }
    void Deliver() { QCoreApplication::sendPostedEvents(&notices, 0); }

    FakeDialogs dialogs;
    PdfPrinting printing;
    MemoryPreferenceStore preferences;
    NoticeRecorder notices;
    QPointer<CEdit_Frame> frame;
};

// A file that cannot be opened gives the same empty array as an empty file, so it is the caller's
// check of the content that fails.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The initial name of an export dialog without the end of the format it selects first (the
// last one exported), which must be its end: "Orvane_LP_But_O4_Fc1000@Fs48000".
QString NameBase(const FileDialogRequest& request)
{
    // An unlisted filter has index -1, for which value() returns an empty string.
    const QString end = request.nameEnds.value(request.filters.indexOf(request.selectedFilter));
    // Every string ends with the empty string, so an empty end is tested separately. The text in
    // angle brackets matches no expected name and shows both parts in the failure.
    if (end.isEmpty() || !request.initialName.endsWith(end))
        return QStringLiteral("<%1 does not end with %2>").arg(request.initialName, end);
    // With an end of ".json", "Orvane.json" keeps 11 - 5 = 6 characters, "Orvane".
    return request.initialName.left(request.initialName.size() - end.size());
}

// Exact equality (tolerance 0): the export must give back the text's doubles bit for bit.
bool Same(double a, double b)
{
    // Unlike ==, this tells 0.0 from -0.0 and accepts two NaNs with the same bits.
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::optional<exportread::Json> JsonOf(const QByteArray& text)
{
    return exportread::JsonReader(text.toStdString()).Read();
}

} // namespace

class EditorExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileMenuExportRunsTheCommand();
    void exportsTheTextsFilter_data();
    void exportsTheTextsFilter();
    void exportsTheSectionsAsEdited();
    void textWithoutFilterIsRefused();
    void exportKeepsTheRecordOfChanges();

private:
    // One object runs all the tests, so files stay in the folder from one to the next. The absence
    // check on never.h relies on no other test writing that name.
    QTemporaryDir folder;
    QTemporaryDir config;
    QString File(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
};

void EditorExportTest::initTestCase()
{
    QVERIFY(folder.isValid() && config.isValid());
    // The remembered export format goes to a settings file of the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

void EditorExportTest::fileMenuExportRunsTheCommand()
{
    Editor editor;
    // The report is built twice, for the pointer and for the length. Both temporaries live until
    // the call has returned, so the pointer stays valid during it.
    editor.frame->LoadEditorText(DesignReportOf(LowPassButterworth4()).constData(),
        DesignReportOf(LowPassButterworth4()).size());
    QAction* action = editor.frame->Action(kCmdExport);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("&Export..."));
    QCOMPARE(action->statusTip(),
        QStringLiteral("Export the filter of the text for the code that runs it"));
    action->trigger();
    QCOMPARE(editor.dialogs.saveRequests.size(), 1);
    const FileDialogRequest& request = editor.dialogs.saveRequests.first();
    QCOMPARE(request.caption, QStringLiteral("Export"));
    QCOMPARE(request.owner, editor.frame.data());
    QCOMPARE(request.filters.size(), static_cast<qsizetype>(ExportFormats().size()));
}

void EditorExportTest::exportsTheTextsFilter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("nameBase");
    QTest::addColumn<bool>("design");
    QTest::addColumn<double>("fs");
    // The name is built from the specification in the report, and the export carries a design
    // object. The analysis report in the next row has neither.
    QTest::newRow("design report")
        << DesignReportOf(LowPassButterworth4())
        << QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000") << true << 48000.0;
    QTest::newRow("analysis report")
        << AnalysisReportOf(TwoSections(), 8000) << QStringLiteral("Orvane") << false << 8000.0;
}

void EditorExportTest::exportsTheTextsFilter()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, nameBase);
    QFETCH(bool, design);
    QFETCH(double, fs);
    Editor editor;
    editor.frame->LoadEditorText(text.constData(), text.size());
    const QString path = File(QStringLiteral("export.json"));
    // The path and the format are queued before the command, because the dialog is answered while
    // OnCommand runs.
    editor.dialogs.savePaths << path;
    editor.dialogs.saveFilters << ExportFilter(ExportFormatDetails(ExportFormat::kJson));
    editor.frame->OnCommand(kCmdExport);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.Texts().join('|')));
    QCOMPARE(NameBase(editor.dialogs.saveRequests.first()), nameBase);

    const std::optional<exportread::Json> json = JsonOf(ReadAll(path));
    QVERIFY(json);
    QVERIFY(Same(json->Find("fs")->number, fs));
    QCOMPARE(json->Find("design")->kind == exportread::Json::Kind::kObject, design);
    // The sections are those of the text, to the last digit the report printed.
    FilterDesign sections {};
    double textFs = 0;
    // The expected values come from parsing the same text, so both sides start from the same
    // printed digits.
    QVERIFY(ReadBiquadSections(text.constData(), sections, textFs) > 0);
    const auto& items = json->Find("sections")->items;
    QCOMPARE(static_cast<int>(items.size()), sections.nbSections);
    for (int k = 0; k < sections.nbSections; ++k) {
        QVERIFY(Same(items[k].Find("a")->items[1].number, sections.biquads[k].a1));
        QVERIFY(Same(items[k].Find("b")->items[2].number, sections.biquads[k].b2));
    }
}

void EditorExportTest::exportsTheSectionsAsEdited()
{
    Editor editor;
    // 0.5, -0.25 and 0.125 are exact in binary, so the bitwise comparison meets no rounding.
    editor.frame->Edit()->setPlainText(
        QStringLiteral("fs = 16000\n Biquad section 1 :\n a0 = 1, b0 = 0.5\n a1 = -0.25, b1 = 0\n"
                       " a2 = 0.125, b2 = 0\n"));
    const QString path = File(QStringLiteral("edited.txt"));
    editor.dialogs.savePaths << path;
    editor.dialogs.saveFilters << ExportFilter(ExportFormatDetails(ExportFormat::kSos));
    editor.frame->OnCommand(kCmdExport);
    QCOMPARE(NameBase(editor.dialogs.saveRequests.first()), QStringLiteral("Orvane"));
    const auto rows = exportread::ReadSos(ReadAll(path).toStdString());
    QVERIFY(rows && rows->size() == 1);
    // The row holds b0, b1, b2, then a0, a1, a2, while the text gives each a before its b.
    const exportread::Row expected { 0.5, 0, 0, 1, -0.25, 0.125 };
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY(Same((*rows)[0][i], expected[i]));
    QVERIFY(ReadAll(path).contains("# 1 biquad section read from a text, fs = 16000 Hz\n"));
}

void EditorExportTest::textWithoutFilterIsRefused()
{
    Editor editor;
    editor.frame->Edit()->setPlainText(QStringLiteral("Notes without any biquad section at all"));
    // A path is ready although no dialog is expected: an export that went ahead would create the
    // file and fail the last check.
    editor.dialogs.savePaths << File(QStringLiteral("never.h"));
    editor.frame->OnCommand(kCmdExport);
    QVERIFY(editor.dialogs.saveRequests.isEmpty());
    QCOMPARE(editor.dialogs.Texts(),
        QStringList({ "Not a valid Orvane filter File\nno \"Biquad section\" block was found" }));
    QCOMPARE(editor.dialogs.messages.first().caption, QStringLiteral("Orvane"));
    QVERIFY(!QFile::exists(File(QStringLiteral("never.h"))));
}

void EditorExportTest::exportKeepsTheRecordOfChanges()
{
    // A text changed before the export still counts as changed when the editor closes: the
    // export reads the text without taking it as the new reference.
    Editor editor;
    const QByteArray report = AnalysisReportOf(TwoSections(), 8000);
    editor.frame->LoadEditorText(report.constData(), report.size());
    // The added line makes the text differ from the one loaded, which is the reference for
    // changes.
    editor.frame->Edit()->appendPlainText(QStringLiteral("a note"));
    editor.dialogs.savePaths << File(QStringLiteral("changed.h"));
    editor.frame->OnCommand(kCmdExport);
    QVERIFY(QFile::exists(File(QStringLiteral("changed.h"))));
    editor.Deliver();
    // Neither the load nor the export has posted a notice, so those found after closing come from
    // the closing alone.
    QVERIFY(editor.notices.Codes().isEmpty());
    editor.frame->close();
    editor.Deliver();
    // The analysis notice comes before the closing one, so the receiver gets the text before it
    // learns that the editor has closed.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse, kNoticeClosed }));
}

QTEST_MAIN(EditorExportTest)
#include "editor_export_test.moc"
