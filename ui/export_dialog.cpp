// SPDX-License-Identifier: MIT
// The export dialog and the command that runs it, shared by the main window and the editor.
#include "ui/export_dialog.h"

#include "ui/orvane_dlg.h"
#include "workflow/file_folders.h"
#include "workflow/filter_export.h"
#include "workflow/preferences.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs an export from the file dialog to the written file. ExportWithDialog starts from the last
// format used, gets a path and filter from the user, turns the filter text back into a format,
// asks for a C name if that format takes one, and then calls the command's make before saving. The
// dialog's filter text is the only link between the user's choice and the format, so ExportFilter
// both builds the entries and recognises them. The format used is kept in the preferences as its
// name.
constexpr const char* kExportGroup = "Export";
constexpr const char* kFormatValue = "Format";

QString NameEnd(const ExportFormatInfo& info)
{
    return QString::fromStdString(ExportNameEnd(info));
}

} // namespace

QString ExportFilter(const ExportFormatInfo& info)
{
    return QStringLiteral("%1 - %2 (*.%3)")
        .arg(QString::fromLatin1(info.name), QString::fromLatin1(info.description),
            QString::fromLatin1(info.extension));
}

FileDialogRequest ExportFileRequest(
    QWidget* owner, ExportFormat selected, const std::function<std::string(ExportFormat)>& nameOf)
{
    FileDialogRequest request;
    request.owner = owner;
    request.caption = QStringLiteral("Export");
    // Both lists grow in the same pass, so the name end at an index belongs to the filter at that
    // index.
    for (const ExportFormatInfo& info : ExportFormats()) {
        request.filters << ExportFilter(info);
        request.nameEnds << NameEnd(info);
    }
    const ExportFormatInfo& chosen = ExportFormatDetails(selected);
    // Built by the same function as the list entries, so it matches one of them exactly.
    request.selectedFilter = ExportFilter(chosen);
    request.defaultSuffix = QString::fromLatin1(chosen.extension);
    request.initialName = QString::fromStdString(nameOf(selected));
    request.promptOverwrite = true;
    return request;
}

std::optional<ExportFormat> FormatOfExportFilter(const QString& filter)
{
    // Compares whole entries rather than extensions, since several formats may share one
    // extension.
    for (const ExportFormatInfo& info : ExportFormats()) {
        if (filter == ExportFilter(info))
            return info.format;
    }
    return std::nullopt;
}

CExportNameDlg::CExportNameDlg(const QString& suggested, QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("C name of the filter (it begins every symbol, and in capitals the macros "
                       "and the include guard):"),
        this));
    field = new QLineEdit(suggested, this);
    field->setMaxLength(255);
    layout->addWidget(field);
    reason = new QLabel(this);
    reason->setWordWrap(true);
    layout->addWidget(reason);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Check uses reason and ok, so both must be set before the first signal can arrive.
    connect(field, &QLineEdit::textChanged, this, &CExportNameDlg::Check);
    // The suggested text was set before the connection, so it has not been checked yet; this call
    // sets the reason and the OK button for it.
    Check();
}

QString CExportNameDlg::Name() const
{
    // Check and the dialog's caller both get the name from here, so the text that was checked is
    // the text that is returned.
    return field->text().trimmed();
}

void CExportNameDlg::Check()
{
    std::string why;
    const bool usable = IsExportName(Name().toStdString(), &why);
    reason->setText(usable ? QString() : QString::fromStdString(why));
    ok->setEnabled(usable);
}

QString AskExportNameWithDialog(QWidget* owner, const QString& suggested)
{
    CExportNameDlg dialog(suggested, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.Name() : QString();
}

ExportFormat LastExportFormat(PreferenceStore& preferences)
{
    const QString name = preferences.Group(kExportGroup).ReadText(kFormatValue, QString());
    // A missing or unknown stored name parses to nothing and gives c-double.
    return ParseExportFormat(name.toStdString()).value_or(ExportFormat::kCDouble);
}

bool ExportWithDialog(
    UiDialogs& dialogs, PreferenceStore& preferences, const ExportCommand& command)
{
    const ExportFormat first = LastExportFormat(preferences);
    FileDialogRequest request = ExportFileRequest(command.owner, first, command.nameOf);
    request.initialFolder
        = DialogStartFolder(preferences, FilePurpose::kExport, command.initialFolder);
    QString filter;
    const QString path = dialogs.GetSaveFileNameAndFilter(request, filter);
    if (path.isEmpty())
        return false;
    RememberDialogFolder(preferences, FilePurpose::kExport, path);
    // A filter text that matches no entry falls back to the format the dialog opened with.
    const ExportFormat format = FormatOfExportFilter(filter).value_or(first);

    BoxMessageSink messages(dialogs, command.owner);
    // Stays in place for formats that take no C name, since make receives a name in every case.
    std::string name = kDefaultExportName;
    if (ExportTakesName(format)) {
        const QString answer = dialogs.AskExportName(command.owner,
            QString::fromStdString(ExportNameOfFile(QFile::encodeName(path).toStdString())));
        if (answer.isEmpty())
            return false;
        // The export refuses a name that is no identifier, with the reason.
        name = answer.toStdString();
    }
    FilterExport exported;
    // make has already shown its message when it returns false, so nothing is added here.
    if (!command.make(format, name, messages, exported))
        return false;
    if (!SaveFilterExport(exported, QFile::encodeName(path).constData(), messages))
        return false;
    // Stored only after the save succeeded, so a cancelled or failed export leaves the next
    // dialog's first format unchanged.
    preferences.Group(kExportGroup)
        .WriteText(kFormatValue, QString::fromLatin1(ExportFormatDetails(format).name));
    ShowExportWarnings(exported, messages);
    return true;
}
