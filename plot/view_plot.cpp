// SPDX-License-Identifier: MIT
// The frequency picture in the phase and group-delay views: the vertical axis with its labels
// and unit, the curve with gaps where the view is undefined, and the marker with its readouts.
#include "plot/view_plot.h"

#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/marker_rule.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace {

// The smallest value of the ladder that is at least s (s > 0 and finite).
double LadderAtLeast(double s, bool degrees)
{
    if (degrees && s > 5.0) {
        for (const double v : { 10.0, 15.0, 30.0, 45.0, 90.0 }) {
            if (v >= s)
                return v;
        }
        double v = 180.0;
        while (v < s && std::isfinite(v))
            v *= 2.0;
        return v;
    }
    const double decade = std::pow(10.0, std::floor(std::log10(s)));
    for (const double m : { 1.0, 2.0, 5.0, 10.0 }) {
        // The decade may be off by a rounding: a value that is s up to it counts.
        if (m * decade >= s * (1.0 - 1e-12))
            return m * decade;
    }
    return 10.0 * decade;
}

// Readout numbers: two decimals as the dB readout has them, unless that would print a long row
// of digits.
std::string ReadoutNumber(double v)
{
    return std::fabs(v) < 1e9 ? FormatC("%0.2f", v) : FormatC("%.6g", v);
}

} // namespace

ViewAxis ChooseViewAxis(double lowest, double highest, int rows, FrequencyView view)
{
    ViewAxis axis;
    axis.rows = std::max(rows, 1);
    // Beyond 1e300 a span or a step of the ladder could overflow; no view comes near it.
    if (!(std::fabs(lowest) <= 1e300) || !(std::fabs(highest) <= 1e300)) {
        axis.step = 1.0;
        axis.first = -std::floor(axis.rows / 2.0);
        return axis;
    }
    double lo = std::min(lowest, highest);
    double hi = std::max(lowest, highest);
    const double minSpan = std::max(0.01, 1e-6 * std::max(std::fabs(lo), std::fabs(hi)));
    if (hi - lo < minSpan) {
        const double middle = 0.5 * (lo + hi);
        lo = middle - 0.5 * minSpan;
        hi = middle + 0.5 * minSpan;
    }
    const bool degrees = view == FrequencyView::kPhase;
    double step = LadderAtLeast((hi - lo) / axis.rows, degrees);
    double first = std::floor(lo / step);
    double last = std::ceil(hi / step);
    // The rounding of lo and hi out to whole steps can need one row more than the span does.
    for (int guard = 0; guard < 64 && last - first > axis.rows && std::isfinite(step); ++guard) {
        step = LadderAtLeast(step * (1.0 + 1e-9), degrees);
        first = std::floor(lo / step);
        last = std::ceil(hi / step);
    }
    const double spare = axis.rows - (last - first);
    axis.step = step;
    axis.first = first - std::floor(std::max(spare, 0.0) / 2.0);
    return axis;
}

const char* ViewUnit(FrequencyView view)
{
    switch (view) {
    case FrequencyView::kPhase:
        return "deg";
    case FrequencyView::kGroupDelay:
        return "samples";
    case FrequencyView::kMagnitude:
        break;
    }
    return "";
}

std::string ViewReadout(FrequencyView view, ViewValue value, double fs)
{
    if (!value.defined || !std::isfinite(value.value))
        return "undefined";
    if (view == FrequencyView::kPhase)
        return ReadoutNumber(value.value) + " deg";
    std::string text = ReadoutNumber(value.value) + " samples";
    const double ms = 1000.0 * DelaySeconds(value.value, fs);
    if (fs > 0.0 && std::isfinite(ms))
        text += FormatC(" (%.4g ms)", ms);
    return text;
}

std::string OwnScaleLabel(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return "1";
    if (scale >= 0.01 && scale < 10000.0)
        return FormatC("%g", scale);
    // The scales are 1, 2 or 5 times a power of ten: one digit and the exponent ("2e-3", "5e4").
    int exponent = static_cast<int>(std::floor(std::log10(scale)));
    long digit = std::lround(scale / std::pow(10.0, exponent));
    if (digit >= 10) {
        digit /= 10;
        ++exponent;
    }
    return FormatC("%lde%d", digit, exponent);
}

bool CGraphical::FrequencyViewShown() const
{
    return st.frequencyView != FrequencyView::kMagnitude;
}

