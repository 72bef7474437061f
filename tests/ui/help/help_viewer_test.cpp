// SPDX-License-Identifier: MIT
// The compiled user's guide and the help viewer: the file where start-up finds it, its pages,
// pictures and default topic read through chmlib, and the viewer's four operations with a
// link followed by a click.
#include "app/startup.h"
#include "ui/help/help_viewer.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Checks a built help archive at two levels: ChmArchive reads objects straight out of the file,
// and ChmHelpPort opens windows whose browser shows those pages. Tests that need an archive or a
// port make their own, so this path is what they share. Port tests call Initialize before
// DisplayDefaultTopic, and the windows then end through CloseAll, Uninitialize or the death of
// their owner. The path comes from a macro set outside the code, which must expand to a string
// literal for QStringLiteral.
const QString kHelpFile = QStringLiteral(ORVANE_HELP_FILE);

// The viewport point over the first occurrence of a text in the browser's page.
QPoint PointOver(CHelpBrowser* browser, const QString& text)
{
    const QTextCursor found = browser->document()->find(text);
    // A text that is not on the page gives a null cursor; the negative point lets the caller test
    // x before clicking.
    if (found.isNull())
        return QPoint(-1, -1);
    QTextCursor middle = found;
    // The midpoint keeps the click well inside the text, away from its edges: a match from 10 to
    // 44 gives position 27. Setting the position also drops the selection.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    // ensureCursorVisible scrolls to the browser's own cursor, so that is set first. cursorRect
    // answers in viewport coordinates and must be asked after the scroll, or the point would be
    // stale.
    browser->setTextCursor(middle);
    browser->ensureCursorVisible();
    return browser->cursorRect(middle).center();
}

} // namespace

class HelpViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void helpFileIsBesideTheProgram();
    void archiveHoldsPagesPicturesAndDefaultTopic_data();
    void archiveHoldsPagesPicturesAndDefaultTopic();
    void archiveRefusesFilesThatAreNotCompiledHelp();
    void frontPageListsEveryChapter();
    void viewerOpensAtDefaultTopic();
    void viewerFollowsALinkAndGoesBack();
    void viewerLoadsPicturesAndStyleSheet();
    void missingHelpFileGivesNoWindow();
    void closeAllAndUninitialize();
    void windowsGoWithTheirOwner();
};

void HelpViewerTest::helpFileIsBesideTheProgram()
{
    const QString programDir = QStringLiteral(ORVANE_PROGRAM_DIR);
    QVERIFY(QFile::exists(kHelpFile));
    QCOMPARE(LocateHelpFile(programDir), programDir + QStringLiteral("/Orvane2.0.chm"));
    QFile beside(programDir + QStringLiteral("/Orvane2.0.chm"));
    QFile built(kHelpFile);
    // Both files must open: two failed reads would each give empty data and compare equal.
    QVERIFY(beside.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
    QCOMPARE(beside.readAll(), built.readAll());
}

// Qt Test pairs this with the slot of the same name without _data and runs that slot once for each
// row. Row names differ even where two rows read the same object, so a failure points to one text.
void HelpViewerTest::archiveHoldsPagesPicturesAndDefaultTopic_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("overview") << "/index.html"
                              << "Orvane designs digital IIR";
    QTest::newRow("designing") << "/designing.html"
                               << "Corner Freq 1";
    QTest::newRow("graphs") << "/graphs.html"
                            << "sine-wave burst";
    QTest::newRow("analyzer") << "/analyzer.html"
                              << "No coherent Biquad Filter to analyze...";
    QTest::newRow("report") << "/report.html"
                            << "biQuadfiltering";
    QTest::newRow("editor") << "/editor.html"
                            << "Ctrl+S is Save As";
    QTest::newRow("files") << "/files.html"
                           << "Orvane2.0.chm";
    QTest::newRow("keyboard") << "/keyboard.html"
                              << "Enter or Escape";
    QTest::newRow("command line") << "/cli.html"
                                  << "orvane-cli design";
    QTest::newRow("precision") << "/precision.html"
                               << "orvane-cli quantize FILE --precision";
    QTest::newRow("exports") << "/export.html"
                             << "cmsis-q15";
    // The tags belong to the expected text, because the raw bytes of the object are searched and
    // not the rendered page.
    QTest::newRow("minimum order") << "/designing.html"
                                   << "<b>Minimum order...</b>";
    QTest::newRow("order command") << "/cli.html"
                                   << "orvane-cli order";
    QTest::newRow("style sheet") << "/orvane.css"
                                 << "font-family";
    QTest::newRow("contents") << "/toc.hhc"
                              << "designing.html";
}

