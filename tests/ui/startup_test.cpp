// SPDX-License-Identifier: MIT
// Start-up: the fatal path when the settings store cannot be created, the help file's two
// places, the "DEBUG" marker file and the order of the start-up steps.
#include "app/orvane_app.h"
#include "app/startup.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

namespace {

// Records what start-up asks of the windows.
class RecordingShell : public StartupShell
{
public:
    // Keeps the sum of the waits so far, which lets a test tell waiting before the message from
    // waiting after it.
    void ShowFatalMessage(const QString& text, const QString& caption) override
    {
        fatalText = text;
        fatalCaption = caption;
        waitedBeforeFatal = waited;
    }
    // Takes its snapshot during the call, so the tests see what was ready when the window would
    // open. It returns at once, and start-up then runs on to its end. "DEBUG" is a relative path
    // and is looked up in the working directory of the moment.
    void RunMainWindow(COrvaneApp& app) override
    {
        ++runs;
        helpAtRun = QString::fromLocal8Bit(app.helpFilePath);
        debugExistedAtRun = QFileInfo::exists(QStringLiteral("DEBUG"));
        defaultNameAtRun = QString::fromLatin1(app.defaultFileName);
    }
    // Only adds up the time, so the tests check the waits without sleeping.
    void Wait(int milliseconds) override { waited += milliseconds; }

    QString fatalText;
    QString fatalCaption;
    int waited = 0;
    // -1 means that no fatal message came, as 0 would be a message without any wait before it.
    int waitedBeforeFatal = -1;
    int runs = 0;
    QString helpAtRun;
    bool debugExistedAtRun = false;
    QString defaultNameAtRun;
};

// Runs a block in another working directory.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const QString& path)
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(previous); }

private:
    QString previous;
};

void Touch(const QString& path)
{
    // QFile creates the file but not its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void fatalWhenStoreCannotBeCreated();
    void normalStartRunsTheWindowOnce();
    void readOnlyWorkingDirectorySkipsDebugFile();
    void fifoNamedDebugIsLeftAlone();
    void helpFileIsLooked_data();
    void helpFileIsLooked();
    void fatalBoxForm();
};

void StartupTest::fatalWhenStoreCannotBeCreated()
{
    QTemporaryDir dir;
    const QString blocker = dir.path() + QStringLiteral("/not-a-folder");
    // A plain file stands where a folder is needed, so nothing can be created below it, not even
    // by root. The variable has to be set before InitInstance looks for the configuration folder.
    Touch(blocker);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
    WorkingDirectory cwd(dir.path());
    auto app = MakeLarge<COrvaneApp>();
    RecordingShell shell;
    QVERIFY(!InitInstance(*app, shell));
    // What failed, on Linux, and where: the settings file under the configuration folder.
    QCOMPARE(shell.fatalText,
        QStringLiteral("Could not write the settings file\n") + blocker
            + QStringLiteral("/config/Kestrom/Orvane.ini"));
    QCOMPARE(shell.fatalCaption, QStringLiteral("FATAL ERROR"));
    // The waits before the message add up to 550, against 50 in all for a normal start.
    QCOMPARE(shell.waitedBeforeFatal, 550);
    QCOMPARE(shell.runs, 0);
    // The failure ends start-up before the marker is written.
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/DEBUG")));
}

void StartupTest::normalStartRunsTheWindowOnce()
{
    TestStore store;
    QTemporaryDir work;
    WorkingDirectory cwd(work.path());
    auto app = MakeLarge<COrvaneApp>();
    // Old values are planted so that the checks below can tell that start-up resets both fields:
    // the folder to empty, the name to "Orvane".
    std::strcpy(app->loadFolder, "/somewhere");
    std::strcpy(app->defaultFileName, "stale");
    RecordingShell shell;
    // InitInstance returns false after a normal run as well as after a fatal one, so the tests
    // tell the two apart by what the shell recorded.
    QVERIFY(!InitInstance(*app, shell));
    QVERIFY(shell.fatalText.isEmpty());
    QCOMPARE(shell.runs, 1);
    QCOMPARE(shell.waited, 50);
    QVERIFY(shell.debugExistedAtRun);
    QCOMPARE(shell.defaultNameAtRun, QStringLiteral("Orvane"));
    QCOMPARE(app->loadFolder[0], '\0');
    QCOMPARE(QString::fromLocal8Bit(app->moduleDir), QCoreApplication::applicationDirPath());
    QFile debug(work.path() + QStringLiteral("/DEBUG"));
    QVERIFY(debug.open(QIODevice::ReadOnly));
    QCOMPARE(debug.readAll(), QByteArray("DEBUG\n"));
    QVERIFY(QFileInfo::exists(store.FileName()));
}

