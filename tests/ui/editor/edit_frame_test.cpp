// SPDX-License-Identifier: MIT
// The editor window through its real widgets: layout, menus and keys, 8-bit texts and line
// ends, file commands and their failures, drops, the notices, the texts from the application,
// and printing to PDF.
#include "resources/editor/editor_menu.h"
#include "tests/ui/editor/editor_test_support.h"
#include "ui/editor/edit_frame.h"
#include "workflow/preferences.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One editor window with its answered dialogs and the recorder of its notices.
struct Editor
{
    // The frame gets the address of members declared above it. This body runs after they are all
    // constructed, so the pointers are good from the window's first moment.
    Editor() { frame = new CEdit_Frame(dialogs, printing, preferences, &notices); }
    // The destructor body runs before the members are destroyed, so a window still open goes while
    // its dialogs and recorder exist. After Close() the pointer is null, and deleting null does
    // nothing.
    ~Editor() { delete frame.data(); }

    // Serves the notices posted so far, as the event loop does after a handler returns.
    void Deliver() { QCoreApplication::sendPostedEvents(&notices, 0); }
    // Closes the window as its close box does and lets the toolkit delete it.
    void Close()
    {
        // The notices are served before the deferred delete, so the recorder has seen them by the
        // time the window is gone.
        frame->close();
        Deliver();
        // Qt holds back deferred deletes until control returns to the event loop, which a test
        // function does not do. Asking for this event type by name forces them through, and the
        // frame pointer is null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // This is the Unicode text with "\n" between lines. Tests that care about bytes or CR LF
    // compare frame->Text() instead.
    QString Shown() const { return frame->Edit()->toPlainText(); }

    FakeDialogs dialogs;
    PdfPrinting printing;
    MemoryPreferenceStore preferences;
    NoticeRecorder notices;
    // The window can delete itself on closing, so a guarded pointer is needed: it turns null by
    // itself and keeps the destructor from deleting twice. After Close() a test may only ask
    // whether it is null.
    QPointer<CEdit_Frame> frame;
};

// A file that cannot be opened gives the same empty array as an empty file, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is opened without the Text flag, so CR LF and high bytes reach the disk untouched.
// Existing content is truncated, which lets data rows reuse one name. A short write counts as
// failure.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the 128 bytes 0x80 to 0xFF in rising order, one of each, so a byte that is lost, doubled
// or mapped to another shows up in a comparison.
QByteArray AllHighBytes()
{
    QByteArray bytes;
    for (int b = 128; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

// Text of a menu's items in order, separators as "-".
QStringList MenuTexts(QMenuBar* bar, const QString& title)
{
    // The title is compared with its "&" included. A missing menu gives an empty list, which then
    // fails the comparison in the test instead of crashing it.
    for (QAction* menuAction : bar->actions()) {
        if (menuAction->text() != title)
            continue;
        QStringList texts;
        for (QAction* item : menuAction->menu()->actions())
            texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
    return {};
}

// Asks the pdfinfo tool and reads its "Pages:" line. A tool that does not start, a time-out and
// output without that line all give -1, which lies below any minimum in printsToPdf_data().
int PdfPageCount(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { path });
    if (!info.waitForFinished(30000))
        return -1;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        // "Pages:" has six characters, so "Pages:   3" leaves "   3", which trims to 3.
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

// QtTest runs the private slots in the order of declaration, initTestCase() first, and calls a
// test once for each row of the slot of the same name ending in _data. The tests build their own
// Editor, so windows, dialogs and notices do not leak from one to the next; the temporary folder
// and the clipboard are shared.
class EditFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensAtItsPlaceWithItsTitleAndFont();
    void menusShowTheirTextsAndBindNoKeys();
    void toolbarButtonsHaveTooltipsAndPrompts();
    void statusBarShowsReadyAndLockIndicators();
    void viewItemsToggleToolbarAndStatusBar();
    void ctrlSOpensSaveAs_data();
    void ctrlSOpensSaveAs();
    void roundTripKeepsEveryByte_data();
    void roundTripKeepsEveryByte();
    void editKeepsBytesAboveAsciiElsewhere();
    void loadPostsAnalysisEvenForTheSameText();
    void loadOfAnalysisReportKeepsOnlyItsFs();
    void loadOfUnreadableTextPostsNothing_data();
    void loadOfUnreadableTextPostsNothing();
    void closeNotices_data();
    void closeNotices();
    void newLeavesTitleWithTrailingBlank();
    void failedLoadKeepsTextPathAndTitle_data();
    void failedLoadKeepsTextPathAndTitle();
    void failedSaveKeepsTextAndPostsNothing();
    void saveRefusesAFifoAndKeepsHardLinks();
    void saveAsAddsTheTextExtension();
    void saveNoticesOnlyAChangedText();
    void dropOpensOnlyTheFirstFile();
    void dropOfAFolderShowsTheFileError();
    void textFromApplication_data();
    void textFromApplication();
    void textFromApplicationIsNotUndoable();
    void tooLongTextFromApplicationIsNotTaken();
    void readEditorFilter_data();
    void readEditorFilter();
    void undoRevertsTyping();
    void pasteTakesThePlainText();
    void printsToPdf_data();
    void printsToPdf();
    void printOnAPageSmallerThanAnInchStops();
    void pageRectangle_data();
    void pageRectangle();

private:
    // Only builds the name and creates nothing, so it also serves for paths that must not exist,
    // such as one inside a missing folder.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // One folder serves the whole run and is removed with the test object. New tests need file
    // names of their own, above all where a call such as mkfifo() or link() fails on an existing
    // name.
    QTemporaryDir folder;
};

void EditFrameTest::initTestCase()
{
    // A failure here makes QtTest skip the remaining tests, which would otherwise fail one by one
    // on their first file.
    QVERIFY(folder.isValid());
}

void EditFrameTest::opensAtItsPlaceWithItsTitleAndFont()
{
    Editor editor;
    // The title is a fixed prefix followed by the file path. With no path the prefix stands alone,
    // and its trailing blank stays.
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit "));
    QCOMPARE(editor.frame->pos(), QPoint(20, 20));
    QCOMPARE(editor.frame->size(), QSize(700, 500));
    QCOMPARE(editor.frame->Edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(editor.frame->acceptDrops());

    const QFont font = editor.frame->Edit()->font();
    // QFontInfo describes the font the system really matched, while QFont only repeats the
    // request. Asking the QFont could pass on a machine that substitutes a proportional face.
    QVERIFY(QFontInfo(font).fixedPitch());
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    const QFontMetrics metrics(font);
    // The matched font differs between machines, so height and width are held to a range of pixels
    // instead of one value.
    QVERIFY2(metrics.height() >= 13 && metrics.height() <= 16,
        qPrintable(QString::number(metrics.height())));
    QVERIFY2(metrics.averageCharWidth() >= 6 && metrics.averageCharWidth() <= 9,
        qPrintable(QString::number(metrics.averageCharWidth())));
    QCOMPARE(editor.frame->ToolBar()->font(), font);
    QCOMPARE(editor.frame->statusBar()->font(), font);
}

void EditFrameTest::menusShowTheirTextsAndBindNoKeys()
{
    Editor editor;
    QMenuBar* bar = editor.frame->menuBar();
    // Qt menus show what follows the tab in the shortcut column. The key names here are plain text
    // and bind nothing, which the loop further down checks.
    QCOMPARE(MenuTexts(bar, QStringLiteral("&File")),
        QStringList({ "&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...",
            "&Export...", "-", "&Print...\tCtrl+P", "-", "E&xit" }));
    QCOMPARE(MenuTexts(bar, QStringLiteral("&Edit")),
        QStringList({ "&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V" }));
    QCOMPARE(MenuTexts(bar, QStringLiteral("&View")), QStringList({ "&Toolbar", "&Status Bar" }));
    // The keys belong to the accelerator table: a shortcut on Save As would show "Ctrl+S"
    // beside it in the menu.
    for (QAction* menu : bar->actions()) {
        // Separators are actions too, but they have no shortcut either and need no exception.
        for (QAction* action : menu->menu()->actions())
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
    }
}

void EditFrameTest::toolbarButtonsHaveTooltipsAndPrompts()
{
    Editor editor;
    QStringList tooltips;
    for (QAction* action : editor.frame->ToolBar()->actions())
        tooltips.append(action->isSeparator() ? QStringLiteral("-") : action->toolTip());
    QCOMPARE(tooltips,
        QStringList({ "New", "Open", "Save As", "-", "Cut", "Copy", "Paste", "-", "Print" }));
    for (QAction* action : editor.frame->ToolBar()->actions()) {
        // A separator carries no icon, so it is left out of the check.
        if (!action->isSeparator())
            QVERIFY(!action->icon().isNull());
    }
    QCOMPARE(editor.frame->Action(kCmdSaveAs)->statusTip(),
        QStringLiteral("Save the active document with a new name"));
    QCOMPARE(
        editor.frame->Action(kCmdPaste)->statusTip(), QStringLiteral("Insert Clipboard contents"));
    QCOMPARE(editor.frame->Action(kCmdStatusBar)->toolTip(), QStringLiteral("Toggle StatusBar"));
}

void EditFrameTest::statusBarShowsReadyAndLockIndicators()
{
    Editor editor;
    QStringList texts;
    // The search goes through all levels below the status bar and the tests use contains(), so
    // neither the nesting nor the order of the indicators matters.
    for (QLabel* label : editor.frame->statusBar()->findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("Ready")));
    QVERIFY(texts.contains(QStringLiteral("CAP")));
    QVERIFY(texts.contains(QStringLiteral("NUM")));
    QVERIFY(texts.contains(QStringLiteral("SCRL")));

    editor.frame->show();
    QAction* save = editor.frame->Action(kCmdSaveAs);
    // The action sends a status tip event to the window, as happens when the mouse rests on a menu
    // item. The prompt must arrive as the status bar's current message.
    save->showStatusText(editor.frame);
    QCOMPARE(editor.frame->statusBar()->currentMessage(), save->statusTip());
}

void EditFrameTest::viewItemsToggleToolbarAndStatusBar()
{
    Editor editor;
    // A child of a hidden window reports isVisible() as false. Without show() the "not visible"
    // checks would pass for nothing and the later "visible" check could not pass.
    editor.frame->show();
    QVERIFY(editor.frame->Action(kCmdToolbar)->isChecked());
    // The command is called directly, not through a click on the action, so the check mark has to
    // be set by the command's handler and cannot come from the action toggling itself.
    editor.frame->OnCommand(kCmdToolbar);
    QVERIFY(!editor.frame->ToolBar()->isVisible());
    QVERIFY(!editor.frame->Action(kCmdToolbar)->isChecked());
    editor.frame->OnCommand(kCmdStatusBar);
    QVERIFY(!editor.frame->statusBar()->isVisible());
    QVERIFY(!editor.frame->Action(kCmdStatusBar)->isChecked());
    // The second toggle proves that the bar comes back and that bar and check mark still agree.
    editor.frame->OnCommand(kCmdStatusBar);
    QVERIFY(editor.frame->statusBar()->isVisible());
    QVERIFY(editor.frame->Action(kCmdStatusBar)->isChecked());
}

void EditFrameTest::ctrlSOpensSaveAs_data()
{
    QTest::addColumn<bool>("withPath");
    QTest::newRow("without a file path") << false;
    QTest::newRow("with a file path") << true;
}

void EditFrameTest::ctrlSOpensSaveAs()
{
    QFETCH(bool, withPath);
    Editor editor;
    const QString path = Path(QStringLiteral("ctrl_s.txt"));
    // With a known path Ctrl+S could be taken for a plain save. This row shows that the key asks
    // for a name even then.
    if (withPath) {
        QVERIFY(WriteAll(path, "some text\r\n"));
        QVERIFY(editor.frame->LoadEditorFile(path));
    }
    editor.frame->show();
    // Qt matches window-wide keys against the active window, so the key press has to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(editor.frame));
    QTest::keyClick(editor.frame->Edit(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(editor.dialogs.saveRequests.size(), 1);
    // The reference points into the recorded list. It is not used after the next command, since a
    // further request may move the list's items.
    const FileDialogRequest& request = editor.dialogs.saveRequests.first();
    QVERIFY(request.promptOverwrite);
    QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(request.filters, TextFileFilters());
    // The menu's Save writes to the known path without asking.
    editor.frame->OnCommand(kCmdSave);
    // Ctrl+S accounts for the first request. With a path Save adds none and the count stays 1;
    // without one it has to ask as well, which makes 2.
    QCOMPARE(editor.dialogs.saveRequests.size(), withPath ? 1 : 2);
}

void EditFrameTest::roundTripKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("design report") << DesignReportOf(LowPassButterworth4());
    QTest::newRow("analysis report") << AnalysisReportOf(TwoSections(), 44100.0);
    // These bytes cover the whole upper half of the 8-bit range between ASCII lines, so a detour
    // through UTF-8 or a 7-bit set would change the file.
    QTest::newRow("bytes 128 to 255 with CR LF")
        << QByteArray("first line\r\n") + AllHighBytes() + QByteArray("\r\nlast\r\n");
    // QTextDocument::toPlainText() turns a non-breaking space into a normal one, so a save built
    // on it would write 0x20 for 0xA0. The row also fails if LF becomes CR LF or if a final line
    // end is added.
    QTest::newRow("LF lines with a non-breaking space")
        << QByteArray("a\xA0z\nna\xEFve caf\xE9\nno final line end");
    // Three line ends in a row at the end must come back as three, neither trimmed nor joined.
    QTest::newRow("empty lines at the end") << QByteArray("text\r\n\r\n\r\n");
}

void EditFrameTest::roundTripKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    // ReadAll() gives an empty array for a file that was not written, so an empty row would pass
    // even if the save did nothing.
    QVERIFY(!bytes.isEmpty());
    const QString source = Path(QStringLiteral("round_source.txt"));
    const QString target = Path(QStringLiteral("round_target.txt"));
    QVERIFY(WriteAll(source, bytes));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(source));
    editor.dialogs.savePaths = { target };
    editor.frame->OnCommand(kCmdSaveAs);
    // The comparison is on raw bytes from disk, so it covers the reading, the widget's own text
    // storage and the writing in one go.
    QCOMPARE(ReadAll(target), bytes);
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit ") + target);
    editor.Deliver();
    // Loaded and saved unchanged: at most the load's notice, none for the save.
    QVERIFY(!editor.notices.Codes().contains(kNoticeClosed));
    // Reports with sections post one analysis notice on loading, plain texts post none. The bound
    // of 1 fits both kinds of row, and a second notice would have to come from the save.
    QVERIFY(editor.notices.Codes().count(kNoticeAnalyse) <= 1);
}

void EditFrameTest::editKeepsBytesAboveAsciiElsewhere()
{
    // The "e" is written as \x65 because a hex escape takes all hex digits that follow: "\xDFe"
    // would be read as one number, not as the byte DF and a letter.
    const QByteArray bytes = QByteArray("Gr\xFC\xDF\x65 \xA9\r\n") + AllHighBytes() + "\r\n";
    const QString path = Path(QStringLiteral("high_edit.txt"));
    QVERIFY(WriteAll(path, bytes));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(path));
    QTextCursor cursor = editor.frame->Edit()->textCursor();
    // The end lies after the last CR LF, so the new word becomes a last line of its own, without a
    // line end.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("added"));
    editor.frame->OnCommand(kCmdSave);
    // The expected file is the old bytes plus five new ones. An edit must not re-encode or
    // normalise the part that was not touched.
    QCOMPARE(ReadAll(path), bytes + "added");
}

void EditFrameTest::loadPostsAnalysisEvenForTheSameText()
{
    const QString path = Path(QStringLiteral("same.txt"));
    const QByteArray report = DesignReportOf(LowPassButterworth4());
    QVERIFY(WriteAll(path, report));
    Editor editor;
    // The same file is opened twice, so at the second load the new text equals the reference copy.
    editor.dialogs.openPaths = { path, path };
    editor.frame->OnCommand(kCmdOpen);
    editor.Deliver();
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse }));
    editor.frame->OnCommand(kCmdOpen);
    editor.Deliver();
    // The codes add up over both loads. Had the second load been judged by whether the text
    // changed, the list would still hold one entry.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse, kNoticeAnalyse }));
    QCOMPARE(editor.dialogs.openRequests.first().initialName, QStringLiteral("*.txt"));
    QVERIFY(editor.dialogs.openRequests.first().mustExist);
    QCOMPARE(editor.frame->FilePath(), path);
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit ") + path);
    QCOMPARE(editor.frame->EditSpec().order, 4);
    QCOMPARE(editor.frame->EditSpec().kind, static_cast<int>(kButterworth));
    // A fourth-order design is made of 4 / 2 = 2 second-order sections.
    QVERIFY(editor.frame->EditDesign().nbSections == 2);
}

