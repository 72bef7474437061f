// SPDX-License-Identifier: MIT
// The views' tables and points derived from the design, their choice, names and preferences.
#include "workflow/views.h"

#include "quant/quantiser.h"
#include "workflow/filter_workflow.h"
#include "workflow/preferences.h"
#include "workflow/time_response.h"

#include <algorithm>
#include <cmath>

namespace {

// The group and key names are what saved preferences are found under: after a rename, values
// stored earlier are no longer read.
constexpr const char* kViewsGroup = "Views";
constexpr const char* kFrequencyKey = "Frequency";
constexpr const char* kTimeKey = "Time";

// True when the table was filled on the state's grid: the same Nyquist frequency and, per
// level, the same step and count as the magnitude tables.
bool SameGrid(const ViewTable& table, const ResponseTables& grid, double nyquist)
{
    // The comparisons are exact on purpose: a table belongs to one sweep, and a nearly equal grid
    // would put its points at other frequencies.
    if (nyquist != grid.nyquist)
        return false;
    for (int k = 0; k < kRespLevels; ++k) {
        if (table.step[k] != grid.respStep[k] || table.count[k] != grid.respCount[k])
            return false;
    }
    return true;
}

void UpdateFrequencyTable(const FilterState& st, FrequencyViewTable& out)
{
    // An invalid design is passed on as the magnitude view, which makes the fill drop the table's
    // view and extremes instead of keeping those of the last valid design.
    FillFrequencyViewTable(
        st.design, st.designValid ? st.frequencyView : FrequencyView::kMagnitude, st.tables, out);
}

void UpdatePoleZero(const FilterState& st, bool shown, PoleZeroView& out)
{
    // Reset first, so that each early return below leaves a consistent result: nothing valid when
    // hidden or without a design, and no quantised points or legend in double.
    out = PoleZeroView {};
    if (!shown || !st.designValid)
        return;
    out.valid = true;
    out.fs = st.spec.fs;
    out.ideal = PoleZeroPoints(st.design);
    out.format = st.precision;
    if (st.precision == kDoubleFormat)
        return;
    // The quantised cascade is built in the heap: it holds every section's words and status.
    auto cascade = std::make_unique<QuantisedCascade>();
    // A non-zero result means the cascade could not be quantised. The ideal points stay valid and
    // only the quantised part is left out.
    if (QuantiseCascade(st.design, st.precision, *cascade) != 0)
        return;
    out.quantised = true;
    out.quantisedPoints = PoleZeroPoints(QuantisedDesign(*cascade));
    out.legend = PrecisionLegend(*cascade);
}

} // namespace

void FillFrequencyViewTable(const FilterDesign& design, FrequencyView view,
    const ResponseTables& grid, FrequencyViewTable& out)
{
    // The result is marked as holding no table until the fill has succeeded; view is set to the
    // requested one only at the end. The ViewTable allocation is kept for reuse.
    out.view = FrequencyView::kMagnitude;
    out.anyDefined = false;
    out.lowest = out.highest = 0;
    out.undefined.clear();
    if (view == FrequencyView::kMagnitude)
        return;
    if (!out.table)
        out.table = std::make_unique<ViewTable>();
    ViewTable& t = *out.table;
    const CascadeViews views(design);
    const int filled = view == FrequencyView::kPhase ? views.PhaseTable(t, grid)
                                                     : views.GroupDelayTable(t, grid);
    // Nothing was filled, so view stays kMagnitude and CurrentFrequencyViewTable, which compares
    // it with the state's view, returns null.
    if (filled == 0)
        return;
    for (int k = 0; k < kRespLevels; ++k) {
        // A level without a single defined point has no extremes to contribute.
        if (t.undefinedCount[k] >= t.count[k])
            continue;
        // The first defined level sets the extremes instead of being compared with the initial 0.
        // Levels spanning 3 .. 5 and 4 .. 9 give 3 .. 9; starting from 0 would give 0 .. 9 and
        // stretch the axis.
        out.lowest = out.anyDefined ? std::min(out.lowest, t.lowest[k]) : t.lowest[k];
        out.highest = out.anyDefined ? std::max(out.highest, t.highest[k]) : t.highest[k];
        out.anyDefined = true;
    }
    // Twice the Nyquist frequency is the sampling frequency: 24000 Hz gives 48000 Hz.
    out.undefined = views.UndefinedIntervals(2.0 * grid.nyquist);
    out.view = view;
    out.nyquist = grid.nyquist;
}

bool FrequencyViewTableOnGrid(const FrequencyViewTable& table, const ResponseTables& grid)
{
    // The pointer is tested first, since no table exists before the first phase or group-delay
    // fill.
    return table.table && SameGrid(*table.table, grid, table.nyquist);
}

ViewData& ViewDataOf(FilterState& state)
{
    if (!state.views)
        state.views = std::make_shared<ViewData>();
    return *state.views;
}

const FrequencyViewTable* CurrentFrequencyViewTable(const FilterState& state)
{
    if (!state.views || state.frequencyView == FrequencyView::kMagnitude || !state.designValid)
        return nullptr;
    const FrequencyViewTable& f = state.views->frequency;
    // The stored table may date from another view or an earlier sweep. It is checked on each read,
    // so a caller gets null instead of old values until UpdateViewData has run.
    if (f.view != state.frequencyView || !FrequencyViewTableOnGrid(f, state.tables))
        return nullptr;
    return &f;
}

