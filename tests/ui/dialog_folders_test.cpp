// SPDX-License-Identifier: MIT
// Where the main window's file dialogs start: the folder last used for Load, Save or Export, kept
// in the "Files" settings group across runs, else the user's home folder.
#include "tests/ui/ui_test_support.h"

#include <QMenu>
#include <QSettings>
#include <QTest>

namespace {

// The click is delivered synchronously, so a slot connected directly to the widget has run to its
// end when this returns. StartFolder relies on that when it reads the recorded requests right
// afterwards.
void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Looks the entry up by its exact text and gives null when the menu has no such entry. The menu
// belongs to the caller, so that it is still alive when the returned action is triggered.
QAction* ExportEntry(COrvaneDlg& dialog, QMenu& menu)
{
    dialog.FillPictureMenu(menu, PlotPicture::Frequency);
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Export..."))
            return action;
    }
    return nullptr;
}

// A biquad text the Load command takes into the Filter Analyzer.
const QByteArray kSections = "fs = 8000\n Biquad section 1 :\n a0 = 1, b0 = 0.2\n"
                             " a1 = -0.5, b1 = 0.4\n a2 = 0.1, b2 = 0.2\n";

} // namespace

// The dialog of each purpose: the request its command hands to the dialogs.
enum class Purpose
{
    Load,
    Save,
    Export
};
// Lets a Purpose travel through the QVariant based test table, in addColumn and QFETCH. It has to
// stand outside any namespace and after the full enum.
Q_DECLARE_METATYPE(Purpose)

class DialogFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstDialogsStartInTheHomeFolder();
    void eachPurposeReopensWhereItWasLastUsedInTheNextRun();
    void aVanishedFolderFallsBack_data();
    void aVanishedFolderFallsBack();

private:
    // Opens the dialog of purpose in w (answering it with path, "" to cancel); the folder it was
    // asked to start in.
    QString StartFolder(TestWindow& w, Purpose purpose, const QString& path = QString());
    QString Folder(const QString& name) const;

    // Made anew for each test, but shared by the windows inside one test; that is how a second
    // TestWindow sees what the first one stored.
    std::unique_ptr<TestStore> store;
    // Root of the folders used by a test; the directory is deleted from disk when the pointer is
    // reset.
    std::unique_ptr<QTemporaryDir> files;
    QByteArray previousHome;
};

void DialogFoldersTest::init()
{
    store = std::make_unique<TestStore>();
    files = std::make_unique<QTemporaryDir>();
    previousHome = qgetenv("HOME");
    // The name "gone" is left out on purpose: the fallback rows use it as a folder that does not
    // exist. Adding it here would make those rows meaningless.
    for (const char* name : { "home", "in", "out", "exports" })
        QVERIFY(QDir().mkpath(Folder(QString::fromLatin1(name))));
    // Has to happen before a test builds its TestWindow, so that the home folder it falls back to
    // is the one made above.
    qputenv("HOME", QFile::encodeName(Folder(QStringLiteral("home"))));
    // The local QFile closes at the end of init, which flushes the text to disk before a test
    // loads it.
    QFile sections(Folder(QStringLiteral("in")) + QStringLiteral("/sections.txt"));
    QVERIFY(sections.open(QIODevice::WriteOnly));
    sections.write(kSections);
}

void DialogFoldersTest::cleanup()
{
    // Put back before the temporary tree goes, so HOME does not name a deleted folder.
    qputenv("HOME", previousHome);
    files.reset();
    store.reset();
}

// Joins text only and does not check that the path exists, so it serves for files
// ("in/sections.txt") and for the missing folder as well.
QString DialogFoldersTest::Folder(const QString& name) const
{
    return files->path() + QLatin1Char('/') + name;
}

// The answer is queued before the click because the command asks for its path while the click is
// being handled. The result comes from the last recorded request, so earlier calls on the same
// window do not disturb it.
QString DialogFoldersTest::StartFolder(TestWindow& w, Purpose purpose, const QString& path)
{
    switch (purpose) {
    case Purpose::Load:
        w.dialogs.openPaths << path;
        Click(w.dialog->Control(Ctl::Load));
        return w.dialogs.openRequests.value(w.dialogs.openRequests.size() - 1).initialFolder;
    case Purpose::Save:
        // Save and Export need a design; one that is already there is kept.
        if (!w.app->designMade)
            Click(w.dialog->Control(Ctl::Create));
        w.dialogs.savePaths << path;
        Click(w.dialog->Control(Ctl::Save));
        break;
    case Purpose::Export: {
        if (!w.app->designMade)
            Click(w.dialog->Control(Ctl::Create));
        QMenu menu;
        QAction* entry = ExportEntry(*w.dialog, menu);
        // A text that cannot equal a folder path makes the caller's comparison fail with a
        // readable reason instead of triggering a null action.
        if (!entry)
            return QStringLiteral("<no Export entry>");
        w.dialogs.savePaths << path;
        entry->trigger();
        break;
    }
    }
    // Save and Export share the save dialog, so both end here. With an empty list the index is -1,
    // and value() then gives a default request instead of reading out of range.
    return w.dialogs.saveRequests.value(w.dialogs.saveRequests.size() - 1).initialFolder;
}

