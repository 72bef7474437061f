// SPDX-License-Identifier: MIT
// The pictures' Export... entry of the main window with the file dialog answered by the test:
// the dialog's filters and name, the file of the chosen format for a design and for analysed
// sections, the remembered format, the warnings box, a failed save that keeps the old file, and
// the C name of the C formats asked for through the real dialog.
#include "tests/ui/modal_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/export_dialog.h"
#include "util/safe_save.h"
#include "workflow/filter_export.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// The cast is unchecked, so the widget must be a button. click() does nothing on a disabled one.
void Click(QWidget* widget)
{
    static_cast<QAbstractButton*>(widget)->click();
}

// A missing file and an empty one both give an empty array, so a test that compares contents has
// to rule out emptiness itself.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, so the program can load it straight afterwards. QVERIFY here marks
// the test as failed but leaves only this helper.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The Export... entry of a picture's right-click menu, or null.
QAction* ExportEntry(COrvaneDlg& dialog, QMenu& menu, PlotPicture picture)
{
    // The entries found belong to the menu, so the menu has to live as long as the returned action
    // is used.
    dialog.FillPictureMenu(menu, picture);
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Export..."))
            return action;
    }
    return nullptr;
}

// A Low Pass Butterworth of order 4 at 1000 Hz and 48000 Hz, designed with Create.
void DesignLowPass(TestWindow& w)
{
    Click(w.dialog->Radio(Ctl::LowPass));
    Click(w.dialog->Radio(Ctl::Butterworth));
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    w.Type(Ctl::Fc1, QStringLiteral("1000"));
    w.Type(Ctl::Order, QStringLiteral("4"));
    // Typing alone designs nothing that can be exported; the state gets its filter from this
    // click.
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY(w.dialog->DesignValid());
}

// The export the state's filter gives in a format under a C name, as orvane-cli writes it.
QByteArray StateExport(
    const FilterState& state, ExportFormat format, const std::string& name = kDefaultExportName)
{
    // Drops the warnings, since only the text of the export is compared here.
    struct Silent : MessageSink
    {
        void ShowMessage(const char*) override { }
    } silent;
    FilterExport e;
    // A refused export gives an empty array, which cannot equal a file that was really written.
    if (!ExportStateFilter(state, format, silent, e, name))
        return {};
    return QByteArray::fromStdString(e.text);
}

// The exact text the save dialog lists for a format, so it serves both to script the user's choice
// and to check the filter selected at the start.
QString FilterOf(ExportFormat format)
{
    return ExportFilter(ExportFormatDetails(format));
}

} // namespace

class ExportMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryInBothPicturesOnceAFilterExists_data();
    void entryInBothPicturesOnceAFilterExists();
    void dialogNamesEveryFormat();
    void chosenFormatIsWritten_data();
    void chosenFormatIsWritten();
    void lastFormatIsSelectedNextTime();
    void cancelWritesNothing();
    void analysedSectionsHaveNoDesign();
    void failedDesignExportsNothing_data();
    void failedDesignExportsNothing();
    void saturatingExportShowsItsWarnings();
    void failedSaveKeepsTheOldFile();
    void toolkitDialogNameFollowsTheChosenFilter();
    void cNameAskedThroughTheRealDialog();
    void cNameDialogCancelledWritesNothing();
    void cNameOnlyForTheCFormats();

private:
    std::unique_ptr<TestStore> store;
    std::unique_ptr<QTemporaryDir> files;
    QString File(const QString& name) const { return files->path() + QLatin1Char('/') + name; }
};

// A new store for each test keeps the format remembered by one test out of the next, where the
// first format is expected again.
void ExportMenuTest::init()
{
    store = std::make_unique<TestStore>();
    files = std::make_unique<QTemporaryDir>();
}

void ExportMenuTest::cleanup()
{
    files.reset();
    store.reset();
}

