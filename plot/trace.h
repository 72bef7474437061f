// SPDX-License-Identifier: MIT
// The trace that every curve of the frequency picture shares: one walk over the grid's columns
// on either frequency scale, and the pen that draws a curve along it with gaps where the curve
// has no value.
#pragma once

#include "analysis/response_tables.h"
#include "plot/draw_surface.h"
#include "plot/pixel_math.h"

#include <cmath>
#include <cstdint>
#include <optional>

// The frequency grid's columns as a paint lays them out: gridWidth columns from f. min,
// hzPerPixel apart on the linear scale, three decades below f. max on the logarithmic one.
struct FrequencyColumns
{
    bool log = false;
    int gridWidth = 0;
    double fMin = 0;
    double fMax = 0;
    double hzPerPixel = 0;
};

// The columns of either scale (ForEachLinearColumn, ForEachLogColumn): calls
// visit(column, level, index, f, lo, hi) for every column that reads an entry of t, with the span
// of frequencies lo .. hi that the column stands for: half a column's hertz on either side on the
// linear scale, half a column's ratio on the logarithmic one.
template <class Visit>
void ForEachFrequencyColumn(const FrequencyColumns& c, const ResponseTables& t, Visit&& visit)
{
    if (!c.log) {
        ForEachLinearColumn(c.gridWidth, c.fMin, c.hzPerPixel, t, [&](int i, int j, double f) {
            visit(i, 0, j, f, f - 0.5 * c.hzPerPixel, f + 0.5 * c.hzPerPixel);
        });
        return;
    }
    const double halfColumn = std::pow(10.0, 0.5 / (c.gridWidth / 3));
    ForEachLogColumn(c.gridWidth, c.fMax, t, [&](int i, int level, int j, double f) {
        visit(i, level, j, f, f / halfColumn, f * halfColumn);
    });
}

// A curve drawn column by column with the selected pen. Its first point in the grid's first
// column starts one pixel left of the axis, so that the curve meets it; any other first point,
// and the first point after a gap, starts at its own column.
class TracePen
{
public:
    explicit TracePen(CDrawSurface& surface)
        : s(surface)
    { }

    // The point of grid column i at picture row y.
    void Point(int i, int y)
    {
        if (!drawing)
            s.MoveTo(i == 0 ? kOriginX - 1 : kOriginX + i, y);
        s.LineTo(kOriginX + i, y);
        drawing = true;
    }
    // A column without a value: the curve stops there.
    void Gap() { drawing = false; }

private:
    CDrawSurface& s;
    bool drawing = false;
};

// One curve of tables t along the columns c with the selected pen, on a picture pictureHeight
// rows high: heightAt(level, index, lo, hi) gives the height above the bottom edge of the
// column's point, or nothing where the curve has no value.
template <class HeightAt>
void DrawTrace(CDrawSurface& s, int pictureHeight, const FrequencyColumns& c,
    const ResponseTables& t, HeightAt&& heightAt)
{
    TracePen pen(s);
    ForEachFrequencyColumn(c, t, [&](int i, int level, int j, double, double lo, double hi) {
        const std::optional<int> h = heightAt(level, j, lo, hi);
        if (!h) {
            pen.Gap();
            return;
        }
        pen.Point(i, ClampToInt(int64_t(pictureHeight) - *h));
    });
}
