// SPDX-License-Identifier: MIT
// Where the editor window opens: the rules on screens and main windows of chosen sizes, then the
// real editor opened from the real main window, closed and opened again in the next run; and
// where the editor's file dialogs start.
#include "app/orvane_app.h"
#include "resources/editor/editor_menu.h"
#include "tests/ui/editor/editor_test_support.h"
#include "ui/editor/edit_frame.h"
#include "ui/editor/editor_handoff.h"
#include "ui/editor/editor_placement.h"
#include "ui/orvane_dlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Screens = QList<QRect>;
using Place = std::optional<QRect>;
// rules_data() has a column of this type and rules() fetches it again, and both go through Qt's
// meta-type system, which has no built-in entry for an optional rectangle.
Q_DECLARE_METATYPE(Place)

class EditorPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void opensClearOfThePanelAndKeepsItsPlaceBetweenRuns();
    void aStoredPlaceOffEveryScreenIsNotUsed();
    void fileDialogsShareTheFoldersOfTheMainWindow();

private:
    // Valid only between init() and cleanup(), while config holds a folder. Two tests write this
    // file before a MainWindow exists, so that the program finds the values when it opens its
    // settings.
    QString IniPath() const { return config->path() + QStringLiteral("/Kestrom/Orvane.ini"); }
    std::unique_ptr<QTemporaryDir> config;
};

namespace {

// The main window with the editor side wired in, as the program builds it.
struct MainWindow
{
    // The settings store is opened before the window is built, so whatever a test wrote to the ini
    // file beforehand is there from the start. The port is set before the window is shown.
    MainWindow()
        : app(MakeLarge<COrvaneApp>())
    {
        app->ResetStartState();
        app->OpenSettingsStore();
        window = std::make_unique<COrvaneDlg>(*app, dialogs);
        handoff = std::make_unique<EditorHandoff>(*window, &printing);
        window->SetEditorPort(handoff.get());
        window->move(0, 0);
        window->show();
    }
    // The port is taken away first, because the window would otherwise keep a pointer to a
    // destroyed handoff. The handoff goes before the window it was built on.
    ~MainWindow()
    {
        window->SetEditorPort(nullptr);
        handoff.reset();
        window.reset();
    }
    // Goes through the window's own command, so the editor is reached by way of the port. Frame()
    // may give null, which is why the callers check the pointer before using it.
    CEdit_Frame* OpenEditor()
    {
        window->OnFilterEditor();
        return handoff->Frame();
    }

    // Declared ahead of the window and the handoff, which are built on references or pointers to
    // these three. Members are destroyed in reverse order, so these outlive both.
    LargePtr<COrvaneApp> app;
    FakeDialogs dialogs;
    PdfPrinting printing;
    std::unique_ptr<COrvaneDlg> window;
    std::unique_ptr<EditorHandoff> handoff;
};

// For a top-level window pos() includes the window frame while size() leaves it out. The pair
// matches what move() and resize() take, so a place read here can be compared between runs.
QRect PlaceOf(const QWidget& window)
{
    return QRect(window.pos(), window.size());
}

// The whole rectangle has to lie in the available area of a single screen; a window spread over
// two screens does not count.
bool OnSomeScreen(const QRect& place)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(place))
            return true;
    }
    return false;
}

} // namespace

// Each test starts with an empty settings folder, so a place or folder stored by one test cannot
// decide the result of the next. The variable has to be set before a MainWindow opens its store.
void EditorPlacementTest::init()
{
    config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
}

void EditorPlacementTest::cleanup()
{
    config.reset();
}