void HelpViewerTest::archiveHoldsPagesPicturesAndDefaultTopic()
{
    QFETCH(QString, object);
    QFETCH(QString, mustContain);
    ChmArchive archive;
    QVERIFY(archive.Open(kHelpFile));
    QCOMPARE(archive.DefaultTopic(), QStringLiteral("/index.html"));
    QCOMPARE(archive.Title(), QStringLiteral("Orvane 2.0 Help"));
    QVERIFY(archive.Contains(object));
    // Latin-1 turns each byte into one character, so the ASCII texts of the rows are found
    // whatever other bytes the object holds.
    QVERIFY2(QString::fromLatin1(archive.Read(object)).contains(mustContain), qPrintable(object));
    // An image that is missing or can't be decoded is null and has width 0, so this one check
    // covers reading and decoding.
    QVERIFY(QImage::fromData(archive.Read(QStringLiteral("/images/editor.png"))).width() > 100);
    QVERIFY(archive.Read(QStringLiteral("/no_such_page.html")).isEmpty());
    QVERIFY(!archive.Contains(QStringLiteral("/no_such_page.html")));
}

// The front page's contents name every chapter of the table of contents; the graphs chapter
// says how the f. min and f. max spin buttons step (the leading digit, not 1-2-5 as t. max).
void HelpViewerTest::frontPageListsEveryChapter()
{
    ChmArchive archive;
    QVERIFY(archive.Open(kHelpFile));
    const QString contents = QString::fromLatin1(archive.Read(QStringLiteral("/toc.hhc")));
    const QString front = QString::fromLatin1(archive.Read(QStringLiteral("/index.html")));
    // Captures whole-page entries only: "designing.html" matches, while a value such as
    // "designing.html#part" does not, because the closing quote must follow directly.
    const QRegularExpression local(QStringLiteral("name=\"Local\" value=\"([^\"#]+)\""));
    QStringList missing;
    int chapters = 0;
    for (auto match = local.globalMatch(contents); match.hasNext();) {
        const QString page = match.next().captured(1);
        if (page == QStringLiteral("index.html"))
            continue;
        ++chapters;
        if (!front.contains(QStringLiteral("href=\"%1\"").arg(page)))
            missing << page;
    }
    // Without this lower bound, a pattern that matched nothing would leave the missing list empty
    // and the test would pass.
    QVERIFY(chapters > 5);
    QCOMPARE(missing, QStringList());
    const QString graphs = QString::fromLatin1(archive.Read(QStringLiteral("/graphs.html")));
    QVERIFY(graphs.contains(QStringLiteral("leading digit")));
    QVERIFY(!graphs.contains(QStringLiteral("step the limits in a\n1-2-5 manner")));
}

void HelpViewerTest::archiveRefusesFilesThatAreNotCompiledHelp()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fake.chm"));
    QFile fake(path);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes to disk, so Open meets a full file with the wrong
    // contents and not an empty one.
    fake.close();
    ChmArchive archive;
    QVERIFY(!archive.Open(path));
    QVERIFY(!archive.Open(folder.path()));
    QVERIFY(!archive.Open(folder.filePath(QStringLiteral("missing.chm"))));
    // After refused opens, the same archive object must still answer reads with empty results.
    QVERIFY(archive.Read(QStringLiteral("/index.html")).isEmpty());
    QVERIFY(archive.DefaultTopic().isEmpty());
}

void HelpViewerTest::viewerOpensAtDefaultTopic()
{
    QWidget owner;
    owner.show();
    ChmHelpPort port;
    const int cookie = port.Initialize();
    QVERIFY(cookie != 0);
    // A repeated Initialize hands back the cookie already given, not a new one.
    QCOMPARE(port.Initialize(), cookie);
    QWidget* window = port.DisplayDefaultTopic(kHelpFile, &owner);
    QVERIFY(window != nullptr);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(kHelpWindowWidth, kHelpWindowHeight));
    QCOMPARE(window->parentWidget(), &owner);
    // The cast is unchecked and relies on the port creating its windows as CHelpWindow.
    auto* help = static_cast<CHelpWindow*>(window);
    QCOMPARE(help->Browser()->source(), ChmUrl(QStringLiteral("/index.html")));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Orvane designs digital IIR")));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane 2.0 Help - Orvane 2.0"));
    port.Uninitialize(cookie);
}

