// SPDX-License-Identifier: MIT
// Message boxes and file dialogs behind one small interface, so that tests can answer them:
// the windows never call QMessageBox or QFileDialog directly.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

enum class MessageIcon
{
    None,
    Information,
    Exclamation,
    Question
};

enum class MessageAnswer
{
    Ok,
    Yes,
    No,
    Save,
    Discard,
    Cancel
};

// One modal message box. A Yes/No box answers Yes or No, a Save/Discard/Cancel box one of those
// three (Cancel when closed), every other box answers Ok.
struct MessageRequest
{
    QWidget* owner = nullptr; // null: a box without owner window (the fatal start-up box)
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Exclamation;
    bool yesNo = false;
    bool saveDiscard = false; // Save, Discard and Cancel buttons
};

// One standard file dialog. filters holds "Text Files (*.txt)"-style entries, the first one
// selected; defaultSuffix is appended to a typed name without extension.
struct FileDialogRequest
{
    QWidget* owner = nullptr;
    QString caption;
    QStringList filters;
    QString defaultSuffix;
    QString initialName;
    QString initialFolder; // empty: the toolkit's own choice
    bool mustExist = false; // open dialogs: the chosen file must exist
    bool promptOverwrite = false; // save dialogs: ask before replacing a file
    // Save dialogs whose filters name formats: the filter selected first (empty: the first one)
    // and, per filter, the end of a suggested name ("_sos.txt"). Choosing another filter puts
    // its end in place of the previous filter's end in the typed name.
    QString selectedFilter;
    QStringList nameEnds;
};

// The largest sampling frequency the question of AskSamplingFrequency takes (three decimals):
// the largest below kWritableSamplingFrequency, that the reports write and read back.
inline constexpr double kAskedSamplingFrequencyMaximum = 9999994999.999;

// A modal progress dialog with a Cancel button over work that runs on the window's thread.
class ProgressDialog
{
public:
    virtual ~ProgressDialog() = default;
    // Shows the fraction done (0 .. 1) and handles the events waiting meanwhile (a Cancel
    // click among them).
    virtual void SetFraction(double fraction) = 0;
    // True once the user asked to stop.
    virtual bool Cancelled() const = 0;
};

class UiDialogs
{
public:
    virtual ~UiDialogs() = default;
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString GetOpenFileName(const FileDialogRequest& request) = 0;
    virtual QString GetSaveFileName(const FileDialogRequest& request) = 0;
    // A save dialog that also tells which filter was chosen: selectedFilter receives it. The
    // default shows GetSaveFileName and answers request.selectedFilter (or the first filter).
    virtual QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter);
    // Asks for the sampling frequency, in Hz, of a loaded file that states none, offering
    // suggested; 0 when the user cancelled. The default answers 0. The real question takes
    // 0.001 Hz up to kAskedSamplingFrequencyMaximum.
    virtual double AskSamplingFrequency(QWidget* owner, double suggested);
    // Asks for the C name of an export (a C identifier, IsExportName), offering suggested; an
    // empty text when the user cancelled. The default answers suggested.
    virtual QString AskExportName(QWidget* owner, const QString& suggested);
    // Starts a progress dialog (caption, text, Cancel) that lives as long as the answer. The
    // default answers one that shows nothing and is never cancelled.
    virtual std::unique_ptr<ProgressDialog> StartProgress(
        QWidget* owner, const QString& caption, const QString& text);
};

// The application's box: caption "Orvane", an OK button and the exclamation icon unless
// another icon is named.
void AppMessage(UiDialogs& dialogs, QWidget* owner, const QString& text,
    MessageIcon icon = MessageIcon::Exclamation);
// The application's Yes/No box with the question icon; true for Yes.
bool AppQuestion(UiDialogs& dialogs, QWidget* owner, const QString& text);
// The application's Save/Discard/Cancel box with the question icon: Save, Discard or Cancel.
MessageAnswer AppSaveQuestion(UiDialogs& dialogs, QWidget* owner, const QString& text);
// The main window's own box for design failures: caption "Error", information icon, OK.
void ErrorMessage(UiDialogs& dialogs, QWidget* owner, const QString& text);
// The fatal start-up box: no owner, caption "FATAL ERROR", no icon, OK.
void FatalMessage(UiDialogs& dialogs, const QString& text);

// The filters of every text-file dialog: "Text Files (*.txt)" then "All Files (*)". The
// pattern "*.*" would hide the files that have no extension.
QStringList TextFileFilters();
// The open dialog of a text file: the file must exist, "*.txt" is the initial name.
FileDialogRequest TextFileOpenRequest(QWidget* owner);
// The Save As dialog of a text file: it asks before replacing a file.
FileDialogRequest TextFileSaveRequest(QWidget* owner, const QString& initialName);
// Shows a text-file save dialog and answers the chosen file: ".txt" is added when the text
// filter was selected and the name does not end in ".txt" (in any case). The dialog's own
// default suffix is not enough: it takes ".5,Att=60" in "...,Rip=0.5,Att=60" for an extension.
QString ChosenTextFile(UiDialogs& dialogs, const FileDialogRequest& request);

// The real dialogs of the toolkit.
class QtDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    QString GetOpenFileName(const FileDialogRequest& request) override;
    QString GetSaveFileName(const FileDialogRequest& request) override;
    QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter) override;
    double AskSamplingFrequency(QWidget* owner, double suggested) override;
    QString AskExportName(QWidget* owner, const QString& suggested) override;
    // A QProgressDialog, shown once the work has taken about half a second.
    std::unique_ptr<ProgressDialog> StartProgress(
        QWidget* owner, const QString& caption, const QString& text) override;
};
