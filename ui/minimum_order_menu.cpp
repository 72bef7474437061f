// SPDX-License-Identifier: MIT
// The minimum order of a requirement in the frequency picture's menu: the dialog on the panel's
// request, and its Use buttons designing through the panel as Create does.
#include "app/orvane_app.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/request.h"
#include "workflow/requirement_mask.h"

#include <QAction>
#include <QMenu>
#include <string>

namespace {

// The shortest "%.*g <unit>" text that the panel reads back as value exactly ("%g <unit>" when
// that does).
QString ExactText(double value, const char* unit)
{
    std::string text = FormatC("%g %s", value, unit);
    for (int digits = 7; digits <= 17 && CUtil::ScanNumber(text.c_str()) != value; ++digits)
        text = FormatC("%.*g %s", digits, value, unit);
    return QString::fromLatin1(text.c_str());
}

} // namespace

void COrvaneDlg::AddMinimumOrderEntries(QMenu& menu, PlotPicture picture)
{
    if (picture != PlotPicture::Frequency)
        return;
    QAction* entry = menu.addAction(tr("Minimum order..."));
    // The Filter Analyzer holds sections, not a request to design from.
    entry->setEnabled(!app.analyzerMode);
    connect(entry, &QAction::triggered, this, &COrvaneDlg::OnMinimumOrder);
}

FilterSpec COrvaneDlg::PanelRequest()
{
    // ReadPanel's own readers (the type's band-edge rule, the corrections, the values as their
    // texts show them); what they write goes to the scratch texts, which later reads see. The
    // type and kind they apply are the checked ones, so the radios and fields stay as they are.
    QHash<int, QString> scratch;
    const double remembered = rememberedFc2;
    scratchTexts = &scratch;
    const FilterSpec read = ReadPanelFields();
    scratchTexts = nullptr;
    rememberedFc2 = remembered;
    return workflow.PreviewRequest(read);
}

void COrvaneDlg::OnMinimumOrder()
{
    if (app.analyzerMode)
        return;
    if (minimumOrderDialog)
        minimumOrderDialog->close();
    auto* dialog = new CMinimumOrderDlg(PanelRequest(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The orders hold for the panel's request: nothing else may change it while the dialog is
    // open, the editor included.
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &CMinimumOrderDlg::useRequested, this, &COrvaneDlg::UseMinimumOrder);
    // The requirement dialog starts from the requirement behind the design.
    connect(dialog, &CMinimumOrderDlg::useRequested, this,
        [this, dialog] { RememberOrderRequirement(app, dialog->Requirement()); });
    minimumOrderDialog = dialog;
    dialog->show();
}

CMinimumOrderDlg* COrvaneDlg::MinimumOrderDialog() const
{
    return qobject_cast<CMinimumOrderDlg*>(minimumOrderDialog.data());
}

void COrvaneDlg::UseMinimumOrder(const FilterSpec& request)
{
    // What a user would do: pick the kind, type the order (and the corners, the ripple and the
    // attenuation where the kind's request differs from what the fields read: Chebyshev II's
    // corners are the stop edges), then Create.
    if (IsLaterKind(request.kind)) {
        // As the kind menu chooses them; the search's Bessel is normalised 'mag'.
        app.spec.kind = request.kind;
        if (request.kind == kBessel)
            app.spec.besselNorm = request.besselNorm;
    }
    ApplyKind(request.kind);
    SetFieldText(Ctl::Order, QString::number(request.order));
    const double fs = ScanField(Ctl::Fs);
    if (CorrectCorner(ScanField(Ctl::Fc1), fs) != request.fc1)
        SetFieldText(Ctl::Fc1, ExactText(request.fc1, "Hz"));
    if (IsBandType(request.type) && CorrectCorner(ScanField(Ctl::Fc2), fs) != request.fc2)
        SetFieldText(Ctl::Fc2, ExactText(request.fc2, "Hz"));
    if (request.kind == kChebyshev || request.kind == kCauer) {
        if (CorrectRipple(ScanField(Ctl::Ripple)) != request.ripple)
            SetFieldText(Ctl::Ripple, ExactText(request.ripple, "dB"));
    }
    if (request.kind == kCauer || request.kind == kChebyshev2) {
        if (CorrectAttenuation(ScanField(Ctl::Attenuation)) != request.attenuation)
            SetFieldText(Ctl::Attenuation, ExactText(request.attenuation, "dB"));
    }
    OnCreate();
}
