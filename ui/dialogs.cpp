// SPDX-License-Identifier: MIT
// The three message-box forms, the text-file dialogs and the save dialog that tells its chosen
// filter, over QMessageBox and QFileDialog.
#include "ui/dialogs.h"

#include "ui/export_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>
#include <memory>

// Builds the application's fixed message boxes and text-file requests, and carries them out with
// Qt widgets. The free functions fill a request and hand it to whichever UiDialogs they are given,
// so they hold no widget code; QtDialogs turns the request into a modal box or file dialog and
// maps the result back. The UiDialogs methods defined here are fallbacks that show nothing of
// their own. Both QtDialogs save paths end in GetSaveFileNameAndFilter, which prepares the dialog,
// then links the name's end to the filter, then runs it. No state outlives a call, except in the
// progress object the caller owns.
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

MessageAnswer AppSaveQuestion(UiDialogs& dialogs, QWidget* owner, const QString& text)
{
    // The two flags at the end are yesNo and saveDiscard, in the field order of MessageRequest;
    // reordering that struct would silently change which buttons appear.
    const MessageAnswer answer = dialogs.ShowMessage(
        { owner, QStringLiteral("Orvane"), text, MessageIcon::Question, false, true });
    // An answer other than Save or Discard, such as Ok from a substitute UiDialogs, counts as
    // Cancel, so an unexpected answer never discards the text.
    return answer == MessageAnswer::Save || answer == MessageAnswer::Discard
        ? answer
        : MessageAnswer::Cancel;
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
    // The order matters: ChosenTextFile takes the first entry for the text filter, and a file
    // dialog starts with the first entry selected.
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
    // PrepareFileDialog does not enter a name with an asterisk in the Qt dialog, so this pattern
    // reaches only implementations that read the request themselves.
    request.initialName = QStringLiteral("*.txt");
    request.mustExist = true;
    return request;
}

QString ChosenTextFile(UiDialogs& dialogs, const FileDialogRequest& request)
{
    QString filter;
    const QString path = dialogs.GetSaveFileNameAndFilter(request, filter);
    // An empty filter counts as the text filter, so an implementation that reports none still gets
    // the extension.
    const bool textFilter = filter.isEmpty() || filter == TextFileFilters().constFirst();
    // The cancelled, empty path must leave here, or it would become a file named ".txt". With the
    // text filter "lp,Rip=0.5,Att=60" becomes "lp,Rip=0.5,Att=60.txt", while "LP.TXT" stays as
    // typed; under "All Files" the name is kept whatever its end.
    if (path.isEmpty() || !textFilter || path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".txt");
}

FileDialogRequest TextFileSaveRequest(QWidget* owner, const QString& initialName)
{
    FileDialogRequest request = TextFileRequest(owner, QStringLiteral("Save As"));
    // The dialog shows the whole name that will be saved, extension included.
    request.initialName = initialName;
    // An empty suggestion stays empty instead of turning into a bare ".txt".
    if (!initialName.isEmpty()
        && !initialName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        request.initialName += QStringLiteral(".txt");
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
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (request.yesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (request.saveDiscard)
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text, buttons, request.owner);
    // Enter then saves, the choice that loses nothing.
    if (request.saveDiscard)
        box.setDefaultButton(QMessageBox::Save);
    const int result = box.exec();
    if (request.saveDiscard) {
        // Closing the box gives neither Save nor Discard and so ends as Cancel.
        if (result == QMessageBox::Save)
            return MessageAnswer::Save;
        return result == QMessageBox::Discard ? MessageAnswer::Discard : MessageAnswer::Cancel;
    }
    // A box with only an OK button answers Ok however it was closed, so callers need not look at
    // the result.
    if (!request.yesNo)
        return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

// Prepares a QFileDialog with the request's filters (the filter at index first selected),
// suffix, folder and initial name. The name comes last: selecting a filter replaces what the
// dialog takes for the extension of the name already there, and in "...,Rip=0.5,Att=60" that is
// ".5,Att=60".
static void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, int first = 0)
{
    dialog.setNameFilters(request.filters);
    // Index 0 needs no call, because QFileDialog selects the first filter by itself; an index
    // beyond the list is ignored.
    if (first > 0 && first < request.filters.size())
        dialog.selectNameFilter(request.filters.at(first));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // When the request has name ends, the suffix comes from the end of the selected filter and
    // overrides defaultSuffix: "_sos.txt" gives "txt". Without name ends the test fails and
    // defaultSuffix stands.
    if (first < request.nameEnds.size())
        dialog.setDefaultSuffix(request.nameEnds.at(first).section(QLatin1Char('.'), -1));
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    // A pattern such as "*.txt" is no file name, and selecting it would put it in the name field
    // as if typed.
    if (!request.initialName.isEmpty() && !request.initialName.contains(QLatin1Char('*')))
        dialog.selectFile(request.initialName);
}

QString QtDialogs::GetOpenFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // No index is passed, so an open dialog starts with the first filter and
    // request.selectedFilter plays no part.
    PrepareFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Zero is the answer for a cancelled question, so an implementation that does not override this
// acts like a user who declined.
double UiDialogs::AskSamplingFrequency(QWidget*, double)
{
    return 0;
}

namespace {

class SilentProgress : public ProgressDialog
{
public:
    void SetFraction(double) override { }
    bool Cancelled() const override { return false; }
};

class QtProgress : public ProgressDialog
{
public:
    // The range is 0 to kSteps, which gives the bar a resolution of a tenth of a percent.
    QtProgress(QWidget* owner, const QString& caption, const QString& text)
        : dialog(text, QStringLiteral("Cancel"), 0, kSteps, owner)
    {
        dialog.setWindowTitle(caption);
        // Modality is what makes setValue process events; without it a Cancel click would wait
        // until the work is over.
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(500);
        // With both automatics off, reaching kSteps neither hides nor resets the dialog; it stays
        // until the owning pointer is destroyed.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        // Setting the minimum starts the clock against which the minimum duration is measured.
        dialog.setValue(0);
    }
    void SetFraction(double fraction) override
    {
        // A modal progress dialog handles the waiting events in setValue.
        dialog.setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kSteps));
    }
    bool Cancelled() const override { return dialog.wasCanceled(); }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog dialog;
};

} // namespace

