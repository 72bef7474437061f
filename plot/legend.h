// SPDX-License-Identifier: MIT
// The legends that every view of the frequency picture shares: the line in the margin above the
// grid (the number format and what ran in it) and the box of rows inside the grid's top right
// corner (the filters compared, the requirement).
#pragma once

#include "plot/draw_surface.h"
#include "plot/plot_frame.h"

#include <QRect>
#include <QRgb>
#include <string>
#include <vector>

// The legend line, right-aligned in the margin above the grid, where no curve is drawn: text in
// colour, followed by tail (nothing when empty) in tailColour.
void DrawLegendLine(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font,
    const std::string& text, QRgb colour, const std::string& tail, QRgb tailColour);

// A row of the legend box: its text and colour, and whether its sample is a line (a curve) or a
// shaded patch (the requirement).
struct LegendRow
{
    std::string text;
    QRgb colour;
    bool patch;
};

// The legend box inside the grid's top right corner, one row each with its sample; returns the
// box (right and bottom inclusive).
QRect DrawLegendBox(
    CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, const std::vector<LegendRow>& rows);