void EditFrameTest::loadOfAnalysisReportKeepsOnlyItsFs()
{
    const QString path = Path(QStringLiteral("analysis.txt"));
    QVERIFY(WriteAll(path, AnalysisReportOf(TwoSections(), 44100.0)));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(path));
    // An analysis report states the sampling frequency and the sections but no design parameters,
    // so everything else in the spec has to be zero and not left from something earlier.
    const FilterSpec& spec = editor.frame->EditSpec();
    QCOMPARE(spec.kind, 0);
    QCOMPARE(spec.type, 0);
    QCOMPARE(spec.order, 0);
    QVERIFY(qAbs(spec.fs - 44100.0) < 1e-9);
    // The tiny bound amounts to a test for zero without comparing doubles by ==.
    QVERIFY(qAbs(spec.fc1) < 1e-300 && qAbs(spec.ripple) < 1e-300);
    QCOMPARE(editor.frame->EditDesign().nbSections, 2);
    editor.Deliver();
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse }));
}

void EditFrameTest::loadOfUnreadableTextPostsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray a0Of2 = AnalysisReportOf(TwoSections(), 48000.0);
    // The replacement depends on the exact printed form of a0. If the report's number format
    // changes, nothing is replaced, the text stays a readable report and the row fails, so this
    // string has to follow the format.
    a0Of2.replace(" a0 =  1.0000000000000000e+000", " a0 =  2.0000000000000000e+000");
    QByteArray binary;
    // Every byte but the line ends, NUL included, in a scrambled order.
    for (int i = 0; i < 4096; ++i) {
        // 37 is odd and so shares no factor with 256: any 256 steps in a row give each byte value
        // once, starting 11, 48, 85. The 4096 steps are 16 such rounds, and with CR and LF left
        // out of each, 16 * 254 = 4064 bytes remain.
        const char byte = static_cast<char>((i * 37 + 11) % 256);
        if (byte != '\r' && byte != '\n')
            binary.append(byte);
    }
    // This text has 14 characters. It holds the words of a section heading, so it looks like a
    // report but is too short to be read as one.
    QTest::newRow("shorter than 16 characters") << QByteArray("Biquad section");
    QTest::newRow("no biquad section")
        << QByteArray("Just a note about filters, with no coefficients.\r\n");
    QTest::newRow("a0 of 2") << a0Of2;
    QTest::newRow("binary with NUL bytes") << binary;
    QTest::newRow("64520 characters") << QByteArray(kMaxFilterText, 'x');
}