std::unique_ptr<ProgressDialog> UiDialogs::StartProgress(QWidget*, const QString&, const QString&)
{
    return std::make_unique<SilentProgress>();
}

std::unique_ptr<ProgressDialog> QtDialogs::StartProgress(
    QWidget* owner, const QString& caption, const QString& text)
{
    return std::make_unique<QtProgress>(owner, caption, text);
}

double QtDialogs::AskSamplingFrequency(QWidget* owner, double suggested)
{
    bool accepted = false;
    // A suggestion of zero or less is replaced by 48000. The lower bound of 0.001 fits the three
    // decimals and keeps an accepted value above zero, so the 0 returned below can only mean
    // cancelled.
    const double fs = QInputDialog::getDouble(owner, QStringLiteral("Orvane"),
        QStringLiteral("The file states no sampling frequency.\nSampling frequency (Hz):"),
        suggested > 0 ? suggested : 48000, 1e-3, kAskedSamplingFrequencyMaximum, 3, &accepted);
    return accepted ? fs : 0;
}

QString UiDialogs::AskExportName(QWidget*, const QString& suggested)
{
    return suggested;
}

QString QtDialogs::AskExportName(QWidget* owner, const QString& suggested)
{
    return AskExportNameWithDialog(owner, suggested);
}

QString UiDialogs::GetSaveFileNameAndFilter(
    const FileDialogRequest& request, QString& selectedFilter)
{
    const QString path = GetSaveFileName(request);
    // The filter is set even when the path came back empty, and is itself empty when the request
    // has no filters. The Qt version leaves selectedFilter untouched on cancel, so callers should
    // test the path first.
    selectedFilter
        = request.selectedFilter.isEmpty() ? request.filters.value(0) : request.selectedFilter;
    return path;
}

// A save dialog whose chosen filter nobody asks for.
QString QtDialogs::GetSaveFileName(const FileDialogRequest& request)
{
    QString filter;
    return GetSaveFileNameAndFilter(request, filter);
}

// Keeps the typed name's end in step with the chosen filter: when the name ends with the end of
// the filter chosen before, that end becomes the new filter's; the default suffix follows too.
static void FollowNameEnds(QFileDialog& dialog, const FileDialogRequest& request, int first)
{
    // The two lists are matched by index; text-file requests have no name ends and leave here with
    // the dialog unlinked.
    if (request.nameEnds.size() != request.filters.size())
        return;
    // The lambda runs long after this function has returned and must remember the last filter
    // between signals, hence the shared index and the copied request. The dialog can be held by
    // reference because the connection ends with it.
    auto previous = std::make_shared<int>(first);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, request, previous](const QString& filter) {
            const qsizetype chosen = request.filters.indexOf(filter);
            if (chosen < 0 || chosen == *previous)
                return;
            const QString& oldEnd = request.nameEnds.at(*previous);
            const QString& newEnd = request.nameEnds.at(chosen);
            *previous = static_cast<int>(chosen);
            // The suffix changes before the name is examined, so it follows the filter even when
            // the name is left alone.
            dialog.setDefaultSuffix(newEnd.section(QLatin1Char('.'), -1));
            const QStringList typed = dialog.selectedFiles();
            if (typed.isEmpty())
                return;
            // The toolkit may already have given the name the new filter's extension: the
            // ends are compared without theirs.
            const QString name = QFileInfo(typed.constFirst()).fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString stem = dot < 0 ? name : name.left(dot);
            // With "_sos.txt" chosen before and "_ba.c" now, "lp_sos.txt" or "lp_sos.c" has the
            // stem "lp_sos"; its "_sos" is cut off and "lp_ba.c" is selected. An old end that is
            // only an extension has an empty stem, and the name is not touched.
            const QString oldStem = oldEnd.section(QLatin1Char('.'), 0, -2);
            if (!oldStem.isEmpty() && stem.endsWith(oldStem))
                dialog.selectFile(stem.left(stem.size() - oldStem.size()) + newEnd);
        });
}

QString QtDialogs::GetSaveFileNameAndFilter(
    const FileDialogRequest& request, QString& selectedFilter)
{
    QFileDialog dialog(request.owner, request.caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.promptOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // indexOf gives -1 for an empty or unknown filter, which the maximum turns into the first one.
    const qsizetype first = std::max<qsizetype>(0, request.filters.indexOf(request.selectedFilter));
    PrepareFileDialog(dialog, request, static_cast<int>(first));
    FollowNameEnds(dialog, request, static_cast<int>(first));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
