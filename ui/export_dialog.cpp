// SPDX-License-Identifier: MIT
// The export dialog and the command that runs it, shared by the main window and the editor.
#include "ui/export_dialog.h"

#include "ui/orvane_dlg.h"
#include "workflow/file_folders.h"
#include "workflow/filter_export.h"
#include "workflow/preferences.h"

#include <QFile>

namespace {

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
    for (const ExportFormatInfo& info : ExportFormats()) {
        request.filters << ExportFilter(info);
        request.nameEnds << NameEnd(info);
    }
    const ExportFormatInfo& chosen = ExportFormatDetails(selected);
    request.selectedFilter = ExportFilter(chosen);
    request.defaultSuffix = QString::fromLatin1(chosen.extension);
    request.initialName = QString::fromStdString(nameOf(selected));
    request.promptOverwrite = true;
    return request;
}

std::optional<ExportFormat> FormatOfExportFilter(const QString& filter)
{
    for (const ExportFormatInfo& info : ExportFormats()) {
        if (filter == ExportFilter(info))
            return info.format;
    }
    return std::nullopt;
}

ExportFormat LastExportFormat()
{
    PreferenceGroup group(kExportGroup);
    const QString name = group.ReadText(kFormatValue, QString());
    return ParseExportFormat(name.toStdString()).value_or(ExportFormat::kCDouble);
}

bool ExportWithDialog(UiDialogs& dialogs, const ExportCommand& command)
{
    const ExportFormat first = LastExportFormat();
    FileDialogRequest request = ExportFileRequest(command.owner, first, command.nameOf);
    request.initialFolder = DialogStartFolder(FilePurpose::kExport, command.initialFolder);
    QString filter;
    const QString path = dialogs.GetSaveFileNameAndFilter(request, filter);
    if (path.isEmpty())
        return false;
    RememberDialogFolder(FilePurpose::kExport, path);
    const ExportFormat format = FormatOfExportFilter(filter).value_or(first);

    BoxMessageSink messages(dialogs, command.owner);
    FilterExport exported;
    if (!command.make(format, messages, exported))
        return false;
    if (!SaveFilterExport(exported, QFile::encodeName(path).constData(), messages))
        return false;
    PreferenceGroup(kExportGroup)
        .WriteText(kFormatValue, QString::fromLatin1(ExportFormatDetails(format).name));
    ShowExportWarnings(exported, messages);
    return true;
}
