// SPDX-License-Identifier: MIT
// The fixed-point implementation of the state's filter, its window's view and preferences.
#include "workflow/implementation_workflow.h"

#include "analysis/roundoff_noise.h"
#include "util/cformat.h"
#include "workflow/filter_export.h"
#include "workflow/preferences.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns the state's filter design into a fixed-point cascade with ImplementCascade and formats the
// result as status lines, table rows and summary figures. ImplementStateFilter does this once and
// explains a refusal through the message sink, while UpdateImplementationView does it silently
// into the view held by the state and samples the curves. ShowImplementation and
// ChooseImplementation change that view first and then have it recomputed. Each recomputation
// raises the view's serial, by which FinishImplementationCycles recognises whether a search begun
// by StartImplementationCycles still belongs to the view. The choice itself is kept by name in a
// preference group.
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
    // The return code selects the message: 0 is success, -1 a section count that cannot be
    // implemented, -2 a coefficient that is not finite, and any other code is reported as an
    // unsuitable format.
    switch (ImplementCascade(d, choice.format, choice.order, choice.norm, out)) {
    case 0:
        return true;
    case -1:
        // The code -1 covers both too many sections and none, so the section count decides the
        // wording here.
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
    // With ScaleNorm::kNone no scaling was asked for, so an unscaled cascade is then normal and
    // gets no line.
    if (!impl.scaled.scaled && impl.scaled.norm != ScaleNorm::kNone)
        lines.push_back("The scaling does not apply: a designed section is not stable");
    for (int k = 0; k < q.nbSections; ++k) {
        if (q.sections[k].status != SectionStatus::kStable) {
            // k is the place in the implemented order and source[k] the zero-based place in the
            // design, so k = 0 with source 2 reads "Section 1 (source 3)".
            lines.push_back(FormatC("Section %d (source %d) is %s: the noise and limit-cycle "
                                    "figures do not apply",
                k + 1, impl.scaled.source[k] + 1, SectionStatusName(q.sections[k].status)));
        }
    }
    for (const std::string& warning : QuantisationWarnings(q)) {
        // Marginal and unstable sections were reported by the loop above, so warnings with those
        // words are left out. The match is on the text, so rewording the warnings of
        // QuantisationWarnings would let duplicates through.
        if (warning.find("marginal") == std::string::npos
            && warning.find("unstable") == std::string::npos)
            lines.push_back(warning);
    }
    return lines;
}

std::string ImplementationFigure(bool applies, double value, const char* unit)
{
    // Tested before the value is formatted, so callers may pass a meaningless number together with
    // applies false.
    if (!applies || std::isnan(value))
        return "n/a";
    // Infinities carry no unit. Of the finite values, -0.004 dB comes out as "0.00 dB" and -0.006
    // dB as "-0.01 dB".
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Two decimals, without the sign of a negative zero.
    return FormatC("%.2f %s", std::fabs(value) < 0.005 ? 0.0 : value, unit);
}