void EditFrameTest::loadOfUnreadableTextPostsNothing()
{
    QFETCH(QByteArray, bytes);
    const QString path = Path(QStringLiteral("unreadable.txt"));
    QVERIFY(WriteAll(path, bytes));
    Editor editor;
    // Loading succeeds even though no filter is found: being able to show a file and being able to
    // read a filter from it are separate results.
    QVERIFY(editor.frame->LoadEditorFile(path));
    // For the binary row this also shows that the text is not cut at its first NUL.
    QCOMPARE(editor.frame->Text(), bytes);
    QCOMPARE(editor.frame->EditDesign().nbSections, 0);
    editor.Deliver();
    QVERIFY(editor.notices.notices.isEmpty());
    // The reference copy is the loaded text: closing it untouched is no change.
    editor.Close();
    // An analysis notice here would mean that the reference copy differs from the loaded text, for
    // instance because it ended at a NUL byte.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeClosed }));
}

void EditFrameTest::closeNotices_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<int>>("codes");
    // The codes are listed in the order of arrival: the analysis of a changed text comes before
    // the notice that the window has closed.
    QTest::newRow("unchanged") << QString() << QList<int>({ kNoticeClosed });
    QTest::newRow("a character typed")
        << QStringLiteral("type") << QList<int>({ kNoticeAnalyse, kNoticeClosed });
    QTest::newRow("last section deleted")
        << QStringLiteral("delete") << QList<int>({ kNoticeAnalyse, kNoticeClosed });
}

