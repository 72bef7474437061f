// SPDX-License-Identifier: MIT
// The time-response picture: its frame with the "In" and "Out" axes, the burst simulation,
// the input and output traces, the warnings and the time labels.
#include "analysis/burst_simulation.h"
#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/time_response.h"
#include "workflow/views.h"

#include <cmath>

using namespace PlotColours;

namespace { } // namespace

void CGraphical::DrawTimeFrame(const std::string& label)
{
    CDrawSurface& s = timeSurface;
    PlotGrid& g = timeGrid;
    ComputeGrid(g, s.Width(), s.Height());
    const QRgb oldPen = s.SelectPen(kBlack);
    const QRgb oldBrush = s.SelectBrush(kBackground);
    DrawBackground(s, g);
    if (g.nx == 0)
        return;
    const int H = g.height;
    s.SelectPen(kBlack);
    DrawHorizontalAxis(s, g);
    DrawColumnTicks(s, g);
    const int t = g.gridHeight / 12;

    s.SelectPen(kGrid);
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(kOriginX, H - 12 * t - kOriginUp);

    s.SelectPen(kBlack);
    s.SelectFont(&smallFont);
    s.SetTextColor(kBlack);
    s.SetTextAlign(TextAlign::RightBaseline);
    // One amplitude axis from height low + 18 to low + 4 t + 18, ticked every dy pixels.
    auto amplitudeAxis = [&](int low) {
        s.MoveTo(kOriginX, H - low - 16);
        s.LineTo(kOriginX, H - low - 4 * t - 21);
        for (int step = 0; step <= 4 * t && g.dy > 0; step += g.dy) {
            const int y = H - low - kOriginUp - step;
            s.MoveTo(39, y);
            s.LineTo(step % 25 == 0 ? 34 : 37, y);
        }
    };
    amplitudeAxis(t);
    s.TextOut(32, H - t - 15, "-" + label);
    s.TextOut(32, H - 5 * t - 15, "+" + label);
    s.SetTextColor(kTrace);
    s.TextOut(32, H - 3 * t - 15, "Out");
    s.SetTextColor(kBlack);

    amplitudeAxis(7 * t);
    s.TextOut(32, H - 7 * t - 15, "-1");
    s.TextOut(32, H - 11 * t - 15, "+1");
    s.SetTextColor(kTrace);
    s.TextOut(30, H - 9 * t - 15, "In");
    s.SetTextColor(kBlack);

    DrawGridLines(s, g);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}

void CGraphical::DrawTimeLabels()
{
    CDrawSurface& s = timeSurface;
    const PlotGrid& g = timeGrid;
    const double step = g.nv > 0 ? st.tMax / g.nv : 0.0;
    // The times are summed step by step, as the labels have always been.
    double seconds = 0;
    DrawColumnLabels(s, g, smallFont, [&](int) -> std::optional<std::string> {
        const double t = seconds;
        seconds += step;
        if (!std::isfinite(t))
            return std::nullopt;
        return FormatLabel(1000 * t, 6);
    });
    // The unit over the last column when it carries a label.
    if (g.nx % 5 == 0)
        s.TextOut(kOriginX + g.nx * g.dx + 1, g.height - 22, "ms");
}

void CGraphical::DrawWarning(const std::string& text)
{
    CDrawSurface& s = timeSurface;
    const CPlotFont* oldFont = s.SelectFont(&largeFont);
    s.SetTextColor(kWarning);
    s.SetTextAlign(TextAlign::CenterBaseline);
    s.TextOut(timeGrid.gridWidth / 2 + kOriginX, timeGrid.height - 165, text);
    s.SelectFont(oldFont);
}

