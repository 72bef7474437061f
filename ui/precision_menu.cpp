// SPDX-License-Identifier: MIT
// The number format of the coefficients in the frequency picture's menu: the sub-menu
// "Coefficients" with double, float32, Q15, Q31 and "Q format...", and the choice kept at start.
#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "ui/q_format_dlg.h"

#include <QActionGroup>
#include <QMenu>
#include <string>

namespace {

// Builds the Coefficients sub-menu of the frequency picture and applies the chosen number format.
// The fixed formats come from a table and go straight to ChoosePrecision, while the Q format entry
// first asks for its parameters. ChoosePrecision passes the format to the workflow and repaints
// the graphs only when it is accepted; otherwise it shows the error text.
struct FixedChoice
{
    const char* text;
    PrecisionFormat format;
};

const FixedChoice kFixedChoices[] = {
    { "double", kDoubleFormat },
    { "float32", kFloat32Format },
    { "Q15", kQ15Format },
    { "Q31", kQ31Format },
};

} // namespace

void COrvaneDlg::AddPrecisionEntries(QMenu& menu, PlotPicture picture)
{
    if (picture != PlotPicture::Frequency)
        return;
    QMenu* coefficients = menu.addMenu(QStringLiteral("Coefficients"));
    // The group is a child of the sub-menu and is deleted with it.
    auto* group = new QActionGroup(coefficients);
    group->setExclusive(true);
    const PrecisionFormat current = app.precision;
    for (const FixedChoice& choice : kFixedChoices) {
        QAction* action = coefficients->addAction(QString::fromLatin1(choice.text));
        action->setCheckable(true);
        action->setChecked(current == choice.format);
        group->addAction(action);
        // The action fires after the loop has ended, so the lambda takes its own copy.
        const PrecisionFormat format = choice.format;
        connect(action, &QAction::triggered, this, [this, format] { ChoosePrecision(format); });
    }
    QAction* q = coefficients->addAction(QStringLiteral("Q format..."));
    q->setCheckable(true);
    q->setChecked(current.kind == PrecisionKind::kQFormat);
    group->addAction(q);
    connect(q, &QAction::triggered, this, [this] {
        PrecisionFormat format;
        QtQFormatPort real;
        // A port set in qFormatPort takes the place of the real dialog. A false answer leaves the
        // current format in use.
        QFormatPort& port = qFormatPort ? *qFormatPort : real;
        if (port.AskQFormat(this, app.precision, format))
            ChoosePrecision(format);
    });
}

void COrvaneDlg::ChoosePrecision(const PrecisionFormat& format)
{
    std::string error;
    if (workflow.SetPrecision(format, &error) != 0) {
        AppMessage(dialogs, this, QString::fromStdString(error));
        return;
    }
    PaintGraphs();
}