void EditFrameTest::closeNotices()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, codes);
    const QString path = Path(QStringLiteral("close.txt"));
    QVERIFY(WriteAll(path, AnalysisReportOf(TwoSections(), 48000.0)));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(path));
    editor.Deliver();
    // The load has posted its own analysis notice. It is served and dropped first, so that what is
    // compared later comes from the closing alone.
    editor.notices.notices.clear();

    QPlainTextEdit* text = editor.frame->Edit();
    if (edit == QStringLiteral("type")) {
        QTest::keyClicks(text, QStringLiteral("x"));
    } else if (edit == QStringLiteral("delete")) {
        // find() returns a cursor that selects the match, or a null cursor. The two blanks before
        // the 2 belong to the report's column layout.
        QTextCursor cursor = text->document()->find(QStringLiteral("Biquad section  2"));
        QVERIFY(!cursor.isNull());
        // Moving without KeepAnchor drops the selection, so the deletion starts at the beginning
        // of the heading's line.
        cursor.movePosition(QTextCursor::StartOfBlock);
        const QTextCursor end = text->document()->find(QStringLiteral("-----"), cursor);
        // The anchor stays at the heading and the position goes to the start of the dashes, so
        // section 2 is selected and the dashed line is kept. One complete section is left for the
        // analysis.
        cursor.setPosition(end.selectionStart(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The text is taken before Close(), because the window and its widgets no longer exist
    // afterwards.
    const QByteArray lastText = editor.frame->Text();
    editor.Close();
    // Closing deletes the window instead of hiding it, so nobody may hold on to a plain pointer to
    // it.
    QVERIFY(editor.frame.isNull());
    QCOMPARE(editor.notices.Codes(), codes);
    // Two codes mean that the first is the analysis of the changed text. That notice has to carry
    // the final text itself, since the window will soon be gone.
    if (codes.size() == 2) {
        QVERIFY(editor.notices.notices.first().lastText.has_value());
        QCOMPARE(*editor.notices.notices.first().lastText, lastText);
    }
}

void EditFrameTest::newLeavesTitleWithTrailingBlank()
{
    const QString path = Path(QStringLiteral("before_new.txt"));
    QVERIFY(WriteAll(path, AnalysisReportOf(TwoSections(), 48000.0)));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(path));
    editor.Deliver();
    editor.notices.notices.clear();
    // New drops the path, the text and the filter read from it together. A path left behind would
    // let the next Save overwrite the old file with a new text.
    editor.frame->OnCommand(kCmdNew);
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit "));
    QVERIFY(editor.frame->FilePath().isEmpty());
    QVERIFY(editor.Shown().isEmpty());
    QCOMPARE(editor.frame->EditDesign().nbSections, 0);
    editor.Deliver();
    // An emptied editor holds nothing to analyse, so New posts no notice.
    QVERIFY(editor.notices.notices.isEmpty());
    // The empty text is the reference now: closing it is no change.
    editor.Close();
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeClosed }));
}