void EditorPlacementTest::rules_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<Place>("stored");
    QTest::addColumn<QRect>("expected");
    const Screens wide { QRect(0, 0, 1920, 1080) };
    const Place none;
    // A main window of 1000 x 700 with its panel down the left side.
    QTest::newRow("room on the right: beside it, tops level")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400) << none
        << QRect(1000, 0, 700, 500);
    // The window ends at 900 + 1000 = 1900, leaving 20 pixels on the right. On the left 900 - 700
    // = 200 is still on the screen.
    QTest::newRow("room on the left only: left of it")
        << wide << QRect(900, 100, 1000, 700) << QRect(910, 130, 100, 400) << none
        << QRect(200, 100, 700, 500);
    // 80 pixels remain on the right and none on the left. The panel ends at 5 + 100 = 105, and 105
    // + 700 = 805 fits in 1280.
    QTest::newRow("no room beside: right of the panel, below the top")
        << Screens { QRect(0, 0, 1280, 800) } << QRect(0, 0, 1200, 750) << QRect(5, 20, 100, 280)
        << none << QRect(105, 40, 700, 500);
    // The panel ends at 700, so 1024 - 700 = 324 pixels are left for the width.
    QTest::newRow("no room beside, panel far right: narrowed to stay clear of it")
        << Screens { QRect(0, 0, 1024, 768) } << QRect(0, 0, 1024, 768) << QRect(500, 20, 200, 300)
        << none << QRect(700, 40, 324, 500);
    // Only 1024 - 900 = 124 pixels remain beside the panel. The full width is kept instead, and
    // the editor is pushed to the screen's right edge at 1024 - 700 = 324.
    QTest::newRow("no room even beside the panel: on the screen, over it")
        << Screens { QRect(0, 0, 1024, 768) } << QRect(0, 0, 1024, 768) << QRect(600, 20, 300, 300)
        << none << QRect(324, 40, 700, 500);
    // The height of 500 is cut to 480, which forces the top to 0. The width is what remains after
    // the panel: 640 - 105 = 535.
    QTest::newRow("screen smaller than the editor: shrunk, then narrowed clear of the panel")
        << Screens { QRect(0, 0, 640, 480) } << QRect(0, 0, 640, 480) << QRect(5, 20, 100, 280)
        << none << QRect(105, 0, 535, 480);
    // A usable stored place wins even though this one covers part of the panel.
    QTest::newRow("stored place on the screen: as it was")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400)
        << Place(QRect(50, 60, 640, 480)) << QRect(50, 60, 640, 480);
    QTest::newRow("stored place on a second screen: as it was")
        << Screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) } << QRect(0, 0, 1000, 700)
        << QRect(10, 30, 100, 400) << Place(QRect(2000, 100, 800, 600))
        << QRect(2000, 100, 800, 600);
    // Position and size are judged apart: the stored 640 x 480 survives while the position is
    // worked out anew.
    QTest::newRow("stored place off every screen: its size, beside the window")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400)
        << Place(QRect(-3000, -3000, 640, 480)) << QRect(1000, 0, 640, 480);
    // 1920 - 1880 = 40 of the 640 columns would show.
    QTest::newRow("stored place with only a sliver on screen: not used")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400)
        << Place(QRect(1880, 200, 640, 480)) << QRect(1000, 0, 640, 480);
    // 100 x 100 of 700 x 500 pixels is about 3 percent of the editor.
    QTest::newRow("stored place with 100 x 100 pixels on screen: not used")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400)
        << Place(QRect(1820, 980, 700, 500)) << QRect(1000, 0, 700, 500);
    // 1920 - 1320 = 600 of 800 columns show at full height. The place is not pulled in, although
    // 200 columns hang off the screen.
    QTest::newRow("stored place three quarters on screen: as it was")
        << wide << QRect(0, 0, 1000, 700) << QRect(10, 30, 100, 400)
        << Place(QRect(1320, 100, 800, 600)) << QRect(1320, 100, 800, 600);
    // The room is measured on the owner's screen, which ends at 3840: 3000 + 700 = 3700 fits.
    QTest::newRow("main window on the second screen: beside it there")
        << Screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080) }
        << QRect(2000, 50, 1000, 700) << QRect(2010, 80, 100, 400) << none
        << QRect(3000, 50, 700, 500);
}

void EditorPlacementTest::rules()
{
    QFETCH(Screens, screens);
    QFETCH(QRect, owner);
    QFETCH(QRect, panel);
    QFETCH(Place, stored);
    QFETCH(QRect, expected);
    EditorPlacementInput input;
    input.owner = owner;
    input.panel = panel;
    input.screens = screens;
    input.stored = stored;
    QCOMPARE(PlaceEditor(input), expected);
}

