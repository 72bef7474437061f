// SPDX-License-Identifier: MIT
// The About box, built from dialog 100.
#include "ui/about_dlg.h"

#include "ui/dialog_template.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

QIcon AppIcon()
{
    QIcon icon;
    for (const QString& artwork : { QStringLiteral(":/resources/icons/orvane.png"),
             QStringLiteral(":/resources/icons/orvane-16.png") }) {
        if (QFile::exists(artwork))
            icon.addFile(artwork);
    }
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    DialogTemplate dialog;
    if (!LoadDialogTemplate(100, dialog))
        return;
    setWindowTitle(dialog.caption);
    setFont(DialogFont(dialog));
    const DialogUnits units = DialogUnitsForFont(font());
    setFixedSize(units.ToPixelsX(dialog.size.width()), units.ToPixelsY(dialog.size.height()));
    const BuiltDialog built = BuildDialog(this, dialog, units);
    if (auto* icon = qobject_cast<QLabel*>(built.byId.value(128))) {
        const QIcon appIcon = AppIcon();
        if (!appIcon.isNull())
            icon->setPixmap(appIcon.pixmap(icon->size()));
    }
    if (auto* ok = qobject_cast<QPushButton*>(built.byId.value(1)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