void EditFrameTest::failedLoadKeepsTextPathAndTitle_data()
{
    QTest::addColumn<QString>("badPath");
    QTest::newRow("missing file") << QStringLiteral("does/not/exist.txt");
    QTest::newRow("a folder") << QString();
}

void EditFrameTest::failedLoadKeepsTextPathAndTitle()
{
    QFETCH(QString, badPath);
    // When the row gives no name, the temporary folder itself is opened: a path that exists but
    // cannot be read as a file. The other row covers a path that does not exist.
    const QString bad = badPath.isEmpty() ? folder.path() : Path(badPath);
    const QString good = Path(QStringLiteral("kept.txt"));
    QVERIFY(WriteAll(good, "unsaved work\r\n"));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(good));
    // The typed words make the editor differ from the file on disk, so a failed load that emptied
    // or reloaded the text would be noticed.
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("more "));
    const QByteArray before = editor.frame->Text();

    editor.dialogs.openPaths = { bad };
    editor.frame->OnCommand(kCmdOpen);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    // The message shows the path with the platform's separators, so the expected path is converted
    // in the same way.
    QVERIFY(editor.dialogs.messages.first().text.contains(QDir::toNativeSeparators(bad)));
    QCOMPARE(editor.frame->Text(), before);
    QCOMPARE(editor.frame->FilePath(), good);
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit ") + good);
    editor.Deliver();
    QVERIFY(editor.notices.notices.isEmpty());

    editor.frame->OnCommand(kCmdSave);
    // Save still writes to the file that was open before the failure, and it writes the typed
    // words too.
    QCOMPARE(ReadAll(good), before);
}

void EditFrameTest::failedSaveKeepsTextAndPostsNothing()
{
    Editor editor;
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("typed text that changes the editor"));
    // The parent folder does not exist and the save does not create it, so the file cannot be
    // opened for writing.
    const QString bad = Path(QStringLiteral("missing_folder/out.txt"));
    editor.dialogs.savePaths = { bad };
    editor.frame->OnCommand(kCmdSaveAs);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY(!QFile::exists(bad));
    // The chosen path is taken over even though writing failed. The text stays in the editor, and
    // no notice is posted for it.
    QCOMPARE(editor.frame->FilePath(), bad);
    QCOMPARE(editor.Shown(), QStringLiteral("typed text that changes the editor"));
    editor.Deliver();
    QVERIFY(editor.notices.notices.isEmpty());
}

// The editor saves as the report Save does: a FIFO is refused with the reason and stays a
// FIFO; a hard-linked file keeps its other name.
void EditFrameTest::saveRefusesAFifoAndKeepsHardLinks()
{
    const QString fifo = Path(QStringLiteral("pipe"));
    // Opening a FIFO for writing normally blocks until a reader appears, so a save that just
    // opened the path would hang this test instead of failing it.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Editor editor;
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("edited text"));
    // The name has no extension. Under the text filter ".txt" would be added and the save would
    // create a normal file beside the FIFO.
    editor.dialogs.saveFilters = { QStringLiteral("All Files (*)") };
    editor.dialogs.savePaths = { fifo };
    editor.frame->OnCommand(kCmdSaveAs);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QCOMPARE(editor.dialogs.messages.first().text,
        QDir::toNativeSeparators(fifo) + QStringLiteral("\nnot a regular file"));
    struct stat info
    {
    };
    // lstat() looks at the name itself and does not follow a link, so it also notices if the FIFO
    // was replaced by a link to something else.
    QCOMPARE(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    editor.Deliver();
    QVERIFY(editor.notices.notices.isEmpty());

    const QString path = Path(QStringLiteral("linked.txt"));
    const QString other = Path(QStringLiteral("other-name.txt"));
    QVERIFY(WriteAll(path, "old text\r\n"));
    // Both names now lead to one file on disk. A save that writes a new file and renames it over
    // the old one would split them and leave the old text under the other name.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    editor.dialogs.savePaths = { path };
    editor.frame->OnCommand(kCmdSaveAs);
    // The one message is still the refusal of the FIFO; the second save adds none.
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QCOMPARE(ReadAll(other), ReadAll(path));
    // Equal contents alone would also hold if nothing had been written, so the new text is looked
    // for as well.
    QVERIFY(ReadAll(path).contains("edited text"));
}

