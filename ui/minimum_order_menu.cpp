// SPDX-License-Identifier: MIT
// The minimum order of a requirement in the frequency picture's menu: the dialog on the panel's
// request, and its Use buttons designing through the panel as Create does.
#include "app/orvane_app.h"
#include "engine/validate.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"
#include "workflow/request.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace {

struct RadioCode
{
    int id;
    int code;
};
constexpr RadioCode kTypeRadios[] = { { Ctl::LowPass, kLowPass }, { Ctl::HighPass, kHighPass },
    { Ctl::BandPass, kBandPass }, { Ctl::BandStop, kBandStop } };
constexpr RadioCode kKindRadios[] = { { Ctl::Butterworth, kButterworth },
    { Ctl::Chebyshev, kChebyshev }, { Ctl::Cauer, kCauer } };

template <size_t N> int CheckedCode(const COrvaneDlg& dialog, const RadioCode (&table)[N])
{
    for (const RadioCode& r : table) {
        const QRadioButton* radio = dialog.Radio(r.id);
        if (radio && radio->isChecked())
            return r.code;
    }
    return 0;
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

FilterSpec COrvaneDlg::PanelRequest() const
{
    // The values ReadPanel would read, with the corrections of TakeRequest, on a copy.
    FilterSpec read = app.spec;
    read.type = static_cast<FilterType>(CheckedCode(*this, kTypeRadios));
    read.kind = static_cast<FilterKind>(CheckedCode(*this, kKindRadios));
    read.order = OrderFromText(FieldText(Ctl::Order).left(63).toLatin1().constData());
    read.fs = ScanField(Ctl::Fs);
    read.fc1 = ScanField(Ctl::Fc1);
    if (read.type == kBandPass || read.type == kBandStop)
        read.fc2 = ScanField(Ctl::Fc2);
    read.ripple = ScanField(Ctl::Ripple);
    read.attenuation = ScanField(Ctl::Attenuation);
    CorrectRequest(read);
    ValidateFilterSpec(read);
    return read;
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
    minimumOrderDialog = dialog;
    dialog->show();
}

CMinimumOrderDlg* COrvaneDlg::MinimumOrderDialog() const
{
    return qobject_cast<CMinimumOrderDlg*>(minimumOrderDialog.data());
}

void COrvaneDlg::UseMinimumOrder(const FilterSpec& request)
{
    // What a user would do: pick the kind, type the order (and for Cauer the ripple and the
    // attenuation, unless the fields already read them), then Create.
    ApplyKind(request.kind);
    SetFieldText(Ctl::Order, QString::number(request.order));
    if (request.kind == kCauer) {
        if (CorrectRipple(ScanField(Ctl::Ripple)) != request.ripple)
            SetFieldText(Ctl::Ripple, QString::fromLatin1(DbText(request.ripple).c_str()));
        if (CorrectAttenuation(ScanField(Ctl::Attenuation)) != request.attenuation)
            SetFieldText(
                Ctl::Attenuation, QString::fromLatin1(DbText(request.attenuation).c_str()));
    }
    OnCreate();
}