void ExportMenuTest::entryInBothPicturesOnceAFilterExists_data()
{
    QTest::addColumn<int>("picture");
    // The enumeration travels as an int, a type QTest columns know already, and is cast back in
    // the test.
    QTest::newRow("frequency picture") << int(PlotPicture::Frequency);
    QTest::newRow("time picture") << int(PlotPicture::Time);
}

void ExportMenuTest::entryInBothPicturesOnceAFilterExists()
{
    QFETCH(int, picture);
    TestWindow w(*store);
    {
        QMenu menu;
        QAction* entry = ExportEntry(*w.dialog, menu, PlotPicture(picture));
        QVERIFY(entry);
        // Before a design the entry is present but disabled. The menu is filled once for this
        // state and a second one is filled after the design, so each check sees a freshly built
        // entry.
        QVERIFY(!entry->isEnabled());
    }
    DesignLowPass(w);
    QMenu menu;
    QAction* entry = ExportEntry(*w.dialog, menu, PlotPicture(picture));
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());

    // In the window's menu over that picture the About entry stays last.
    QMenu windowMenu;
    const QRect frame = picture == int(PlotPicture::Frequency) ? w.dialog->FreqFrameRect()
                                                               : w.dialog->TimeFrameRect();
    // The menu depends on the point clicked, so the centre of the picture's frame is used to land
    // inside that picture.
    w.dialog->FillContextMenu(windowMenu, frame.center());
    QStringList texts;
    for (QAction* action : windowMenu.actions())
        texts << action->text();
    QVERIFY(texts.contains(QStringLiteral("Export...")));
    QCOMPARE(texts.last(), QStringLiteral("&About Orvane..."));
}

void ExportMenuTest::dialogNamesEveryFormat()
{
    TestWindow w(*store);
    DesignLowPass(w);
    QMenu menu;
    // No path is queued, so the fake dialog records the request and answers as if cancelled.
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    const FileDialogRequest& request = w.dialogs.saveRequests.first();
    QCOMPARE(request.caption, QStringLiteral("Export"));
    QCOMPARE(request.filters,
        QStringList({ "c-double - C99 header, double (*.h)", "c-float - C99 header, float (*.h)",
            "cmsis-df1-f32 - Cortex-M biquad DF1, float32 (*.h)",
            "cmsis-df2t-f32 - Cortex-M biquad DF2T, float32 (*.h)",
            "cmsis-q15 - Cortex-M biquad DF1, Q15 (*.h)",
            "cmsis-q31 - Cortex-M biquad DF1, Q31 (*.h)",
            "sos - numpy/scipy second-order sections (*.txt)",
            "matlab - MATLAB second-order sections (*.m)", "csv - CSV sections (*.csv)",
            "json - JSON sections and design (*.json)" }));
    // Runs parallel to the filters: the fifth filter, cmsis-q15, goes with the fifth end. The csv
    // and json names end in "_sections" and not in the format's name.
    QCOMPARE(request.nameEnds,
        QStringList(
            { "_c-double.h", "_c-float.h", "_cmsis-df1-f32.h", "_cmsis-df2t-f32.h", "_cmsis-q15.h",
                "_cmsis-q31.h", "_sos.txt", "_matlab.m", "_sections.csv", "_sections.json" }));
    QCOMPARE(request.selectedFilter, request.filters.first());
    // Built from the design and the selected format's end: LP, But, order 4, 1000 Hz and 48000 Hz,
    // then "_c-double.h".
    QCOMPARE(request.initialName, QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000_c-double.h"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("h"));
    QVERIFY(request.promptOverwrite);
    QCOMPARE(request.owner, w.dialog.get());
}

void ExportMenuTest::chosenFormatIsWritten_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the format table itself, so a format added there is tested without a
    // change here.
    for (const ExportFormatInfo& info : ExportFormats())
        QTest::newRow(info.name) << QString::fromLatin1(info.name);
}

