// SPDX-License-Identifier: MIT
// The requirement dialog and the menu entries that draw and remove the requirement.
#include "ui/requirement_dlg.h"

#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"
#include "workflow/request.h"
#include "workflow/requirement_mask.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Asks for a filter requirement in a modal dialog and puts the answer on the picture. The menu
// entry builds a prefill from the state, passes it to the window's own port or else to the real
// dialog, and gives the answer to ShowRequirement. Read turns the field texts into a checked
// requirement; accept calls it to decide whether OK may close the dialog, and the port calls it
// again for the result. The caption table, the value arrays and the fields share the index order
// of the header's enum.
struct FieldLabel
{
    // Goes through tr() where it is used, as the row's label and as the name of the field in an
    // error.
    const char* caption;
    const char* unit;
};
// Rows stand in the order kFc1 to kAttenuation; moving a row without its enumerator would give a
// field the wrong caption and unit.
constexpr FieldLabel kFieldLabels[CRequirementDlg::kFieldCount] = {
    { "Corner Freq 1", "Hz" },
    { "Corner Freq 2", "Hz" },
    { "Stop Freq 1", "Hz" },
    { "Stop Freq 2", "Hz" },
    { "Max Ripple", "dB" },
    { "Attenuation", "dB" },
};

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

class RealRequirementPort : public RequirementPort
{
public:
    std::optional<OrderRequirement> AskRequirement(
        QWidget* owner, const OrderRequirement& prefill) override
    {
        CRequirementDlg dialog(prefill, owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The dialog was accepted only after a successful Read, and the fields have not changed
        // since, so this second reading gives the same requirement.
        return dialog.Read();
    }
};

} // namespace

CRequirementDlg::CRequirementDlg(const OrderRequirement& prefill, QWidget* owner)
    : QDialog(owner)
    , start(prefill)
{
    setWindowTitle(tr("Requirement"));
    auto* layout = new QVBoxLayout(this);
    const bool band = IsBandType(prefill.type);
    auto* context = new QLabel(
        Latin1(std::string(FilterTypeName(prefill.type)) + ", fs = " + HzText(prefill.fs)), this);
    layout->addWidget(context);
    auto* form = new QFormLayout;
    // The second edges are optional in the prefill; a missing one becomes 0 just to fill its
    // field.
    const double values[kFieldCount] = { prefill.fc1, prefill.fc2.value_or(0), prefill.stop1,
        prefill.stop2.value_or(0), prefill.ripple, prefill.attenuation };
    for (int i = 0; i < kFieldCount; ++i) {
        // Indices below kRipple are frequencies and the others are in dB, which holds only while
        // the enum keeps its frequencies first.
        const bool hz = i < kRipple;
        fields[i] = new QLineEdit(Latin1(hz ? HzText(values[i]) : DbText(values[i])), this);
        // Without a band type the two second-edge fields are still created but hidden, so Field()
        // returns a widget for every index.
        const bool shown = band || (i != kFc2 && i != kStop2);
        if (shown)
            form->addRow(tr(kFieldLabels[i].caption), fields[i]);
        else
            fields[i]->hide();
    }
    layout->addLayout(form);
    message = new QLabel(this);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRequirementDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRequirementDlg::reject);
    layout->addWidget(buttons);
}

// Reads the fields in index order and stops at the first that holds no number, then checks the
// requirement as a whole. Either failure leaves its reason in the message label.
std::optional<OrderRequirement> CRequirementDlg::Read()
{
    const bool band = IsBandType(start.type);
    double values[kFieldCount] = {};
    for (int i = 0; i < kFieldCount; ++i) {
        // Hidden fields are not parsed, so their text can never cause a refusal; their values stay
        // 0 and are not used below.
        if (!band && (i == kFc2 || i == kStop2))
            continue;
        const std::optional<double> v = CMinimumOrderDlg::ReadField(
            fields[i]->text(), QString::fromLatin1(kFieldLabels[i].unit));
        if (!v) {
            message->setText(
                tr("%1: '%2' is not a number").arg(tr(kFieldLabels[i].caption), fields[i]->text()));
            return std::nullopt;
        }
        values[i] = *v;
    }
    // Starting from the prefill carries over the type and the sampling frequency, which the user
    // sees but cannot edit.
    OrderRequirement r = start;
    r.fc1 = values[kFc1];
    r.stop1 = values[kStop1];
    r.fc2 = band ? std::optional<double>(values[kFc2]) : std::nullopt;
    r.stop2 = band ? std::optional<double>(values[kStop2]) : std::nullopt;
    r.ripple = values[kRipple];
    r.attenuation = values[kAttenuation];
    const RequirementCheck check = CheckOrderRequirement(r, kButterworth);
    if (check.error != RequirementError::kNone) {
        message->setText(Latin1(check.message));
        return std::nullopt;
    }
    // Removes the reason left by an earlier failed attempt.
    message->clear();
    return r;
}

// When Read fails the base accept is not called: the dialog stays open with the reason shown.
void CRequirementDlg::accept()
{
    if (Read())
        QDialog::accept();
}

// The port is built at the first call and lives until the program ends, so the returned reference
// stays valid.
RequirementPort& DialogRequirementPort()
{
    static RealRequirementPort port;
    return port;
}

void AskAndShowRequirement(COrvaneDlg& dialog)
{
    FilterState& state = dialog.App();
    OrderRequirement prefill = RequirementPrefill(state);
    // Type and sampling frequency come from the current spec, whatever RequirementPrefill put
    // there.
    prefill.type = static_cast<FilterType>(state.spec.type);
    prefill.fs = state.spec.fs;
    RequirementPort* port = dialog.RequirementPortInUse();
    const std::optional<OrderRequirement> answer
        = (port ? *port : DialogRequirementPort()).AskRequirement(&dialog, prefill);
    if (!answer)
        return;
    // Checked again here because a port other than the real dialog may return an answer that Read
    // has not checked.
    const RequirementCheck check = ShowRequirement(dialog.Workflow(), *answer);
    if (check.error != RequirementError::kNone) {
        MessageRequest box;
        box.owner = &dialog;
        box.caption = QStringLiteral("Orvane");
        box.text = Latin1(check.message);
        dialog.Dialogs().ShowMessage(box);
        return;
    }
    dialog.RequestRepaint();
}

void AddRequirementEntries(COrvaneDlg& dialog, QMenu& menu)
{
    FilterState& state = dialog.App();
    QAction* ask = menu.addAction(QObject::tr("Requirement..."));
    // Evaluated once, when the entry is added, so it reflects the state at that moment.
    ask->setEnabled(state.designValid && state.designMade && state.spec.fs > 0);
    // Passing the dialog as context ends the connection with it, so the captured reference is not
    // used after its destruction.
    QObject::connect(
        ask, &QAction::triggered, &dialog, [&dialog] { AskAndShowRequirement(dialog); });
    QAction* remove = menu.addAction(QObject::tr("Remove requirement"));
    remove->setEnabled(ShownRequirement(state) != nullptr);
    QObject::connect(remove, &QAction::triggered, &dialog, [&dialog] {
        RemoveRequirement(dialog.App());
        dialog.RequestRepaint();
    });
    menu.addSeparator();
}