void EditorPlacementTest::opensClearOfThePanelAndKeepsItsPlaceBetweenRuns()
{
    QRect first;
    {
        MainWindow main;
        CEdit_Frame* editor = main.OpenEditor();
        QVERIFY(editor);
        first = PlaceOf(*editor);
        const QRect panel = main.window->PanelArea();
        QVERIFY(!panel.isEmpty());
        // The editor's inner area is taken in global coordinates, without its window frame, and
        // held against the panel.
        QVERIFY2(!QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()).intersects(panel),
            qPrintable(QStringLiteral("editor %1,%2 %3x%4")
                           .arg(first.x())
                           .arg(first.y())
                           .arg(first.width())
                           .arg(first.height())));
        QVERIFY(OnSomeScreen(first));
        QVERIFY(first.topLeft() != QPoint(20, 20));
        // The user moves and resizes it, then closes it.
        editor->move(first.topLeft() + QPoint(-15, 25));
        editor->resize(first.size() - QSize(40, 30));
        // Read back from the window instead of computed, so the next run is compared with the
        // place the window really had when it closed.
        first = PlaceOf(*editor);
        editor->close();
        // No event loop runs here, so a deletion deferred by the close would stay pending. It is
        // delivered while the main window still exists; the editor pointer is not used afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QRect moved;
    {
        MainWindow next;
        CEdit_Frame* editor = next.OpenEditor();
        QVERIFY(editor);
        QCOMPARE(PlaceOf(*editor), first);
        // An editor that goes with the main window, without being closed first, is kept too.
        editor->move(first.topLeft() + QPoint(5, 5));
        moved = PlaceOf(*editor);
        // Without a real change the third run could pass on the place stored by the first.
        QVERIFY(moved != first);
    }
    MainWindow third;
    CEdit_Frame* editor = third.OpenEditor();
    QVERIFY(editor);
    QCOMPARE(PlaceOf(*editor), moved);
}

void EditorPlacementTest::aStoredPlaceOffEveryScreenIsNotUsed()
{
    {
        // The block ends before the main window is built, since QSettings writes its pending
        // values at the latest when it is destroyed.
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Editor/X"), -20000);
        ini.setValue(QStringLiteral("Editor/Y"), -20000);
        ini.setValue(QStringLiteral("Editor/Width"), 600);
        ini.setValue(QStringLiteral("Editor/Height"), 400);
    }
    MainWindow main;
    CEdit_Frame* editor = main.OpenEditor();
    QVERIFY(editor);
    QVERIFY(OnSomeScreen(PlaceOf(*editor)));
    // 600 x 400 is unlike the 700 x 500 of a first opening, so a match shows that the size came
    // from the store though the position did not.
    QCOMPARE(editor->size(), QSize(600, 400));
}

void EditorPlacementTest::fileDialogsShareTheFoldersOfTheMainWindow()
{
    const QString root = config->path();
    for (const char* name : { "home", "in", "out", "exports", "elsewhere" })
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name)));
    const QByteArray previousHome = qgetenv("HOME");
    // HOME gets a folder different from the other four, so a dialog that merely started at home
    // would fail the comparisons below.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Files/LoadFolder"), root + QStringLiteral("/in"));
        ini.setValue(QStringLiteral("Files/SaveFolder"), root + QStringLiteral("/out"));
        ini.setValue(QStringLiteral("Files/ExportFolder"), root + QStringLiteral("/exports"));
    }
    {
        MainWindow main;
        main.window->OnCreate();
        CEdit_Frame* editor = main.OpenEditor();
        QVERIFY(editor);
        editor->OnCommand(kCmdOpen);
        QCOMPARE(main.dialogs.openRequests.last().initialFolder, root + QStringLiteral("/in"));
        editor->OnCommand(kCmdExport);
        QCOMPARE(main.dialogs.saveRequests.last().initialFolder, root + QStringLiteral("/exports"));
        // The only path queued in this test, so Save As is the one save dialog answered with a
        // file. It must still start in "out"; the choice of "elsewhere" counts from the next
        // dialog on.
        main.dialogs.savePaths << root + QStringLiteral("/elsewhere/edited.txt");
        editor->OnCommand(kCmdSaveAs);
        QCOMPARE(main.dialogs.saveRequests.last().initialFolder, root + QStringLiteral("/out"));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/elsewhere/edited.txt")));
        // The main window's Save follows the editor's Save As.
        QTest::mouseClick(main.window->Control(Ctl::Save), Qt::LeftButton);
        QCOMPARE(
            main.dialogs.saveRequests.last().initialFolder, root + QStringLiteral("/elsewhere"));
    }
    qputenv("HOME", previousHome);
}

QTEST_MAIN(EditorPlacementTest)
#include "editor_placement_test.moc"