void StartupTest::readOnlyWorkingDirectorySkipsDebugFile()
{
    // A folder named DEBUG cannot be opened as a file, even by root: start-up goes on.
    TestStore store;
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("DEBUG")));
    WorkingDirectory cwd(work.path());
    // Called directly first, to show that the marker itself reports failure; InitInstance then
    // meets the same folder and must still run the window.
    QVERIFY(!WriteDebugMarker());
    auto app = MakeLarge<COrvaneApp>();
    RecordingShell shell;
    QVERIFY(!InitInstance(*app, shell));
    QCOMPARE(shell.runs, 1);
    QVERIFY(QFileInfo(QStringLiteral("DEBUG")).isDir());
}

// A FIFO named DEBUG is not opened (nobody reads it: the start would wait for ever) nor
// replaced by a file: start-up goes on without the marker.
void StartupTest::fifoNamedDebugIsLeftAlone()
{
    TestStore store;
    QTemporaryDir work;
    const QByteArray fifo = QFile::encodeName(work.path() + QStringLiteral("/DEBUG"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    WorkingDirectory cwd(work.path());
    auto app = MakeLarge<COrvaneApp>();
    RecordingShell shell;
    QVERIFY(!InitInstance(*app, shell));
    QCOMPARE(shell.runs, 1);
    struct stat info
    {
    };
    // lstat does not follow links, so this looks at the entry itself and would notice a link put
    // in its place.
    QCOMPARE(lstat(fifo.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void StartupTest::helpFileIsLooked_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("inDoc");
    QTest::addColumn<bool>("inShare");
    // %1 stands for the temporary root, which is known only when the row runs. The paths keep
    // their ".." because the result is compared as text, so LocateHelpFile must not tidy them. The
    // space in "Bin Dir" covers folder names with blanks.
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the program") << true << false << false << "%1/Bin Dir/Orvane2.0.chm";
    QTest::newRow("in Doc next to its folder")
        << false << true << false << "%1/Bin Dir/../Doc/Orvane2.0.chm";
    QTest::newRow("in share/orvane next to its folder (the Debian package)")
        << false << false << true << "%1/Bin Dir/../share/orvane/Orvane2.0.chm";
    QTest::newRow("beside wins over Doc") << true << true << false << "%1/Bin Dir/Orvane2.0.chm";
    QTest::newRow("Doc wins over share/orvane")
        << false << true << true << "%1/Bin Dir/../Doc/Orvane2.0.chm";
    QTest::newRow("beside wins over share/orvane")
        << true << false << true << "%1/Bin Dir/Orvane2.0.chm";
    QTest::newRow("in no place") << false << false << false << "";
}

void StartupTest::helpFileIsLooked()
{
    QFETCH(bool, beside);
    QFETCH(bool, inDoc);
    QFETCH(bool, inShare);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/Bin Dir");
    QDir().mkpath(bin);
    if (beside)
        Touch(bin + QStringLiteral("/Orvane2.0.chm"));
    if (inDoc)
        Touch(root.path() + QStringLiteral("/Doc/Orvane2.0.chm"));
    if (inShare)
        Touch(root.path() + QStringLiteral("/share/orvane/Orvane2.0.chm"));
    // A folder of that name is not a help file.
    QDir().mkpath(root.path() + QStringLiteral("/Doc/Orvane2.0.chm.d"));
    // The row without a place skips arg, which prints a warning when the text has no %1 to
    // replace.
    const QString want = expected.isEmpty() ? QString() : expected.arg(root.path());
    QCOMPARE(LocateHelpFile(bin), want);
}

void StartupTest::fatalBoxForm()
{
    FakeDialogs dialogs;
    FatalMessage(dialogs, QString::fromLatin1(kFatalText));
    QCOMPARE(dialogs.messages.size(), 1);
    const MessageRequest& box = dialogs.messages.first();
    // Without an owner the box can be shown before there is a main window.
    QCOMPARE(box.owner, nullptr);
    QCOMPARE(box.caption, QStringLiteral("FATAL ERROR"));
    QCOMPARE(box.icon, MessageIcon::None);
    QVERIFY(!box.yesNo);
}

// QTEST_MAIN creates the application object before the tests run; applicationDirPath depends on
// it.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