void CGraphical::DrawTraces(const BurstSimulation& burst)
{
    const BurstResult& r = burst.result();
    CDrawSurface& s = timeSurface;
    const PlotGrid& g = timeGrid;
    const int H = g.height;
    // The burst's axis carries the whole-number scale; impulse and step scale by their own peak,
    // often below 1.
    const bool burstInput = r.input == kSineBurstInput;
    DrawTimeFrame(burstInput ? FormatC("%d", r.outputLabel) : OwnScaleLabel(r.outputScale));
    const QRgb oldPen = s.SelectPen(kTrace);
    // y of a trace value v drawn around a baseline (pixels above the bottom edge).
    auto traceY = [&](int baseline, double v) {
        const int64_t height = int64_t(baseline) + RoundToInt(v * amplitudeScale);
        return ClampToInt(int64_t(H) - height);
    };

    s.MoveTo(kOriginX, H - inputBaseline);
    s.LineTo(kOriginX + 1, H - inputBaseline);
    int prev = 0;
    for (int i = 0; i < g.gridWidth; ++i) {
        // The input at the column's time: the ideal burst, the impulse over its one sample,
        // the step from sample 0 on.
        double v = 1.0;
        if (burstInput)
            v = i < r.burstEndColumn ? std::sin(i * r.omega * r.spp) : 0.0;
        else if (r.input == kImpulseInput)
            v = i * r.spp < 1.0 ? 1.0 : 0.0;
        const int y = traceY(inputBaseline, v);
        if (i == 0)
            prev = y;
        s.MoveTo(kOriginX + i, prev);
        s.LineTo(kOriginX + 1 + i, y);
        prev = y;
    }

    s.MoveTo(kOriginX, H - outputBaseline);
    s.LineTo(kOriginX + 1, H - outputBaseline);
    if (r.pps <= 1) {
        // One vertex per column, at the last sample that fell into it (with at least one sample
        // per column every column up to the last one simulated has its sample).
        const auto columnOutput = burst.columnOutput();
        const int last = std::min({ r.lastColumn, g.gridWidth, kBurstSamples - 1 });
        int lastColumn = 1;
        int lastY = H - outputBaseline;
        for (int c = 0; c <= last; ++c) {
            const int y = traceY(outputBaseline, columnOutput[c] * r.outputGain);
            if (c == 0) {
                lastColumn = 0;
                lastY = y;
            }
            s.MoveTo(kOriginX + lastColumn, lastY);
            s.LineTo(kOriginX + 1 + c, y);
            lastColumn = c + 1;
            lastY = y;
        }
    } else {
        const double perColumn = 32 * r.spp;
        prev = 0;
        for (int i = 0; i < g.gridWidth; ++i) {
            double v = 0;
            if (!burst.X32At(i * perColumn, v))
                break;
            const int y = traceY(outputBaseline, v * r.outputGain);
            if (i == 0)
                prev = y;
            s.MoveTo(kOriginX + i, prev);
            s.LineTo(kOriginX + 1 + i, y);
            prev = y;
        }
    }
    DrawTimeLabels();
    if (r.limited) {
        // A span of more samples than one run simulates: say where the output ends.
        s.SelectFont(&smallFont);
        s.SetTextColor(kWarning);
        s.SetTextAlign(TextAlign::RightBaseline);
        const double endMs = 1000.0 * static_cast<double>(r.simulated) * r.pps
            / std::max(g.gridWidth, 1) * st.tMax;
        s.TextOut(g.width - 20, 14,
            FormatC("output simulated up to %s ms (%lld samples)", FormatLabel(endMs, 6).c_str(),
                static_cast<long long>(r.simulated)));
    }
    s.SelectPen(oldPen);
}

int CGraphical::TimeResponse()
{
    // Baselines and amplitude scale of the time picture, in pixels above its bottom edge.
    const int gridHeight = timeGrid.gridHeight;
    inputBaseline = 9 * gridHeight / 12 + kOriginUp;
    outputBaseline = 3 * gridHeight / 12 + kOriginUp;
    amplitudeScale = gridHeight / 6;

    // The workflow ran the simulation when the design, the marker, t. max, a view or the
    // layout changed.
    const TimeResponseData* data = st.timeResponse.get();
    if (!data || !data->made)
        return kBurstNoDesign;
    const int status = data->status;
    if (!timeSurface.IsValid() || timeGrid.nx == 0)
        return status;
    if (status == kBurstSimulated)
        DrawTraces(data->burst);
    else if (status == kBurstNearNyquist || status == kBurstOutOfRange)
        DrawWarning(data->warning);
    else
        DrawTimeLabels();
    return status;
}
