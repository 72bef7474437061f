// SPDX-License-Identifier: MIT
// The marker and its readouts that every view of the frequency picture shares: what a paint drew
// of the marker, its cross-hair, and the texts beside it.
#pragma once

#include "analysis/frequency_views.h"
#include "plot/draw_surface.h"
#include "plot/plot_frame.h"

#include <QPoint>
#include <optional>
#include <string>

// The marker as the last paint of the frequency picture drew it.
struct MarkerReadout
{
    bool shown = false;
    int x = -1; // column of the vertical line
    int y = -1; // height of the horizontal line above the picture's bottom edge
    double db = 0; // the level at the marker (magnitude)
    int level = 0; // the table entry the level was read from
    int index = 0;
    ViewValue value { false, 0.0 }; // the value at the marker (the other views)
};

// The cross-hair with the selected pen: the vertical line at column x from the horizontal axis up
// to height h above the picture's bottom edge, and the horizontal line from there to the vertical
// axis; without h, the vertical line alone over the whole grid.
void DrawMarkerLines(CDrawSurface& s, const PlotGrid& g, int x, std::optional<int> h);

// The readouts in the trace colour and the font given: the marker frequency "%g Hz" right of the
// vertical line, or left of it where the picture's right edge would cut the text; value at
// column 46, just above the horizontal line at height y. Returns where a further readout on the
// value's baseline begins, one space after it.
QPoint DrawMarkerReadouts(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, int x, int y,
    double hz, const std::string& value);
