// SPDX-License-Identifier: MIT
// The parameter panel of the main window: reading the fields into the design request with their
// silent corrections, writing a request back, and enabling the fields of each type and kind.
#include "app/orvane_app.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/request.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace {

// Type codes of the Type radios, kind codes of the Kind radios.
struct RadioCode
{
    int id;
    int code;
};
// Code 0 stands for no checked radio in CheckedCode, ApplyType and ShowKind, so no entry here may
// use it.
constexpr RadioCode kTypeRadios[] = { { Ctl::LowPass, kLowPass }, { Ctl::HighPass, kHighPass },
    { Ctl::BandPass, kBandPass }, { Ctl::BandStop, kBandStop } };
constexpr RadioCode kKindRadios[] = { { Ctl::Butterworth, kButterworth },
    { Ctl::Chebyshev, kChebyshev }, { Ctl::Cauer, kCauer } };

constexpr int kPanelFields[]
    = { Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple, Ctl::Fs };

QString Text(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

} // namespace

// While scratchTexts is set, texts go into that map and the widgets keep what they show. Reading
// with correction, which writes back, therefore leaves the visible fields alone.
void COrvaneDlg::SetFieldText(int id, const QString& text)
{
    if (scratchTexts)
        scratchTexts->insert(id, text);
    else if (QLineEdit* field = Field(id))
        field->setText(text);
}

// A text already written to scratchTexts wins over the widget, so a corrected value is what the
// next read gets. A missing control reads as an empty text.
QString COrvaneDlg::FieldText(int id) const
{
    if (scratchTexts) {
        const auto written = scratchTexts->constFind(id);
        if (written != scratchTexts->constEnd())
            return *written;
    }
    const QLineEdit* field = Field(id);
    return field ? field->text() : QString();
}

// ScanNumber of a field's text, as 8-bit characters.
double COrvaneDlg::ScanField(int id) const
{
    return CUtil::ScanNumber(FieldText(id).toLatin1().constData());
}

void COrvaneDlg::WriteHz(int id, double hz)
{
    SetFieldText(id, Text(HzText(hz)));
}

// Checks the radio of code in a radio table after clearing every radio of the table; an
// unknown code leaves none checked.
static void SelectRadio(COrvaneDlg& dialog, const RadioCode* table, int count, int code)
{
    QButtonGroup* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (QRadioButton* radio = dialog.Radio(table[i].id))
            group = radio->group();
    }
    // An exclusive group refuses to uncheck its checked button, so without this a call with code 0
    // would leave the old radio on.
    if (group)
        group->setExclusive(false);
    for (int i = 0; i < count; ++i) {
        if (QRadioButton* radio = dialog.Radio(table[i].id))
            radio->setChecked(table[i].code == code);
    }
    if (group)
        group->setExclusive(true);
}

static int CheckedCode(const COrvaneDlg& dialog, const RadioCode* table, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRadioButton* radio = dialog.Radio(table[i].id);
        if (radio && radio->isChecked())
            return table[i].code;
    }
    return 0;
}

FilterType COrvaneDlg::ReadType()
{
    const auto type
        = static_cast<FilterType>(CheckedCode(*this, kTypeRadios, std::size(kTypeRadios)));
    ApplyType(type);
    return type;
}

// Checks the radio of the type and enables the corner fields it uses: one for low and high pass,
// two for the band types. The fields are read back with correction on the way, so they must
// already hold the values meant for this type.
void COrvaneDlg::ApplyType(FilterType type)
{
    if (type == 0)
        return;
    SelectRadio(*this, kTypeRadios, std::size(kTypeRadios), 0);
    const double h = ReadFs() / 2;
    const double f1 = ReadFc1();
    const double f2 = ReadFc2();
    QWidget* fc1 = Control(Ctl::Fc1);
    QWidget* fc2 = Control(Ctl::Fc2);
    if (type == kLowPass || type == kHighPass) {
        SelectRadio(*this, kTypeRadios, std::size(kTypeRadios), type);
        // Enabling waits for panelEnabled so that a locked panel stays locked; disabling needs no
        // such test.
        if (fc1 && panelEnabled)
            fc1->setEnabled(true);
        if (fc2)
            fc2->setEnabled(false);
    } else if (type == kBandPass || type == kBandStop) {
        SelectRadio(*this, kTypeRadios, std::size(kTypeRadios), type);
        if (fc1 && panelEnabled)
            fc1->setEnabled(true);
        if (fc2 && panelEnabled)
            fc2->setEnabled(true);
        // ReadFc2 has just stored a positive f2 in rememberedFc2, so an older edge survives there
        // only when the field gave none. The field is rewritten only when the rule picks another
        // edge.
        const double upper = UpperEdgeForBand(f1, f2, rememberedFc2, h);
        if (upper != f2)
            ShowFc2(upper);
    }
}

