// SPDX-License-Identifier: MIT
// "Filter a sound file..." in the frequency picture's menu: the files chosen through the
// window's dialogs, the work under a progress dialog, the result in the Sound spectrum window.
#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "ui/sound_window.h"
#include "ui/window_placement.h"
#include "workflow/sound_filter.h"

#include <QFileInfo>
#include <QMenu>
#include <atomic>
#include <memory>

namespace {

// Adds the menu entry that filters a sound file and carries out the whole run behind it. The input
// and output names are asked for first, and an empty answer to either ends the command before any
// work. The filtering then runs with a progress dialog, a second time if the user accepts a
// differing sampling rate. A finished run is shown in a single result window, which later runs use
// again.
QStringList SoundFileFilters()
{
    return { QStringLiteral(
                 "Sound Files (*.wav *.flac *.aiff *.aif *.aifc *.au *.caf *.w64 *.ogg)"),
        QStringLiteral("All Files (*)") };
}

} // namespace

// Looks among the main window's direct children by type alone; the empty name matches any object
// name.
CSoundSpectrumWindow* FindSoundWindow(const COrvaneDlg& dialog)
{
    return dialog.findChild<CSoundSpectrumWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void COrvaneDlg::AddSoundEntries(QMenu& menu, PlotPicture picture)
{
    if (picture != PlotPicture::Frequency)
        return;
    QAction* action = menu.addAction(QStringLiteral("Filter a sound file..."));
    // After a failed design the pictures show no filter: the one held before is not run.
    action->setEnabled(app.designMade != 0 && app.designValid);
    connect(action, &QAction::triggered, this, &COrvaneDlg::OnFilterSoundFile);
}

// The slot returns early on each refusal or cancel, so the result window is touched only after a
// run that finished.
void COrvaneDlg::OnFilterSoundFile()
{
    FileDialogRequest open;
    open.owner = this;
    open.caption = QStringLiteral("Filter a sound file");
    open.filters = SoundFileFilters();
    open.mustExist = true;
    const QString input = dialogs.GetOpenFileName(open);
    if (input.isEmpty())
        return;

    FileDialogRequest save;
    save.owner = this;
    save.caption = QStringLiteral("Save the filtered sound file");
    save.filters = SoundFileFilters();
    save.promptOverwrite = true;
    // The proposed name is worked out from the chosen input and the application's default file
    // name.
    save.initialName
        = QString::fromStdString(SuggestedSoundOutput(input.toStdString(), app.defaultFileName));
    const QString output = dialogs.GetSaveFileName(save);
    if (output.isEmpty())
        return;

    SoundFilterOptions options;
    // encodeName gives the bytes Qt uses for file names on the platform, as the options hold paths
    // in plain strings.
    options.input = QFile::encodeName(input).toStdString();
    options.output = QFile::encodeName(output).toStdString();
    // The number format of the pictures; in fixed point the Implementation window's order and
    // scaling while it is open.
    const SoundRunSource source = CurrentSoundRunSource(app);
    options.format = source.format;
    options.order = source.order;
    options.norm = source.norm;
    // The result window draws from the summary, so the run is asked for the spectrum too.
    options.spectrum = true;

    auto summary = std::make_unique<SoundFilterSummary>();
    std::string error;
    SoundFilterStatus status = SoundFilterStatus::kFailed;
    // At most two passes: a rate mismatch that the user accepts sets ignoreRate, and with it set
    // the loop ends whatever the second status is.
    for (;;) {
        std::unique_ptr<ProgressDialog> progress
            = dialogs.StartProgress(this, QStringLiteral("Filter a sound file"),
                QStringLiteral("Filtering %1").arg(QFileInfo(input).fileName()));
        // Declared inside the loop so that a second pass starts with the flag clear.
        std::atomic<bool> cancel { false };
        status = FilterSoundFile(
            app, options, *summary, error,
            [&](double fraction) {
                // Each progress report also polls the dialog's Cancel and passes it on through the
                // flag given to FilterSoundFile.
                progress->SetFraction(fraction);
                if (progress->Cancelled())
                    cancel = true;
            },
            &cancel);
        if (status != SoundFilterStatus::kRateMismatch || options.ignoreRate)
            break;
        if (!AppQuestion(dialogs, this,
                QString::fromStdString(error) + QStringLiteral(".\nFilter it all the same?")))
            return;
        options.ignoreRate = true;
    }
    // The user's own cancel needs no message; other failures show the error text.
    if (status == SoundFilterStatus::kCancelled)
        return;
    if (status != SoundFilterStatus::kDone) {
        AppMessage(dialogs, this, QString::fromStdString(error));
        return;
    }
    // Only a new window is placed; one found open keeps the position and size the user gave it.
    CSoundSpectrumWindow* window = FindSoundWindow(*this);
    if (!window) {
        window = new CSoundSpectrumWindow(app, this);
        WindowPlacementInput place;
        place.defaultSize = window->size();
        PlaceOwnedWindow(*window, this, PanelArea(), place);
    }
    // Shown before it is filled, so that the layout has given the canvas its real size when Show
    // draws the spectra.
    window->show();
    // The source taken before the run is passed, not a new one, so that Follow compares the state
    // with what the run used.
    window->Show(*summary, input, output, source);
    window->raise();
    window->activateWindow();
}
