// SPDX-License-Identifier: MIT
// The display controls of the main window: f. min, f. max and the frequency scale, t. max and
// the marker frequency, with their spin controls and the preferences they write.
#include "app/orvane_app.h"
#include "plot/graphical.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"
#include "util/util.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace {

// "%g Hz" below 1000 Hz, "%g kHz" of the value in kHz from 1000 Hz on.
QString RangeText(double hz)
{
    if (hz < 1000)
        return QString::fromLatin1(FormatC("%g Hz", hz).c_str());
    return QString::fromLatin1(FormatC("%g kHz", hz / 1000).c_str());
}

// "%.1f Hz" below 100 Hz, "%g Hz" from 100 Hz on.
QString MarkerText(double hz)
{
    if (hz < 100)
        return QString::fromLatin1(FormatC("%.1f Hz", hz).c_str());
    return QString::fromLatin1(FormatC("%g Hz", hz).c_str());
}

} // namespace

void COrvaneDlg::SetFmin(double x)
{
    if (!(x >= 0.99))
        x = 0;
    if (x > app.fMax)
        x = app.fMax;
    SetFieldText(Ctl::FminDisplay, RangeText(x));
    app.fMin = x;
    app.prefs.WriteFminX1000(x);
}

// f. max derived from the sampling frequency (after a design, a load or an analysis, and by
// the logarithmic scale's range correction): a positive value is never rounded to 0, so with
// fs = 1 Hz the axis ends at 0.5 Hz instead of showing no curve. f. min is the last limit, so
// that f. max never ends below it.
void COrvaneDlg::SetFmax(double x)
{
    if (!(x > 0))
        x = 0;
    if (x < app.fMin)
        x = app.fMin;
    StoreFmax(x);
}

// f. max as the spin control steps it: a value below 0.99 Hz becomes 0, but never less than
// f. min (which can lie below 0.99 Hz when f. max itself does).
void COrvaneDlg::SetFmaxStep(double x)
{
    if (!(x >= 0.99))
        x = 0;
    if (x < app.fMin)
        x = app.fMin;
    StoreFmax(x);
}

void COrvaneDlg::StoreFmax(double x)
{
    SetFieldText(Ctl::FmaxDisplay, RangeText(x));
    app.fMax = x;
    app.prefs.WriteFmaxX1000(x);
}

void COrvaneDlg::SetTimeScale(double t)
{
    QString text;
    if (!std::isfinite(t))
        t = 0.1;
    if (t > 10) {
        t = 10;
        text = QStringLiteral("10 s");
    } else if (t < 0.001) {
        t = 0.001;
        text = QStringLiteral("1 ms");
    } else if (t >= 1) {
        text = QStringLiteral("%1 s").arg(static_cast<int>(t));
    } else {
        text = QStringLiteral("%1 ms").arg(static_cast<int>(t * 1000));
    }
    SetFieldText(Ctl::TmaxDisplay, text);
    app.prefs.WriteTimeScale(t);
}

double COrvaneDlg::AutoTimeScale()
{
    const double f = app.markerFrequency;
    double result = 1;
    if (f > 0 && std::isfinite(f)) {
        const int gridWidth = app.plotter.GridWidth();
        double t = 500 / f;
        for (int pass = 0; pass < 100; ++pass) {
            const double v = std::clamp(t, 0.001, 10.0);
            if (gridWidth == 0 || gridWidth / (v * f) >= 20) {
                result = v;
                break;
            }
            t = CUtil::Step125(false, t);
        }
    }
    app.plotter.SetTMax(result);
    SetTimeScale(result);
    return result;
}

void COrvaneDlg::ShowFrequency(double x)
{
    if (!(x >= 0))
        x = 0;
    if (x < app.fMin)
        x = app.fMin;
    app.markerFrequency = x;
    app.plotter.SetMarkerFreq(x);
    SetFieldText(Ctl::Frequency, MarkerText(x));
    RequestRepaint();
}