// The three dialogs are cancelled in turn within one window, so this also shows that a cancelled
// dialog leaves no folder behind for the next one.
void DialogFoldersTest::firstDialogsStartInTheHomeFolder()
{
    TestWindow w(*store);
    const QString home = Folder(QStringLiteral("home"));
    QCOMPARE(StartFolder(w, Purpose::Load), home);
    QCOMPARE(StartFolder(w, Purpose::Save), home);
    QCOMPARE(StartFolder(w, Purpose::Export), home);
    // Keeps the checks above meaningful: if the module's folder were the home folder, a dialog
    // starting in the former would pass too.
    QVERIFY(QString::fromLocal8Bit(w.app->moduleDir) != home);
}

void DialogFoldersTest::eachPurposeReopensWhereItWasLastUsedInTheNextRun()
{
    {
        // The inner block destroys the first window before the second is built on the same store,
        // which stands for ending one run and starting another.
        TestWindow first(*store);
        StartFolder(first, Purpose::Load, Folder(QStringLiteral("in/sections.txt")));
        // An unreadable file would bring up a message; an empty list shows that the load went
        // through.
        QVERIFY2(first.dialogs.messages.isEmpty(), qPrintable(first.dialogs.Texts().join('|')));
        StartFolder(first, Purpose::Save, Folder(QStringLiteral("out/report.txt")));
        StartFolder(first, Purpose::Export, Folder(QStringLiteral("exports/filter.h")));
        QVERIFY(QFileInfo::exists(Folder(QStringLiteral("exports/filter.h"))));
        // Within the run too, each dialog goes back to its own folder.
        QCOMPARE(StartFolder(first, Purpose::Load), Folder(QStringLiteral("in")));
        // These reopenings are cancelled, yet the next run still finds "in" and "out": cancelling
        // does not overwrite a remembered folder.
        QCOMPARE(StartFolder(first, Purpose::Save), Folder(QStringLiteral("out")));
    }
    TestWindow next(*store);
    QCOMPARE(StartFolder(next, Purpose::Load), Folder(QStringLiteral("in")));
    QCOMPARE(StartFolder(next, Purpose::Save), Folder(QStringLiteral("out")));
    QCOMPARE(StartFolder(next, Purpose::Export), Folder(QStringLiteral("exports")));

    // The folders live in a group of their own; the original preferences keep only FileInPath.
    QSettings ini(store->FileName(), QSettings::IniFormat);
    // Reads the settings file directly, so the key name itself is checked and not just the
    // behaviour built on it.
    QCOMPARE(
        ini.value(QStringLiteral("Files/SaveFolder")).toString(), Folder(QStringLiteral("out")));
    ini.beginGroup(QStringLiteral("Preferences"));
    for (const QString& key : ini.childKeys())
        QVERIFY2(!key.contains(QStringLiteral("Folder")), qPrintable(key));
}

// Together the rows fix the order of fallback: Load tries the save folder, Save tries the load
// folder, Export tries save and then load, and home comes last. For example, Export with "gone"
// for export and save but "in" for load has to start in "in".
void DialogFoldersTest::aVanishedFolderFallsBack_data()
{
    QTest::addColumn<Purpose>("purpose");
    QTest::addColumn<QString>("loadFolder"); // stored in "Files"; "" for none
    QTest::addColumn<QString>("saveFolder");
    QTest::addColumn<QString>("exportFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("load folder gone: the save folder") << Purpose::Load << "gone"
                                                       << "out"
                                                       << ""
                                                       << "out";
    QTest::newRow("save folder gone: the load folder") << Purpose::Save << "in"
                                                       << "gone"
                                                       << ""
                                                       << "in";
    QTest::newRow("never exported: the save folder") << Purpose::Export << "in"
                                                     << "out"
                                                     << ""
                                                     << "out";
    QTest::newRow("export and save folders gone: the load folder") << Purpose::Export << "in"
                                                                   << "gone"
                                                                   << "gone"
                                                                   << "in";
    QTest::newRow("every folder gone: home") << Purpose::Save << "gone"
                                             << "gone"
                                             << "gone"
                                             << "home";
}

void DialogFoldersTest::aVanishedFolderFallsBack()
{
    QFETCH(Purpose, purpose);
    QFETCH(QString, loadFolder);
    QFETCH(QString, saveFolder);
    QFETCH(QString, exportFolder);
    QFETCH(QString, expected);
    {
        // The block ends before the window is built, because the QSettings destructor writes the
        // pending values to the file that the window then reads.
        QSettings ini(store->FileName(), QSettings::IniFormat);
        const QStringList keys { "LoadFolder", "SaveFolder", "ExportFolder" };
        const QStringList names { loadFolder, saveFolder, exportFolder };
        for (int i = 0; i < keys.size(); ++i) {
            // An empty name writes no key, which is the state of a purpose not used so far; "gone"
            // writes a key whose folder is missing. The two cases are tested apart.
            if (!names[i].isEmpty())
                ini.setValue(QStringLiteral("Files/") + keys[i], Folder(names[i]));
        }
    }
    TestWindow w(*store);
    QCOMPARE(StartFolder(w, purpose), Folder(expected));
}

QTEST_MAIN(DialogFoldersTest)
#include "dialog_folders_test.moc"
