// SPDX-License-Identifier: MIT
// One soak session: the real main window and editor on a private settings store, driven by a
// seeded generator through clicks, typed texts, spin steps, marker drags, loads and saves,
// editor edits and restarts, with every question and dialog answered by the generator.
#pragma once

#include "engine/filter_types.h"
#include "formats/report_clock.h"
#include "tests/soak/soak_files.h"
#include "tests/soak/soak_random.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_printing.h"
#include "ui/q_format_dlg.h"
#include "ui/requirement_dlg.h"
#include "util/large_memory.h"

#include <QMap>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CEdit_Frame;
class COrvaneApp;
class COrvaneDlg;
class EditorHandoff;
class HelpPort;
class QMenu;
class QWidget;

// What a session drives: the controls of the window, its editor and help (kSpecified), or
// those and every picture menu with its windows and dialogs, the kind group's menu, exports
// and the files of other tools (kAll). A specified session draws exactly as it always did, so
// that its seeds replay the sessions recorded with them.
enum class SoakReach
{
    kSpecified,
    kAll
};

// Message boxes and file dialogs answered by the session; every box of a step is recorded.
class SoakDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    QString GetOpenFileName(const FileDialogRequest& request) override;
    QString GetSaveFileName(const FileDialogRequest& request) override;
    // Export dialogs: a filter drawn by pickFilter (an index into the request's filters), a
    // new path ending as that filter's suggested names end.
    QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter) override;
    double AskSamplingFrequency(QWidget* owner, double suggested) override;
    // The C name of an export: the one offered, another identifier, or Cancel (the real dialog
    // takes identifiers only).
    QString AskExportName(QWidget* owner, const QString& suggested) override;

    // Sound-file dialogs (their first filter names sound files) and the run's progress.
    std::unique_ptr<ProgressDialog> StartProgress(
        QWidget* owner, const QString& caption, const QString& text) override;

    std::function<bool()> answerYes;
    std::function<int(int)> pickFilter;
    std::function<double(double)> samplingFrequency;
    std::function<QString(const QString&)> exportName;
    // Save/Discard/Cancel boxes are answered in turn, without a draw of the session's generator.
    int saveAnswers = 0;
    std::function<QString()> openPath;
    std::function<QString()> savePath;
    QStringList stepMessages; // texts of the boxes shown in the current step
    QWidget* lastSaveOwner = nullptr; // owner of the last save dialog answered with a path
    QString lastSavePath;
    QString lastFilter; // the filter of the last export dialog answered with a path
    double askedFs = 0; // the last sampling frequency answered (0: cancelled or not asked)
    bool fsAsked = false; // the current step asked for a sampling frequency
    bool nameCancelled = false; // the current step cancelled the C name of an export
    std::function<QString()> soundOpenPath;
    std::function<QString(const QString& input)> soundSavePath;
    // Fractions shown before Cancel is pressed; negative: never.
    std::function<int()> progressCancelAt;
    // The sound file filtered in the current step, if any.
    struct SoundStep
    {
        QString input;
        QString output;
        bool outputExisted = false;
        QByteArray outputBefore; // the output's bytes before the run
        int fractions = 0; // progress shown
        double lastFraction = 0;
        bool cancelled = false; // Cancel was pressed
    } sound;
};

// The "Q format" entry: the real dialog, its fields typed by the session, accepted when it
// lets its OK button be pressed.
class SoakQFormatPort : public QFormatPort
{
public:
    SoakQFormatPort(SoakRandom& random, std::function<QString()> fieldText)
        : random(random)
        , fieldText(std::move(fieldText))
    { }
    bool AskQFormat(
        QWidget* owner, const PrecisionFormat& current, PrecisionFormat& format) override;
    QString failure; // a dialog whose OK button disagreed with its message

private:
    SoakRandom& random;
    std::function<QString()> fieldText;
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

// "Requirement...": the real dialog, some of its fields typed by the session, then OK (which
// holds only a requirement the dialog accepts) or Cancel.
class SoakRequirementPort : public RequirementPort
{
public:
    SoakRequirementPort(SoakRandom& random, std::function<QString()> fieldText)
        : random(random)
        , fieldText(std::move(fieldText))
    { }
    std::optional<OrderRequirement> AskRequirement(
        QWidget* owner, const OrderRequirement& prefill) override;

private:
    SoakRandom& random;
    std::function<QString()> fieldText;
};

class SoakSession
{
public:
    // Files and the settings store go into folder, which must exist and stay for the session.
    SoakSession(uint64_t seed, const QString& folder, SoakReach reach = SoakReach::kAll);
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
    // How often each entry of the pictures' and the kind group's menus was chosen ("Phase",
    // "Coefficients/Q15", "Kind: Bessel, delay"), and the windows' other actions.
    const QMap<QString, int>& Reached() const { return reached; }
    // Delivers posted events until none is left.
    void Deliver();
    // Quits the window (Quit button), destroys it with the editor and starts a new window on a
    // new application object and the same settings store, as a new run of the program.
    void Restart(bool handEditSettings);

private:
    void StartWindow();
    void StopWindow();
    void Note(const QString& action);

    void SpecifiedAction();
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

    // The windows and menus beyond the specified controls (soak_windows.cpp).
    void WindowAction();
    void MenuAction();
    void TriggerEntry(QMenu& menu, const QString& where);
    void PoleZeroAction();
    void ResizeOrClose(QWidget& owned, const QString& name, bool close, int tallest);
    void ImplementationAction();
    void MinimumOrderAction();
    void EditorExport();
    // The sound-file window (soak_sound.cpp): a run of a small file, the spectrum window
    // resized or closed; the Minimum order dialog over a panel with an absurd sampling
    // frequency.
    void SoundAction();
    void AbsurdOrderAction();
    void MakeSoundFiles();
    QString SoundInput();
    QString SoundOutput(const QString& input);
    QString CheckSound();
    void Reach(const QString& what);
    QString CheckExport(const QString& path, const QString& filter, bool fromWindow);
    QString CheckWindows();
    void ArmModalGuard();
    void CloseStrayModals();
    SoakRandom random;
    SoakReach reach;
    QString folder;
    SoakFiles files;
    SoakDialogs dialogs;
    SoakPrinting printing;
    std::unique_ptr<SoakQFormatPort> qFormat;
    std::unique_ptr<SoakRequirementPort> requirementPort;
    FixedReportClock clock { LocalDateTime { 15, 12, 2026, 14, 30 } };
    LargePtr<COrvaneApp> app;
    std::unique_ptr<COrvaneDlg> window;
    std::unique_ptr<EditorHandoff> handoff;
    std::unique_ptr<HelpPort> help;
    QStringList recent;
    QString pendingFailure; // a broken invariant found while acting (a saved file)
    QMap<QString, int> reached;
    // A Use button of the Minimum order dialog pressed in this step: the kind and order it
    // showed, which the design must then have.
    struct UseRequest
    {
        int kind = 0;
        int order = 0;
    };
    std::optional<UseRequest> pendingUse;
    // The filters kept for comparison as they were when kept, in order: the window's kept set
    // must hold them unchanged whatever is designed, loaded or analysed since.
    struct Kept
    {
        FilterDesign design;
        double fs;
    };
    std::vector<Kept> kept;
    QString soundFolder; // the session's sound files: inputs at several rates, outputs
    QMap<int, QString> soundInputs; // rate -> a file at that rate
    void FollowComparisonEntry(const QString& path, const std::function<void()>& trigger);
};
