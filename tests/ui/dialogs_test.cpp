// SPDX-License-Identifier: MIT
// The toolkit side of the dialogs interface: the three message-box forms and the text-file
// dialogs as QMessageBox and QFileDialog show them, answered from a timer.
#include "app/orvane_app.h"
#include "tests/ui/modal_support.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs real modal Qt dialogs and checks both what they show and what the calling code gets back. A
// modal call blocks until its dialog closes, so each such test first sets up a ModalAnswer, whose
// callback inspects the open dialog and then clicks, accepts or rejects it. Values noted in the
// callback go into locals of the test and are compared after the call returns. The last step
// widens this to the main window, where a design is made and saved through the real file dialog.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageForms_data();
    void messageForms();
    void questionAnswers();
    void openDialogAsksForAnExistingFile();
    void filtersListTheFilesOfTheirKind_data();
    void filtersListTheFilesOfTheirKind();
    void saveDialogPromptsBeforeOverwriting();
    void cancelGivesEmptyPath();
    void windowSaveKeepsTheWholeSuggestedName();
    void dualArrowCursorIsTwoColour32x32();
};

// The form number picks the call made in messageForms. Icons are held as int, so the table needs
// no metatype for the Qt enum.
void DialogsTest::messageForms_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("application box") << 0 << "Orvane" << int(QMessageBox::Warning);
    QTest::newRow("application box with information")
        << 1 << "Orvane" << int(QMessageBox::Information);
    QTest::newRow("window's Error box") << 2 << "Error" << int(QMessageBox::Information);
    QTest::newRow("fatal box") << 3 << "FATAL ERROR" << int(QMessageBox::NoIcon);
}

void DialogsTest::messageForms()
{
    QFETCH(int, form);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QtDialogs dialogs;
    QString seenCaption;
    QString seenText;
    // Starts at -1 because NoIcon is 0: if the callback did not run, the fatal row would otherwise
    // pass its icon check.
    int seenIcon = -1;
    int buttons = 0;
    // Must exist before the message is shown, since the callback is what closes the box. A failed
    // QVERIFY in it returns from the lambda alone, not from the test.
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        // Copied while the box is open; the box may be gone once the call returns.
        seenCaption = box->windowTitle();
        seenText = box->text();
        seenIcon = int(box->icon());
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    const QString text = QStringLiteral("Nothing to Save");
    if (form == 0)
        AppMessage(dialogs, nullptr, text);
    else if (form == 1)
        AppMessage(dialogs, nullptr, text, MessageIcon::Information);
    else if (form == 2)
        ErrorMessage(dialogs, nullptr, text);
    else
        FatalMessage(dialogs, text);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenText, text);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(buttons, 1);
}

void DialogsTest::questionAnswers()
{
    QtDialogs dialogs;
    // Each pass builds its own ModalAnswer, so the callback clicks the button of that pass: Yes
    // has to give true and No false.
    for (const auto answer : { QMessageBox::Yes, QMessageBox::No }) {
        int icon = -1;
        const ModalAnswer modalAnswer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            icon = int(box->icon());
            QCOMPARE(box->buttons().size(), 2);
            box->button(answer)->click();
        });
        const bool yes = AppQuestion(dialogs, nullptr, QStringLiteral("Leave ?"));
        QCOMPARE(yes, answer == QMessageBox::Yes);
        QCOMPARE(icon, int(QMessageBox::Question));
    }
}

// The file is created first because ExistingFile mode refuses a name that is not on disk; its
// content does not matter, so it stays empty.
void DialogsTest::openDialogAsksForAnExistingFile()
{
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/filter.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogs dialogs;
    FileDialogRequest request = TextFileOpenRequest(nullptr);
    request.initialFolder = dir.path();
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), TextFileFilters());
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->directory().absolutePath(), dir.path());
        dialog->selectFile(dir.path() + QStringLiteral("/filter.txt"));
        // Called by name through the meta-object because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(dialogs.GetOpenFileName(request), dir.path() + QStringLiteral("/filter.txt"));
}

// The filter column is an index into the dialog's name filters. The expected names are in
// alphabetical order, as the sorted directory listing returns them.
void DialogsTest::filtersListTheFilesOfTheirKind_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Text Files") << 0 << QStringList { QStringLiteral("report.txt") };
    // A file without extension (a report saved by another tool) must be reachable.
    QTest::newRow("All Files") << 1
                               << QStringList { QStringLiteral("notes"),
                                      QStringLiteral("old.report"), QStringLiteral("report.txt") };
}

