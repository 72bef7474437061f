// SPDX-License-Identifier: MIT
// The editor window: menus, accelerators, toolbar, status bar, file commands, the export of the
// text's filter, drops, printing and the notices to the application.
#include "ui/editor/edit_frame.h"

#include "formats/file_name.h"
#include "formats/report_reader.h"
#include "resources/editor/editor_menu.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_handoff.h"
#include "ui/editor/editor_notice.h"
#include "ui/editor/editor_placement.h"
#include "ui/editor/editor_printing.h"
#include "ui/editor/editor_reader.h"
#include "ui/export_dialog.h"
#include "ui/orvane_dlg.h"
#include "util/safe_save.h"
#include "workflow/file_folders.h"
#include "workflow/filter_export.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <memory>
#include <vector>

namespace {

// The text font: fixed pitch, normal weight, a character cell 16 pixels high.
constexpr int kFontCellHeight = 16;
// Reports go into the control in pieces of at most this many characters.
constexpr int kPieceLength = 2040;
// Pixels of the control's font per inch on the screen it was designed for; printing turns
// the font's pixel size into points with it.
constexpr double kScreenDotsPerInch = 96.0;

// Searches the prompt table from the front, so the first entry of a command wins; a command
// without an entry gets an empty text.
QString PromptOf(int command)
{
    for (const EditorPrompt& prompt : kEditorPrompts) {
        if (prompt.command == command)
            return QString::fromLatin1(prompt.text);
    }
    return {};
}

// The first local file among dropped URLs, or an empty text.
QString FirstDroppedFile(const QList<QUrl>& urls)
{
    // Only the first URL is looked at: a web address ahead of a local file gives the empty text,
    // and files after the first are ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

} // namespace

// The order of the Create calls matters. The tool bar and status bar look up actions that
// CreateMenus registers, and CreateTextFont sets its font on the edit control, the tool bar and
// the status bar, so it comes last. Qt::Window keeps this a window of its own although it has a
// parent.
CEdit_Frame::CEdit_Frame(UiDialogs& dialogs, EditorPrinting& printing, PreferenceStore& preferences,
    QObject* noticeReceiver, QWidget* owner)
    : QMainWindow(owner, Qt::Window)
    , dialogs(dialogs)
    , printing(printing)
    , preferences(preferences)
    , noticeReceiver(noticeReceiver)
{
    // Closing destroys the object, so it has to be created with new, and pointers to it must not
    // be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QString::fromLatin1(kEditorIcon)));
    ClearCopy(*currentCopy);
    ClearCopy(*referenceCopy);

    // Starting place and size, in force until OpenBeside places the window.
    move(20, 20);
    resize(700, 500);
    CreateEditControl();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateAccelerators();
    CreateTextFont();
    setAcceptDrops(true);
    SetEditorTitle();
}

CEdit_Frame::~CEdit_Frame()
{
    // Only a window that went through OpenBeside stores its place, so one that was never placed
    // does not overwrite the stored place with the constructor's 20, 20, 700 by 500.
    if (storesPlace)
        StoreEditorPlace(preferences, QRect(pos(), size()));
}

void CEdit_Frame::OpenBeside(const QWidget* owner, const QRect& panel)
{
    PlaceEditorWindow(*this, owner, panel, preferences);
    storesPlace = true;
}

void CEdit_Frame::CreateEditControl()
{
    edit = new QPlainTextEdit(this);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Both filters are needed: drag and drop events arrive at the viewport, key presses at the
    // control itself. eventFilter tells them apart by the watched object.
    edit->viewport()->installEventFilter(this);
    edit->installEventFilter(this);
    setCentralWidget(edit);
    // Giving focus to the frame puts the caret in the text.
    setFocusProxy(edit);
}

void CEdit_Frame::CreateMenus()
{
    QMenu* menu = nullptr;
    for (const EditorMenuItem& item : kEditorMenu) {
        const QString title = QString::fromLatin1(item.menu);
        // A new menu starts whenever the title differs from that of the entry before, so the
        // entries of one menu must stand together in the table; a title that comes back later
        // would open a second menu.
        if (menu == nullptr || menu->title() != title)
            menu = menuBar()->addMenu(title);
        if (item.command == 0) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromLatin1(item.text), this);
        const QString prompt = PromptOf(item.command);
        // A prompt holds two lines, the status bar text and then the tool tip: "Save the
        // text\nSave" gives the tip "Save". Without a second line the tool tip is empty and
        // QAction falls back on its own text.
        action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
        action->setToolTip(prompt.section(QLatin1Char('\n'), 1, 1));
        action->setData(item.command);
        const int command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        menu->addAction(action);
        // CreateToolBar, CreateStatusBar and OnCommand find the action here by its command number.
        actions.insert(command, action);
    }
}

