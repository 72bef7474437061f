// SPDX-License-Identifier: MIT
// The right-click menu of the panel's kind group: the kinds that have no radio of their own
// (Chebyshev II and Bessel with its three normalisations), chosen and designed in one action,
// and the group's caption that names such a kind while it is in use.
#include "app/orvane_app.h"
#include "ui/orvane_dlg.h"

#include <QGroupBox>
#include <QMenu>

namespace {

struct LaterKindEntry
{
    const char* text;
    FilterKind kind;
    BesselNorm norm;
};

const LaterKindEntry kLaterKinds[] = {
    { "Chebyshev II (fc: stop-band edge)", kChebyshev2, kBesselMag },
    { "Bessel, mag (3 dB down at fc)", kBessel, kBesselMag },
    { "Bessel, phase", kBessel, kBesselPhase },
    { "Bessel, delay", kBessel, kBesselDelay },
};

} // namespace

bool IsLaterKind(int kind)
{
    return kind == kChebyshev2 || kind == kBessel;
}

QString KindCaption(int kind)
{
    switch (kind) {
    case kChebyshev2:
        return QStringLiteral("Kind: Cheb. II");
    case kBessel:
        return QStringLiteral("Kind: Bessel");
    default:
        return QStringLiteral("Kind");
    }
}

QGroupBox* COrvaneDlg::KindGroup() const
{
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (box->title() == QLatin1String("Kind")
            || box->title().startsWith(QLatin1String("Kind:")))
            return box;
    return nullptr;
}

bool COrvaneDlg::InKindArea(QPoint position) const
{
    const QGroupBox* box = KindGroup();
    return box && box->geometry().contains(position);
}

void COrvaneDlg::AddKindEntries(QMenu& menu)
{
    for (const LaterKindEntry& entry : kLaterKinds) {
        QAction* action = menu.addAction(tr(entry.text));
        action->setCheckable(true);
        // The kind the panel shows, which a failed design leaves in the panel.
        action->setChecked(panelLaterKind == entry.kind
            && (entry.kind != kBessel || panelBesselNorm == entry.norm));
        // The Filter Analyzer holds sections, not a request to design from.
        action->setEnabled(panelEnabled && !app.analyzerMode);
        const FilterKind kind = entry.kind;
        const BesselNorm norm = entry.norm;
        connect(action, &QAction::triggered, this, [this, kind, norm] { ChooseKind(kind, norm); });
    }
}

void COrvaneDlg::ChooseKind(FilterKind kind, BesselNorm norm)
{
    app.spec.kind = kind;
    if (kind == kBessel)
        app.spec.besselNorm = norm;
    ApplyKind(kind);
    DesignWithMessages(true);
}
