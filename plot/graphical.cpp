// SPDX-License-Identifier: MIT
// The plotter's paint sequence, the frequency picture's frames, its curve and the marker.
#include "plot/graphical.h"

#include "analysis/burst_simulation.h"
#include "plot/pixel_math.h"
#include "quant/cascade_arithmetic.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/marker_rule.h"
#include "workflow/time_response.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace {

// Picture layout: the plot origin sits at (kOriginX, H - kOriginUp).

std::string AxisLabel(double x, int width)
{
    if (!std::isfinite(x))
        return {};
    return FormatLabel(x, width);
}

} // namespace

CGraphical::CGraphical(FilterState& state)
    : st(state)
{ }

const BurstSimulation& CGraphical::Burst() const
{
    static const BurstSimulation none;
    return st.timeResponse ? st.timeResponse->burst : none;
}

const CascadeArithmetic* CGraphical::BurstArithmetic() const
{
    return st.timeResponse ? st.timeResponse->arithmetic.get() : nullptr;
}

CGraphical::~CGraphical() = default;

void CGraphical::SetHost(IPlotHost* newHost)
{
    host = newHost;
}

bool CGraphical::EnsureResources()
{
    if (!resourcesReady) {
        smallFont.Create(14, 6);
        largeFont.Create(16, 8);
        resourcesReady = true;
    }
    return true;
}

bool CGraphical::PrepareSurface(PlotPicture picture, CDrawSurface& surface)
{
    int w = 0;
    int h = 0;
    if (!host || !host->PictureSize(picture, w, h) || w <= 0 || h <= 0)
        return surface.IsValid();
    if (!surface.IsValid())
        surface.Create(std::min(w, kMaxPictureWidth), h);
    return surface.IsValid();
}

void CGraphical::PrepareResources()
{
    EnsureResources();
    if (!host)
        return;
    PrepareSurface(PlotPicture::Frequency, freqSurface);
    PrepareSurface(PlotPicture::Time, timeSurface);
}

const QImage& CGraphical::FrequencyImage()
{
    return freqSurface.Image();
}

const QImage& CGraphical::TimeImage()
{
    return timeSurface.Image();
}

void CGraphical::Paint()
{
    if (!host)
        return;
    Layout();
    EnsureResources();
    if (PrepareSurface(PlotPicture::Frequency, freqSurface)) {
        if (!st.logScale)
            DrawLinearFrame();
        else
            DrawLogFrame();
        marker.shown = false;
        quantisedMarkerShown = false;
        legendText.clear();
        hzPerPixel = HzPerColumn(st, freqGrid.gridWidth);
        if (st.designValid && st.tables.nyquist > 0 && st.fMax > 0) {
            if (FrequencyViewShown())
                DrawViewCurve();
            else
                DrawMagnitudeCurve();
            DrawPrecisionLegend();
            DrawComparisonLegend();
        }
        freqSurface.End();
    }
    if (PrepareSurface(PlotPicture::Time, timeSurface)) {
        DrawTimeFrame("1");
        TimeResponse();
        timeSurface.End();
    }
}

// Ticks and labels of the dB axis: one label per major row, three significant digits.
void CGraphical::DrawDbLabels(CDrawSurface& s, const PlotGrid& g)
{
    if (FrequencyViewShown()) {
        DrawViewLabels(s, g);
        return;
    }
    const ResponseTables& t = st.tables;
    const double step = g.nh > 0 ? (t.respTopDb - t.respBottomDb) / g.nh : 0.0;
    DrawRowLabels(s, g, smallFont, [&](int k) -> std::optional<std::string> {
        return AxisLabel(CUtil::RoundTo3Digits(t.respBottomDb + k * step), 8);
    });
}

void CGraphical::DrawLinearFrame()
{
    CDrawSurface& s = freqSurface;
    PlotGrid& g = freqGrid;
    ComputeGrid(g, s.Width(), s.Height());
    DrawBackground(s, g);
    if (g.nx == 0)
        return;
    s.SelectPen(kBlack);
    DrawHorizontalAxis(s, g);
    DrawColumnTicks(s, g);
    DrawVerticalAxis(s, g);
    DrawRowTicks(s, g);
    DrawGridLines(s, g);

    const double step = g.nv > 0 ? (st.fMax - st.fMin) / g.nv : 0.0;
    DrawColumnLabels(s, g, smallFont,
        [&](int k) -> std::optional<std::string> { return AxisLabel(st.fMin + k * step, 6); });
    DrawDbLabels(s, g);
}