void CEdit_Frame::CreateToolBar()
{
    toolBar = new QToolBar(QStringLiteral("Standard"), this);
    toolBar->setObjectName(QStringLiteral("editorToolBar"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const EditorToolButton& button : kEditorToolbar) {
        if (button.command == 0) {
            toolBar->addSeparator();
            continue;
        }
        // Every command in the tool bar table must also be in the menu table: for an unknown one
        // the lookup gives null, and the next line would dereference it.
        QAction* action = actions.value(button.command);
        action->setIcon(QIcon(QString::fromLatin1(button.icon)));
        toolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, toolBar);

    QAction* toggle = actions.value(kCmdToolbar);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    // Keeps the check mark right when the bar is shown or hidden by other means than the command.
    // setChecked emits toggled but not triggered, so this does not run OnCommand again.
    connect(toolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void CEdit_Frame::CreateStatusBar()
{
    statusBarWidget = statusBar();
    // The idle prompt takes all spare width through its stretch of 1; the indicators, added as
    // permanent widgets, stay at the right and are not covered by temporary messages.
    statusBarWidget->addWidget(new QLabel(QString::fromLatin1(kIdlePrompt)), 1);
    capsIndicator = new QLabel(QStringLiteral("CAP"));
    numIndicator = new QLabel(QStringLiteral("NUM"));
    scrollIndicator = new QLabel(QStringLiteral("SCRL"));
    for (QLabel* indicator : { capsIndicator, numIndicator, scrollIndicator }) {
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBarWidget->addPermanentWidget(indicator);
    }
    ShowLockKeys();

    QAction* toggle = actions.value(kCmdStatusBar);
    toggle->setCheckable(true);
    toggle->setChecked(true);
}

void CEdit_Frame::CreateAccelerators()
{
    for (const EditorAccelerator& accelerator : kEditorAccelerators) {
        // The shortcuts are objects apart from the menu actions and call OnCommand directly, so an
        // accelerator does not flip an action's check mark by itself.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int command = accelerator.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
    }
}

void CEdit_Frame::CreateTextFont()
{
    // The desktop's "monospace" alias may resolve to a face that is not fixed pitch; the
    // faces named first are.
    textFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textFont.setFamilies({ QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Courier New"), textFont.family() });
    textFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    textFont.setFixedPitch(true);
    textFont.setWeight(QFont::Normal);
    textFont.setItalic(false);
    textFont.setUnderline(false);
    textFont.setStrikeOut(false);
    // The largest pixel size whose character cell is at most 16 pixels high.
    for (int pixels = kFontCellHeight; pixels > 4; --pixels) {
        textFont.setPixelSize(pixels);
        if (QFontMetrics(textFont).height() <= kFontCellHeight)
            break;
    }
    edit->setFont(textFont);
    toolBar->setFont(textFont);
    statusBarWidget->setFont(textFont);
}

// Menu actions, tool buttons and shortcuts all end here, so each command behaves alike from every
// source.
void CEdit_Frame::OnCommand(int command)
{
    switch (command) {
    case kCmdNew:
        New();
        break;
    case kCmdOpen:
        Open();
        break;
    case kCmdSave:
        Save();
        break;
    case kCmdSaveAs:
        SaveAs();
        break;
    case kCmdExport:
        Export();
        break;
    case kCmdPrint:
        Print();
        break;
    case kCmdExit:
        close();
        break;
    case kCmdUndo:
        edit->undo();
        break;
    case kCmdCut:
        edit->cut();
        break;
    case kCmdCopy:
        edit->copy();
        break;
    case kCmdPaste:
        edit->paste();
        break;
    case kCmdToolbar:
        toolBar->setVisible(!toolBar->isVisible());
        // A click has already flipped the checkable action, a shortcut has not; setting the mark
        // from the bar's real state is right for both.
        actions.value(kCmdToolbar)->setChecked(toolBar->isVisible());
        break;
    case kCmdStatusBar:
        statusBarWidget->setVisible(!statusBarWidget->isVisible());
        actions.value(kCmdStatusBar)->setChecked(statusBarWidget->isVisible());
        break;
    default: // the pane commands have no effect in this window
        break;
    }
}

void CEdit_Frame::SetEditorTitle(const QString& text)
{
    // A given text replaces the whole title, without the prefix; no text means the prefix followed
    // by filePath, which may be empty.
    setWindowTitle(text.isEmpty() ? QString::fromLatin1(kEditorTitlePrefix) + filePath : text);
}

QByteArray CEdit_Frame::Text() const
{
    // Text is rebuilt from the document with the line end in lineEnd, so lineEnd must be set
    // before the copies are filled. Changing it alone can change the bytes that are compared.
    return BytesOfDocument(*edit->document(), lineEnd);
}

void CEdit_Frame::EmptyText()
{
    QTextDocument* document = edit->document();
    // Switching undo off drops the recorded steps, so an undo after New cannot bring the former
    // text back.
    document->setUndoRedoEnabled(false);
    edit->clear();
    document->setUndoRedoEnabled(true);
}

void CEdit_Frame::New()
{
    EmptyText();
    // With no path, the next Save asks for a name through SaveAs.
    filePath.clear();
    editSpec = FilterSpec {};
    editDesign = FilterDesign {};
    lineEnd = LineEnd::CrLf;
    // The emptied text becomes the reference, after lineEnd is set, so that a new text counts as
    // unchanged.
    FillCopy(*referenceCopy, Text());
    SetEditorTitle();
}

void CEdit_Frame::Open()
{
    FileDialogRequest request = TextFileOpenRequest(this);
    // The folder of the current file is passed along with the load purpose; it is empty while the
    // text has no file.
    request.initialFolder = DialogStartFolder(preferences, FilePurpose::kLoad, FileFolder());
    const QString path = dialogs.GetOpenFileName(request);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, even if loading it then fails.
    RememberDialogFolder(preferences, FilePurpose::kLoad, path);
    LoadEditorFile(path);
}

bool CEdit_Frame::Save()
{
    if (filePath.isEmpty())
        return SaveAs();
    return SaveEditorFile();
}

bool CEdit_Frame::SaveAs()
{
    FileDialogRequest request = TextFileSaveRequest(this, suggestedName);
    request.initialFolder = DialogStartFolder(preferences, FilePurpose::kSave, FileFolder());
    const QString path = ChosenTextFile(dialogs, request);
    if (path.isEmpty())
        return false;
    RememberDialogFolder(preferences, FilePurpose::kSave, path);
    filePath = path;
    SetEditorTitle();
    return SaveEditorFile();
}

// Compares the control's text with the reference copy, which stands for the text last loaded,
// saved, read or discarded. The current copy is overwritten as scratch space on each call, which a
// const method can do because it is reached through a pointer.
bool CEdit_Frame::TextChanged() const
{
    FillCopy(*currentCopy, Text());
    return CopiesDiffer(*currentCopy, *referenceCopy);
}

bool CEdit_Frame::SaveQuietly()
{
    // SaveEditorFile reads this flag and then sends no analyse notice. It stays set through the
    // Save As dialog too, and is cleared before returning so that later saves notify again.
    quietSave = true;
    const bool saved = Save();
    quietSave = false;
    return saved;
}

void CEdit_Frame::DiscardChanges()
{
    // The text stays in the control; taking it as the reference makes TextChanged answer false and
    // keeps closeEvent from sending it for analysis.
    FillCopy(*referenceCopy, Text());
}

void CEdit_Frame::Export()
{
    // The text is read from a copy of its own: the reference copy decides whether the text was
    // changed, and an export changes nothing.
    const auto copy = std::make_unique<EditorCopy>();
    FillCopy(*copy, Text());
    FilterSpec textSpec {};
    FilterDesign textDesign {};
    FilterSpec spec {};
    FilterDesign sections {};
    BoxMessageSink messages(dialogs, this);
    std::string reason;
    // A text that was read but has no sections is refused like one that could not be read, since
    // there would be nothing to export.
    if (ReadFilterFromCopy(*copy, textSpec, textDesign, spec, sections, &reason) == 0
        || sections.nbSections == 0) {
        messages.ShowMessage(NotAFilterMessage(reason).c_str());
        return;
    }
    ExportCommand command;
    command.owner = this;
    command.initialFolder = FileFolder();
    // Both lambdas refer to locals of this function, so the command must not be kept beyond the
    // ExportWithDialog call below.
    command.nameOf = [&spec](ExportFormat format) { return TextExportFileName(spec, format); };
    command.make = [&spec, &sections](ExportFormat format, const std::string& name,
                       MessageSink& sink, FilterExport& out) {
        return ExportTextFilter(spec, sections, format, sink, out, name);
    };
    ExportWithDialog(dialogs, preferences, command);
}

QString CEdit_Frame::FileFolder() const
{
    return filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath();
}

void CEdit_Frame::ShowFileError(const QString& path, const QString& reason)
{
    MessageRequest request;
    request.owner = this;
    request.caption = QStringLiteral("Orvane");
    request.text = QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason;
    request.icon = MessageIcon::Exclamation;
    dialogs.ShowMessage(request);
}

bool CEdit_Frame::LoadEditorFile(const QString& path)
{
    // The file is read whole before the control is touched, so a file that cannot be read
    // leaves the text, filePath and the title as they were.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFileError(path, file.errorString());
        return false;
    }
    // One byte more than the limit is requested: a file of exactly the limit passes, while any
    // larger one yields limit + 1 bytes and is refused below without being read to its end.
    const QByteArray bytes = file.read(kMaxEditorFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        ShowFileError(path, file.errorString());
        return false;
    }
    if (bytes.size() > kMaxEditorFileBytes) {
        ShowFileError(path,
            QStringLiteral("The file is larger than the editor's limit of %1 bytes.")
                .arg(kMaxEditorFileBytes));
        return false;
    }
    file.close();

    filePath = path;
    SetEditorTitle();
    // Must precede the Text() call below, which writes line ends in this form.
    lineEnd = DetectLineEnd(bytes);
    edit->setPlainText(ControlFormOf(bytes));
    // The reference is taken from the control and not from the file's bytes, so whatever the
    // control's form alters does not count as an edit by the user.
    FillCopy(*referenceCopy, Text());
    ParseLoadedText();
    return true;
}

void CEdit_Frame::ParseLoadedText()
{
    editSpec = FilterSpec {};
    editDesign = FilterDesign {};
    const EditorCopy& reference = *referenceCopy;
    // A text outside this range is shown but not parsed: both filter records stay empty and no
    // notice is sent.
    if (reference.length < kMinFilterText || reference.length >= kMaxFilterText)
        return;
    double fs = 0.0;
    // The sections decide whether the text is a filter. Zero or fewer means it is not, and the
    // record is reset because the failed read may have filled part of it.
    if (ReadBiquadSections(reference.text, editDesign, fs) <= 0) {
        editDesign = FilterDesign {};
        ClearCopy(*currentCopy);
        return;
    }
    // A missing header is no failure: the sections are still used, with an empty specification
    // that holds only the sampling frequency.
    if (ReadReportHeader(reference.text, editSpec) == 0)
        editSpec = FilterSpec {};
    // Set after the header is read, so the frequency found with the sections replaces the one in
    // the header.
    editSpec.fs = UsableSamplingFrequency(fs);
    edit->moveCursor(QTextCursor::Start);
    edit->ensureCursorVisible();
    // Comes last, when the specification, the design and the reference copy all describe the new
    // text.
    PostEditorNotice(noticeReceiver, kNoticeAnalyse);
}

bool CEdit_Frame::SaveEditorFile()
{
    const QByteArray text = Text();
    // The text goes to a new file that replaces the old one only once it is written whole; a
    // device or FIFO is refused, links, mode and owner are kept (util/safe_save.h).
    const SaveResult saved = SaveFileSafely(QFile::encodeName(filePath).toStdString(),
        text.constData(), static_cast<size_t>(text.size()));
    if (!saved.Saved()) {
        ShowFileError(filePath, QFile::decodeName(QByteArray::fromStdString(saved.Cause())));
        return false;
    }
    FillCopy(*currentCopy, text);
    // The comparison has to run before the reference is replaced below, or no save would ever
    // count as a change. Saving an unchanged text sends no notice.
    if (CopiesDiffer(*currentCopy, *referenceCopy) && !quietSave)
        PostEditorNotice(noticeReceiver, kNoticeAnalyse);
    // Reached only after a successful write, so a failed save leaves the text marked as changed.
    FillCopy(*referenceCopy, text);
    return true;
}

void CEdit_Frame::LoadEditorText(const char* text, int length)
{
    editDesign = FilterDesign {};
    editSpec = FilterSpec {};
    ClearCopy(*currentCopy);
    ClearCopy(*referenceCopy);
    // A text longer than the copies hold could not be compared or read back: it is not taken.
    if (text == nullptr || length <= 0 || length > kEditorTextLimit)
        return;
    // The given length decides, so the text needs no terminating zero; the bytes are copied and
    // the caller keeps its buffer.
    const QByteArray bytes(text, length);
    EditorCopy& reference = *referenceCopy;
    // The reference copy serves first as the buffer the readers parse, and is filled again from
    // the control at the end.
    FillCopy(reference, bytes);

    double fs = 0.0;
    // Text without sections is refused here, before the control is touched, so the window goes on
    // showing what it had.
    if (ReadBiquadSections(reference.text, editDesign, fs) <= 0) {
        editDesign = FilterDesign {};
        ClearCopy(reference);
        return;
    }
    fs = UsableSamplingFrequency(fs);
    if (ReadReportHeader(reference.text, editSpec) != 0) {
        // The name built from the header becomes both the title and the suggestion of the Save As
        // dialog; when none can be built, the title falls back on the file path.
        const std::optional<std::string> name = BuildDefaultFileName(editSpec);
        if (name) {
            suggestedName = QString::fromLatin1(name->c_str());
            SetEditorTitle(suggestedName);
        } else {
            suggestedName.clear();
            SetEditorTitle();
        }
    } else {
        suggestedName = QString::fromLatin1(kAnalysisFileName);
        editSpec = FilterSpec {};
        editSpec.fs = fs;
    }

    // A piece ends after each line end, at kPieceLength characters, or at the text's end;
    // each replaces the selection, and none is recorded for undo.
    lineEnd = DetectLineEnd(bytes);
    const QString controlText = ControlFormOf(bytes);
    // The pieces form one edit block, so that the document is laid out once for the report.
    QTextDocument* document = edit->document();
    // Keeps the user from undoing the report piece by piece.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor = edit->textCursor();
    cursor.beginEditBlock();
    qsizetype start = 0;
    while (start < controlText.size()) {
        qsizetype end = controlText.indexOf(QLatin1Char('\n'), start);
        // The piece includes its line end. A line of 5000 characters and its line end make pieces
        // of 2040, 2040 and 921. As end is always beyond start, the loop comes to an end.
        end = end < 0 ? controlText.size() : end + 1;
        end = std::min(end, start + kPieceLength);
        cursor.insertText(controlText.mid(start, end - start));
        start = end;
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);

    const QByteArray shown = Text();
    // Both copies get the text as the control gives it back, so the window starts out unchanged.
    FillCopy(reference, shown);
    FillCopy(*currentCopy, shown);
    edit->moveCursor(QTextCursor::Start);
    edit->ensureCursorVisible();
}

// Reads the filter from the text as it stands now. This also makes that text the new reference, so
// edits made before the call no longer count as changes in TextChanged or closeEvent. The result
// is that of ReadFilterFromCopy, where Export treats 0 as failure; editSpec and editDesign are
// passed for the reading too.
int CEdit_Frame::ReadEditorFilter(FilterSpec& spec, FilterDesign& design)
{
    FillCopy(*referenceCopy, Text());
    return ReadFilterFromCopy(*referenceCopy, editSpec, editDesign, spec, design);
}

void CEdit_Frame::OnDropFiles(const QList<QUrl>& urls)
{
    const QString path = FirstDroppedFile(urls);
    if (!path.isEmpty())
        LoadEditorFile(path);
}

void CEdit_Frame::closeEvent(QCloseEvent* event)
{
    // The analyse notice is served after this window is gone, so it carries the last text.
    const QByteArray text = Text();
    FillCopy(*currentCopy, text);
    // Text edited since the last reference is sent for analysis, though it is not written to a
    // file; after DiscardChanges the copies agree and nothing is sent.
    if (CopiesDiffer(*currentCopy, *referenceCopy))
        PostEditorNotice(noticeReceiver, kNoticeAnalyse, text);
    // Sent on every close, after any analyse notice.
    PostEditorNotice(noticeReceiver, kNoticeClosed);
    closed = true;
    event->accept();
}

void CEdit_Frame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only when the drag was accepted on entry.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CEdit_Frame::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    OnDropFiles(event->mimeData()->urls());
}

bool CEdit_Frame::eventFilter(QObject* watched, QEvent* event)
{
    // Files dropped on the text are loaded like files dropped on the frame; dragged text
    // keeps the control's own handling.
    if (watched == edit->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            // Returning true keeps the control from handling the drag itself.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                // Without the true that follows, the control would also insert the file's address
                // as text.
                dropEvent(drop);
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == edit && event->type() == QEvent::KeyPress) {
        // Each press flips the remembered state; the event then goes on to the base class, so the
        // key keeps its normal effect.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_CapsLock:
            capsLock = !capsLock;
            ShowLockKeys();
            break;
        case Qt::Key_NumLock:
            numLock = !numLock;
            ShowLockKeys();
            break;
        case Qt::Key_ScrollLock:
            scrollLock = !scrollLock;
            ShowLockKeys();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CEdit_Frame::ShowLockKeys()
{
    capsIndicator->setEnabled(capsLock);
    numIndicator->setEnabled(numLock);
    scrollIndicator->setEnabled(scrollLock);
}

void CEdit_Frame::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(filePath);
    // Declining the printer choice ends the command without a message.
    if (!printing.ChoosePrinter(printer, this))
        return;
    if (!PrintPages(printer)) {
        MessageRequest request;
        request.owner = this;
        request.caption = QStringLiteral("Orvane");
        request.text = QStringLiteral("Printing failed: the page has no room for a line of text.");
        request.icon = MessageIcon::Exclamation;
        dialogs.ShowMessage(request);
    }
}

bool CEdit_Frame::PrintPages(QPrinter& printer)
{
    // The page rectangle: the printable area reduced to whole inches.
    const int dpi = printer.resolution();
    const QSize twips = PrintPageTwips(printer.pageLayout().paintRectPixels(dpi).size(), dpi);
    // A twip is 1/1440 inch: 10080 twips are 7 inches, or 4200 pixels at 600 dpi.
    const double pageWidth = twips.width() / 1440.0 * dpi;
    const double pageHeight = twips.height() / 1440.0 * dpi;

    QFont printFont(textFont, &printer);
    // A pixel size would shrink to almost nothing at printer resolution, so it becomes points: 13
    // pixels at 96 per inch are 9.75 points.
    printFont.setPointSizeF(textFont.pixelSize() * 72.0 / kScreenDotsPerInch);

    // Every line of the text as the page width breaks it, in text order.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<QTextLine> lines;
    if (pageWidth > 0.0) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
            auto layout = std::make_unique<QTextLayout>(block.text(), printFont, &printer);
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid();
                 line = layout->createLine()) {
                // The width breaks the line and fixes its height, so it has to be set before the
                // next line is created.
                line.setLineWidth(pageWidth);
                // Every line sits at its layout's origin, so the y given to draw alone decides its
                // place on the page.
                line.setPosition(QPointF(0.0, 0.0));
                lines.push_back(line);
            }
            layout->endLayout();
            layouts.push_back(std::move(layout));
        }
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setPen(Qt::black);
    size_t next = 0;
    bool firstPage = true;
    bool progress = true;
    do {
        // painter.begin has already opened the first page; asking for a new one there would print
        // a blank sheet.
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        const size_t pageStart = next;
        double y = 0.0;
        // A line is drawn only if it fits whole. On a page 6000 pixels high with lines of 150,
        // forty fit; the next would end at 6150 and opens the following page.
        while (next < lines.size() && y + lines[next].height() <= pageHeight) {
            lines[next].draw(&painter, QPointF(0.0, y));
            y += lines[next].height();
            ++next;
        }
        // A page that takes no line would be followed by the same page for ever.
        progress = next > pageStart;
    } while (progress && next < lines.size());
    // The job is aborted before the painter ends, because ending it would complete the print. This
    // also happens when the page has no width, since no lines were then made.
    if (!progress)
        printer.abort();
    painter.end();
    return progress;
}