FilterKind COrvaneDlg::ReadKind()
{
    auto kind = static_cast<FilterKind>(CheckedCode(*this, kKindRadios, std::size(kKindRadios)));
    // No radio is checked while a kind of the group's menu is in use.
    if (kind == 0 && IsLaterKind(panelLaterKind))
        kind = panelLaterKind;
    ShowKind(kind);
    return kind;
}

void COrvaneDlg::ApplyKind(FilterKind kind)
{
    // The normalisation comes with the kind from the state: ChooseKind and the loaders set it
    // there first.
    if (kind == kBessel)
        panelBesselNorm = app.spec.besselNorm;
    ShowKind(kind);
}

// Kinds without a radio are held in panelLaterKind and named in the group's caption, since
// ReadKind cannot find them among the radios. Kind 0 changes nothing.
void COrvaneDlg::ShowKind(FilterKind kind)
{
    if (kind == 0)
        return;
    SelectRadio(*this, kKindRadios, std::size(kKindRadios), 0);
    const bool later = IsLaterKind(kind);
    // Cleared for a radio kind, otherwise ReadKind could return to the old menu kind when no radio
    // is checked.
    panelLaterKind = later ? kind : FilterKind {};
    if (QGroupBox* box = KindGroup())
        box->setTitle(KindCaption(later ? kind : kButterworth));
    // An unknown kind stops here with the radios cleared and the ripple and attenuation fields as
    // they were.
    if ((kind < kButterworth || kind > kCauer) && !later)
        return;
    SelectRadio(*this, kKindRadios, std::size(kKindRadios), kind);
    // Chebyshev uses the ripple alone, kChebyshev2 the attenuation alone, Cauer both, and the
    // other kinds neither.
    const bool ripple = kind == kChebyshev || kind == kCauer;
    const bool attenuation = kind == kCauer || kind == kChebyshev2;
    if (QWidget* field = Control(Ctl::Ripple))
        field->setEnabled(ripple && panelEnabled);
    if (QWidget* field = Control(Ctl::Attenuation))
        field->setEnabled(attenuation && panelEnabled);
}

int COrvaneDlg::ReadOrder()
{
    const int order = OrderFromText(FieldText(Ctl::Order).left(63).toLatin1().constData());
    SetFieldText(Ctl::Order, QString::number(order));
    return order;
}

double COrvaneDlg::ReadFs()
{
    const double fs = ScanField(Ctl::Fs);
    ShowFs(fs);
    return fs;
}

void COrvaneDlg::ShowFs(double fs)
{
    WriteHz(Ctl::Fs, fs);
}

// The limit comes from app.spec.fs, not from the Fs field, so a caller with a new rate has to put
// it there first, as ReadPanelFields does.
double COrvaneDlg::ReadFc1()
{
    const double f1 = CorrectCorner(ScanField(Ctl::Fc1), app.spec.fs);
    WriteHz(Ctl::Fc1, f1);
    return f1;
}

void COrvaneDlg::ShowFc1(double x)
{
    WriteHz(Ctl::Fc1, x < 0 ? 0 : x);
}

double COrvaneDlg::ReadFc2()
{
    const double f2 = CorrectCorner(ScanField(Ctl::Fc2), app.spec.fs);
    ShowFc2(f2);
    return f2;
}

// A negative x shows as "--". With fs 48000 an x of 30000 is cut to 24000, shown and remembered; 0
// is shown but not remembered, so the last positive edge stays available to ApplyType.
void COrvaneDlg::ShowFc2(double x)
{
    if (x < 0) {
        SetFieldText(Ctl::Fc2, QStringLiteral("--"));
        return;
    }
    if (app.spec.fs > 0 && x > app.spec.fs / 2)
        x = app.spec.fs / 2;
    WriteHz(Ctl::Fc2, x);
    if (x > 0)
        rememberedFc2 = x;
}

double COrvaneDlg::ReadRipple()
{
    const double ripple = CorrectRipple(ScanField(Ctl::Ripple));
    SetFieldText(Ctl::Ripple, Text(DbText(ripple)));
    return ripple;
}

// The ripple as the panel reads it back: |x| limited to 3 dB (a larger ripple from a loaded
// text is shown as 3 dB, not left behind an old field text).
void COrvaneDlg::ShowRipple(double x)
{
    if (std::isnan(x))
        return;
    SetFieldText(Ctl::Ripple, Text(DbText(CorrectRipple(x))));
}

double COrvaneDlg::ReadAttenuation()
{
    const double attenuation = CorrectAttenuation(ScanField(Ctl::Attenuation));
    SetFieldText(Ctl::Attenuation, Text(DbText(attenuation)));
    return attenuation;
}