// Three decades ending at f. max; f. min follows as f. max / 1000.
void CGraphical::DrawLogFrame()
{
    CDrawSurface& s = freqSurface;
    PlotGrid& g = freqGrid;
    ComputeGrid(g, s.Width(), s.Height());
    DrawBackground(s, g);

    // The range is settled by the display rules (f. min = f. max / 1000, or 0 below 0.99 Hz).
    const double f0 = st.fMax / 1000;
    if (g.nx == 0)
        return;
    const int W = g.width;
    const int H = g.height;
    // Without a positive, finite decade start there is no logarithmic scale to draw.
    const bool scaleOk = f0 > 0 && std::isfinite(st.fMax);
    const double perDecade = (W - 60) / std::log10(st.fMax / f0);
    auto column
        = [&](double v) { return kOriginX + SaturateToInt(perDecade * std::log10(v / f0) + 0.5); };

    s.SelectPen(kBlack);
    DrawHorizontalAxis(s, g);
    s.SelectFont(&smallFont);
    s.SetTextColor(kBlack);
    s.SetTextAlign(TextAlign::CenterBaseline);
    static constexpr double kDecade[4] = { 1, 10, 100, 1000 };
    if (scaleOk) {
        for (int d = 0; d < 4 && f0 * kDecade[d] <= st.fMax; ++d) {
            const double v = f0 * kDecade[d];
            const int x = column(v);
            s.SelectPen(kBlack);
            s.MoveTo(x, H - 18);
            s.LineTo(x, H - 12);
            s.TextOut(x, H - 4, AxisLabel(v, 6));
            for (int m = 2; m <= 9 && m * v <= st.fMax; ++m) {
                const int xm = column(m * v);
                s.SelectPen(kBlack);
                s.MoveTo(xm, H - 18);
                s.LineTo(xm, H - 15);
                s.SelectPen(kWhite);
                s.MoveTo(xm, H - 19);
                s.LineTo(xm, H - g.gridHeight - 18);
                if (m <= 5 || m == 7)
                    s.TextOut(xm, H - 4, AxisLabel(m * v, 6));
            }
        }
    }
    s.SelectPen(kBlack);
    DrawVerticalAxis(s, g);
    DrawRowTicks(s, g);
    s.SelectPen(kWhite);
    DrawMinorGrid(s, g, false);
    s.SelectPen(kGrid);
    if (scaleOk) {
        for (int d = 1; d < 4 && f0 * kDecade[d] <= st.fMax; ++d) {
            const int x = column(f0 * kDecade[d]);
            s.MoveTo(x, H - 19);
            s.LineTo(x, H - g.gridHeight - 18);
        }
    }
    DrawMajorGrid(s, g, false);
    DrawDbLabels(s, g);
}

// pixelsPerDb and the truncated top; false when the dB axis has no positive finite extent.
bool CGraphical::SetVerticalMapping()
{
    const ResponseTables& t = st.tables;
    pixelsPerDb = freqGrid.gridHeight / (t.respTopDb - t.respBottomDb);
    dbTop = SaturateToInt(pixelsPerDb * t.respTopDb);
    return std::isfinite(pixelsPerDb) && pixelsPerDb > 0;
}

// Height of a level above the picture's bottom edge, in pixels.
int CGraphical::LevelHeight(double db) const
{
    return ClampToInt(static_cast<int64_t>(SaturateToInt(db * pixelsPerDb)) - dbTop
        + freqGrid.gridHeight + kOriginUp);
}

double CGraphical::LevelAtMarker(double db) const
{
    const ResponseTables& t = st.tables;
    return std::min(std::max(db, t.respMinDb), t.respMaxDb);
}

void CGraphical::ShowMarker(int x, int h, double db, int level, int index)
{
    marker.db = db;
    marker.level = level;
    marker.index = index;
    marker.y = h;
    marker.x = x;
    DrawMarkerLines(freqSurface, freqGrid, x, h);
    marker.shown = true;
}

void CGraphical::DrawReadouts()
{
    const QPoint next = DrawMarkerReadouts(freqSurface, freqGrid, smallFont, marker.x, marker.y,
        MarkerFreq(), FormatC("%0.2f dB", marker.db));
    DrawQuantisedReadout(next.x(), next.y());
}