void ExportMenuTest::chosenFormatIsWritten()
{
    QFETCH(QString, name);
    // The optional is read unchecked because the name was taken from the same table.
    const ExportFormat format = *ParseExportFormat(name.toStdString());
    TestWindow w(*store);
    DesignLowPass(w);
    const QString path = File(QStringLiteral("exported"));
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(format);
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Time)->trigger();
    // This design must export without a warning in every format, as a warning would show up as a
    // message box.
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    const QByteArray written = ReadFile(path);
    // Both ReadFile() and StateExport() give an empty array on failure, so without this check two
    // failures would compare equal.
    QVERIFY(!written.isEmpty());
    // The C formats take the name derived from the file's, as orvane-cli export -o does.
    QCOMPARE(written,
        StateExport(*w.app, format, ExportTakesName(format) ? "exported" : kDefaultExportName));
}

void ExportMenuTest::lastFormatIsSelectedNextTime()
{
    TestWindow w(*store);
    DesignLowPass(w);
    w.dialogs.savePaths << File(QStringLiteral("filter.h"));
    w.dialogs.saveFilters << FilterOf(ExportFormat::kCmsisQ15);
    QMenu menu;
    QAction* entry = ExportEntry(*w.dialog, menu, PlotPicture::Frequency);
    // The first trigger uses up the queued path and filter; the second finds none left and only
    // records its request.
    entry->trigger();
    entry->trigger(); // cancelled
    QCOMPARE(w.dialogs.saveRequests.size(), 2);
    const FileDialogRequest& second = w.dialogs.saveRequests.last();
    // Both the selected filter and the suggested name have to follow the remembered format, or the
    // dialog would offer a Q15 filter with another format's file name.
    QCOMPARE(second.selectedFilter, FilterOf(ExportFormat::kCmsisQ15));
    QCOMPARE(second.initialName, QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000_cmsis-q15.h"));
}

void ExportMenuTest::cancelWritesNothing()
{
    TestWindow w(*store);
    DesignLowPass(w);
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    QVERIFY(w.dialogs.messages.isEmpty());
    // The list of all files is checked, so a file under some unexpected name would be noticed too.
    QVERIFY(QDir(files->path()).entryList(QDir::Files).isEmpty());
}

void ExportMenuTest::analysedSectionsHaveNoDesign()
{
    TestWindow w(*store);
    const QString text = File(QStringLiteral("sections.txt"));
    WriteFile(text,
        "SAMPLING FREQUENCY\r\nfs = 8000\r\n Biquad section  1 :\r\n"
        " a0 = 1,  b0 = 0.25\r\n a1 = -0.5,  b1 = 0.5\r\n a2 = 0.125,  b2 = 0.25\r\n");
    w.dialogs.openPaths << text;
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.app->analyzerMode, 1);
    const QString path = File(QStringLiteral("sections.json"));
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(ExportFormat::kJson);
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    // The request is made before the user picks JSON, so it still carries the first format's end.
    // With no design there is nothing to put between "Orvane" and that end.
    QCOMPARE(w.dialogs.saveRequests.last().initialName, QStringLiteral("Orvane_c-double.h"));
    const QByteArray json = ReadFile(path);
    QVERIFY2(json.contains("\"fs\": 8000,"), json.constData());
    QVERIFY2(json.contains("\"design\": null"), json.constData());
    // The leading 1 is a0, and a1 and a2 keep the signs they have in the text file.
    QVERIFY2(json.contains("\"a\": [1, -0.5, 0.125]"), json.constData());
}

// After a failed Create the pictures show nothing: Export, like Save, writes no filter then. The
// state still holds the last design (or the sections analysed before, which the failed
// request's sampling frequency does not describe).
void ExportMenuTest::failedDesignExportsNothing_data()
{
    // "sections" chooses what the state holds before the failure, "command" the last button
    // pressed, and "refusal" the whole message expected.
    QTest::addColumn<bool>("sections");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("refusal");
    // Only this row names a last valid design, because the other two begin with loaded sections
    // and never make one.
    QTest::newRow("after a design")
        << false << Ctl::Create
        << "Nothing to Export: the parameters in the panel give no valid design.\nThe last valid "
           "design, Orvane_LP_But_O4_Fc1000@Fs48000, is not exported; Create it again to export "
           "it.";
    QTest::newRow("after analysed sections")
        << true << Ctl::Create
        << "Nothing to Export: the parameters in the panel give no valid design.";
    QTest::newRow("in the Filter Analyzer entered with a failed design")
        << true << Ctl::Analyze << "Nothing to Export: the Filter Analyzer shows no valid filter.";
}