// Save As adds ".txt" as the window's Save does when the text filter is selected.
void EditFrameTest::saveAsAddsTheTextExtension()
{
    Editor editor;
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("some text"));
    // The name has a dot inside a number. Taking what follows the last dot as an extension would
    // give "5,Att=60" and no ".txt" would be added, so this name tests that case.
    const QString name = Path(QStringLiteral("Orvane_LP_Ell_O4_Fc1000@Fs8000,Rip=0.5,Att=60"));
    editor.dialogs.savePaths = { name };
    editor.frame->OnCommand(kCmdSaveAs);
    QVERIFY(editor.dialogs.messages.isEmpty());
    QVERIFY(QFile::exists(name + QStringLiteral(".txt")));
    QVERIFY(!QFile::exists(name));
    QCOMPARE(editor.frame->FilePath(), name + QStringLiteral(".txt"));

    // With the filter for all files the name is used as typed, so the same name now yields a
    // second file without the extension.
    editor.dialogs.saveFilters = { QStringLiteral("All Files (*)") };
    editor.dialogs.savePaths = { name };
    editor.frame->OnCommand(kCmdSaveAs);
    QVERIFY(QFile::exists(name));
}

void EditFrameTest::saveNoticesOnlyAChangedText()
{
    const QString path = Path(QStringLiteral("save_changed.txt"));
    QVERIFY(WriteAll(path, DesignReportOf(LowPassButterworth4())));
    Editor editor;
    QVERIFY(editor.frame->LoadEditorFile(path));
    editor.Deliver();
    // The load's notice is cleared, so the first Save can be judged by an empty list.
    editor.notices.notices.clear();

    editor.frame->OnCommand(kCmdSave);
    editor.Deliver();
    QVERIFY(editor.notices.notices.isEmpty());

    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("x"));
    editor.frame->OnCommand(kCmdSave);
    editor.Deliver();
    // One typed character is enough to make the text differ from the reference copy. The notice
    // comes from the Save, as nothing was posted while typing had been the only change.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse }));
    // What was saved is the reference now.
    editor.frame->OnCommand(kCmdSave);
    editor.Close();
    // Neither the repeated Save nor the closing adds an analysis notice, because both compare with
    // the text saved last.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeAnalyse, kNoticeClosed }));
}

void EditFrameTest::dropOpensOnlyTheFirstFile()
{
    const QStringList paths = { Path(QStringLiteral("drop1.txt")),
        Path(QStringLiteral("drop2.txt")), Path(QStringLiteral("drop3.txt")) };
    // The files hold different numbers, so the text shown tells which of them was opened.
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(WriteAll(paths[i], QByteArray("dropped file ") + QByteArray::number(i + 1)));
    Editor editor;
    editor.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.frame));

    // The drag events keep only a pointer to this object, so it must outlive both of them.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]),
        QUrl::fromLocalFile(paths[2]) });
    // In a real drop the event goes to the viewport, the widget under the mouse. QPlainTextEdit
    // accepts URLs as text to insert, so the window has to step in before the paths land in the
    // document.
    QWidget* viewport = editor.frame->Edit()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // Toolkit and desktop offer a drop only after the enter event was accepted. Events sent by
    // hand skip that rule, so it is checked here.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    QCOMPARE(editor.Shown(), QStringLiteral("dropped file 1"));
    QCOMPARE(editor.frame->FilePath(), paths[0]);
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit ") + paths[0]);
}

void EditFrameTest::dropOfAFolderShowsTheFileError()
{
    Editor editor;
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("kept"));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(folder.path()) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events go to the window itself this time, the other way in besides the viewport.
    QApplication::sendEvent(editor.frame, &enter);
    // The enter event is accepted for any local path tried here, a folder included; the error
    // appears when the drop tries to load it.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.frame, &drop);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QCOMPARE(editor.Shown(), QStringLiteral("kept"));
    QVERIFY(editor.frame->FilePath().isEmpty());
}

void EditFrameTest::textFromApplication_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<bool>("shown");
    // A design report states its parameters, so the window can build both title and suggested name
    // from them, here order 4, 1000 and 48000.
    QTest::newRow("design report") << DesignReportOf(LowPassButterworth4())
                                   << QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000")
                                   << QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000") << true;
    // Without design parameters the title keeps its plain prefix, and the suggested name is a
    // fixed phrase.
    QTest::newRow("analysis report")
        << AnalysisReportOf(TwoSections(), 48000.0) << QStringLiteral("Show & Edit ")
        << QStringLiteral("Filter Quadripoles for the Analysis") << true;
    // The text is longer than the 16-character minimum and names a sampling frequency, so it is
    // the missing section that makes the editor refuse it.
    QTest::newRow("text without section") << QByteArray("SAMPLING FREQUENCY\r\nfs = 48000\r\n")
                                          << QStringLiteral("Show & Edit ") << QString() << false;
}

