// SPDX-License-Identifier: MIT
// The About box, built from dialog 100.
#include "ui/about_dlg.h"

#include "ui/dialog_template.h"
#include "util/version.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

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
    // The version line says the version the program was built as.
    for (QWidget* widget : built.all) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->text().startsWith(QStringLiteral("Orvane, Version ")))
            label->setText(
                QStringLiteral("Orvane, Version %1").arg(QLatin1String(kOrvaneShortVersion)));
    }
    // The template's label rectangles fit its own font; in a font that sets wider a label
    // would be cut ("...digital IIR filt"): the labels, and the box with them, grow to their
    // texts, and the button keeps its distance from the right edge.
    int grow = 0;
    for (QWidget* widget : built.all) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            grow = std::max(grow, label->sizeHint().width() - label->width());
    }
    if (grow > 0) {
        for (QWidget* widget : built.all) {
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                label->resize(label->width() + grow, label->height());
            else if (qobject_cast<QPushButton*>(widget))
                widget->move(widget->x() + grow, widget->y());
        }
        setFixedSize(width() + grow, height());
    }
    if (auto* ok = qobject_cast<QPushButton*>(built.byId.value(1)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
