// SPDX-License-Identifier: MIT
// Fuzz target of the main window's field readers: any texts typed into the six parameter fields
// and the frequency field, with any type and kind, read by the real panel (ReadPanel), then
// designed and stepped with the display controls. The readers must give values inside their
// limits, write them back in the panel's formats and never leave the window inconsistent.
#include "app/orvane_app.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_qt_support.h"
#include "ui/orvane_dlg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using Session = FuzzWindow;

constexpr int kTypeRadios[] = { Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop };
constexpr int kKindRadios[] = { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer };
constexpr int kTextFields[]
    = { Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple, Ctl::Frequency };

// A low pass at 48 kHz, shown in the panel: every input starts from the same window.
void StartFrom(Session& s)
{
    COrvaneApp& app = *s.app;
    app.ResetState();
    app.spec = { kButterworth, kLowPass, 4, kMaxRoots, 0.5, 48000, 1000, 2000, 60 };
    app.fMin = 0;
    app.fMax = 20000;
    app.logScale = 0;
    app.analyzerMode = 0;
    s.dialog->Radio(Ctl::Lin)->setChecked(true);
    s.dialog->ShowSpec();
    s.dialog->EnablePanel(true);
}

void CheckDisplay(Session& s)
{
    const COrvaneApp& app = *s.app;
    FUZZ_CHECK(std::isfinite(app.fMin) && std::isfinite(app.fMax));
    FUZZ_CHECK(app.fMin >= 0 && app.fMin <= app.fMax);
    FUZZ_CHECK(std::isfinite(app.markerFrequency) && app.markerFrequency >= 0);
    const double tMax = app.plotter.TMax();
    FUZZ_CHECK(tMax >= 0.001 && tMax <= 10);
}

void CheckPanel(Session& s, const RequestUpdate& update)
{
    const int changes = update.valid ? update.changes : -1;
    const COrvaneApp& app = *s.app;
    const FilterSpec& spec = app.spec;
    COrvaneDlg& dialog = *s.dialog;
    FUZZ_CHECK(changes == -1 || (changes >= 0 && changes <= 7));
    FUZZ_CHECK(spec.order >= 1 && spec.order <= kMaxOrder);
    FUZZ_CHECK(dialog.Field(Ctl::Order)->text() == QString::number(spec.order));
    FUZZ_CHECK(std::isfinite(spec.fs));
    FUZZ_CHECK(dialog.Field(Ctl::Fs)->text() == HzField(spec.fs));
    FUZZ_CHECK(spec.ripple >= 0 && spec.ripple <= 3);
    FUZZ_CHECK(dialog.Field(Ctl::Ripple)->text() == DbField(spec.ripple));
    FUZZ_CHECK(spec.attenuation >= -120 && spec.attenuation <= 120);
    FUZZ_CHECK(spec.fc1 >= 0 && std::isfinite(spec.fc1));
    if (spec.fs > 0)
        FUZZ_CHECK(spec.fc1 <= spec.fs / 2);
    if (changes == -1)
        return;
    // A request that passed the validation.
    FUZZ_CHECK(spec.fs > 0 && spec.fc2 >= 0 && spec.fc2 <= spec.fs / 2);
    FUZZ_CHECK(dialog.Field(Ctl::Fc1)->text() == HzField(spec.fc1));
    if (spec.type == kBandPass || spec.type == kBandStop)
        FUZZ_CHECK(dialog.Field(Ctl::Fc2)->text() == HzField(spec.fc2));
    FUZZ_CHECK(app.markerFrequency <= std::max(spec.fs / 2, app.fMin));
}

void CheckDesign(Session& s, int result)
{
    const COrvaneApp& app = *s.app;
    FUZZ_CHECK(result == 0 || result == -1 || result == -2 || result == -3);
    if (result != 0)
        return;
    FUZZ_CHECK(app.design.nbSections >= 1 && app.design.nbSections <= kMaxSections);
    FUZZ_CHECK(s.dialog->DesignValid());
    FUZZ_CHECK(app.designMade == 1);
}

// One display control, as the user steps it.
void Step(Session& s, uint8_t op)
{
    COrvaneDlg& dialog = *s.dialog;
    const int delta = (op & 1) ? -1 : 1;
    switch ((op >> 1) % 7) {
    case 0:
        dialog.OnFminSpin(delta);
        break;
    case 1:
        dialog.OnFmaxSpin(delta);
        break;
    case 2:
        dialog.OnTmaxSpin(delta);
        break;
    case 3:
        dialog.OnFrequencySpin(delta);
        break;
    case 4:
        dialog.Radio(Ctl::Log)->setChecked(true);
        dialog.OnLog();
        break;
    case 5:
        dialog.Radio(Ctl::Lin)->setChecked(true);
        dialog.OnLin();
        break;
    default:
        dialog.ReadFrequency();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& s = TheSession<Session>();
    StartFrom(s);
    FuzzedDataProvider input(data, size);
    COrvaneDlg& dialog = *s.dialog;

    dialog.Radio(kTypeRadios[input.ConsumeIntegralInRange<int>(0, 3)])->setChecked(true);
    dialog.Radio(kKindRadios[input.ConsumeIntegralInRange<int>(0, 2)])->setChecked(true);
    const bool design = input.ConsumeBool();
    for (int id : kTextFields)
        dialog.Field(id)->setText(QString::fromLatin1(input.ConsumeRandomLengthString(80)));

    CheckPanel(s, dialog.ReadPanel());
    CheckDisplay(s);
    if (design) {
        CheckDesign(s, dialog.RunDesign(false));
        CheckPanel(s, dialog.ReadPanel());
        CheckDisplay(s);
    }
    while (input.remaining_bytes() > 0) {
        Step(s, input.ConsumeIntegral<uint8_t>());
        CheckDisplay(s);
    }
    return 0;
}
