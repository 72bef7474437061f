// SPDX-License-Identifier: MIT
// The fixed-point implementation of the state's filter, its window's view and preferences.
#include "workflow/implementation_workflow.h"

#include "analysis/roundoff_noise.h"
#include "util/cformat.h"
#include "workflow/filter_export.h"
#include "workflow/preferences.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr const char* kGroup = "Implementation";
constexpr const char* kPrecisionValue = "Precision";
constexpr const char* kOrderValue = "Order";
constexpr const char* kScaleValue = "Scale";

// Points of the view's curves over 0 .. fs/2.
constexpr int kCurvePoints = 2048;

} // namespace

bool ImplementStateFilter(const FilterState& state, const ImplementationChoice& choice,
    MessageSink& messages, FixedPointImplementation& out)
{
    if (!state.designMade) {
        messages.ShowMessage("No filter designed!");
        return false;
    }
    const FilterDesign& d = state.design;
    switch (ImplementCascade(d, choice.format, choice.order, choice.norm, out)) {
    case 0:
        return true;
    case -1:
        messages.ShowMessage(
            d.nbSections > kMaxSections ? "No coherent filter present!" : "No filter present!");
        return false;
    case -2:
        messages.ShowMessage(
            FormatC("Nothing implemented: %s is not a finite number", FirstNonFinite(d).c_str())
                .c_str());
        return false;
    default:
        messages.ShowMessage(FormatC("Nothing implemented: %s is not a fixed-point format",
            PrecisionFormatName(choice.format).c_str())
                                 .c_str());
        return false;
    }
}

std::vector<std::string> ImplementationStatusLines(const FixedPointImplementation& impl)
{
    std::vector<std::string> lines;
    const QuantisedCascade& q = impl.quantised;
    if (!impl.scaled.scaled && impl.scaled.norm != ScaleNorm::kNone)
        lines.push_back("The scaling does not apply: a designed section is not stable");
    for (int k = 0; k < q.nbSections; ++k) {
        if (q.sections[k].status != SectionStatus::kStable) {
            lines.push_back(FormatC("Section %d (source %d) is %s: the noise and limit-cycle "
                                    "figures do not apply",
                k + 1, impl.scaled.source[k] + 1, SectionStatusName(q.sections[k].status)));
        }
    }
    for (const std::string& warning : QuantisationWarnings(q)) {
        if (warning.find("marginal") == std::string::npos
            && warning.find("unstable") == std::string::npos)
            lines.push_back(warning);
    }
    return lines;
}

ImplementationView& ImplementationViewOf(FilterState& state)
{
    if (!state.implementation)
        state.implementation = std::make_shared<ImplementationHolder>();
    return state.implementation->view;
}

const ImplementationView* CurrentImplementationView(const FilterState& state)
{
    if (!state.implementation || !state.designValid)
        return nullptr;
    const ImplementationView& v = state.implementation->view;
    return v.shown && v.valid ? &v : nullptr;
}

void ShowImplementation(FilterState& state, bool shown)
{
    ImplementationView& v = ImplementationViewOf(state);
    v.shown = shown;
    UpdateImplementationView(state);
}

void ChooseImplementation(FilterState& state, const ImplementationChoice& choice)
{
    ImplementationViewOf(state).choice = choice;
    UpdateImplementationView(state);
}

void UpdateImplementationView(FilterState& state)
{
    if (!state.implementation || !state.implementation->view.shown)
        return;
    ImplementationView& v = state.implementation->view;
    ++v.serial;
    v.valid = false;
    v.freq.clear();
    v.magnitudeDb.clear();
    v.noiseDb.clear();
    if (!state.designValid || !state.designMade)
        return;
    if (ImplementCascade(state.design, v.choice.format, v.choice.order, v.choice.norm, v.impl) != 0)
        return;
    v.fs = state.spec.fs;
    const QuantisedCascade& q = v.impl.quantised;
    v.freq.resize(kCurvePoints + 1);
    v.magnitudeDb.resize(kCurvePoints + 1);
    v.noiseDb.resize(kCurvePoints + 1);
    for (int i = 0; i <= kCurvePoints; ++i) {
        const double w = std::numbers::pi * i / kCurvePoints;
        v.freq[i] = v.fs / 2 * i / kCurvePoints;
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> z2 = z1 * z1;
        std::complex<double> h = 1.0;
        for (int k = 0; k < q.nbSections; ++k) {
            const BIQUAD& s = q.sections[k].values;
            h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
        }
        v.magnitudeDb[i] = 20 * std::log10(std::max(std::abs(h), 1e-300));
        v.noiseDb[i] = NoiseDensityDbfs(q, v.impl.noise, w);
    }
    v.valid = true;
}

void StoreImplementationPreferences(const ImplementationChoice& choice)
{
    PreferenceGroup group(kGroup);
    group.WriteText(kPrecisionValue, QString::fromStdString(PrecisionFormatName(choice.format)));
    group.WriteText(kOrderValue, QString::fromLatin1(SectionOrderName(choice.order)));
    group.WriteText(kScaleValue, QString::fromLatin1(ScaleNormName(choice.norm)));
}

ImplementationChoice RestoreImplementationPreferences()
{
    ImplementationChoice choice;
    PreferenceGroup group(kGroup);
    const QByteArray precision = group.ReadText(kPrecisionValue, QString()).toUtf8();
    PrecisionFormat format;
    std::string error;
    if (ParsePrecisionFormat(
            std::string_view(precision.constData(), precision.size()), format, error)
            == 0
        && IsFixedPoint(format))
        choice.format = format;
    const QByteArray order = group.ReadText(kOrderValue, QString()).toUtf8();
    if (const auto o = ParseSectionOrder(std::string_view(order.constData(), order.size())))
        choice.order = *o;
    const QByteArray scale = group.ReadText(kScaleValue, QString()).toUtf8();
    if (const auto n = ParseScaleNorm(std::string_view(scale.constData(), scale.size())))
        choice.norm = *n;
    return choice;
}