void HelpViewerTest::viewerFollowsALinkAndGoesBack()
{
    QWidget owner;
    ChmHelpPort port;
    port.Initialize();
    auto* help = static_cast<CHelpWindow*>(port.DisplayDefaultTopic(kHelpFile, &owner));
    QVERIFY(help != nullptr);
    // The click point depends on the page's layout, so the window must be on screen before
    // PointOver measures it.
    QVERIFY(QTest::qWaitForWindowExposed(help));
    CHelpBrowser* browser = help->Browser();
    const QPoint link = PointOver(browser, QStringLiteral("Designing a filter, field by field"));
    QVERIFY(link.x() >= 0);
    // The click goes to the viewport because the point is in its coordinates.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    QTRY_COMPARE(browser->source(), ChmUrl(QStringLiteral("/designing.html")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Corner Freq 1")));
    QCOMPARE(help->windowTitle(), QStringLiteral("Orvane 2.0 Help - Designing a filter"));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QCOMPARE(browser->source(), ChmUrl(QStringLiteral("/index.html")));
}

void HelpViewerTest::viewerLoadsPicturesAndStyleSheet()
{
    ChmArchive archive;
    QVERIFY(archive.Open(kHelpFile));
    CHelpBrowser browser(archive);
    browser.setSource(ChmUrl(QStringLiteral("/editor.html")));
    // The relative name has to resolve against the page set just before, /editor.html.
    const QVariant picture = browser.document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("images/editor.png")));
    QVERIFY(picture.isValid());
    QVERIFY(
        !browser.loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("orvane.css")))
             .toString()
             .isEmpty());
    // Links that leave the archive are not followed.
    browser.setSource(ChmUrl(QStringLiteral("/index.html")));
    emit browser.anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    // A relative link to an object the archive lacks must also leave the current page in place.
    emit browser.anchorClicked(QUrl(QStringLiteral("missing.html")));
    QCOMPARE(browser.source(), ChmUrl(QStringLiteral("/index.html")));
}

void HelpViewerTest::missingHelpFileGivesNoWindow()
{
    QWidget owner;
    ChmHelpPort port;
    port.Initialize();
    QVERIFY(
        port.DisplayDefaultTopic(QStringLiteral("/nonexistent/Orvane2.0.chm"), &owner) == nullptr);
    // A failed open must leave no window behind, neither in the port's list nor among the owner's
    // children.
    QVERIFY(port.Windows().isEmpty());
    QVERIFY(owner.findChildren<CHelpWindow*>().isEmpty());
}

void HelpViewerTest::closeAllAndUninitialize()
{
    QWidget owner;
    ChmHelpPort port;
    const int cookie = port.Initialize();
    // QPointer turns null when its widget is destroyed, which tells a deleted window from one
    // merely hidden.
    QPointer<QWidget> first = port.DisplayDefaultTopic(kHelpFile, &owner);
    QPointer<QWidget> second = port.DisplayDefaultTopic(kHelpFile, &owner);
    QCOMPARE(port.Windows().size(), 2);
    port.CloseAll();
    // No event loop runs after CloseAll, so the windows must be deleted at once; a deferred
    // deletion would fail here.
    QVERIFY(first.isNull() && second.isNull());

    QPointer<QWidget> third = port.DisplayDefaultTopic(kHelpFile, &owner);
    // A cookie that is not the port's own must change nothing; the matching one then closes the
    // window, and the port can be initialized again.
    port.Uninitialize(cookie + 1);
    QVERIFY(!third.isNull());
    port.Uninitialize(cookie);
    QVERIFY(third.isNull());
    QVERIFY(port.Initialize() != 0);
}

void HelpViewerTest::windowsGoWithTheirOwner()
{
    ChmHelpPort port;
    port.Initialize();
    auto owner = std::make_unique<QWidget>();
    QPointer<QWidget> window = port.DisplayDefaultTopic(kHelpFile, owner.get());
    QVERIFY(!window.isNull());
    // Destroying the owner deletes its child window without going through the port. The port must
    // drop that window from its list, so that the later CloseAll does not touch a dead pointer.
    owner.reset();
    QVERIFY(window.isNull());
    QVERIFY(port.Windows().isEmpty());
    port.CloseAll();
}

// Supplies main with a QApplication, which the widgets need, and runs the private slots in order
// of declaration.
QTEST_MAIN(HelpViewerTest)
#include "help_viewer_test.moc"
