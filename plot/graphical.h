// SPDX-License-Identifier: MIT
// CGraphical, the plotter: the frequency-response picture with its curve and marker, and the
// time-response picture with the sine-burst traces, both drawn off-screen from the shared state,
// which painting only reads. A facade over the parts every view shares: frame and grid
// (plot_frame.h), trace (trace.h), marker and readouts (marker_readouts.h), legend (legend.h).
#pragma once

#include "plot/draw_surface.h"
#include "plot/marker_readouts.h"
#include "plot/plot_frame.h"
#include "plot/plot_host.h"
#include "plot/trace.h"
#include "plot/view_plot.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BurstSimulation;
struct RequirementMaskState;
class CascadeArithmetic;

class CGraphical
{
public:
    explicit CGraphical(FilterState& state);
    virtual ~CGraphical();
    CGraphical(const CGraphical&) = delete;
    CGraphical& operator=(const CGraphical&) = delete;

    // The window that shows the pictures; null detaches the plotter from any window.
    void SetHost(IPlotHost* host);

    // Redraws both pictures off-screen from the shared state, which it only reads; lays the
    // pictures out first (Layout) when that has not been done at their size.
    void Paint();
    // The pictures' layout: their grids at the host's sizes (or the sizes of the pictures once
    // made), handed to the state's axis and time columns (SetPictureLayout), which bring the
    // marker's axis and the time simulation up to date when the layout changed.
    void Layout();
    // Makes the fonts and both pictures at the host's sizes, which the first Paint would make
    // otherwise. Reads nothing of the shared state, so it may run while another thread
    // prepares that state.
    void PrepareResources();

    // The marker rule (workflow/marker_rule.h) for the window: moves the marker to the picture
    // column x under the pointer (x measured in the frequency picture), showing the new
    // frequency through the host. 1 when the marker follows the pointer, 0 when x lies outside
    // the plot or the frequency was raised to f. min.
    int MarkerFromMouse(int x);
    // Places the marker at f Hz; 0 when f was raised to f. min, else 1.
    int MarkerFromFrequency(double f);

    // Draws the time picture's traces, or its warning, from the state's time response
    // (workflow/time_response.h) as the workflow last ran it. Returns the simulation's status:
    // 0 drawn, 1 no design, -1 no sampling frequency, -2 no burst frequency, -3 too close to
    // Nyquist, -4 display aliasing or too few samples.
    int TimeResponse();

    // The finished pictures (null images before the first paint).
    const QImage& FrequencyImage();
    const QImage& TimeImage();
    CDrawSurface& FrequencySurface() { return freqSurface; }
    CDrawSurface& TimeSurface() { return timeSurface; }

    const PlotGrid& FrequencyGrid() const { return freqGrid; }
    const PlotGrid& TimeGrid() const { return timeGrid; }
    // Columns of the time grid (of the frequency grid without a time picture).
    int GridWidth() const
    {
        return timeGrid.gridWidth > 0 ? timeGrid.gridWidth : freqGrid.gridWidth;
    }

    const CPlotFont& SmallFont() const { return smallFont; }
    const CPlotFont& LargeFont() const { return largeFont; }

    // t. max and the marker frequency live in the shared state; these read and set them there
    // (the setters run the time simulation for the new value).
    double TMax() const { return st.tMax; }
    void SetTMax(double seconds);
    double MarkerFreq() const { return st.markerFrequency; }
    void SetMarkerFreq(double hz);
    double MarkerDb() const { return marker.db; }
    // The marker's column as the marker rule placed it (the state's frequency axis).
    int MarkerX() const { return st.frequencyAxis.markerColumn; }
    int MarkerY() const { return marker.y; }
    // Whether the last frequency paint drew the marker and its readouts, and its column there.
    bool MarkerShown() const { return marker.shown; }
    int DrawnMarkerX() const { return marker.x; }
    // The hertz per column of the state's frequency axis (workflow/marker_rule.h).
    double HzPerPixel() const { return st.frequencyAxis.hzPerPixel; }
    // The frequency view's axis and its value at the marker in the last paint of a view other
    // than the magnitude (the value is undefined when no marker was drawn).
    const ViewAxis& FrequencyViewAxis() const { return viewAxis; }
    ViewValue MarkerViewValue() const { return marker.value; }
    double PixelsPerDb() const { return pixelsPerDb; }
    // The state's time simulation (an empty one before the first run).
    const BurstSimulation& Burst() const;
    // The arithmetic of the chosen number format that the time simulation ran in (null: the
    // design in double).
    const CascadeArithmetic* BurstArithmetic() const;
    // The quantised level at the marker when the last frequency paint showed it beside the
    // ideal one (a format other than double), and the legend line drawn (empty: none).
    bool QuantisedMarkerShown() const { return quantisedMarkerShown; }
    double QuantisedMarkerDb() const { return quantisedMarkerDb; }
    // The whole legend line as drawn, with the overflow count when there is one.
    const std::string& PrecisionLegendText() const { return legendText; }
    // The rows of the comparison legend in the last frequency paint (empty: none drawn), and
    // its box (left, top, right, bottom; right and bottom exclusive).
    const std::vector<std::string>& ComparisonLegendRows() const { return comparisonRows; }
    const QRect& ComparisonLegendBox() const { return comparisonBox; }

