// SPDX-License-Identifier: MIT
// The editor window: a plain-text editor for reports that tells the application when its text
// is to be analysed (after a load, after saving a changed text, when closing a changed text).
#pragma once

#include "engine/filter_types.h"
#include "ui/editor/editor_text.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <memory>

class EditorPrinting;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QStatusBar;
class QToolBar;
class PreferenceStore;
class UiDialogs;

inline constexpr const char* kEditorTitlePrefix = "Show & Edit ";
inline constexpr const char* kAnalysisFileName = "Filter Quadripoles for the Analysis";

// Files larger than this are refused: the editor holds texts of reports, and reading a device
// or a huge file whole would exhaust memory.
inline constexpr qint64 kMaxEditorFileBytes = 16 * 1024 * 1024;

class CEdit_Frame : public QMainWindow
{
    Q_OBJECT
public:
    // Notices go to noticeReceiver; dialogs and printing answer the window's questions;
    // preferences keep the window's place and the folders of its file dialogs. The
    // window is a top-level window of its own; an owner (the main window) keeps it usable
    // while the owner runs as a modal dialog, which blocks every window it does not own.
    CEdit_Frame(UiDialogs& dialogs, EditorPrinting& printing, PreferenceStore& preferences,
        QObject* noticeReceiver, QWidget* owner = nullptr);
    ~CEdit_Frame() override;

    // Takes the editor's place for opening (ui/editor/editor_placement.h) beside owner, leaving
    // panel (global coordinates) visible, and from then on stores the window's place in the
    // settings when the window goes.
    void OpenBeside(const QWidget* owner, const QRect& panel);

    // Runs a command by its number, as the menu, the toolbar and the accelerators do.
    void OnCommand(int command);

    // With a non-empty text the title becomes that text, otherwise "Show & Edit " + filePath.
    void SetEditorTitle(const QString& text = QString());
    // Reads the file at path into the control; filePath and the title change only when the
    // file could be read. A text with biquad sections posts the analyse notice. False after
    // the file-error message.
    bool LoadEditorFile(const QString& path);
    // Writes the control's text to filePath; a changed text posts the analyse notice. False
    // after the file-error message.
    bool SaveEditorFile();
    // Whether the text differs from the reference copy (the text as last loaded, received,
    // saved or read for analysis).
    bool TextChanged() const;
    // Saves the text as Save does (Save As when it has no file) but posts no analyse notice;
    // false when the dialog was cancelled or the file could not be written.
    bool SaveQuietly();
    // Takes the text as it stands for the reference copy: closing the window then posts no
    // analyse notice.
    void DiscardChanges();
    // Takes a report from the application: parses it and, when it holds sections, shows it.
    void LoadEditorText(const char* text, int length);
    // Reads the control's text as a filter into the caller's records; nonzero on success.
    int ReadEditorFilter(FilterSpec& spec, FilterDesign& design);
    // Empties the control without recording the change for undo.
    void EmptyText();
    // The first dropped file is loaded; the others are ignored.
    void OnDropFiles(const QList<QUrl>& urls);

    // The control's text as 8-bit bytes with the line ends of its origin.
    QByteArray Text() const;
    QPlainTextEdit* Edit() const { return edit; }
    QToolBar* ToolBar() const { return toolBar; }
    QAction* Action(int command) const { return actions.value(command); }
    const QString& FilePath() const { return filePath; }
    const QString& SuggestedName() const { return suggestedName; }
    // The text as last loaded, received, saved or read for analysis.
    const EditorCopy& ReferenceCopy() const { return *referenceCopy; }
    const FilterSpec& EditSpec() const { return editSpec; }
    const FilterDesign& EditDesign() const { return editDesign; }
    // True once the window has accepted its close request; it is deleted soon after and its
    // text must not be read any more.
    bool IsClosed() const { return closed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateEditControl();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateAccelerators();
    void CreateTextFont();
    void New();
    void Open();
    bool Save();
    bool SaveAs();
    // Exports the filter the text holds, read as the Analyze hand-off reads it.
    void Export();
    void Print();
    bool PrintPages(QPrinter& printer);
    // The folder of the file the text came from or was saved to; "" for a text without one.
    QString FileFolder() const;
    void ShowFileError(const QString& path, const QString& reason);
    void ShowLockKeys();
    // Reads the sections and the header of the reference copy after a file was loaded.
    void ParseLoadedText();

    QPlainTextEdit* edit = nullptr;
    QStatusBar* statusBarWidget = nullptr;
    QToolBar* toolBar = nullptr;
    QString filePath;
    QString suggestedName;
    QFont textFont;
    FilterSpec editSpec {};
    FilterDesign editDesign {};
    // currentCopy receives the control's text when it is to be compared; referenceCopy holds the
    // text as last loaded, received, saved or read for analysis (64 KiB each, on the heap).
    std::unique_ptr<EditorCopy> currentCopy = std::make_unique<EditorCopy>();
    std::unique_ptr<EditorCopy> referenceCopy = std::make_unique<EditorCopy>();

    LineEnd lineEnd = LineEnd::CrLf;
    UiDialogs& dialogs;
    EditorPrinting& printing;
    PreferenceStore& preferences;
    QPointer<QObject> noticeReceiver;
    QHash<int, QAction*> actions;
    QLabel* capsIndicator = nullptr;
    QLabel* numIndicator = nullptr;
    QLabel* scrollIndicator = nullptr;
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
    bool closed = false;
    bool quietSave = false; // set by SaveQuietly: a save posts no analyse notice
    bool storesPlace = false; // set by OpenBeside
};
