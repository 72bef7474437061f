// SPDX-License-Identifier: MIT
// The Implementation window's curves in the magnitude picture: the magnitude of the cascade as
// implemented (ordered, scaled and quantised, overall gain included) and, dotted, the density
// of its round-off noise at the output, both on the picture's dB scale.
#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "workflow/implementation_workflow.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace {

// The noise is drawn two columns on, two off.
constexpr int kDotPeriod = 4;
constexpr int kDotLength = 2;

} // namespace

void CGraphical::DrawImplementationTraces()
{
    const ImplementationView* v = CurrentImplementationView(st);
    if (!v || !(v->fs > 0))
        return;
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    const double nyquist = std::min(v->fs / 2, st.tables.nyquist);
    // Column and frequency of every column drawn, as the picture's own curve places them.
    std::vector<std::pair<int, double>> columns;
    if (!st.logScale) {
        if (!(hzPerPixel > 0))
            return;
        for (int i = 0; i < g.gridWidth; ++i) {
            const double f = st.fMin + i * hzPerPixel;
            if (f > nyquist)
                break;
            columns.emplace_back(i, f);
        }
    } else {
        ForEachLogColumn(g.gridWidth, st.fMax, st.tables, [&](int i, int, int, double f) {
            if (f <= nyquist)
                columns.emplace_back(i, f);
        });
    }
    auto yOf
        = [&](double db) { return ClampToInt(int64_t(H) - std::max(LevelHeight(db), kOriginUp)); };
    const QRgb oldPen = s.SelectPen(kImplemented);
    bool started = false;
    std::vector<double> noise(columns.size());
    for (size_t n = 0; n < columns.size(); ++n) {
        const auto [i, f] = columns[n];
        const ImplementationLevels levels = ImplementationLevelsAt(*v, f);
        noise[n] = levels.noiseDb;
        const int y = yOf(levels.magnitudeDb);
        if (!started)
            s.MoveTo(kOriginX + i, y);
        started = true;
        s.LineTo(kOriginX + i, y);
    }
    s.SelectPen(kNoise);
    for (size_t n = 0; n < columns.size(); ++n) {
        const int i = columns[n].first;
        if (!std::isfinite(noise[n]) || i % kDotPeriod >= kDotLength)
            continue;
        const int y = yOf(noise[n]);
        s.MoveTo(kOriginX + i, y);
        s.LineTo(kOriginX + i + 1, y);
    }
    s.SelectPen(oldPen);
}