// Starts from app.spec so that settings without a panel field carry over, and so does fc2 for low
// and high pass. app.spec itself is unchanged on return.
FilterSpec COrvaneDlg::ReadPanelFields()
{
    // Each field is read with its correction and shows the value read.
    FilterSpec read = app.spec;
    read.type = ReadType();
    read.kind = ReadKind();
    if (read.kind == kBessel)
        read.besselNorm = panelBesselNorm;
    read.order = ReadOrder();
    read.fs = ScanField(Ctl::Fs);
    ShowFs(read.fs);
    // The corner fields are limited by the new sampling frequency.
    const double previousFs = app.spec.fs;
    app.spec.fs = read.fs;
    read.fc1 = ReadFc1();
    if (read.type == kBandPass || read.type == kBandStop)
        read.fc2 = ReadFc2();
    // The new rate was lent to the corner correction only; the caller gets it in the returned
    // request.
    app.spec.fs = previousFs;
    read.ripple = ReadRipple();
    read.attenuation = ReadAttenuation();
    return read;
}

RequestUpdate COrvaneDlg::ReadPanel()
{
    const RequestUpdate update = workflow.TakeRequest(ReadPanelFields());
    if (!update.valid)
        return update;

    app.markerFrequency = ReadFrequency();

    // The fields are written again from app.spec, which may differ from what was typed once the
    // request has been taken.
    const FilterSpec& spec = app.spec;
    if (spec.order >= 1 && spec.order <= kMaxOrder)
        SetFieldText(Ctl::Order, QString::number(spec.order));
    ShowFc1(spec.fc1);
    if (spec.type == kBandPass || spec.type == kBandStop)
        ShowFc2(spec.fc2);
    ShowRipple(spec.ripple);
    SetFieldText(Ctl::Attenuation, Text(DbText(CorrectAttenuation(spec.attenuation))));
    return update;
}

// Scans and corrects ripple and attenuation without writing them back, so asking for the values
// does not alter the fields.
FilterSpec COrvaneDlg::PanelValues()
{
    FilterSpec panel = app.spec;
    panel.ripple = CorrectRipple(ScanField(Ctl::Ripple));
    panel.attenuation = CorrectAttenuation(ScanField(Ctl::Attenuation));
    return panel;
}

FilterSpec COrvaneDlg::LoadedRequest(const FilterSpec& loaded)
{
    return FilterWorkflow::LoadedRequest(loaded, PanelValues());
}

// Fs and the corners are written before ApplyType, which reads those fields again and would
// otherwise work from the previous request's texts.
void COrvaneDlg::ShowSpec()
{
    const FilterSpec& spec = app.spec;
    ShowFs(spec.fs);
    app.tables.nyquist = spec.fs / 2;
    WriteHz(Ctl::Fc1, spec.fc1 < 0 ? 0 : spec.fc1);
    ShowFc2(spec.fc2);
    ApplyType(spec.type);
    ApplyKind(spec.kind);
    // The order as the panel will read it: a loaded "Order 20" shows 16, not the old text.
    SetFieldText(Ctl::Order, QString::number(std::clamp(spec.order, 1, kMaxOrder)));
    SetFieldText(Ctl::Attenuation, Text(DbText(CorrectAttenuation(spec.attenuation))));
    ShowRipple(spec.ripple);

    workflow.Display().ResetRangeForRequest();
    ShowRange();
    ShowMarkerFrequency();
    // Cleared this late because ShowFc2 and ApplyType can both set it again.
    rememberedFc2 = 0;
    markerColumn = 0;
}

void COrvaneDlg::EnablePanel(bool enable)
{
    // Set first because ApplyType and ApplyKind test it before enabling a field.
    panelEnabled = enable;
    for (const RadioCode& r : kTypeRadios) {
        if (QWidget* w = Control(r.id))
            w->setEnabled(enable);
    }
    for (const RadioCode& r : kKindRadios) {
        if (QWidget* w = Control(r.id))
            w->setEnabled(enable);
    }
    for (int id : kPanelFields) {
        if (QWidget* w = Control(id))
            w->setEnabled(enable);
    }
    // The loop enabled all the fields, so the type and kind now switch off those they do not use:
    // Fc2 for a low pass, ripple and attenuation for Butterworth.
    if (enable) {
        ApplyType(app.spec.type);
        ApplyKind(app.spec.kind);
    }
}

void COrvaneDlg::OnTypeClicked(int)
{
    ReadType();
    DesignWithMessages(true);
}

void COrvaneDlg::OnKindClicked(int)
{
    ReadKind();
    DesignWithMessages(true);
}

// Unites the controls' rectangles in global coordinates, starting from a null rectangle that adds
// nothing. Missing controls are skipped; if none exists the result stays null.
QRect COrvaneDlg::PanelArea()
{
    QRect area;
    for (int id : { Ctl::Load, Ctl::Save, Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop,
             Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer }) {
        if (const QWidget* control = Control(id))
            area |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    }
    return area;
}