void EditFrameTest::textFromApplication()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, title);
    QFETCH(QString, suggested);
    QFETCH(bool, shown);
    Editor editor;
    // The text is handed over as pointer and length, so the length has to be that of the byte
    // array.
    editor.frame->LoadEditorText(report.constData(), static_cast<int>(report.size()));
    QCOMPARE(editor.frame->windowTitle(), title);
    QCOMPARE(editor.frame->SuggestedName(), suggested);
    // A refused text leaves the editor empty instead of showing part of it.
    QCOMPARE(editor.frame->Text(), shown ? report : QByteArray());
    // The cursor stands at the start, so a long report opens at its first line and not at its end.
    QCOMPARE(editor.frame->Edit()->textCursor().position(), 0);
    editor.Close();
    // The text handed over is also the reference copy, so closing without an edit does not ask for
    // a new analysis.
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeClosed }));
}

void EditFrameTest::textFromApplicationIsNotUndoable()
{
    // A line longer than a piece goes in as several pieces and comes out as one line.
    QByteArray report = AnalysisReportOf(TwoSections(), 48000.0);
    // The line of 5000 characters stands before a normal report, so the text still holds its
    // sections and is accepted. A line end slipped in between two pieces would break the
    // comparison below.
    report.prepend(QByteArray(5000, 'w') + "\r\n");
    Editor editor;
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("typed"));
    // Typing has filled the undo history before the load. Both that history and the insertion of
    // the pieces must be gone afterwards.
    editor.frame->EmptyText();
    editor.frame->LoadEditorText(report.constData(), static_cast<int>(report.size()));
    QCOMPARE(editor.frame->Text(), report);
    QVERIFY(!editor.frame->Edit()->document()->isUndoAvailable());
    // Undo is sent even though none is on offer: the command must leave the text alone and not
    // take out a piece.
    editor.frame->OnCommand(kCmdUndo);
    QCOMPARE(editor.frame->Text(), report);
}

void EditFrameTest::tooLongTextFromApplicationIsNotTaken()
{
    QByteArray huge = AnalysisReportOf(TwoSections(), 48000.0);
    // The blanks bring the text to exactly one character above the limit. It is otherwise a
    // readable report, so only its length can be the reason for refusing it.
    huge.append(QByteArray(kEditorTextLimit + 1 - huge.size(), ' '));
    Editor editor;
    editor.frame->LoadEditorText(huge.constData(), static_cast<int>(huge.size()));
    QVERIFY(editor.Shown().isEmpty());
    QCOMPARE(editor.frame->windowTitle(), QStringLiteral("Show & Edit "));
    // The reference copy stays empty like the editor. If it had taken the long text, closing would
    // find a difference and post an analysis.
    QCOMPARE(editor.frame->ReferenceCopy().length, 0);
    editor.Close();
    QCOMPARE(editor.notices.Codes(), QList<int>({ kNoticeClosed }));
}

void EditFrameTest::readEditorFilter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("fs");
    QTest::addColumn<int>("sections");
    QByteArray a0Of2 = AnalysisReportOf(TwoSections(), 48000.0);
    a0Of2.replace(" a0 =  1.0000000000000000e+000", " a0 =  2.0000000000000000e+000");
    QByteArray noFs = AnalysisReportOf(TwoSections(), 48000.0);
    // Both strings have five characters, so the rest of the line keeps its columns and only the
    // name of the value becomes unknown.
    noFs.replace("fs = ", "f. s ");
    QTest::newRow("design report: parameters and sections")
        << DesignReportOf(LowPassButterworth4()) << 1 << 1 << 48000.0 << 2;
    QTest::newRow("analysis report: fs and sections")
        << AnalysisReportOf(TwoSections(), 32000.0) << 1 << 0 << 32000.0 << 2;
    // Sections alone are enough for success; the missing frequency is reported as 0.
    QTest::newRow("sections without fs") << noFs << 1 << 0 << 0.0 << 2;
    QTest::newRow("a0 of 2") << a0Of2 << 0 << 0 << 0.0 << 0;
    QTest::newRow("too short") << QByteArray("a0=1 b0=1") << 0 << 0 << 0.0 << 0;
}

void EditFrameTest::readEditorFilter()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(int, kind);
    QFETCH(double, fs);
    QFETCH(int, sections);
    Editor editor;
    // The text goes straight into the widget, past the loading code, so the reader is tested
    // alone. fromLatin1() maps each byte to the code point of the same value.
    editor.frame->Edit()->setPlainText(QString::fromLatin1(text));
    FilterSpec spec {};
    // The preset frequency shows whether the reader resets its output: the row without fs expects
    // 0 and would find 12345 if the field were left alone.
    spec.fs = 12345.0;
    FilterDesign design {};
    QCOMPARE(editor.frame->ReadEditorFilter(spec, design), result);
    // On failure only the result is checked; what the two structures then hold is not part of this
    // test.
    if (result == 0)
        return;
    QCOMPARE(spec.kind, kind);
    QVERIFY(qAbs(spec.fs - fs) < 1e-9);
    // The capacity is set only if design parameters were read, that is for a kind above 0. With
    // sections alone it stays 0.
    QCOMPARE(spec.coefCapacity, kind > 0 ? kMaxRoots : 0);
    QCOMPARE(design.nbSections, sections);
}