double COrvaneDlg::ReadFrequency()
{
    double v = ScanField(Ctl::Frequency);
    if (v < 0)
        v = 0;
    if (app.spec.fs > 0 && v > app.spec.fs / 2)
        v = app.spec.fs / 2;
    if (v < app.fMin)
        v = app.fMin;
    ShowFrequency(v);
    return v;
}

// Places the marker again at its frequency so that its column is recomputed for a new range or
// scale.
void COrvaneDlg::PlaceMarkerAgain()
{
    const double f = app.plotter.MarkerFreq();
    app.plotter.SetMarkerFreq(0);
    app.plotter.MarkerFromFrequency(f);
}

int COrvaneDlg::OnFminSpin(int delta)
{
    const bool up = delta < 0;
    if (app.logScale) {
        if (app.fMax == 0)
            app.fMax = 30000;
        SetFmin(app.fMax / 1000);
        RequestRepaint();
        return 0;
    }
    if (app.fMin < 0.99) {
        SetFmin(up ? 1 : 0);
        PlaceMarkerAgain();
        return 0;
    }
    const double c = CUtil::FloorToLeadingDigit(CUtil::StepLeadingDigit(up, app.fMin));
    const double lim = CUtil::FloorToLeadingDigit(1.5 * app.tables.nyquist);
    SetFmin(std::max(std::min(c, lim), 0.0));
    PlaceMarkerAgain();
    RequestRepaint();
    return 0;
}

int COrvaneDlg::OnFmaxSpin(int delta)
{
    const bool up = delta < 0;
    if (app.fMax < 0.99) {
        SetFmaxStep(up ? 1 : 0);
        PlaceMarkerAgain();
        return 0;
    }
    const double c = CUtil::FloorToLeadingDigit(CUtil::StepLeadingDigit(up, app.fMax));
    const double lim = CUtil::FloorToLeadingDigit(1.5 * app.tables.nyquist);
    double value = std::min(c, lim);
    if (!(value > 0))
        value = 30000;
    app.fMax = value;
    if (app.logScale)
        SetFmin(value / 1000);
    SetFmaxStep(value);
    PlaceMarkerAgain();
    RequestRepaint();
    return 0;
}

int COrvaneDlg::OnTmaxSpin(int delta)
{
    const double t = std::clamp(CUtil::Step125(delta < 0, app.plotter.TMax()), 0.001, 10.0);
    app.plotter.SetTMax(t);
    SetTimeScale(t);
    RequestRepaint();
    return 0;
}

int COrvaneDlg::OnFrequencySpin(int delta)
{
    const bool up = delta < 0;
    const double v = ReadFrequency();
    if (v < 0.99) {
        ShowFrequency(up ? 1 : 0);
        PlaceMarkerAgain();
        return 0;
    }
    const double r = CUtil::RoundTo3Digits(v);
    const double s = CUtil::FloorToLeadingDigit(std::max(r / 100, 0.1));
    double value = up ? r + s : r - s;
    value = std::max(std::min(value, app.tables.nyquist), 0.0);
    ShowFrequency(value);
    app.plotter.MarkerFromFrequency(app.markerFrequency);
    return 0;
}

void COrvaneDlg::SetFminControlsEnabled(bool enable)
{
    for (int id : { Ctl::FminSpin, Ctl::FminLabel, Ctl::FminDisplay }) {
        if (QWidget* w = Control(id))
            w->setEnabled(enable);
    }
}

void COrvaneDlg::OnLin()
{
    app.logScale = 0;
    app.prefs.WriteLogFreqScale(0);
    SetFmin(app.prefs.ReadFminX1000());
    SetFminControlsEnabled(true);
    PlaceMarkerAgain();
}

void COrvaneDlg::OnLog()
{
    app.logScale = 1;
    app.prefs.WriteLogFreqScale(1);
    SetFmin(app.fMax / 1000);
    SetFminControlsEnabled(false);
    PlaceMarkerAgain();
}