// Ticks, labels and unit of the view's axis. The labels need the view's table; without it (no
// design yet) the ticks and the unit are drawn alone.
void CGraphical::DrawViewLabels(CDrawSurface& s, const PlotGrid& g)
{
    const FrequencyViewTable* view = CurrentFrequencyViewTable(st);
    double lowest = view ? view->lowest : 0.0;
    double highest = view ? view->highest : 0.0;
    bool labelled = view && view->anyDefined;
    // The kept filters' curves fit the axis too.
    if (view)
        WidenViewRange(lowest, highest, labelled);
    viewAxis = labelled ? ChooseViewAxis(lowest, highest, g.nh, st.frequencyView) : ViewAxis {};
    // Major row k lies 5 k dy above the axis and carries label k.
    viewPixelsPerUnit = g.nh > 0 ? 5.0 * g.dy / viewAxis.step : g.gridHeight / viewAxis.step;
    DrawRowLabels(s, g, smallFont, [&](int k) -> std::optional<std::string> {
        if (!labelled)
            return std::nullopt;
        return FormatLabel(viewAxis.Label(k), 8);
    });
    s.SetTextAlign(TextAlign::LeftBaseline);
    s.TextOut(kOriginX + 6, 12, ViewUnit(st.frequencyView));
}

// Height above the picture's bottom edge of a value, within the grid.
int CGraphical::ViewHeight(double v) const
{
    const double h = kOriginUp + (v - viewAxis.Bottom()) * viewPixelsPerUnit;
    return std::clamp(RoundToInt(h), kOriginUp, freqGrid.gridHeight + kOriginUp);
}

// The marker's lines at column x: up to the value and across to the axis, or, where the view is
// undefined, the vertical line alone over the whole grid.
void CGraphical::ShowViewMarker(int x, ViewValue value)
{
    marker.value = value;
    marker.x = x;
    // Where the view is undefined the readout stands at half the grid's height.
    marker.y = value.defined ? ViewHeight(value.value) : freqGrid.gridHeight / 2 + kOriginUp;
    DrawMarkerLines(
        freqSurface, freqGrid, x, value.defined ? std::optional<int>(marker.y) : std::nullopt);
    marker.shown = true;
}

void CGraphical::DrawViewReadouts()
{
    DrawMarkerReadouts(freqSurface, freqGrid, smallFont, marker.x, marker.y, MarkerFreq(),
        ViewReadout(st.frequencyView, marker.value, 2.0 * st.tables.nyquist));
}

void CGraphical::DrawViewCurve()
{
    marker.value = { false, 0.0 };
    const FrequencyViewTable* view = CurrentFrequencyViewTable(st);
    if (!view || !FrequencyCurveDrawable(st, freqGrid.gridWidth))
        return;
    CDrawSurface& s = freqSurface;
    const int H = freqGrid.height;
    const QRgb oldPen = s.SelectPen(kBlack);
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(kOriginX, 6);
    DrawViewColumns(*view);
    DrawComparisonViewTraces();
    if (marker.shown)
        DrawViewReadouts();
    s.SelectPen(oldPen);
}

// The value of the view's table at level and index j, undefined where the point is or where
// [lo, hi] Hz meets an interval where the view is undefined.
ViewValue CGraphical::ViewValueAt(
    const FrequencyViewTable& view, int level, int j, double lo, double hi)
{
    const double v = view.table->value[level][j];
    if (!IsDefined(v) || UndefinedWithin(view, lo, hi))
        return { false, 0.0 };
    return { true, v };
}

// The marker, then the curve.
void CGraphical::DrawViewColumns(const FrequencyViewTable& view)
{
    const ResponseTables& t = st.tables;
    CDrawSurface& s = freqSurface;
    if (MarkerOnScale()) {
        s.SelectPen(kMarker);
        const TableEntry e = MarkerEntry(t);
        const double f = st.markerFrequency;
        if (e.index >= 0)
            ShowViewMarker(DrawnMarkerColumn(st, kOriginX, freqGrid.gridWidth, hzPerPixel),
                ViewValueAt(view, e.level, e.index, f, f));
    }
    s.SelectPen(kCurve);
    DrawViewTrace(view, t);
}

// The curve on either scale. Each column reads the point of the table that the magnitude curve
// reads there; a column is left out when that point is undefined or when its own span of
// frequencies meets an interval where the view is undefined, so a root on the unit circle
// leaves a visible gap however narrow its interval is.
void CGraphical::DrawViewTrace(const FrequencyViewTable& view, const ResponseTables& t)
{
    DrawTrace(freqSurface, freqGrid.height, Columns(), t,
        [&](int level, int j, double lo, double hi) -> std::optional<int> {
            const ViewValue v = ViewValueAt(view, level, j, lo, hi);
            if (!v.defined)
                return std::nullopt;
            return ViewHeight(v.value);
        });
}