void ExportMenuTest::failedDesignExportsNothing()
{
    QFETCH(bool, sections);
    QFETCH(int, command);
    QFETCH(QString, refusal);
    TestWindow w(*store);
    if (sections) {
        const QString text = File(QStringLiteral("sections.txt"));
        WriteFile(text,
            "SAMPLING FREQUENCY\r\nfs = 8000\r\n Biquad section  1 :\r\n"
            " a0 = 1,  b0 = 0.25\r\n a1 = -0.5,  b1 = 0.5\r\n a2 = 0.125,  b2 = 0.25\r\n");
        w.dialogs.openPaths << text;
        Click(w.dialog->Control(Ctl::Load));
        QCOMPARE(w.app->analyzerMode, 1);
    } else {
        DesignLowPass(w);
    }
    w.Type(Ctl::Fs, QStringLiteral("1000"));
    // 30000 Hz lies far above half the sampling frequency, 1000 / 2 = 500 Hz, so Create has to
    // fail.
    w.Type(Ctl::Fc1, QStringLiteral("30000"));
    Click(w.dialog->Control(Ctl::Create));
    // Create leaves the analyzer even when the design fails.
    QCOMPARE(w.app->analyzerMode, 0);
    QVERIFY(!w.dialog->DesignValid());
    if (command == Ctl::Analyze) {
        Click(w.dialog->Control(Ctl::Analyze));
        QCOMPARE(w.app->analyzerMode, 1);
        QVERIFY(!w.dialog->DesignValid());
    }

    // Messages from the steps above are dropped, so the final comparison sees just the refusal.
    w.dialogs.messages.clear();
    const QString path = File(QStringLiteral("failed.json"));
    // An answer is queued although no dialog may open: if one did, the request would be recorded
    // and the file written, and the checks below would fail.
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(ExportFormat::kJson);
    QMenu menu;
    QAction* entry = ExportEntry(*w.dialog, menu, PlotPicture::Frequency);
    // The entry stays enabled after a failed design, unlike before the first one; the refusal
    // comes when it is triggered.
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QVERIFY(w.dialogs.saveRequests.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(w.dialogs.Texts(), QStringList { refusal });
}

void ExportMenuTest::saturatingExportShowsItsWarnings()
{
    TestWindow w(*store);
    const QString text = File(QStringLiteral("loud.txt"));
    WriteFile(text,
        "fs = 48000\r\n Biquad section  1 :\r\n"
        " a0 = 1,  b0 = 300\r\n a1 = -0.5,  b1 = 0.5\r\n a2 = 0.25,  b2 = 0.25\r\n");
    w.dialogs.openPaths << text;
    Click(w.dialog->Control(Ctl::Load));
    const QString path = File(QStringLiteral("loud.h"));
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(ExportFormat::kCmsisQ15);
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    // The shift of 7 divides by 128. 300 / 128 is about 2.34, beyond the q15 range, so b0 becomes
    // 32767. The others fit: 0.5 / 128 * 32768 = 128 and 0.25 gives 64. After b0 comes a padding
    // 0, and a1 and a2 are written with their signs turned, as 128 and -64.
    QVERIFY(ReadFile(path).contains("    32767, 0, 128, 64, 128, -64\n"));
    QCOMPARE(w.dialogs.messages.size(), 1);
    const MessageRequest& box = w.dialogs.messages.first();
    QCOMPARE(box.caption, QStringLiteral("Orvane"));
    QCOMPARE(box.owner, w.dialog.get());
    QCOMPARE(box.text,
        QStringLiteral("The cmsis-q15 export has warnings:\n"
                       "Section 1: 1 coefficient saturated\n"
                       "No shift up to s = 7 holds every coefficient in q15"));
}

// A write that fails as a full disk does.
ssize_t DiskFull(int, const void*, size_t)
{
    // Follows the convention of write(): -1 for failure with the reason in errno, from which the
    // message text is expected to come.
    errno = ENOSPC;
    return -1;
}

void ExportMenuTest::failedSaveKeepsTheOldFile()
{
    TestWindow w(*store);
    DesignLowPass(w);
    const QString path = File(QStringLiteral("filter.h"));
    WriteFile(path, "the old export\n");
    w.dialogs.savePaths << path;
    QMenu menu;
    QAction* entry = ExportEntry(*w.dialog, menu, PlotPicture::Frequency);
    {
        // The failing write is in place only for the export itself; the block ends before the
        // results are looked at.
        ScopedSaveWrite failing(&DiskFull);
        entry->trigger();
    }
    QCOMPARE(ReadFile(path), QByteArray("the old export\n"));
    QCOMPARE(w.dialogs.Texts(),
        QStringList({ QStringLiteral("Could not create File!\n%1: %2")
                          .arg(QString::fromLocal8Bit(strerror(ENOSPC)), path) }));
    // The folder must hold the old file alone, so a temporary file left behind by the failed save
    // fails the test as well.
    QCOMPARE(QDir(files->path()).entryList(QDir::Files), QStringList({ "filter.h" }));
}

void ExportMenuTest::toolkitDialogNameFollowsTheChosenFilter()
{
    QtDialogs dialogs;
    // There is neither an owner nor a design, so the names consist of "Orvane" and the format's
    // end. The callback lets the dialog ask for a new name when the format changes.
    FileDialogRequest request = ExportFileRequest(nullptr, ExportFormat::kCDouble,
        [](ExportFormat format) { return ExportFileName(nullptr, format); });
    request.initialFolder = files->path();
    QString nameAfterChoice;
    QString suffixAfterChoice;
    // Set up before the dialog opens, because the call below blocks in the modal dialog and this
    // function has to act from inside it.
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // These are the object names inside Qt's own widget file dialog; a native dialog would
        // have no such children.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types && name);
        QCOMPARE(name->text(), QStringLiteral("Orvane_c-double.h"));
        // The user picks the section rows in the list of file types, as the combo box tells it.
        const int sos = types->findText(FilterOf(ExportFormat::kSos));
        QVERIFY(sos >= 0);
        types->setCurrentIndex(sos);
        // Changing the index in code does not send the signals that a user's pick sends, so they
        // are emitted by hand.
        emit types->activated(sos);
        emit types->textActivated(types->itemText(sos));
        // Name and suffix are copied out now, since the dialog has ended by the time the outer
        // test compares them.
        nameAfterChoice = name->text();
        suffixAfterChoice = dialog->defaultSuffix();
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QString chosenFilter;
    const QString path = dialogs.GetSaveFileNameAndFilter(request, chosenFilter);
    QCOMPARE(nameAfterChoice, QStringLiteral("Orvane_sos.txt"));
    QCOMPARE(suffixAfterChoice, QStringLiteral("txt"));
    QCOMPARE(chosenFilter, FilterOf(ExportFormat::kSos));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Orvane_sos.txt"));
}

// The C formats ask for the name in the real dialog: it starts with the name derived from the
// chosen file (lp-q15.h gives lp_q15), shows why a text is no C identifier with OK disabled, and
// the export takes the name accepted for its guard, macros and symbols.
void ExportMenuTest::cNameAskedThroughTheRealDialog()
{
    TestWindow w(*store);
    DesignLowPass(w);
    w.dialogs.realNameDialog = true;
    const QString path = File(QStringLiteral("lp-q15.h"));
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(ExportFormat::kCmsisQ15);
    QString suggested;
    QStringList reasons;
    QList<bool> okEnabled;
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* d = qobject_cast<CExportNameDlg*>(modal);
        // Some other modal dialog is rejected so that the test does not hang; "suggested" then
        // stays empty and the comparison below fails.
        if (!d) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        suggested = d->NameField()->text();
        okEnabled << d->OkButton()->isEnabled();
        // Four ways to be no usable identifier: a leading digit, a keyword, a space, and no text
        // at all.
        for (const char* text : { "2nd_filter", "int", "lp q15", "" }) {
            d->NameField()->setText(QString::fromLatin1(text));
            reasons << d->ReasonLabel()->text();
            okEnabled << d->OkButton()->isEnabled();
        }
        d->NameField()->clear();
        // The accepted name is typed key by key, as a user would, after the earlier texts were set
        // directly.
        QTest::keyClicks(d->NameField(), QStringLiteral("lowpass_a"));
        reasons << d->ReasonLabel()->text();
        okEnabled << d->OkButton()->isEnabled();
        d->OkButton()->click();
    });
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    QCOMPARE(suggested, QStringLiteral("lp_q15"));
    // The first value belongs to the suggested name, the next four to the refused texts, the last
    // to lowpass_a. The reasons start one step later, so index 4 is the accepted name.
    QCOMPARE(okEnabled, (QList<bool> { true, false, false, false, false, true }));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(!reasons[i].isEmpty(), qPrintable(QString::number(i)));
    QVERIFY(reasons[4].isEmpty());
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    const QByteArray written = ReadFile(path);
    QCOMPARE(written, StateExport(*w.app, ExportFormat::kCmsisQ15, "lowpass_a"));
    // The guard carries the name in capitals, while the symbols keep it as typed.
    QVERIFY(written.contains("LOWPASS_A_H"));
    QVERIFY(written.contains("lowpass_a_"));
    QVERIFY(!written.contains("orvane_filter"));
}

