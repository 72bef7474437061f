// SPDX-License-Identifier: MIT
// The exports of the current filter in the pictures' menus.
#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/export_dialog.h"
#include "ui/orvane_dlg.h"
#include "workflow/filter_export.h"

#include <QFileInfo>
#include <QMenu>

namespace {

// The folder of the last Save, where exports usually belong; empty when it names no folder.
QString ExportFolder(const COrvaneApp& app)
{
    const QString folder = QFile::decodeName(app.saveFolder);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

void COrvaneDlg::AddExportEntries(QMenu& menu, PlotPicture)
{
    // Only a filter that was designed or analysed can be exported.
    QAction* action = menu.addAction(QStringLiteral("Export..."));
    action->setEnabled(app.designMade != 0);
    connect(action, &QAction::triggered, this, [this] {
        // After a failed design the pictures show no filter, and none is exported.
        const std::string refusal = workflow.ExportRefusal();
        if (!refusal.empty()) {
            AppMessage(dialogs, this, QString::fromStdString(refusal));
            return;
        }
        const FilterState& state = app;
        ExportCommand command;
        command.owner = this;
        command.initialFolder = ExportFolder(app);
        command.nameOf
            = [&state](ExportFormat format) { return StateExportFileName(state, format); };
        command.make
            = [&state](ExportFormat format, const std::string& name, MessageSink& sink,
                  FilterExport& out) { return ExportStateFilter(state, format, sink, out, name); };
        ExportWithDialog(dialogs, workflow.Preferences(), command);
    });
}