// The magnitude on either scale: the vertical axis again (over the frame's, where it stays as
// it is), the requirement's regions, the marker, the curves over each other, the violations and
// the readouts.
void CGraphical::DrawMagnitudeCurve()
{
    const ResponseTables& t = st.tables;
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    if (!FrequencyCurveDrawable(st, g.gridWidth))
        return;
    const QRgb oldPen = s.SelectPen(kBlack);
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(kOriginX, 6);
    if (!SetVerticalMapping()) {
        s.SelectPen(oldPen);
        return;
    }
    DrawRequirementMask();
    if (MarkerOnScale()) {
        s.SelectPen(kMarker);
        const TableEntry e = MarkerEntry(t);
        const double v = e.index >= 0 ? LevelAtMarker(t.respDb[e.level][e.index]) : NAN;
        const int h = std::isnan(v) ? 0 : LevelHeight(v);
        if (h > kOriginUp)
            ShowMarker(
                DrawnMarkerColumn(st, kOriginX, g.gridWidth, hzPerPixel), h, v, e.level, e.index);
    }

    s.SelectPen(kCurve);
    DrawLevelTrace(t);
    DrawQuantisedTrace();
    DrawComparisonTraces();
    DrawImplementationTraces();
    DrawRequirementViolations();
    if (marker.shown)
        DrawReadouts();
    s.SelectPen(oldPen);
}

// The marker lies within the range and below the Nyquist frequency (on the linear scale only
// with a positive width of a column).
bool CGraphical::MarkerOnScale() const
{
    const double f = st.markerFrequency;
    return (st.logScale || hzPerPixel > 0) && f < st.tables.nyquist && f < st.fMax;
}

FrequencyColumns CGraphical::Columns() const
{
    return { st.logScale != 0, freqGrid.gridWidth, st.fMin, st.fMax, hzPerPixel };
}

CGraphical::TableEntry CGraphical::MarkerEntry(const ResponseTables& t) const
{
    const double f = st.markerFrequency;
    if (!st.logScale)
        return { 0, TableIndex(std::round(f / t.respStep[0]), t.respCount[0]) };
    const int k = f <= st.fMax / 100 ? 2 : (f <= st.fMax / 10 ? 1 : 0);
    const double q = std::trunc(f / t.respStep[k] + 0.5);
    // Only the entry just past the table stands for the last one; anything further lies outside
    // what was computed.
    int j = TableIndex(q, t.respCount[k]);
    if (j < 0 && q == t.respCount[k])
        j = t.respCount[k] - 1;
    return { k, j };
}

// A level of the table on the picture's dB scale, never below the axis.
void CGraphical::DrawLevelTrace(const ResponseTables& t, bool clampTop)
{
    const int ceiling = clampTop ? freqGrid.gridHeight + kOriginUp : INT32_MAX;
    DrawTrace(freqSurface, freqGrid.height, Columns(), t,
        [&](int level, int j, double, double) -> std::optional<int> {
            return std::min(std::max(LevelHeight(t.respDb[level][j]), kOriginUp), ceiling);
        });
}

bool CGraphical::PictureExtent(
    PlotPicture picture, const CDrawSurface& surface, int& w, int& h) const
{
    if (surface.IsValid()) {
        w = surface.Width();
        h = surface.Height();
        return true;
    }
    if (!host || !host->PictureSize(picture, w, h) || w <= 0 || h <= 0)
        return false;
    w = std::min(w, kMaxPictureWidth);
    return true;
}

// The grids follow from the pictures' sizes alone, so the marker can be placed and the time
// simulation run before the first paint.
void CGraphical::Layout()
{
    int w = 0;
    int h = 0;
    if (PictureExtent(PlotPicture::Frequency, freqSurface, w, h))
        ComputeGrid(freqGrid, w, h);
    if (PictureExtent(PlotPicture::Time, timeSurface, w, h))
        ComputeGrid(timeGrid, w, h);
    SetPictureLayout(st, freqGrid.width, kOriginX, freqGrid.gridWidth, GridWidth());
}

int CGraphical::MarkerFromMouse(int x)
{
    Layout();
    const MarkerMove move = MarkerFromColumn(st, x);
    if (move.moved && host) {
        host->ShowFrequency(st.markerFrequency);
        host->RequestRepaint();
    }
    return move.result;
}

int CGraphical::MarkerFromFrequency(double f)
{
    Layout();
    const int result = MarkerAtFrequency(st, f);
    if (host)
        host->RequestRepaint();
    return result;
}

void CGraphical::SetTMax(double seconds)
{
    st.tMax = seconds;
    UpdateTimeResponse(st);
}

void CGraphical::SetMarkerFreq(double hz)
{
    st.markerFrequency = hz;
    UpdateTimeResponse(st);
}
