// SPDX-License-Identifier: MIT
// One soak session: the real main window and editor on a private settings store, driven by a
// seeded generator through clicks, typed texts, spin steps, marker drags, loads and saves,
// editor edits and restarts, with every question and dialog answered by the generator.
#pragma once

#include "formats/report_clock.h"
#include "tests/soak/soak_files.h"
#include "tests/soak/soak_random.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_printing.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class CEdit_Frame;
class COrvaneApp;
class COrvaneDlg;
class EditorHandoff;
class HelpPort;
class QWidget;

// Message boxes and file dialogs answered by the session; every box of a step is recorded.
class SoakDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    QString GetOpenFileName(const FileDialogRequest& request) override;
    QString GetSaveFileName(const FileDialogRequest& request) override;

    std::function<bool()> answerYes;
    // Save/Discard/Cancel boxes are answered in turn, without a draw of the session's generator.
    int saveAnswers = 0;
    std::function<QString()> openPath;
    std::function<QString()> savePath;
    QStringList stepMessages; // texts of the boxes shown in the current step
    QWidget* lastSaveOwner = nullptr; // owner of the last save dialog answered with a path
    QString lastSavePath;
};

// The print dialog: mostly cancelled, now and then answered with a PDF file.
class SoakPrinting : public EditorPrinting
{
public:
    SoakPrinting(SoakRandom& random, QString path)
        : random(random)
        , path(std::move(path))
    { }
    bool ChoosePrinter(QPrinter& printer, QWidget* owner) override;

private:
    SoakRandom& random;
    QString path;
};

class SoakSession
{
public:
    // Files and the settings store go into folder, which must exist and stay for the session.
    SoakSession(uint64_t seed, const QString& folder);
    ~SoakSession();

    // One random action of the user, then the delivery of every posted event (repaints, editor
    // notices, deferred deletes), as the event loop would deliver them.
    void Step();
    // The session's invariants after a step; an empty text when all hold.
    QString CheckInvariants();
    // The last actions, oldest first, for a failure report.
    QString RecentActions() const;

    COrvaneApp& App() const { return *app; }
    COrvaneDlg& Window() const { return *window; }
    EditorHandoff& Handoff() const { return *handoff; }
    SoakDialogs& Dialogs() { return dialogs; }
    SoakFiles& Files() { return files; }
    // Delivers posted events until none is left.
    void Deliver();
    // Quits the window (Quit button), destroys it with the editor and starts a new window on a
    // new application object and the same settings store, as a new run of the program.
    void Restart(bool handEditSettings);

private:
    void StartWindow();
    void StopWindow();
    void Note(const QString& action);

    void ClickTypeOrKind();
    void TypeField();
    void ClickCommand();
    void StepSpin();
    void ClickScale();
    void DragMarker();
    void EditorAction();
    void EditEditorText();
    void PressKey();
    void Save();
    void HandEditSettings();
    QString CheckSavedFile(const QString& path);
    QString CheckEditorSave(const CEdit_Frame& editor);

    SoakRandom random;
    QString folder;
    SoakFiles files;
    SoakDialogs dialogs;
    SoakPrinting printing;
    FixedReportClock clock { LocalDateTime { 15, 12, 2026, 14, 30 } };
    std::unique_ptr<COrvaneApp> app;
    std::unique_ptr<COrvaneDlg> window;
    std::unique_ptr<EditorHandoff> handoff;
    std::unique_ptr<HelpPort> help;
    QStringList recent;
    QString pendingFailure; // a broken invariant found while acting (a saved file)
};
