// SPDX-License-Identifier: MIT
// The three message-box forms and the text-file dialogs over QMessageBox and QFileDialog.
#include "ui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void AppMessage(UiDialogs& dialogs, QWidget* owner, const QString& text, MessageIcon icon)
{
    dialogs.ShowMessage({ owner, QStringLiteral("Orvane"), text, icon, false });
}

bool AppQuestion(UiDialogs& dialogs, QWidget* owner, const QString& text)
{
    return dialogs.ShowMessage(
               { owner, QStringLiteral("Orvane"), text, MessageIcon::Question, true })
        == MessageAnswer::Yes;
}

void ErrorMessage(UiDialogs& dialogs, QWidget* owner, const QString& text)
{
    dialogs.ShowMessage({ owner, QStringLiteral("Error"), text, MessageIcon::Information, false });
}

void FatalMessage(UiDialogs& dialogs, const QString& text)
{
    dialogs.ShowMessage({ nullptr, QStringLiteral("FATAL ERROR"), text, MessageIcon::None, false });
}

QStringList TextFileFilters()
{
    return { QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)") };
}

static FileDialogRequest TextFileRequest(QWidget* owner, const QString& caption)
{
    FileDialogRequest request;
    request.owner = owner;
    request.caption = caption;
    request.filters = TextFileFilters();
    request.defaultSuffix = QStringLiteral("txt");
    return request;
}

FileDialogRequest TextFileOpenRequest(QWidget* owner)
{
    FileDialogRequest request = TextFileRequest(owner, QStringLiteral("Open"));
    request.initialName = QStringLiteral("*.txt");
    request.mustExist = true;
    return request;
}

QString ChosenTextFile(const QString& path, const UiDialogs& dialogs)
{
    const QString filter = dialogs.LastSelectedFilter();
    const bool textFilter = filter.isEmpty() || filter == TextFileFilters().constFirst();
    if (path.isEmpty() || !textFilter || path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".txt");
}

FileDialogRequest TextFileSaveRequest(QWidget* owner, const QString& initialName)
{
    FileDialogRequest request = TextFileRequest(owner, QStringLiteral("Save As"));
    request.initialName = initialName;
    request.promptOverwrite = true;
    return request;
}

static QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MessageAnswer QtDialogs::ShowMessage(const MessageRequest& request)
{
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text,
        request.yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, request.owner);
    const int result = box.exec();
    if (!request.yesNo)
        return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

// Prepares a QFileDialog with the request's filters, suffix, folder and initial name.
static void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    if (!request.initialName.isEmpty() && !request.initialName.contains(QLatin1Char('*')))
        dialog.selectFile(request.initialName);
}

QString QtDialogs::GetOpenFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    PrepareFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::GetSaveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.promptOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
