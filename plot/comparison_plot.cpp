// SPDX-License-Identifier: MIT
// The filters kept for comparison in the frequency picture: their curves in their own colours
// over the current one, and the legend that names every filter with its value at the marker.
#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "util/cformat.h"
#include "workflow/comparison.h"
#include "workflow/requirement_mask.h"

#include <algorithm>

using namespace PlotColours;

namespace {

// The legend box: inside the grid's top right corner, with a sample of each curve's colour.
constexpr int kLegendInset = 4;
constexpr int kLegendPadding = 4;
constexpr int kSampleLength = 14;

// The kept filters that have a sweep to draw.
template <typename Visit> void ForEachSwept(const FilterState& st, Visit&& visit)
{
    const ComparisonSet* set = Comparisons(st);
    if (!set)
        return;
    for (size_t k = 0; k < set->kept.size() && k < std::size(kKept); ++k) {
        const KeptFilter& kept = *set->kept[k];
        if (kept.swept && kept.tables)
            visit(kept, kKept[k]);
    }
}

} // namespace

void CGraphical::DrawComparisonTraces()
{
    CDrawSurface& s = freqSurface;
    const QRgb oldPen = s.SelectPen(kCurve);
    ForEachSwept(st, [&](const KeptFilter& kept, QRgb colour) {
        s.SelectPen(colour);
        if (!st.logScale)
            DrawLinearTrace(*kept.tables, true);
        else
            DrawLogTrace(*kept.tables, true);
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
        for (int k = 0; st.logScale && k < kRespLevels; ++k) {
            if (!(kept.tables->respCount[k] > 0 && kept.tables->respStep[k] > 0))
                return;
        }
        s.SelectPen(colour);
        DrawViewTrace(kept.view, *kept.tables);
    });
    s.SelectPen(oldPen);
}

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
    // A row: its text and colour, and whether its sample is a line (a curve) or a shaded patch
    // (the requirement).
    struct Row
    {
        std::string text;
        QRgb colour;
        bool patch;
    };
    std::vector<Row> rows;
    if (comparing) {
        // The current filter's value at the marker: the level or view value the marker shows.
        const std::string currentValue = magnitude
            ? FormatC("%0.2f dB", markerDb)
            : ViewReadout(st.frequencyView, markerValue, 2.0 * st.tables.nyquist);
        auto keptValue = [&](const KeptFilter& kept) -> std::string {
            const ViewValue v = KeptValueAt(kept, st.frequencyView, MarkerFreq());
            if (magnitude)
                return v.defined ? FormatC("%0.2f dB", v.value) : std::string("undefined");
            return ViewReadout(st.frequencyView, v, kept.fs);
        };
        const std::string current
            = set->currentName.empty() ? ShortFilterName(st) : set->currentName;
        rows.push_back({ current + (markerShown ? "  " + currentValue : ""), kCurve, false });
        for (size_t k = 0; k < set->kept.size() && k < std::size(kKept); ++k) {
            const KeptFilter& kept = *set->kept[k];
            rows.push_back(
                { kept.name + (markerShown ? "  " + keptValue(kept) : ""), kKept[k], false });
        }
    }
    if (mask)
        rows.push_back({ RequirementLegend(*mask), mask->margin.meets ? kTrace : kCurve, true });
    for (const Row& row : rows)
        comparisonRows.push_back(row.text);

    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    s.SelectFont(&smallFont);
    size_t longest = 0;
    for (const Row& row : rows)
        longest = std::max(longest, row.text.size());
    const int rowHeight = smallFont.CellHeight();
    const int width = 2 * kLegendPadding + kSampleLength + kLegendPadding
        + smallFont.CellWidth() * static_cast<int>(longest);
    const int height = 2 * kLegendPadding + rowHeight * static_cast<int>(rows.size());
    const int right = kOriginX + g.gridWidth - kLegendInset;
    const int top = g.height - kOriginUp - g.gridHeight + kLegendInset;
    const int left = std::max(right - width, kOriginX + 1);
    comparisonBox = QRect(QPoint(left, top), QPoint(right - 1, top + height - 1));

    const QRgb oldPen = s.SelectPen(kBorder);
    const QRgb oldBrush = s.SelectBrush(kBackground);
    s.Rectangle(left, top, right, top + height);
    const QRgb oldColour = s.SetTextColor(kBlack);
    const TextAlign oldAlign = s.SetTextAlign(TextAlign::LeftBaseline);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int rowTop = top + kLegendPadding + rowHeight * static_cast<int>(r);
        const int middle = rowTop + rowHeight / 2;
        const int x = left + kLegendPadding;
        if (rows[r].patch) {
            s.Shade(x, rowTop + 3, x + kSampleLength, rowTop + rowHeight - 3, kForbidden);
            s.SelectPen(kMaskLine);
            s.MoveTo(x, rowTop + 3);
            s.LineTo(x + kSampleLength, rowTop + 3);
        } else {
            s.SelectPen(rows[r].colour);
            for (int dy = 0; dy < 2; ++dy) {
                s.MoveTo(x, middle + dy);
                s.LineTo(x + kSampleLength, middle + dy);
            }
        }
        s.SetTextColor(rows[r].colour);
        s.TextOut(x + kSampleLength + kLegendPadding, rowTop + rowHeight - 3, rows[r].text);
    }
    s.SetTextAlign(oldAlign);
    s.SetTextColor(oldColour);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}
