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
        markerShown = false;
        quantisedMarkerShown = false;
        legendText.clear();
        hzPerPixel = HzPerColumn(st, freqGrid.gridWidth);
        if (st.designValid && st.tables.nyquist > 0 && st.fMax > 0) {
            if (FrequencyViewShown())
                DrawViewCurve();
            else if (!st.logScale)
                DrawLinearCurve();
            else
                DrawLogCurve();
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

// Grid columns of 10 and rows of 5 pixels (for the usual sizes); false when the picture is
// too small for one cell, which would divide by zero.
void CGraphical::ComputeGrid(PlotGrid& g, int width, int height)
{
    g = PlotGrid {};
    g.width = width;
    g.height = height;
    g.nx = (width - 60) / 10;
    g.ny = (height - 33) / 5;
    if (g.nx <= 0 || g.ny <= 0) {
        g.nx = g.ny = 0;
        return;
    }
    g.dx = (width - 60) / g.nx;
    g.dy = (height - 33) / g.ny;
    g.gridWidth = g.nx * g.dx;
    g.gridHeight = g.ny * g.dy;
}

void CGraphical::DrawBackground(CDrawSurface& s, const PlotGrid& g)
{
    const QRgb oldPen = s.SelectPen(kBorder);
    const QRgb oldBrush = s.SelectBrush(kBackground);
    s.Rectangle(0, 0, g.width, g.height);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}

void CGraphical::DrawHorizontalAxis(CDrawSurface& s, const PlotGrid& g)
{
    const int W = g.width;
    const int H = g.height;
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(W - 4, H - kOriginUp);
    s.MoveTo(W - 10, H - 16);
    s.LineTo(W - 8, H - 16);
    s.MoveTo(W - 10, H - 17);
    s.LineTo(W - 6, H - 17);
    s.MoveTo(W - 10, H - 19);
    s.LineTo(W - 6, H - 19);
    s.MoveTo(W - 10, H - 20);
    s.LineTo(W - 8, H - 20);
}

void CGraphical::DrawVerticalAxis(CDrawSurface& s, const PlotGrid& g)
{
    s.MoveTo(kOriginX, g.height - kOriginUp);
    s.LineTo(kOriginX, 4);
    s.MoveTo(38, 10);
    s.LineTo(38, 8);
    s.MoveTo(39, 10);
    s.LineTo(39, 6);
    s.MoveTo(41, 10);
    s.LineTo(41, 6);
    s.MoveTo(42, 10);
    s.LineTo(42, 8);
}

void CGraphical::DrawColumnTicks(CDrawSurface& s, const PlotGrid& g)
{
    const int H = g.height;
    for (int i = 0; i <= g.nx; ++i) {
        const int x = kOriginX + i * g.dx;
        s.MoveTo(x, H - 17);
        s.LineTo(x, i % 5 == 0 ? H - 12 : H - 15);
    }
}

void CGraphical::DrawRowTicks(CDrawSurface& s, const PlotGrid& g)
{
    for (int i = 0; i <= g.ny; ++i) {
        const int y = g.height - kOriginUp - i * g.dy;
        s.MoveTo(39, y);
        s.LineTo(i % 5 == 0 ? 34 : 37, y);
    }
}

void CGraphical::DrawMinorGrid(CDrawSurface& s, const PlotGrid& g, bool columns)
{
    const int H = g.height;
    if (columns) {
        for (int i = 0; i <= g.nx; ++i) {
            if (i % 5 == 0)
                continue;
            const int x = kOriginX + i * g.dx;
            s.MoveTo(x, H - 19);
            s.LineTo(x, 15);
        }
        return;
    }
    for (int i = 0; i <= g.ny; ++i) {
        if (i % 5 == 0)
            continue;
        const int y = H - kOriginUp - i * g.dy;
        s.MoveTo(41, y);
        s.LineTo(g.width - 20, y);
    }
}

void CGraphical::DrawMajorGrid(CDrawSurface& s, PlotGrid& g, bool columns)
{
    const int H = g.height;
    if (columns) {
        g.nv = 0;
        for (int i = 5; i <= g.nx; i += 5) {
            const int x = kOriginX + i * g.dx;
            s.MoveTo(x, H - 19);
            s.LineTo(x, 15);
            ++g.nv;
        }
        return;
    }
    g.nh = 0;
    for (int i = 5; i <= g.ny; i += 5) {
        const int y = H - kOriginUp - i * g.dy;
        s.MoveTo(41, y);
        s.LineTo(g.width - 20, y);
        ++g.nh;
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
    s.SelectFont(&smallFont);
    s.SetTextColor(kBlack);
    s.SelectPen(kBlack);
    s.SetTextAlign(TextAlign::RightBaseline);
    const double step = g.nh > 0 ? (t.respTopDb - t.respBottomDb) / g.nh : 0.0;
    int k = 0;
    for (int i = 0; i <= g.ny; ++i) {
        const int y = g.height - kOriginUp - i * g.dy;
        s.MoveTo(39, y);
        if (i % 5 != 0) {
            s.LineTo(37, y);
            continue;
        }
        s.LineTo(34, y);
        s.TextOut(34, y + 4, AxisLabel(CUtil::RoundTo3Digits(t.respBottomDb + k * step), 8));
        ++k;
    }
}

void CGraphical::DrawLinearFrame()
{
    CDrawSurface& s = freqSurface;
    PlotGrid& g = freqGrid;
    ComputeGrid(g, s.Width(), s.Height());
    DrawBackground(s, g);
    if (g.nx == 0)
        return;
    const int H = g.height;
    s.SelectPen(kBlack);
    DrawHorizontalAxis(s, g);
    DrawColumnTicks(s, g);
    DrawVerticalAxis(s, g);
    DrawRowTicks(s, g);
    s.SelectPen(kWhite);
    DrawMinorGrid(s, g, true);
    DrawMinorGrid(s, g, false);
    s.SelectPen(kGrid);
    DrawMajorGrid(s, g, true);
    DrawMajorGrid(s, g, false);

    s.SelectFont(&smallFont);
    s.SetTextColor(kBlack);
    s.SetTextAlign(TextAlign::CenterBaseline);
    s.SelectPen(kBlack);
    const double step = g.nv > 0 ? (st.fMax - st.fMin) / g.nv : 0.0;
    int k = 0;
    for (int i = 0; i <= g.nx; ++i) {
        const int x = kOriginX + i * g.dx;
        s.MoveTo(x, H - 17);
        s.LineTo(x, i % 5 == 0 ? H - 12 : H - 15);
        if (i % 5 == 0) {
            s.TextOut(x + 1, H - 4, AxisLabel(st.fMin + k * step, 6));
            ++k;
        }
    }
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
    markerDb = db;
    markerLevel = level;
    markerIndex = index;
    markerY = h;
    markerX = x;
    CDrawSurface& s = freqSurface;
    const int H = freqGrid.height;
    const int y = ClampToInt(static_cast<int64_t>(H) - h);
    s.MoveTo(x, H - 19);
    s.LineTo(x, y);
    s.LineTo(kOriginX, y);
    markerShown = true;
}

void CGraphical::DrawReadouts()
{
    CDrawSurface& s = freqSurface;
    const int H = freqGrid.height;
    s.SelectFont(&smallFont);
    s.SetTextColor(kTrace);
    // Right of the marker line; where that would cut the text at the picture's right edge,
    // left of it.
    const std::string frequency = FormatC("%g Hz", MarkerFreq());
    const int64_t textWidth = int64_t(smallFont.CellWidth()) * int64_t(frequency.size());
    if (int64_t(markerX) + 3 + textWidth <= freqGrid.width - 4) {
        s.SetTextAlign(TextAlign::LeftBaseline);
        s.TextOut(markerX + 3, H - 34, frequency);
    } else {
        s.SetTextAlign(TextAlign::RightBaseline);
        s.TextOut(markerX - 2, H - 34, frequency);
    }
    s.SetTextAlign(TextAlign::LeftBaseline);
    const std::string level = FormatC("%0.2f dB", markerDb);
    const int y = ClampToInt(static_cast<int64_t>(H) - markerY - 3);
    s.TextOut(46, y, level);
    DrawQuantisedReadout(46 + smallFont.CellWidth() * (static_cast<int>(level.size()) + 1), y);
}

void CGraphical::DrawLinearCurve()
{
    const ResponseTables& t = st.tables;
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    if (!FrequencyCurveDrawable(st, g.gridWidth))
        return;
    if (!SetVerticalMapping())
        return;
    DrawRequirementMask();
    const QRgb oldPen = s.SelectPen(kBlack);
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(kOriginX, 6);

    const double markerFreq = st.markerFrequency;
    if (hzPerPixel > 0 && markerFreq < t.nyquist && markerFreq < st.fMax) {
        s.SelectPen(kMarker);
        const int j = TableIndex(std::round(markerFreq / t.respStep[0]), t.respCount[0]);
        const double v = j >= 0 ? LevelAtMarker(t.respDb[0][j]) : NAN;
        const int h = std::isnan(v) ? 0 : LevelHeight(v);
        if (h > kOriginUp)
            ShowMarker(DrawnMarkerColumn(st, kOriginX, g.gridWidth, hzPerPixel), h, v, 0, j);
    }

    s.SelectPen(kCurve);
    DrawLinearTrace(t);
    DrawQuantisedTrace();
    DrawComparisonTraces();
    DrawImplementationTraces();
    DrawRequirementViolations();
    if (markerShown)
        DrawReadouts();
    s.SelectPen(oldPen);
}

// One response of tables on the linear scale with the selected pen: a column per grid column,
// at the level-0 entry nearest to its frequency, up to the Nyquist frequency or the table's end.
void CGraphical::DrawLinearTrace(const ResponseTables& t, bool clampTop)
{
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    const int ceiling = clampTop ? g.gridHeight + kOriginUp : INT32_MAX;
    ForEachLinearColumn(g.gridWidth, st.fMin, hzPerPixel, t, [&](int i, int j, double) {
        const int y = ClampToInt(
            int64_t(H) - std::min(std::max(LevelHeight(t.respDb[0][j]), kOriginUp), ceiling));
        if (i == 0)
            s.MoveTo(kOriginX - 1, y);
        s.LineTo(kOriginX + i, y);
    });
}

void CGraphical::DrawLogCurve()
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
    // The display rules keep the marker at f. min or above on this scale.
    const double markerFreq = st.markerFrequency;

    if (markerFreq < t.nyquist && markerFreq < st.fMax) {
        s.SelectPen(kMarker);
        const int k = markerFreq <= st.fMax / 100 ? 2 : (markerFreq <= st.fMax / 10 ? 1 : 0);
        const double q = std::trunc(markerFreq / t.respStep[k] + 0.5);
        // Only the entry just past the table stands for the last one; anything further lies
        // outside what was computed.
        int j = TableIndex(q, t.respCount[k]);
        if (j < 0 && q == t.respCount[k])
            j = t.respCount[k] - 1;
        const double v = j >= 0 ? LevelAtMarker(t.respDb[k][j]) : NAN;
        const int h = std::isnan(v) ? 0 : LevelHeight(v);
        if (h > kOriginUp)
            ShowMarker(DrawnMarkerColumn(st, kOriginX, g.gridWidth, hzPerPixel), h, v, k, j);
    }

    s.SelectPen(kCurve);
    DrawLogTrace(t);
    DrawQuantisedTrace();
    DrawComparisonTraces();
    DrawImplementationTraces();
    DrawRequirementViolations();
    if (markerShown)
        DrawReadouts();
    s.SelectPen(oldPen);
}

// One response of tables on the logarithmic scale with the selected pen: three decades of a
// third of the grid each, from the finest table that covers them.
void CGraphical::DrawLogTrace(const ResponseTables& t, bool clampTop)
{
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    const int ceiling = clampTop ? g.gridHeight + kOriginUp : INT32_MAX;
    bool started = false;
    ForEachLogColumn(g.gridWidth, st.fMax, t, [&](int i, int level, int j, double) {
        const int y = ClampToInt(
            int64_t(H) - std::min(std::max(LevelHeight(t.respDb[level][j]), kOriginUp), ceiling));
        // The line starts left of the axis at column 0; a curve whose first columns are
        // missing starts at its first point instead of at a stale pen position.
        if (i == 0)
            s.MoveTo(kOriginX - 1, y);
        else if (!started)
            s.MoveTo(kOriginX + i, y);
        started = true;
        s.LineTo(kOriginX + i, y);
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
