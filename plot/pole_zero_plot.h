// SPDX-License-Identifier: MIT
// The pole-zero diagram: the unit circle, poles as crosses, zeros as circles with their
// multiplicity, the quantised poles beside the ideal ones, and the readout of a point of the
// picture. The Pole-Zero window and orvane-cli draw it alike.
#pragma once

#include "plot/draw_surface.h"
#include "workflow/views.h"

#include <memory>
#include <string>

// Points farther from the origin than this are counted in the legend instead of drawn: they
// would shrink the unit circle to a dot (huge coefficients put zeros at 1e10 and beyond).
inline constexpr double kPoleZeroMaxRadius = 4.0;

// The square of the z-plane |Re z|, |Im z| <= extent, centred in a picture of width x height
// with a margin of 16 pixels; x grows to the right, y downwards (Im z upwards).
class PoleZeroLayout
{
public:
    PoleZeroLayout() = default;
    PoleZeroLayout(int width, int height, double extent);

    // The pixel nearest to z (coordinates limited to the int range).
    int X(double re) const;
    int Y(double im) const;
    // The point of the plane at the picture position (x, y).
    Complex PointAt(double x, double y) const;

    double Extent() const { return extent; }
    double PixelsPerUnit() const { return perUnit; }
    int CentreX() const { return centreX; }
    int CentreY() const { return centreY; }

private:
    double extent = 1.25;
    double perUnit = 0;
    int centreX = 0;
    int centreY = 0;
};

// The half-width of the plane the diagram shows: 1.1 times the largest modulus of the points up
// to kPoleZeroMaxRadius (ideal and quantised), at least 1.25, so that the unit circle and every
// drawn point fit.
double PoleZeroExtent(const PoleZeroView* view);

// Points of view farther out than kPoleZeroMaxRadius (not finite ones included).
int PointsBeyond(const PoleZeroView& view);

class CPoleZeroPlot
{
public:
    CPoleZeroPlot();
    ~CPoleZeroPlot();

    // Draws the diagram of view into a new picture of width x height (both at least 1); a null
    // view (no design, or the points not computed) draws the plane alone. The points are kept
    // for the readout.
    void Draw(const PoleZeroView* view, int width, int height);

    const QImage& Image();
    // Null before the first Draw.
    CDrawSurface* Surface() { return surface.get(); }
    const PoleZeroLayout& Layout() const { return layout; }

    // The readout of the picture position (x, y): within 6 pixels of a drawn point, that point
    // ("pole x2: r = 0.9512, 12.35 deg, 1646.3 Hz"), else the position itself
    // ("r = 0.5000, 90.00 deg, 12000.0 Hz"); the frequency at the design's sampling frequency.
    std::string Readout(int x, int y) const;

    // Every text drawn by the next Draw is appended to log (null stops the recording).
    void SetTextLog(std::vector<TextRecord>* log) { textLog = log; }

private:
    void DrawPlane();
    void DrawPoints(const PoleZeroData& data, bool zeros, QRgb colour);
    void DrawLegend(const PoleZeroView* view);

    std::unique_ptr<CDrawSurface> surface;
    CPlotFont font;
    bool fontReady = false;
    PoleZeroLayout layout;
    PoleZeroView points;
    bool hasPoints = false;
    std::vector<TextRecord>* textLog = nullptr;
};