    // Time-picture layout of the last run: baselines in pixels above the bottom edge and
    // the amplitude scale in pixels per unit.
    int InputBaseline() const { return inputBaseline; }
    int OutputBaseline() const { return outputBaseline; }
    double AmplitudeScale() const { return amplitudeScale; }

private:
    bool EnsureResources();
    bool PrepareSurface(PlotPicture picture, CDrawSurface& surface);
    // The size a picture is drawn at: its surface's once made, else the host's (width capped at
    // kMaxPictureWidth); false without either.
    bool PictureExtent(PlotPicture picture, const CDrawSurface& surface, int& w, int& h) const;

    void DrawDbLabels(CDrawSurface& s, const PlotGrid& g);

    void DrawLinearFrame();
    void DrawLogFrame();
    void DrawMagnitudeCurve();
    bool MarkerOnScale() const;
    bool SetVerticalMapping();
    int LevelHeight(double db) const;
    // The marker at column x up to height h with its level db, read from the table entry of
    // level and index; its readouts.
    void ShowMarker(int x, int h, double db, int level, int index);
    void DrawReadouts();
    // The frequency grid's columns in the paint under way.
    FrequencyColumns Columns() const;
    // The table entry the marker reads: level 0 at the nearest entry on the linear scale; on the
    // logarithmic one the finest level whose decade holds the marker, the entry just past the
    // table standing for its last one. Index -1: none.
    struct TableEntry
    {
        int level;
        int index;
    };
    TableEntry MarkerEntry(const ResponseTables& t) const;
    // The level curve of tables t with the selected pen; clampTop holds it within the grid's
    // top (a curve that does not set the dB axis).
    void DrawLevelTrace(const ResponseTables& t, bool clampTop = false);

    // The cascade in the chosen number format (plot/precision_plot.cpp); each does nothing with
    // double. Its curve over the ideal one, its level at the marker after the ideal readout
    // (starting at column x on baseline y), the legend line, and the arithmetic of the burst.
    void DrawQuantisedTrace();
    void DrawQuantisedReadout(int x, int y);
    void DrawPrecisionLegend();
    // The Implementation window's curves over the magnitude (plot/implementation_plot.cpp): the
    // implemented quantised cascade, and dotted, the output noise density.
    void DrawImplementationTraces();
    double LevelAtMarker(double db) const;

    // The filters kept for comparison (plot/comparison_plot.cpp): their curves in the magnitude
    // and view pictures, the extremes of their view tables, and the legend with one row per
    // filter (the current one first) and each filter's value at the marker.
    void DrawComparisonTraces();
    void DrawComparisonViewTraces();
    void WidenViewRange(double& lowest, double& highest, bool& any) const;
    void DrawComparisonLegend();

    // The requirement in the magnitude picture (plot/requirement_plot.cpp): the state's mask when
    // it is drawn (measured, magnitude view), the column of a frequency, the shaded forbidden
    // regions under the curves, and the violating columns over them.
    const RequirementMaskState* MaskShown() const;
    int ColumnOf(double f) const;
    void DrawRequirementMask();
    void DrawRequirementViolations();

    // The views other than the magnitude (plot/view_plot.cpp).
    bool FrequencyViewShown() const;
    void DrawViewLabels(CDrawSurface& s, const PlotGrid& g);
    void DrawViewCurve();
    void DrawViewColumns(const FrequencyViewTable& view);
    static ViewValue ViewValueAt(
        const FrequencyViewTable& view, int level, int j, double lo, double hi);
    // One view table's curve with the selected pen, on the grid of tables t.
    void DrawViewTrace(const FrequencyViewTable& view, const ResponseTables& t);
    int ViewHeight(double v) const;
    void ShowViewMarker(int x, ViewValue value);
    void DrawViewReadouts();

    // label: the text at the ends of the output axis, after "-" and "+".
    void DrawTimeFrame(const std::string& label);
    void DrawTraces(const BurstSimulation& burst);
    void DrawWarning(const std::string& text);
    void DrawTimeLabels();

    FilterState& st;
    IPlotHost* host = nullptr;

    CPlotFont smallFont;
    CPlotFont largeFont;
    bool resourcesReady = false;

    CDrawSurface freqSurface;
    CDrawSurface timeSurface;
    PlotGrid freqGrid;
    PlotGrid timeGrid;

    MarkerReadout marker;
    bool quantisedMarkerShown = false;
    double quantisedMarkerDb = 0;
    std::string legendText;
    std::vector<std::string> comparisonRows;
    QRect comparisonBox;
    int dbTop = 0; // trunc(pixelsPerDb * respTopDb)

    int inputBaseline = 0;
    int outputBaseline = 0;

    double amplitudeScale = 0;
    // The frequency grid's hertz per column in the paint under way (HzPerColumn of the state).
    double hzPerPixel = 0;
    double pixelsPerDb = 0;

    ViewAxis viewAxis;
    double viewPixelsPerUnit = 0;
};
