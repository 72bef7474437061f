// SPDX-License-Identifier: MIT
// The frame and grid that every picture shares: the pictures' colours, the grid's metrics, the
// background, the axes with their arrows, the ticks, the minor and major grid lines, and the
// labelled rows and columns.
#pragma once

#include "plot/draw_surface.h"
#include "plot/pixel_math.h"

#include <QRgb>
#include <optional>
#include <string>

// Drawing colours of the pictures.
namespace PlotColours {
inline constexpr QRgb kBackground = 0xfffff5dc; // 255, 245, 220
inline constexpr QRgb kBorder = 0xff808080; // 128, 128, 128
inline constexpr QRgb kGrid = 0xffebd7be; // 235, 215, 190
inline constexpr QRgb kCurve = 0xffff0000; // 255, 0, 0
inline constexpr QRgb kMarker = 0xff00c0ff; // 0, 192, 255
inline constexpr QRgb kTrace = 0xff0000f0; // 0, 0, 240
inline constexpr QRgb kWarning = 0xfff000f0; // 240, 0, 240
inline constexpr QRgb kBlack = 0xff000000;
inline constexpr QRgb kWhite = 0xffffffff;
inline constexpr QRgb kQuantised = 0xff009600; // 0, 150, 0: the cascade in the chosen format
// The filters kept for comparison, in the order kept.
inline constexpr QRgb kKept[4] = {
    0xffe07800, // 224, 120, 0
    0xff8c28c8, // 140, 40, 200
    0xff008c8c, // 0, 140, 140
    0xff966414, // 150, 100, 20
};
// The Implementation window's curves: the implemented cascade and, dotted, its output noise.
inline constexpr QRgb kImplemented = 0xffc80078; // 200, 0, 120
inline constexpr QRgb kNoise = 0xff464646; // 70, 70, 70
// The requirement: the forbidden regions are shaded half and half with kForbidden, their
// limits drawn in kMaskLine.
inline constexpr QRgb kForbidden = 0xffc8a0a0; // 200, 160, 160
inline constexpr QRgb kMaskLine = 0xffa05050; // 160, 80, 80
} // namespace PlotColours

// The widest picture drawn: the per-column buffers of the burst simulation hold 2048
// columns, so the grid of a wider picture would overrun them.
inline constexpr int kMaxPictureWidth = 2100;
static_assert((kMaxPictureWidth - 60) / 10 * 10 < 2048, "the grid must fit the per-column buffer");

// Grid metrics of one picture, recomputed by every frame.
struct PlotGrid
{
    int width = 0; // picture W
    int height = 0; // picture H
    int nx = 0; // column lines beyond the axis
    int dx = 0; // pixels between column lines
    int ny = 0;
    int dy = 0;
    int gridWidth = 0; // nx * dx
    int gridHeight = 0; // ny * dy
    int nv = 0; // major vertical grid lines right of the axis
    int nh = 0; // major horizontal grid lines above the axis
};

// The grid of a picture width x height: columns of 10 and rows of 5 pixels for the usual sizes,
// filling width - 60 and height - 33 pixels; all zero when the picture is too small for one
// cell, which would divide by zero.
void ComputeGrid(PlotGrid& grid, int width, int height);

// The background filled and bordered.
void DrawBackground(CDrawSurface& s, const PlotGrid& g);
// The horizontal axis with its arrow at the right, and the vertical one with its arrow at the
// top, with the selected pen.
void DrawHorizontalAxis(CDrawSurface& s, const PlotGrid& g);
void DrawVerticalAxis(CDrawSurface& s, const PlotGrid& g);
// The ticks below the horizontal axis (long every fifth column) and left of the vertical one
// (long every fifth row), with the selected pen.
void DrawColumnTicks(CDrawSurface& s, const PlotGrid& g);
void DrawRowTicks(CDrawSurface& s, const PlotGrid& g);
// The minor grid lines (all but every fifth) and the major ones (every fifth, counted into
// g.nv or g.nh), of the columns or the rows, with the selected pen.
void DrawMinorGrid(CDrawSurface& s, const PlotGrid& g, bool columns);
void DrawMajorGrid(CDrawSurface& s, PlotGrid& g, bool columns);
// The whole grid: the minor lines of the columns and the rows in white, then the major ones in
// the grid colour.
void DrawGridLines(CDrawSurface& s, PlotGrid& g);

// The column ticks again in black with a label centred under every major column:
// label(k) for the k-th major column from the axis, nothing where it gives nothing.
template <class Label>
void DrawColumnLabels(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, Label&& label);
// The row ticks in black with a label right-aligned left of every major row: label(k) for the
// k-th major row above the axis, nothing where it gives nothing.
template <class Label>
void DrawRowLabels(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, Label&& label);

template <class Label>
void DrawColumnLabels(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, Label&& label)
{
    const int H = g.height;
    s.SelectFont(&font);
    s.SetTextColor(PlotColours::kBlack);
    s.SetTextAlign(TextAlign::CenterBaseline);
    s.SelectPen(PlotColours::kBlack);
    int k = 0;
    for (int i = 0; i <= g.nx; ++i) {
        const int x = kOriginX + i * g.dx;
        s.MoveTo(x, H - 17);
        s.LineTo(x, i % 5 == 0 ? H - 12 : H - 15);
        if (i % 5 != 0)
            continue;
        const std::optional<std::string> text = label(k);
        if (text)
            s.TextOut(x + 1, H - 4, *text);
        ++k;
    }
}

template <class Label>
void DrawRowLabels(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, Label&& label)
{
    s.SelectFont(&font);
    s.SetTextColor(PlotColours::kBlack);
    s.SelectPen(PlotColours::kBlack);
    s.SetTextAlign(TextAlign::RightBaseline);
    int k = 0;
    for (int i = 0; i <= g.ny; ++i) {
        const int y = g.height - kOriginUp - i * g.dy;
        s.MoveTo(39, y);
        if (i % 5 != 0) {
            s.LineTo(37, y);
            continue;
        }
        s.LineTo(34, y);
        const std::optional<std::string> text = label(k);
        if (text)
            s.TextOut(34, y + 4, *text);
        ++k;
    }
}