// Takes the patterns from the open dialog and applies them to the folder with QDir. The dialog's
// own model fills its list in the background, so counting its rows would depend on timing.
void DialogsTest::filtersListTheFilesOfTheirKind()
{
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    for (const char* name : { "notes", "old.report", "report.txt" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    FileDialogRequest request = TextFileOpenRequest(nullptr);
    request.initialFolder = dir.path();
    QStringList patterns;
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        // The patterns the dialog's file list applies for the selected filter.
        auto* model = dialog->findChild<QFileSystemModel*>();
        // The model is a child of Qt's own widget dialog; a native platform dialog would have
        // none, and the test would stop here.
        QVERIFY(model);
        // Copied before reject(), as the model goes away with the dialog.
        patterns = model->nameFilters();
        dialog->reject();
    });
    dialogs.GetOpenFileName(request);
    QCOMPARE(QDir(dir.path()).entryList(patterns, QDir::Files, QDir::Name), listed);
}

// The folder is empty, so accept() closes the dialog without a question; that the prompt is active
// is read from the option instead. The suggested name has no dot, so the default suffix is
// appended and the result ends in "Fs48000.txt".
void DialogsTest::saveDialogPromptsBeforeOverwriting()
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    FileDialogRequest request
        = TextFileSaveRequest(nullptr, QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000"));
    request.initialFolder = dir.path();
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(dialogs.GetSaveFileName(request),
        dir.path() + QStringLiteral("/Orvane_LP_But_O4_Fc1000@Fs48000.txt"));
}

void DialogsTest::cancelGivesEmptyPath()
{
    QtDialogs dialogs;
    FileDialogRequest request;
    request.filters = TextFileFilters();
    // QDialog is enough for the cast, since reject() is public there and cancels a file dialog
    // like any other.
    const ModalAnswer modalAnswer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QVERIFY(dialogs.GetOpenFileName(request).isEmpty());
}

// A depth of 1 means one bit per pixel, so pixelIndex gives the bit itself, and 1 is a set pixel.
// The bitmap and its mask need the same size to form a cursor.
void DialogsTest::dualArrowCursorIsTwoColour32x32()
{
    const QCursor cursor = DualArrowCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(15, 15));
    QCOMPARE(cursor.bitmap().size(), QSize(32, 32));
    QCOMPARE(cursor.mask().size(), QSize(32, 32));
    QCOMPARE(cursor.bitmap().depth(), 1);
    // The hot spot lies on the cursor's vertical bar.
    QCOMPARE(cursor.bitmap().toImage().pixelIndex(15, 15), 1);
}

// Save of the main window through the real file dialog: a name with a decimal point in its
// ripple ("...,Rip=0.5,Att=60") is shown and saved whole, ".txt" included; the dialog must not
// take ".5,Att=60" for an extension and replace it.
void DialogsTest::windowSaveKeepsTheWholeSuggestedName()
{
    QTemporaryDir config;
    QTemporaryDir dir;
    // Set before OpenSettingsStore, so that the settings are looked up in the temporary folder and
    // not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QtDialogs dialogs;
    auto app = MakeLarge<COrvaneApp>();
    app->OpenSettingsStore();
    app->ResetStartState();
    // The window holds references to the app and the dialogs. Being declared after them, it is
    // destroyed before them.
    COrvaneDlg window(*app, dialogs);
    window.Radio(Ctl::LowPass)->click();
    window.Radio(Ctl::Cauer)->click();
    window.Field(Ctl::Fs)->setText(QStringLiteral("48000 Hz"));
    window.Field(Ctl::Fc1)->setText(QStringLiteral("4000 Hz"));
    window.Field(Ctl::Order)->setText(QStringLiteral("6"));
    window.Field(Ctl::Ripple)->setText(QStringLiteral("0.5 dB"));
    window.Field(Ctl::Attenuation)->setText(QStringLiteral("60 dB"));
    window.OnCreate();
    QVERIFY(window.DesignValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // Points the save dialog at the temporary folder. qstrncpy copies at most one byte less than
    // the array holds and ends the text with a null, so a longer path would be cut.
    qstrncpy(app->saveFolder, folder.constData(), sizeof app->saveFolder);

    // Follows from the inputs above: order 6 gives O6, 4000 Hz gives Fc4000, and the ripple of 0.5
    // dB brings the dot that makes this name hard to save.
    const QString name = QStringLiteral("Orvane_LP_Ell_O6_Fc4000@Fs48000,Rip=0.5,Att=60.txt");
    QString shown;
    const ModalAnswer modalAnswer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // The object name belongs to Qt's widget file dialog, so this depends on that dialog being
        // used here too.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        shown = edit->text();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window.OnSave();
    QCOMPARE(shown, name);
    QVERIFY(QFileInfo::exists(dir.filePath(name)));
    // Comparing the whole listing also rules out a second file under a shortened name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { name });
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
