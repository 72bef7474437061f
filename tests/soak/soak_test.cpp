// SPDX-License-Identifier: MIT
// The randomised session: the real main window and editor driven for many steps by a seeded
// generator, with the session's invariants checked after every step and the heap watched for
// growth; and one scripted session through every road (design, load, save, editor, analyzer)
// for memory checkers.
//   ORVANE_SOAK_STEPS   steps of the randomised session (default 2000, 500 under ASan)
//   ORVANE_SOAK_SEED    its seed (default 1); "random" takes one from the clock
//   ORVANE_SOAK_REACH   "specified": the panel, the editor and help only, drawn as sessions
//                       recorded before the pictures' menus and windows were driven
// A failure prints the seed and the step, so that ORVANE_SOAK_SEED=<seed>
// ORVANE_SOAK_STEPS=<step + 1> replays it.
#include "app/orvane_app.h"
#include "resources/editor/editor_menu.h"
#include "tests/soak/memory_watch.h"
#include "tests/soak/soak_session.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/orvane_dlg.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The CI's short session; under AddressSanitizer (where the heap is not measured either) a step
// costs several times more, so the session is shorter there.
const int kDefaultSteps = MemoryWatch::Measurable() ? 2000 : 500;

// What a crash handler prints: the seed and the step under way.
char crashNote[160];

void PrintCrashNote(int signal)
{
    const ssize_t written = write(STDERR_FILENO, crashNote, strlen(crashNote));
    (void)written;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The offscreen platform cannot raise windows, pass size hints on or move a window under
// another; it says so at every editor or owned window shown, thousands of times in a long
// session. Those lines are dropped, all others go to the test's own handler.
QtMessageHandler testHandler = nullptr;

void DropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg
        && (text == QLatin1String("This plugin does not support raise()")
            || text == QLatin1String("This plugin does not support propagateSizeHints()")
            || text == QLatin1String("This plugin does not support setParent!")))
        return;
    testHandler(type, context, text);
}

uint64_t SeedFromEnvironment()
{
    const QByteArray text = qgetenv("ORVANE_SOAK_SEED");
    if (text == "random")
        return static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
    bool ok = false;
    const qulonglong seed = text.toULongLong(&ok);
    return ok ? seed : 1;
}

SoakReach ReachFromEnvironment()
{
    return qgetenv("ORVANE_SOAK_REACH") == "specified" ? SoakReach::kSpecified : SoakReach::kAll;
}

int StepsFromEnvironment()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("ORVANE_SOAK_STEPS", &ok);
    return ok && steps >= 0 ? steps : kDefaultSteps;
}

// Settings files are rewritten and flushed at every change of a setting: a folder in memory
// keeps the session's time on the windows rather than on the disk.
QString ScratchTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/orvane_soak-XXXXXX");
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();
    void scriptedSession();
};

void SoakTest::initTestCase()
{
    testHandler = qInstallMessageHandler(DropPlatformNotices);
    // The toolkit's pixmap cache keeps pictures of icons and styled controls, of closed editor
    // windows too, up to its limit of 10 MiB: bounded, but its filling over a long session
    // would hide the growth the session watches for. The session runs without it.
    QPixmapCache::setCacheLimit(0);
}

void SoakTest::randomSession()
{
    const uint64_t seed = SeedFromEnvironment();
    const int steps = StepsFromEnvironment();
    QTemporaryDir folder(ScratchTemplate());
    QVERIFY(folder.isValid());
    qInfo("soak: seed %llu, %d steps", static_cast<unsigned long long>(seed), steps);

    for (int signal : { SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL })
        std::signal(signal, PrintCrashNote);
    const SoakReach reach = ReachFromEnvironment();
    SoakSession session(seed, folder.path(), reach);
    MemoryWatch memory(std::max(50, steps / 40), 10);
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < steps; ++step) {
        snprintf(crashNote, sizeof crashNote,
            "\nsoak: crashed in step %d of seed %llu; replay with ORVANE_SOAK_SEED=%llu "
            "ORVANE_SOAK_STEPS=%d\n",
            step, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed),
            step + 1);
        session.Step();
        const QString broken = session.CheckInvariants();
        if (!broken.isEmpty()) {
            qWarning("soak: last actions:\n%s", qPrintable(session.RecentActions()));
            QFAIL(qPrintable(QStringLiteral("step %1 of seed %2: %3; replay with "
                                            "ORVANE_SOAK_SEED=%2 ORVANE_SOAK_STEPS=%4")
                                 .arg(step)
                                 .arg(seed)
                                 .arg(broken)
                                 .arg(step + 1)));
        }
        memory.Sample();
        if (steps >= 10000 && (step + 1) % (steps / 10) == 0)
            qInfo("soak: %d steps in %.1f s; %s", step + 1, timer.elapsed() / 1000.0,
                qPrintable(memory.Latest()));
    }
    for (int signal : { SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL })
        std::signal(signal, SIG_DFL);
    qInfo("soak: %d steps in %.1f s", steps, timer.elapsed() / 1000.0);
    if (reach == SoakReach::kAll) {
        QStringList reached;
        for (auto it = session.Reached().cbegin(); it != session.Reached().cend(); ++it)
            reached << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        qInfo("soak: reached %s", qPrintable(reached.join(QStringLiteral(", "))));
    }
    if (!MemoryWatch::Measurable())
        return;
    qInfo("soak: %s", qPrintable(memory.Summary()));
    const QString growth = memory.Judge();
    QVERIFY2(growth.isEmpty(), qPrintable(growth));
}

