// SPDX-License-Identifier: MIT
// The frame and grid of the pictures.
#include "plot/plot_frame.h"

using namespace PlotColours;

// The first division picks the number of cells, the second stretches them over the space left. A
// width of 1060 gives 100 columns of 10 pixels; a width of 85 gives 2 columns of 12, so the grid
// is 24 of the 25 pixels wide.
void ComputeGrid(PlotGrid& g, int width, int height)
{
    // The reset also clears nv and nh, which stay zero until DrawMajorGrid counts them.
    g = PlotGrid {};
    g.width = width;
    g.height = height;
    g.nx = (width - 60) / 10;
    g.ny = (height - 33) / 5;
    // One direction without a cell empties both, and returning here keeps the divisions below from
    // dividing by zero. Width and height stay set, so the background can still be drawn.
    if (g.nx <= 0 || g.ny <= 0) {
        g.nx = g.ny = 0;
        return;
    }
    g.dx = (width - 60) / g.nx;
    g.dy = (height - 33) / g.ny;
    g.gridWidth = g.nx * g.dx;
    g.gridHeight = g.ny * g.dy;
}

void DrawBackground(CDrawSurface& s, const PlotGrid& g)
{
    const QRgb oldPen = s.SelectPen(kBorder);
    const QRgb oldBrush = s.SelectBrush(kBackground);
    s.Rectangle(0, 0, g.width, g.height);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}

void DrawHorizontalAxis(CDrawSurface& s, const PlotGrid& g)
{
    const int W = g.width;
    const int H = g.height;
    s.MoveTo(kOriginX, H - kOriginUp);
    s.LineTo(W - 4, H - kOriginUp);
    // The arrowhead is four short strokes beside the axis: those one pixel away reach two pixels
    // further right than those two pixels away, which makes the point.
    s.MoveTo(W - 10, H - 16);
    s.LineTo(W - 8, H - 16);
    s.MoveTo(W - 10, H - 17);
    s.LineTo(W - 6, H - 17);
    s.MoveTo(W - 10, H - 19);
    s.LineTo(W - 6, H - 19);
    s.MoveTo(W - 10, H - 20);
    s.LineTo(W - 8, H - 20);
}

void DrawVerticalAxis(CDrawSurface& s, const PlotGrid& g)
{
    s.MoveTo(kOriginX, g.height - kOriginUp);
    s.LineTo(kOriginX, 4);
    // The same arrowhead turned upwards, its longer strokes next to the axis.
    s.MoveTo(38, 10);
    s.LineTo(38, 8);
    s.MoveTo(39, 10);
    s.LineTo(39, 6);
    s.MoveTo(41, 10);
    s.LineTo(41, 6);
    s.MoveTo(42, 10);
    s.LineTo(42, 8);
}

void DrawColumnTicks(CDrawSurface& s, const PlotGrid& g)
{
    const int H = g.height;
    // Index 0 is the axis itself and gets a long tick; the loop includes nx, so the grid's right
    // edge has one too.
    for (int i = 0; i <= g.nx; ++i) {
        const int x = kOriginX + i * g.dx;
        s.MoveTo(x, H - 17);
        s.LineTo(x, i % 5 == 0 ? H - 12 : H - 15);
    }
}

void DrawRowTicks(CDrawSurface& s, const PlotGrid& g)
{
    for (int i = 0; i <= g.ny; ++i) {
        const int y = g.height - kOriginUp - i * g.dy;
        s.MoveTo(39, y);
        s.LineTo(i % 5 == 0 ? 34 : 37, y);
    }
}

void DrawMinorGrid(CDrawSurface& s, const PlotGrid& g, bool columns)
{
    const int H = g.height;
    if (columns) {
        for (int i = 0; i <= g.nx; ++i) {
            // Multiples of five, the axis among them, are left to DrawMajorGrid.
            if (i % 5 == 0)
                continue;
            const int x = kOriginX + i * g.dx;
            s.MoveTo(x, H - 19);
            // Row 15 is the grid's top edge when the cells fill the height exactly, as at 333
            // pixels: 333 - 18 - 300.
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

void DrawMajorGrid(CDrawSurface& s, PlotGrid& g, bool columns)
{
    const int H = g.height;
    if (columns) {
        // Counting starts afresh on each call, so repeated calls do not add up. The axis is not
        // counted: 100 columns give nv = 20.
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

// Minor lines come first so that the major ones stay unbroken where they cross. The grid pen
// remains selected afterwards.
void DrawGridLines(CDrawSurface& s, PlotGrid& g)
{
    s.SelectPen(kWhite);
    DrawMinorGrid(s, g, true);
    DrawMinorGrid(s, g, false);
    s.SelectPen(kGrid);
    DrawMajorGrid(s, g, true);
    DrawMajorGrid(s, g, false);
}