void ExportMenuTest::cNameDialogCancelledWritesNothing()
{
    TestWindow w(*store);
    DesignLowPass(w);
    w.dialogs.realNameDialog = true;
    const QString path = File(QStringLiteral("filter.h"));
    w.dialogs.savePaths << path;
    w.dialogs.saveFilters << FilterOf(ExportFormat::kCDouble);
    const ModalAnswer modalAnswer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QMenu menu;
    ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
    // The question was asked once, with the name derived from filter.h. Since the file path was
    // already chosen, the missing file shows that nothing is written before the name is accepted.
    QCOMPARE(w.dialogs.nameQuestions, QStringList { QStringLiteral("filter") });
    QVERIFY(!QFile::exists(path));
    QVERIFY(w.dialogs.messages.isEmpty());
}

// The other formats have no C symbols: no question, and their file is as before.
void ExportMenuTest::cNameOnlyForTheCFormats()
{
    TestWindow w(*store);
    DesignLowPass(w);
    for (const ExportFormatInfo& info : ExportFormats()) {
        // The name has a dash of its own and an extension, so both steps of the derivation show:
        // "c-double-2.out" loses ".out" and becomes c_double_2.
        const QString path = File(QString::fromLatin1(info.name) + QStringLiteral("-2.out"));
        w.dialogs.savePaths << path;
        w.dialogs.saveFilters << FilterOf(info.format);
        // One window serves all formats, so the questions of the previous round must be cleared
        // for the count to mean this format alone.
        w.dialogs.nameQuestions.clear();
        QMenu menu;
        ExportEntry(*w.dialog, menu, PlotPicture::Frequency)->trigger();
        QCOMPARE(w.dialogs.nameQuestions.size(), ExportTakesName(info.format) ? 1 : 0);
        if (ExportTakesName(info.format))
            QCOMPARE(w.dialogs.nameQuestions.first(),
                QString::fromLatin1(info.name).replace(QLatin1Char('-'), QLatin1Char('_'))
                    + QStringLiteral("_2"));
        QVERIFY(QFile::exists(path));
    }
}

QTEST_MAIN(ExportMenuTest)
#include "export_menu_test.moc"
