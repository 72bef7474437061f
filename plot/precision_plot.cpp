// SPDX-License-Identifier: MIT
// The cascade in the chosen number format in the pictures: its magnitude over the ideal one,
// its level beside the marker's readout, the legend line, and the arithmetic the burst runs in.
#include "plot/graphical.h"
#include "plot/legend.h"
#include "quant/cascade_arithmetic.h"
#include "util/cformat.h"
#include "workflow/time_response.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace {

// Levels shown at the marker are limited as the response's extremes are.
constexpr double kReadoutLimitDb = 120.0;

// The state's quantised cascade when one is to be drawn: a format other than double whose
// quantisation and sweep succeeded.
const PrecisionResult* Quantised(const FilterState& st)
{
    return QuantisedInUse(st);
}

// The legend: format, shift and worst status, then what a user must know at a glance: the
// sections whose numerator quantised to all zeros, and saturated coefficients.
std::string LegendText(const QuantisedCascade& cascade)
{
    std::string text = PrecisionLegend(cascade);
    std::string zeros;
    const int count = std::clamp(cascade.nbSections, 0, kMaxSections);
    int zeroCount = 0;
    for (int k = 0; k < count; ++k) {
        if (!cascade.sections[k].numeratorZero)
            continue;
        zeros += FormatC(zeroCount == 0 ? "%d" : " %d", k + 1);
        ++zeroCount;
    }
    if (zeroCount > 0)
        text += FormatC(
            ", numerator of section%s %s all zeros", zeroCount > 1 ? "s" : "", zeros.c_str());
    if (cascade.saturated > 0)
        text += FormatC(", %d saturated", cascade.saturated);
    return text;
}

} // namespace

void CGraphical::DrawQuantisedTrace()
{
    const PrecisionResult* q = Quantised(st);
    if (!q)
        return;
    const QRgb oldPen = freqSurface.SelectPen(kQuantised);
    DrawLevelTrace(q->tables);
    freqSurface.SelectPen(oldPen);
}

void CGraphical::DrawQuantisedReadout(int x, int y)
{
    const PrecisionResult* q = Quantised(st);
    if (!q)
        return;
    const ResponseTables& t = q->tables;
    if (marker.level < 0 || marker.level >= kRespLevels || marker.index < 0
        || marker.index >= std::clamp(t.respCount[marker.level], 0, kRespPoints))
        return;
    quantisedMarkerDb
        = std::clamp(t.respDb[marker.level][marker.index], -kReadoutLimitDb, kReadoutLimitDb);
    quantisedMarkerShown = true;
    CDrawSurface& s = freqSurface;
    const QRgb oldColour = s.SetTextColor(kQuantised);
    s.TextOut(x, y,
        FormatC("%s %0.2f dB", PrecisionFormatName(q->cascade.format).c_str(), quantisedMarkerDb));
    s.SetTextColor(oldColour);
}

void CGraphical::DrawPrecisionLegend()
{
    const PrecisionResult* q = Quantised(st);
    if (freqGrid.nx == 0)
        return;
    // In double the legend appears only for a cascade that is not stable (a hand-edited
    // coefficient), so that the default picture stays as it is.
    if (!q && st.designStatus == SectionStatus::kStable)
        return;
    legendText = q ? LegendText(q->cascade)
                   : FormatC("%s, %s", PrecisionFormatName(kDoubleFormat).c_str(),
                       SectionStatusName(st.designStatus));
    // The time picture's run in the same format: the outputs that left the word range, in red
    // after the rest of the legend, so that a distorted burst never stands beside "stable".
    std::string overflowText;
    if (q) {
        const TimeResponseData* run = st.timeResponse.get();
        if (run && run->made && run->inputs.precision == st.precision)
            overflowText = OverflowLegend(*run);
    }
    // Red, as the ideal curve, when what will run has a pole on or outside the unit circle.
    const bool alarm = (q ? q->cascade.worstStatus : st.designStatus) != SectionStatus::kStable;
    if (!overflowText.empty())
        overflowText.insert(0, ", ");
    DrawLegendLine(freqSurface, freqGrid, smallFont, legendText, alarm ? kCurve : kQuantised,
        overflowText, kCurve);
    legendText += overflowText;
}
