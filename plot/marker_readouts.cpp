// SPDX-License-Identifier: MIT
// The marker's cross-hair and readouts.
#include "plot/marker_readouts.h"

#include "util/cformat.h"
#include "util/saturate.h"

#include <cstdint>

// Draws with whatever pen the caller selected. The vertical line starts one pixel above the axis,
// which lies at H - 18.
void DrawMarkerLines(CDrawSurface& s, const PlotGrid& g, int x, std::optional<int> h)
{
    const int H = g.height;
    s.MoveTo(x, H - 19);
    if (!h) {
        s.LineTo(x, H - g.gridHeight - kOriginUp);
        return;
    }
    // The subtraction is done in 64 bits and then clamped, so an extreme height cannot overflow.
    const int y = ClampToInt(static_cast<int64_t>(H) - *h);
    s.LineTo(x, y);
    s.LineTo(kOriginX, y);
}

QPoint DrawMarkerReadouts(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, int x, int y,
    double hz, const std::string& value)
{
    const int H = g.height;
    s.SelectFont(&font);
    s.SetTextColor(PlotColours::kTrace);
    const std::string frequency = FormatC("%g Hz", hz);
    const int64_t textWidth = int64_t(font.CellWidth()) * int64_t(frequency.size());
    // With 6-pixel cells, "1000 Hz" takes 42 pixels, so on a 1060-pixel picture it stands right of
    // the line up to x = 1011.
    if (int64_t(x) + 3 + textWidth <= g.width - 4) {
        s.SetTextAlign(TextAlign::LeftBaseline);
        s.TextOut(x + 3, H - 34, frequency);
    } else {
        s.SetTextAlign(TextAlign::RightBaseline);
        s.TextOut(x - 2, H - 34, frequency);
    }
    // The frequency may have left right alignment selected. Font, colour and this alignment remain
    // set on return.
    s.SetTextAlign(TextAlign::LeftBaseline);
    const int baseline = ClampToInt(static_cast<int64_t>(H) - y - 3);
    s.TextOut(46, baseline, value);
    return { 46 + font.CellWidth() * (static_cast<int>(value.size()) + 1), baseline };
}