// Every road once, in order: a design, its save and load, the editor's round trip of an edited
// order, the analyzer with an edited coefficient, a load of the analysis report and the way
// back to the synthesizer.
void SoakTest::scriptedSession()
{
    QTemporaryDir folder(ScratchTemplate());
    QVERIFY(folder.isValid());
    SoakSession session(2026, folder.path());
    COrvaneApp& app = session.App();
    COrvaneDlg& window = session.Window();
    SoakDialogs& dialogs = session.Dialogs();
    QString nextOpen;
    QString nextSave;
    dialogs.answerYes = [] { return true; };
    dialogs.openPath = [&nextOpen] { return nextOpen; };
    dialogs.savePath = [&nextSave] { return nextSave; };
    auto click = [&](int id) {
        qobject_cast<QPushButton*>(window.Control(id))->click();
        session.Deliver();
    };

    window.Radio(Ctl::BandPass)->click();
    window.Radio(Ctl::Cauer)->click();
    window.Field(Ctl::Fs)->setText(QStringLiteral("48000 Hz"));
    window.Field(Ctl::Fc1)->setText(QStringLiteral("1000 Hz"));
    window.Field(Ctl::Fc2)->setText(QStringLiteral("3000 Hz"));
    window.Field(Ctl::Order)->setText(QStringLiteral("6"));
    click(Ctl::Create);
    QCOMPARE(app.design.nbSections, 6);
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));

    const QString designFile = folder.filePath(QStringLiteral("design.txt"));
    nextSave = designFile;
    click(Ctl::Save);
    QVERIFY(QFileInfo::exists(designFile));
    nextOpen = designFile;
    click(Ctl::Load);
    QCOMPARE(app.spec.order, 6);

    click(Ctl::FilterEditor);
    CEdit_Frame* editor = session.Handoff().Frame();
    QVERIFY(editor != nullptr);
    QTextCursor order = editor->Edit()->document()->find(QStringLiteral("Order 6"));
    QVERIFY(!order.isNull());
    order.insertText(QStringLiteral("Order 4"));
    nextSave = folder.filePath(QStringLiteral("edited.txt"));
    editor->OnCommand(kCmdSaveAs);
    session.Deliver();
    QCOMPARE(app.spec.order, 4);
    QCOMPARE(app.design.nbSections, 4);
    editor->OnCommand(kCmdExit);
    session.Deliver();
    QCOMPARE(app.editorOpen, 0);

    click(Ctl::Analyze);
    QCOMPARE(app.analyzerMode, 1);
    editor = session.Handoff().Frame();
    QVERIFY(editor != nullptr);
    QTextCursor b0 = editor->Edit()->document()->find(QStringLiteral("b0 ="));
    QVERIFY(!b0.isNull());
    b0.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    b0.insertText(QStringLiteral("b0 =  0.5"));
    click(Ctl::Analyze);
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane : Filter Analyzer"));
    QCOMPARE(app.design.biquads[0].b0, 0.5);

    const QString analysisFile = folder.filePath(QStringLiteral("analysis.txt"));
    nextSave = analysisFile;
    click(Ctl::Save);
    editor->close();
    session.Deliver();
    nextOpen = analysisFile;
    click(Ctl::Load);
    QCOMPARE(app.analyzerMode, 1);
    QCOMPARE(app.design.nbSections, 4);

    click(Ctl::Create);
    QCOMPARE(app.analyzerMode, 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));
    QVERIFY(window.DesignValid());
    const QString broken = session.CheckInvariants();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

int main(int argc, char** argv)
{
    // A long session takes far longer than the test library's five minutes per function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "864000000");
    QApplication application(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_test.moc"