const PoleZeroView* CurrentPoleZeroView(const FilterState& state)
{
    // Unlike the frequency table, the points are not compared with the current design. They follow
    // it only because UpdateViewData runs after each change, so a path that alters the design must
    // call it.
    if (!state.views || !state.views->poleZeroShown || !state.designValid
        || !state.views->poleZero.valid)
        return nullptr;
    return &state.views->poleZero;
}

void UpdateViewData(FilterState& state)
{
    // Once the view data exists, the update goes on even in the magnitude view: it clears a table
    // left from another view and advances the serial that windows compare.
    if (!state.views && state.frequencyView == FrequencyView::kMagnitude)
        return;
    ViewData& data = ViewDataOf(state);
    ++data.serial;
    UpdateFrequencyTable(state, data.frequency);
    UpdatePoleZero(state, data.poleZeroShown, data.poleZero);
}

void ChooseFrequencyView(FilterWorkflow& workflow, FrequencyView view)
{
    // The view is set before the update, which reads it to decide which table to fill.
    workflow.State().frequencyView = view;
    workflow.UpdateDerivedData();
}

void ChooseTimeView(FilterState& state, TimeView view)
{
    state.timeView = view;
    // No force is needed: the view is among the compared inputs, so a new view causes a run and
    // choosing the same one again returns the existing result.
    UpdateTimeResponse(state);
}

void ShowPoleZero(FilterState& state, bool shown)
{
    ViewData& data = ViewDataOf(state);
    data.poleZeroShown = shown;
    ++data.serial;
    // Only the points are recomputed, as the frequency table does not depend on them. Hiding
    // passes false, which empties them.
    UpdatePoleZero(state, shown, data.poleZero);
}

TimeInput TimeInputOf(TimeView view)
{
    // There is no default label, so a compiler that checks enum switches can report a view added
    // later. The burst is also the fallback after the switch.
    switch (view) {
    case TimeView::kImpulse:
        return kImpulseInput;
    case TimeView::kStep:
        return kStepInput;
    case TimeView::kSineBurst:
        break;
    }
    return kSineBurstInput;
}

bool UndefinedWithin(const FrequencyViewTable& table, double lo, double hi)
{
    // The binary search relies on the intervals being sorted and disjoint. With 100 .. 101 and 500
    // .. 501, a query of 200 .. 499 skips the first and finds the second starting too late: false.
    // A query of 101 .. 499 touches the end of the first, which counts: true.
    const auto& u = table.undefined;
    // The first interval that does not end before lo.
    const auto it = std::lower_bound(
        u.begin(), u.end(), lo, [](const FrequencyInterval& i, double f) { return i.hi < f; });
    return it != u.end() && it->lo <= hi;
}

const char* FrequencyViewName(FrequencyView view)
{
    switch (view) {
    case FrequencyView::kPhase:
        return "phase";
    case FrequencyView::kGroupDelay:
        return "group-delay";
    case FrequencyView::kMagnitude:
        break;
    }
    return "magnitude";
}

std::optional<FrequencyView> ParseFrequencyView(std::string_view name)
{
    // Names are matched through FrequencyViewName, so both directions share one spelling. A new
    // view must be added to this list too, or its stored name would not be recognised.
    for (FrequencyView v :
        { FrequencyView::kMagnitude, FrequencyView::kPhase, FrequencyView::kGroupDelay }) {
        if (name == FrequencyViewName(v))
            return v;
    }
    return std::nullopt;
}

const char* TimeViewName(TimeView view)
{
    switch (view) {
    case TimeView::kImpulse:
        return "impulse";
    case TimeView::kStep:
        return "step";
    case TimeView::kSineBurst:
        break;
    }
    return "burst";
}

std::optional<TimeView> ParseTimeView(std::string_view name)
{
    // As with the frequency views, a new time view needs an entry here as well as a name in
    // TimeViewName.
    for (TimeView v : { TimeView::kSineBurst, TimeView::kImpulse, TimeView::kStep }) {
        if (name == TimeViewName(v))
            return v;
    }
    return std::nullopt;
}

void StoreViewPreferences(const FilterState& state, PreferenceStore& preferences)
{
    PreferenceGroup& views = preferences.Group(kViewsGroup);
    // Names are stored, not enum values, so reordering the enums does not change the meaning of
    // saved preferences.
    views.WriteText(kFrequencyKey, QString::fromLatin1(FrequencyViewName(state.frequencyView)));
    views.WriteText(kTimeKey, QString::fromLatin1(TimeViewName(state.timeView)));
}

void RestoreViewPreferences(FilterState& state, PreferenceStore& preferences)
{
    PreferenceGroup& views = preferences.Group(kViewsGroup);
    // The byte arrays are held in locals because the string views passed to the parsers point into
    // their buffers without owning them.
    const QByteArray frequency = views.ReadText(kFrequencyKey, QString()).toLatin1();
    const QByteArray time = views.ReadText(kTimeKey, QString()).toLatin1();
    state.frequencyView
        = ParseFrequencyView(std::string_view(frequency.constData(), frequency.size()))
              .value_or(FrequencyView::kMagnitude);
    // The views are assigned directly, not through ChooseTimeView or ChooseFrequencyView, which
    // would start computations.
    state.timeView = ParseTimeView(std::string_view(time.constData(), time.size()))
                         .value_or(TimeView::kSineBurst);
}
