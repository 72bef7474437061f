// SPDX-License-Identifier: MIT
// Fuzz target of the Minimum order dialog: any texts in the panel's fields with any type and
// kind, the dialog opened on them, then any texts typed into its stop-edge and attenuation
// fields, round after round, and now and then a Use button. Every row must agree with its Use
// button and with the search, a found order must meet the attenuation at the stop edge, and Use
// must leave the design of the kind and order it offered.
#include "app/orvane_app.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_qt_support.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>

namespace {

using Session = FuzzWindow;

constexpr int kTypeRadios[] = { Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop };
constexpr int kKindRadios[] = { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer };
constexpr int kPanelFields[]
    = { Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple };
constexpr FilterKind kKinds[] = { kButterworth, kChebyshev, kCauer };
// A Cauer design puts its stop-band peaks on the attenuation, within this.
constexpr double kToleranceDb = 1e-6;

void StartFrom(Session& s)
{
    COrvaneApp& app = *s.app;
    app.ResetState();
    app.spec = { kButterworth, kLowPass, 4, kMaxRoots, 0.5, 48000, 1000, 2000, 60 };
    app.analyzerMode = 0;
    s.dialog->ShowSpec();
    s.dialog->EnablePanel(true);
}

void CheckRows(const CMinimumOrderDlg& d)
{
    const OrderSearch& search = d.Search();
    bool allEnabled = true;
    for (int i = 0; i < 3; ++i) {
        const FilterKind kind = kKinds[i];
        const bool enabled = d.UseButton(kind)->isEnabled();
        allEnabled = allEnabled && enabled;
        if (search.orders.empty()) {
            // A field that is not a number: no search, no Use.
            FUZZ_CHECK(!enabled);
            FUZZ_CHECK(d.OrderLabel(kind)->text() == QStringLiteral("-"));
            continue;
        }
        const MinimumOrder& m = search.orders[i];
        FUZZ_CHECK(m.kind == kind);
        FUZZ_CHECK(enabled == (m.outcome == OrderOutcome::kFound));
        if (m.outcome == OrderOutcome::kFound) {
            FUZZ_CHECK(m.order >= 1 && m.order <= kMaxOrder);
            FUZZ_CHECK(d.OrderLabel(kind)->text() == QString::number(m.order));
            const std::optional<double> attenuation
                = CMinimumOrderDlg::ReadField(d.AttenuationField()->text(), QStringLiteral("dB"));
            FUZZ_CHECK(attenuation && m.attenuationAtStopDb >= *attenuation - kToleranceDb);
            FUZZ_CHECK(m.message.empty());
        } else {
            FUZZ_CHECK(!m.message.empty());
            FUZZ_CHECK(!d.MessageLabel()->text().isEmpty());
        }
    }
    FUZZ_CHECK(allEnabled == d.MessageLabel()->text().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& s = TheSession<Session>();
    StartFrom(s);
    FuzzedDataProvider input(data, size);
    COrvaneDlg& window = *s.dialog;

    window.Radio(kTypeRadios[input.ConsumeIntegralInRange<int>(0, 3)])->setChecked(true);
    window.Radio(kKindRadios[input.ConsumeIntegralInRange<int>(0, 2)])->setChecked(true);
    if (input.ConsumeBool())
        for (int id : kPanelFields)
            window.Field(id)->setText(QString::fromLatin1(input.ConsumeRandomLengthString(40)));

    window.OnMinimumOrder();
    CMinimumOrderDlg* d = window.MinimumOrderDialog();
    FUZZ_CHECK(d);
    CheckRows(*d);
    // At most one Use an input: Create sweeps the whole response, which costs more than the
    // rest of the input.
    bool used = false;
    for (int round = 0; round < 4 && input.remaining_bytes() > 0; ++round) {
        QLineEdit* fields[] = { d->Stop1Field(), d->Stop2Field(), d->AttenuationField() };
        QLineEdit* field = fields[input.ConsumeIntegralInRange<int>(0, 2)];
        field->setText(QString::fromLatin1(input.ConsumeRandomLengthString(40)));
        CheckRows(*d);
        const FilterKind kind = kKinds[input.ConsumeIntegralInRange<int>(0, 2)];
        if (!used && input.ConsumeIntegralInRange<int>(0, 3) == 0
            && d->UseButton(kind)->isEnabled()) {
            used = true;
            const int order = d->OrderLabel(kind)->text().toInt();
            const OrderRequirement r = d->Requirement();
            d->UseButton(kind)->click();
            // The panel's request is valid (the requirement passed its checks), so Create
            // designs it: the kind and order offered, on the requirement's edges and, for
            // Cauer, its ripple and attenuation.
            const FilterSpec& spec = s.app->spec;
            FUZZ_CHECK(window.DesignValid());
            FUZZ_CHECK(spec.kind == kind && spec.order == order && spec.type == r.type);
            FUZZ_CHECK(spec.fs == r.fs && spec.fc1 == r.fc1 && (!r.fc2 || spec.fc2 == *r.fc2));
            if (kind == kCauer)
                FUZZ_CHECK(spec.ripple == r.ripple && spec.attenuation == r.attenuation);
            FUZZ_CHECK(window.MinimumOrderDialog() == d);
        }
    }
    // No event loop runs here to carry out a deferred delete.
    delete d;
    return 0;
}
