// SPDX-License-Identifier: MIT
// The Export command of the main window's pictures and of the editor: a file dialog whose
// filters name the formats, then the export of the chosen format, its saving and its warnings.
#pragma once

#include "formats/export.h"
#include "formats/message_sink.h"
#include "ui/dialogs.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class PreferenceStore;

// The filter entry of a format: "cmsis-q15 - Cortex-M biquad DF1, Q15 (*.h)".
QString ExportFilter(const ExportFormatInfo& info);

// The export dialog: caption "Export", one filter per format in list order with selected's
// selected first, the name ends "_<format>.<extension>", the initial name nameOf(selected) and
// the extension of selected as default suffix; it asks before replacing a file.
FileDialogRequest ExportFileRequest(
    QWidget* owner, ExportFormat selected, const std::function<std::string(ExportFormat)>& nameOf);

// The format of a filter entry of ExportFileRequest; nothing for another text.
std::optional<ExportFormat> FormatOfExportFilter(const QString& filter);

// What a front end exports and how its files are named.
struct ExportCommand
{
    QWidget* owner = nullptr; // of the dialog and the boxes
    // The dialog starts in the folder of the last export, else in this one when it names a
    // folder, else as DialogStartFolder (workflow/file_folders.h) goes on.
    QString initialFolder;
    std::function<std::string(ExportFormat)> nameOf; // the suggested file name of a format
    // Makes the export of a format under a C name (IsExportName; kDefaultExportName for the
    // formats that take none); false after its message was shown through the sink.
    std::function<bool(ExportFormat, const std::string&, MessageSink&, FilterExport&)> make;
};

// The question of an export's C name: a field that starts with the suggested name, the reason
// an identifier is refused below it (IsExportName's), OK enabled only for a usable identifier.
class CExportNameDlg : public QDialog
{
    Q_OBJECT

public:
    CExportNameDlg(const QString& suggested, QWidget* owner);

    QLineEdit* NameField() const { return field; }
    QLabel* ReasonLabel() const { return reason; }
    QPushButton* OkButton() const { return ok; }
    // The field's text without surrounding blanks.
    QString Name() const;

private:
    void Check();

    QLineEdit* field = nullptr;
    QLabel* reason = nullptr;
    QPushButton* ok = nullptr;
};

// Runs CExportNameDlg: the name accepted, or an empty text when the user cancelled.
QString AskExportNameWithDialog(QWidget* owner, const QString& suggested);

// The format the export dialog selects first: the last one exported (preference group "Export",
// value "Format"), c-double before any export.
ExportFormat LastExportFormat(PreferenceStore& preferences);

// Runs the command: the dialog (cancelled: nothing happens), for the C formats the question of
// the C name (UiDialogs::AskExportName, offering the name ExportNameOfFile derives from the chosen
// file, as orvane-cli export does; cancelled: nothing happens), the export of the chosen filter's
// format under that name, its save through SaveFilterExport (a failure shows "Could not create
// File!" and the reason, and leaves any existing file whole), then the warnings in the
// application's box. True when the file was written; the format is then remembered for the next
// dialog.
bool ExportWithDialog(
    UiDialogs& dialogs, PreferenceStore& preferences, const ExportCommand& command);
