// SPDX-License-Identifier: MIT
// The filters kept for comparison: keeping, naming, removing, and their sweeps on the current
// filter's range.
#include "workflow/comparison.h"

#include "analysis/response.h"
#include "workflow/filter_workflow.h"

#include <algorithm>
#include <cmath>

namespace {

// Levels shown at the marker are limited as the response's extremes are.
constexpr double kReadoutLimitDb = 120.0;

// Values other than the three named cases also read as "LP", so an unexpected type still yields a
// usable name.
const char* TypeAbbreviation(int type)
{
    switch (type) {
    case kHighPass:
        return "HP";
    case kBandPass:
        return "BP";
    case kBandStop:
        return "BS";
    default:
        return "LP";
    }
}

const char* KindShortName(int kind)
{
    switch (kind) {
    case kChebyshev:
        return "Chebyshev";
    case kCauer:
        return "Cauer";
    case kChebyshev2:
        return "Cheb. II";
    case kBessel:
        return "Bessel";
    default:
        return "Butterworth";
    }
}

// Creates the set on first use; readers must test the pointer for null instead, since they leave
// it uncreated.
ComparisonSet& SetOf(FilterState& state)
{
    if (!state.comparisons)
        state.comparisons = std::make_shared<ComparisonSet>();
    return *state.comparisons;
}

bool NameTaken(const ComparisonSet& set, const std::string& name)
{
    return std::any_of(set.kept.begin(), set.kept.end(),
        [&](const std::unique_ptr<KeptFilter>& k) { return k->name == name; });
}

// The top frequency of the current sweep: its level-0 step times the point count, exactly (the
// count is a power of two), so that a kept filter of the same sampling frequency is swept on
// the very same grid.
double SweepTop(const ResponseTables& t)
{
    return t.respStep[0] * kRespPoints;
}

// The tables are allocated on the first sweep and reused afterwards. A sweep that does not return
// 1 leaves swept false, which makes the next UpdateComparisons try again.
void SweepKept(KeptFilter& kept, double top, uint32_t dbRounding, const CResponse& response)
{
    if (!kept.tables)
        kept.tables = std::make_unique<ResponseTables>();
    kept.swept = response.ComputeFrequencyResponse(
                     *kept.tables, kept.design, kept.fs, top, kept.fs, dbRounding, 1)
        == 1;
}

} // namespace

// Null until a first filter is kept; after ClearComparisons it is an empty set, not null.
const ComparisonSet* Comparisons(const FilterState& state)
{
    return state.comparisons.get();
}

int KeptCount(const FilterState& state)
{
    return state.comparisons ? static_cast<int>(state.comparisons->kept.size()) : 0;
}

// Gives for example "Butterworth LP 4", or "Sections (3)" in analyzer mode, where the spec is not
// consulted.
std::string ShortFilterName(const FilterState& state)
{
    if (state.analyzerMode)
        return "Sections (" + std::to_string(UsableSections(state.design)) + ")";
    return std::string(KindShortName(state.spec.kind)) + " " + TypeAbbreviation(state.spec.type)
        + " " + std::to_string(state.spec.order);
}

KeepOutcome KeepFilter(
    FilterWorkflow& workflow, const FilterDesign& sections, double fs, const std::string& name)
{
    FilterState& st = workflow.State();
    // Tested before SetOf, so a refused call creates no set. The negated comparison also refuses a
    // NaN sampling frequency.
    if (UsableSections(sections) == 0 || !(fs > 0))
        return KeepOutcome::kNothingToKeep;
    ComparisonSet& set = SetOf(st);
    if (static_cast<int>(set.kept.size()) >= kMaxKeptFilters)
        return KeepOutcome::kFull;
    auto kept = std::make_unique<KeptFilter>();
    const std::string base = name.substr(0, kKeptNameLength);
    kept->name = base;
    // Keeping "A" three times gives "A", "A (2)" and "A (3)". The suffix is added after the cut,
    // so a name can exceed kKeptNameLength. The loop ends because the set holds finitely many
    // names.
    for (int n = 2; NameTaken(set, kept->name); ++n)
        kept->name = base + " (" + std::to_string(n) + ")";
    kept->design = sections;
    kept->fs = fs;
    set.kept.push_back(std::move(kept));
    // Counted here as well because UpdateComparisons returns before its own increment when the
    // current sweep has no usable range.
    ++set.serial;
    UpdateComparisons(st, workflow.DbRounding(), workflow.Response());
    return KeepOutcome::kKept;
}

