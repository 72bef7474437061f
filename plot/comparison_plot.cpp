// SPDX-License-Identifier: MIT
// The filters kept for comparison in the frequency picture: their curves in their own colours
// over the current one, and the legend that names every filter with its value at the marker.
#include "plot/graphical.h"
#include "plot/legend.h"
#include "plot/pixel_math.h"
#include "util/cformat.h"
#include "workflow/comparison.h"
#include "workflow/requirement_mask.h"

#include <algorithm>

using namespace PlotColours;

namespace {

// The kept filters that have a sweep to draw.
template <typename Visit> void ForEachSwept(const FilterState& st, Visit&& visit)
{
    const ComparisonSet* set = Comparisons(st);
    if (!set)
        return;
    // The bound is both the kept set and the palette, so a filter beyond the last colour is not
    // visited. The index counts skipped filters too: if filter 0 has no sweep, filter 1 still gets
    // kKept[1], the colour its legend row uses.
    for (size_t k = 0; k < set->kept.size() && k < std::size(kKept); ++k) {
        const KeptFilter& kept = *set->kept[k];
        if (kept.swept && kept.tables)
            visit(kept, kKept[k]);
    }
}

} // namespace

void CGraphical::DrawComparisonTraces()
{
    // SelectPen hands back the previous pen, so this first call serves to save it; each visit then
    // sets its own colour, and the saved pen goes back at the end.
    CDrawSurface& s = freqSurface;
    const QRgb oldPen = s.SelectPen(kCurve);
    ForEachSwept(st, [&](const KeptFilter& kept, QRgb colour) {
        s.SelectPen(colour);
        DrawLevelTrace(*kept.tables, true);
    });
    s.SelectPen(oldPen);
}

void CGraphical::DrawComparisonViewTraces()
{
    CDrawSurface& s = freqSurface;
    const QRgb oldPen = s.SelectPen(kCurve);
    ForEachSwept(st, [&](const KeptFilter& kept, QRgb colour) {
        if (kept.view.view != st.frequencyView || !kept.view.table)
            return;
        // On the logarithmic scale one level without points or with a zero step drops this
        // filter's whole curve; the return leaves the visitor, so the next filter is still drawn.
        // On the linear scale the loop does not run.
        for (int k = 0; st.logScale && k < kRespLevels; ++k) {
            if (!(kept.tables->respCount[k] > 0 && kept.tables->respStep[k] > 0))
                return;
        }
        s.SelectPen(colour);
        DrawViewTrace(kept.view, *kept.tables);
    });
    s.SelectPen(oldPen);
}

// Until any is true, lowest and highest hold no range and are replaced, not widened: with any
// false, a table of 5 to 9 gives 5 to 9, and a second of 7 to 12 then gives 5 to 12.
void CGraphical::WidenViewRange(double& lowest, double& highest, bool& any) const
{
    ForEachSwept(st, [&](const KeptFilter& kept, QRgb) {
        const FrequencyViewTable& v = kept.view;
        if (v.view != st.frequencyView || !v.table || !v.anyDefined)
            return;
        lowest = any ? std::min(lowest, v.lowest) : v.lowest;
        highest = any ? std::max(highest, v.highest) : v.highest;
        any = true;
    });
}

void CGraphical::DrawComparisonLegend()
{
    // Cleared before the early returns, so a picture without a legend keeps no rows or box from
    // the one before.
    comparisonRows.clear();
    comparisonBox = QRect();
    if (freqGrid.nx == 0)
        return;
    const ComparisonSet* set = Comparisons(st);
    const bool comparing = set && !set->kept.empty();
    const RequirementMaskState* mask = MaskShown();
    if (!comparing && !mask)
        return;
    const bool magnitude = st.frequencyView == FrequencyView::kMagnitude;
    std::vector<LegendRow> rows;
    if (comparing) {
        // The current filter's value at the marker: the level or view value the marker shows.
        const std::string currentValue = magnitude
            ? FormatC("%0.2f dB", marker.db)
            : ViewReadout(st.frequencyView, marker.value, 2.0 * st.tables.nyquist);
        auto keptValue = [&](const KeptFilter& kept) -> std::string {
            const ViewValue v = KeptValueAt(kept, st.frequencyView, MarkerFreq());
            if (magnitude)
                return v.defined ? FormatC("%0.2f dB", v.value) : std::string("undefined");
            // A kept filter is read out with its own sampling frequency, which may differ from the
            // current one, taken above as twice the Nyquist frequency.
            return ViewReadout(st.frequencyView, v, kept.fs);
        };
        const std::string current
            = set->currentName.empty() ? ShortFilterName(st) : set->currentName;
        rows.push_back({ current + (marker.shown ? "  " + currentValue : ""), kCurve, false });
        // Filters without a sweep are listed here too, unlike in the traces.
        for (size_t k = 0; k < set->kept.size() && k < std::size(kKept); ++k) {
            const KeptFilter& kept = *set->kept[k];
            rows.push_back(
                { kept.name + (marker.shown ? "  " + keptValue(kept) : ""), kKept[k], false });
        }
    }
    if (mask)
        rows.push_back({ RequirementLegend(*mask), mask->margin.meets ? kTrace : kCurve, true });
    for (const LegendRow& row : rows)
        comparisonRows.push_back(row.text);

    comparisonBox = DrawLegendBox(freqSurface, freqGrid, smallFont, rows);
}
