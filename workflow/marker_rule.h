// SPDX-License-Identifier: MIT
// The marker rule: the marker frequency from a column of the frequency picture under the pointer,
// the column from a frequency, the limits every marker move obeys, and the axis (hertz per
// column, the pictures' columns) kept up to date by the rules and the layout, so that painting
// only reads them.
#pragma once

#include "workflow/filter_state.h"

// The pointer's column lies on the plot only right of this column and at most this many columns
// short of the picture's right edge.
inline constexpr int kPointerLeftLimit = 18;
inline constexpr int kPointerRightMargin = 4;

// The marker frequency that a move to hz leaves: never below 0 (a NaN counts as below) nor below
// f. min.
double LimitedMarker(const FilterState& st, double hz);

// Whether the frequency picture can draw the current filter's curve on a grid gridWidth columns
// wide: a design shown, a positive Nyquist frequency and f. max, f. min at most the Nyquist
// frequency and below f. max, the tables that the scale reads (level 0 on the linear scale,
// all three on the logarithmic one, which also needs f. max / 1000 above 0), the table of a view
// other than the magnitude, and at least one column (three on the logarithmic scale and in the
// views).
bool FrequencyCurveDrawable(const FilterState& st, int gridWidth);

// (f. max - f. min) / gridWidth: the hertz per column of the frequency grid, on either scale.
double HzPerColumn(const FilterState& st, int gridWidth);

// The pictures' layout, after a resize: the frequency picture's width and the left end and width
// of its grid, and the time grid's width (the columns the time simulation fills). Brings the
// axis and the time simulation up to date when anything changed.
void SetPictureLayout(
    FilterState& st, int frequencyWidth, int gridLeft, int frequencyGridWidth, int timeColumns);

// The hertz per column of the axis, set from the range while a curve can be drawn and kept as it
// was otherwise (the pointer's frequencies then stay those of the last curve). Every rule that
// moves the range, the scale or the marker runs it.
void UpdateFrequencyAxis(FilterState& st);

// What a pointer at picture column x did: result 1 when x lies on the plot and the marker
// follows it, 0 when x lies off the plot or its frequency was raised to f. min; moved when the
// marker frequency changed (the column is then stored, the time simulation run again).
struct MarkerMove
{
    int result = 0;
    bool moved = false;
};

// The pointer's rule. Off the plot (x at most kPointerLeftLimit or beyond the picture's width
// less kPointerRightMargin, or no grid) nothing changes and the result is 0; on the marker's own
// column or the rightmost column nothing changes and the result is 1. Otherwise the linear scale
// gives (x - gridLeft) hertz per column counted from f. min, rounded to whole columns; the
// logarithmic scale f. max / 1000 times 1000^((x - gridLeft) / gridWidth), rounded to three
// significant digits. A frequency below f. min is raised to it (result 0).
MarkerMove MarkerFromColumn(FilterState& st, int x);

// Places the marker at f Hz (raised to f. min when below it, result 0; else 1) and stores its
// column: gridLeft + round((f - f. min) / hzPerPixel) on the linear scale, gridWidth / 3 columns
// a decade from f. max / 1000 on the logarithmic one, within the grid. Runs the time simulation
// for the new marker.
int MarkerAtFrequency(FilterState& st, double f);

// The column where the marker is drawn on a grid of gridWidth columns from gridLeft with
// hzPerPixel hertz a column. Linear scale: from the frequency; a column beyond either end of the
// grid takes the stored column when that lies on the grid, else the grid's end (the right end
// less one). Logarithmic scale: the stored column within the grid.
int DrawnMarkerColumn(const FilterState& st, int gridLeft, int gridWidth, double hzPerPixel);