std::vector<ImplementationRow> ImplementationRows(const FixedPointImplementation& impl)
{
    const QuantisedCascade& q = impl.quantised;
    const ScaledCascade& s = impl.scaled;
    const RoundoffNoise& noise = impl.noise;
    std::vector<ImplementationRow> rows;
    for (int k = 0; k < q.nbSections; ++k) {
        // Without this flag an infinite peak gain would be shown as "inf" instead of "n/a". A gain
        // of zero is finite and gives "-inf" dB.
        const bool bounded = std::isfinite(impl.peakGain[k]);
        ImplementationRow row;
        row.source = FormatC("%d", s.source[k] + 1);
        row.poleRadius = FormatC("%.6f", q.sections[k].poleRadius);
        row.scale = FormatC("%.6g", s.scale[k]);
        row.peakGain = ImplementationFigure(bounded, 20 * std::log10(impl.peakGain[k]), "dB");
        row.headroom = ImplementationFigure(bounded, HeadroomBits(impl.peakGain[k]), "bits");
        // The flag belongs to the whole cascade, so when it is false every row shows "n/a",
        // including rows of stable sections.
        row.noise = ImplementationFigure(noise.applies, noise.sectionDbfs[k], "dBFS");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string OverallGainLine(const FixedPointImplementation& impl)
{
    // A gain of zero prints "-inf" for the decibels; a negative one has no logarithm, so the NaN
    // turns into "n/a" although applies is true.
    const double gain = impl.scaled.overallGain;
    return FormatC("overall gain: %.10g (%s)", gain,
        ImplementationFigure(true, 20 * std::log10(gain), "dB").c_str());
}

std::string OutputNoiseLine(const FixedPointImplementation& impl)
{
    return "output noise: "
        + ImplementationFigure(impl.noise.applies, impl.noise.totalDbfs, "dBFS");
}

std::string SignalToNoiseLine(const FixedPointImplementation& impl)
{
    // A full-scale sine is the 0 dBFS reference, so the ratio is the noise level with its sign
    // turned.
    return "signal-to-noise ratio: "
        + ImplementationFigure(impl.noise.applies, -impl.noise.totalDbfs, "dB")
        + " for a full-scale sine";
}

ImplementationView& ImplementationViewOf(FilterState& state)
{
    if (!state.implementation)
        state.implementation = std::make_shared<ImplementationHolder>();
    return state.implementation->view;
}

const ImplementationView* CurrentImplementationView(const FilterState& state)
{
    // Unlike ImplementationViewOf this never creates the holder. designValid is tested as well
    // because the view's own valid flag changes only when UpdateImplementationView runs.
    if (!state.implementation || !state.designValid)
        return nullptr;
    const ImplementationView& v = state.implementation->view;
    return v.shown && v.valid ? &v : nullptr;
}

void ShowImplementation(FilterState& state, bool shown)
{
    ImplementationView& v = ImplementationViewOf(state);
    // Must be set before the update, which returns at once for a hidden view. Closing therefore
    // leaves the old data and serial in place, and reopening raises the serial.
    v.shown = shown;
    UpdateImplementationView(state);
}

void ChooseImplementation(FilterState& state, const ImplementationChoice& choice)
{
    // Stored even while the window is closed; it then takes effect when the view is next shown.
    ImplementationViewOf(state).choice = choice;
    UpdateImplementationView(state);
}

ImplementationLevels ImplementationLevelsAt(const ImplementationView& v, double f)
{
    const QuantisedCascade& q = v.impl.quantised;
    // Converts hertz to radians per sample, so fs/2 becomes pi. Without a positive sampling rate
    // the levels are taken at 0 instead of dividing by zero.
    const double w = v.fs > 0 ? 2 * std::numbers::pi * f / v.fs : 0.0;
    return { QuantisedMagnitudeDb(q, w), NoiseDensityDbfs(q, v.impl.noise, w) };
}

void UpdateImplementationView(FilterState& state)
{
    if (!state.implementation || !state.implementation->view.shown)
        return;
    ImplementationView& v = state.implementation->view;
    // Raised before anything can fail, so a search that is still running is dropped even when this
    // update ends without an implementation.
    ++v.serial;
    // Stays false on every early return below and turns true only after the last curve point, so
    // readers must test it before using impl, which is not cleared here.
    v.valid = false;
    v.freq.clear();
    v.magnitudeDb.clear();
    v.noiseDb.clear();
    if (!state.designValid || !state.designMade)
        return;
    if (ImplementCascade(state.design, v.choice.format, v.choice.order, v.choice.norm, v.impl) != 0)
        return;
    // Must precede the loop, since ImplementationLevelsAt reads both fs and impl from the view.
    v.fs = state.spec.fs;
    // One point more than the number of intervals, so that both 0 and fs/2 are included.
    v.freq.resize(kCurvePoints + 1);
    v.magnitudeDb.resize(kCurvePoints + 1);
    v.noiseDb.resize(kCurvePoints + 1);
    for (int i = 0; i <= kCurvePoints; ++i) {
        // At fs = 48000 the points lie 24000 / 2048 = 11.71875 Hz apart, and i = 2048 gives
        // exactly 24000.
        v.freq[i] = v.fs / 2 * i / kCurvePoints;
        const ImplementationLevels levels = ImplementationLevelsAt(v, v.freq[i]);
        v.magnitudeDb[i] = levels.magnitudeDb;
        v.noiseDb[i] = levels.noiseDb;
    }
    v.valid = true;
}

ImplementationCycleJob StartImplementationCycles(const FilterState& state)
{
    ImplementationCycleJob job;
    const ImplementationView* v = CurrentImplementationView(state);
    if (!v)
        return job;
    job.serial = v->serial;
    // The search gets its own copy, so it can write its results while the view is recomputed.
    job.impl = std::make_shared<FixedPointImplementation>(v->impl);
    return job;
}

bool FinishImplementationCycles(FilterState& state, const ImplementationCycleJob& job)
{
    if (!job.impl || !state.implementation)
        return false;
    ImplementationView& v = state.implementation->view;
    // No lock is taken, so this has to run where the state may be changed, not on the searching
    // thread.
    if (!v.shown || !v.valid || v.serial != job.serial)
        return false;
    // Only the search's two results are taken over. The serial stays as it is, because the
    // implementation itself has not changed.
    v.impl.cycles = job.impl->cycles;
    v.impl.cyclesSearched = job.impl->cyclesSearched;
    return true;
}

void StoreImplementationPreferences(
    const ImplementationChoice& choice, PreferenceStore& preferences)
{
    PreferenceGroup& group = preferences.Group(kGroup);
    group.WriteText(kPrecisionValue, QString::fromStdString(PrecisionFormatName(choice.format)));
    group.WriteText(kOrderValue, QString::fromLatin1(SectionOrderName(choice.order)));
    group.WriteText(kScaleValue, QString::fromLatin1(ScaleNormName(choice.norm)));
}

ImplementationChoice RestoreImplementationPreferences(PreferenceStore& preferences)
{
    ImplementationChoice choice;
    PreferenceGroup& group = preferences.Group(kGroup);
    // The byte array needs a name of its own, because the string_view made from it below does not
    // own the characters.
    const QByteArray precision = group.ReadText(kPrecisionValue, QString()).toUtf8();
    PrecisionFormat format;
    std::string error;
    // The order of the two tests matters: format is read only once parsing has succeeded. A valid
    // name of a format that is not fixed point also leaves the default.
    if (ParsePrecisionFormat(
            std::string_view(precision.constData(), precision.size()), format, error)
            == 0
        && IsFixedPoint(format))
        choice.format = format;
    const QByteArray order = group.ReadText(kOrderValue, QString()).toUtf8();
    // Each value is restored independently, so one unknown name does not discard the other two.
    if (const auto o = ParseSectionOrder(std::string_view(order.constData(), order.size())))
        choice.order = *o;
    const QByteArray scale = group.ReadText(kScaleValue, QString()).toUtf8();
    if (const auto n = ParseScaleNorm(std::string_view(scale.constData(), scale.size())))
        choice.norm = *n;
    return choice;
}