KeepOutcome KeepForComparison(FilterWorkflow& workflow, const std::string& name)
{
    const FilterState& st = workflow.State();
    if (!st.designValid || !st.designMade)
        return KeepOutcome::kNothingToKeep;
    return KeepFilter(workflow, st.design, st.spec.fs, name.empty() ? ShortFilterName(st) : name);
}

// Later filters move down by one index, and the removed one is destroyed with its tables, so
// indices and pointers taken earlier must be fetched again.
bool RemoveComparison(FilterState& state, int index)
{
    if (!state.comparisons || index < 0
        || index >= static_cast<int>(state.comparisons->kept.size()))
        return false;
    auto& kept = state.comparisons->kept;
    kept.erase(kept.begin() + index);
    ++state.comparisons->serial;
    return true;
}

void ClearComparisons(FilterState& state)
{
    if (!state.comparisons)
        return;
    // Only the list is emptied: the set stays, so serial keeps rising instead of starting over.
    state.comparisons->kept.clear();
    ++state.comparisons->serial;
}

// Brings each kept filter onto the current range, then fills its table for the view shown. Sweeps
// are repeated only after a range change or an earlier failure.
void UpdateComparisons(FilterState& state, uint32_t dbRounding, const CResponse& response)
{
    if (!state.comparisons || state.comparisons->kept.empty())
        return;
    ComparisonSet& set = *state.comparisons;
    const ResponseTables& t = state.tables;
    // An f. max of 0 Hz gives the filter an empty range (every point at 0 Hz): the kept filters
    // are swept on it as well, so that they never stay on the range before.
    if (!(t.nyquist > 0) || !(t.respStep[0] >= 0))
        return;
    const double top = SweepTop(t);
    // Must be compared before the two assignments below overwrite the old range. Exact equality
    // suffices, as an unchanged range repeats the same product.
    const bool rangeChanged = top != set.sweptTop || t.nyquist != set.sweptNyquist;
    set.sweptTop = top;
    set.sweptNyquist = t.nyquist;
    for (const std::unique_ptr<KeptFilter>& kept : set.kept) {
        if (rangeChanged || !kept->swept)
            SweepKept(*kept, top, dbRounding, response);
        if (!kept->swept) {
            // Drops the old curve, which would otherwise outlast the sweep it belonged to.
            kept->view = FrequencyViewTable {};
            continue;
        }
        if (state.frequencyView == FrequencyView::kMagnitude)
            continue;
        // A table for the right view can still lie on an old grid after a new sweep, so both are
        // checked.
        if (kept->view.view != state.frequencyView
            || !FrequencyViewTableOnGrid(kept->view, *kept->tables))
            FillFrequencyViewTable(kept->design, state.frequencyView, *kept->tables, kept->view);
    }
    ++set.serial;
}

// Computed from the design at f itself, so it needs no earlier sweep. With fs 48000, 24000 Hz is
// accepted; anything above, below zero or NaN is refused.
ViewValue KeptValueAt(const KeptFilter& kept, FrequencyView view, double f)
{
    if (!(f >= 0) || !(f <= kept.fs / 2))
        return { false, 0.0 };
    switch (view) {
    case FrequencyView::kPhase:
        return PhaseAt(kept.design, kept.fs, f);
    case FrequencyView::kGroupDelay:
        return GroupDelayAt(kept.design, kept.fs, f);
    case FrequencyView::kMagnitude:
        break;
    }
    const double db = CResponse().ResponseFromBiquads(kept.design, kept.fs, f).dB;
    // Tested before the clamp, which would let NaN through; an infinite level is limited instead,
    // minus infinity becoming -120.
    if (std::isnan(db))
        return { false, 0.0 };
    return { true, std::clamp(db, -kReadoutLimitDb, kReadoutLimitDb) };
}