void EditFrameTest::undoRevertsTyping()
{
    Editor editor;
    editor.frame->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.frame));
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("abc"));
    QTest::keyClick(editor.frame->Edit(), Qt::Key_Z, Qt::ControlModifier);
    // Qt joins characters typed in a row into one undo step, so one undo may remove one letter or
    // all three. The check asks only for fewer than 3.
    QVERIFY(editor.Shown().size() < 3);
    QTest::keyClicks(editor.frame->Edit(), QStringLiteral("xyz"));
    editor.frame->OnCommand(kCmdUndo);
    // The key is used first and the menu command second, so both ways to undo are covered.
    QVERIFY(!editor.Shown().endsWith(QStringLiteral("xyz")));
}

void EditFrameTest::pasteTakesThePlainText()
{
    Editor editor;
    // The clipboard takes ownership of the object, so it is allocated with new and not deleted
    // here.
    auto* data = new QMimeData;
    // The two formats say different things, so a paste that preferred the HTML would show "bold
    // text".
    data->setHtml(QStringLiteral("<b>bold</b> text"));
    data->setText(QStringLiteral("plain \u00e9 text"));
    QApplication::clipboard()->setMimeData(data);
    editor.frame->OnCommand(kCmdPaste);
    QCOMPARE(editor.Shown(), QStringLiteral("plain \u00e9 text"));
    // The accented letter is one character in the widget and the single byte E9 in the 8-bit text,
    // not the two bytes of UTF-8.
    QCOMPARE(editor.frame->Text(), QByteArray("plain \xE9 text"));
    editor.frame->Edit()->selectAll();
    editor.frame->OnCommand(kCmdCut);
    QVERIFY(editor.Shown().isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("plain \u00e9 text"));
}

void EditFrameTest::printsToPdf_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("minPages");
    QTest::addColumn<int>("maxPages");
    QTest::newRow("one page of text") << 20 << 1 << 1;
    // Lines per page depend on the font and the page, so the count is given as a range. At least 3
    // pages shows that the text is broken over pages and not cut after the first.
    QTest::newRow("several pages of text") << 400 << 3 << 20;
}

void EditFrameTest::printsToPdf()
{
    QFETCH(int, lines);
    QFETCH(int, minPages);
    QFETCH(int, maxPages);
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("Line %1 of the printed report: a1 = -1.5, b0 = 0.03125\n").arg(i);
    Editor editor;
    editor.frame->Edit()->setPlainText(text);
    const QString pdf = Path(QStringLiteral("print_%1.pdf").arg(lines));
    editor.printing.outputPath = pdf;
    editor.frame->OnCommand(kCmdPrint);
    QCOMPARE(editor.printing.calls, 1);
    QVERIFY(editor.dialogs.messages.isEmpty());
    const int pages = PdfPageCount(pdf);
    // A PdfPageCount() of -1 fails the lower bound too, so a missing PDF or tool does not pass
    // unnoticed.
    QVERIFY2(pages >= minPages && pages <= maxPages, qPrintable(QString::number(pages)));

    // The first page, rendered, carries dark text pixels in its upper part.
    const QString png = Path(QStringLiteral("page_%1").arg(lines));
    // With -singlefile pdftoppm renders one page and names it by the given root plus ".png",
    // without a page number. At 40 dots per inch the image stays small, yet text still leaves dark
    // pixels.
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                     QStringLiteral("-singlefile"), pdf, png }),
        0);
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int dark = 0;
    // The upper quarter is enough, as even the 20-line text begins there. A blank page would count
    // 0 dark pixels.
    for (int y = 0; y < page.height() / 4; ++y) {
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
}

void EditFrameTest::printOnAPageSmallerThanAnInchStops()
{
    Editor editor;
    editor.frame->Edit()->setPlainText(QStringLiteral("some text\nmore text\n"));
    editor.printing.outputPath = Path(QStringLiteral("tiny.pdf"));
    // 20 mm are 20 / 25.4 = 0.79 inch. The page is counted in whole inches, so its height becomes
    // 0 and no line fits; the user gets one message.
    editor.printing.pageSize = QPageSize(QSizeF(100.0, 20.0), QPageSize::Millimeter);
    editor.frame->OnCommand(kCmdPrint);
    QCOMPARE(editor.dialogs.messages.size(), 1);
}

void EditFrameTest::pageRectangle_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("twips");
    // 4960 / 600 = 8.27 and 7016 / 600 = 11.69 inches are cut to 8 and 11 before the conversion to
    // 1440 twips per inch, which gives 11520 by 15840.
    QTest::newRow("A4 at 600 dpi") << QSize(4960, 7016) << 600 << QSize(8 * 1440, 11 * 1440);
    QTest::newRow("whole inches") << QSize(1200, 2400) << 300 << QSize(4 * 1440, 8 * 1440);
    // One pixel short of an inch, 299 / 300, is cut to 0, while the width stays 1200 / 300 = 4
    // inches. The two directions are counted separately.
    QTest::newRow("less than an inch high") << QSize(1200, 299) << 300 << QSize(4 * 1440, 0);
    // A printer that reports no resolution yields an empty rectangle and not a division by zero.
    QTest::newRow("no resolution") << QSize(1200, 2400) << 0 << QSize(0, 0);
}

void EditFrameTest::pageRectangle()
{
    QFETCH(QSize, pixels);
    QFETCH(int, dpi);
    QFETCH(QSize, twips);
    QCOMPARE(PrintPageTwips(pixels, dpi), twips);
}

// This macro supplies main() with a QApplication, which the widgets need. The moc output is
// included below it because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(EditFrameTest)
#include "edit_frame_test.moc"
