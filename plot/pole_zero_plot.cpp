// SPDX-License-Identifier: MIT
// The pole-zero diagram drawn on an off-screen surface, and the readout of its points.
#include "plot/pole_zero_plot.h"

#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace {

// Turns a set of poles and zeros into a picture of the z-plane and tells what lies at a picture
// position. Draw makes a fresh surface, keeps a copy of the view and builds the layout from
// PoleZeroExtent; the plane and the points are placed through that layout, and the legend goes on
// last. Readout later works from the same copy and layout, so it matches the last picture. Drawn
// decides which points take part in the scale, the symbols, the legend's count and the readout,
// which keeps them in agreement.
constexpr int kMargin = 16;
constexpr int kSymbolHalf = 4; // half-size of a cross, radius of a zero's circle
constexpr int kPickPixels = 6; // the readout names a point this close to the pointer
// Leaves room around the unit circle, and stands in for an extent that is zero, negative or not
// finite.
constexpr double kMinExtent = 1.25;

// A modulus of exactly 4 still counts as drawn. A NaN modulus fails the comparison, so points that
// are not finite are left out too.
bool Drawn(const Complex& z)
{
    return std::hypot(z.re, z.im) <= kPoleZeroMaxRadius;
}

void Dot(CDrawSurface& s, int x, int y)
{
    s.MoveTo(x, y);
    s.LineTo(x + 1, y);
}

// The midpoint circle: the pixels nearest to the circle of radius r about (cx, cy), one per
// step along the octant's fast coordinate.
void CircleOutline(CDrawSurface& s, int cx, int cy, int r)
{
    // The sign of err chooses the next pixel: negative keeps x, otherwise x steps inwards. For r =
    // 4 the octant is (4, 0), (4, 1), (3, 2), (3, 3), and the loop ends once y passes x.
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (x >= y) {
        for (const auto& [dx, dy] : { std::pair { x, y }, { y, x }, { -y, x }, { -x, y },
                 { -x, -y }, { -y, -x }, { y, -x }, { x, -y } })
            Dot(s, cx + dx, cy + dy);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

std::string Count(int n, const char* one, const char* many)
{
    return FormatC("%d %s", n, n == 1 ? one : many);
}

std::string PolarText(Complex z, double fs)
{
    const PolarPoint p = DescribePoint(z, fs);
    std::string text = FormatC("r = %.4f, %.2f deg", p.radius, p.angleDegrees);
    if (fs > 0.0)
        text += FormatC(", %.1f Hz", p.frequency);
    return text;
}

} // namespace

PoleZeroLayout::PoleZeroLayout(int width, int height, double planeExtent)
    : extent(planeExtent > 0.0 && std::isfinite(planeExtent) ? planeExtent : kMinExtent)
{
    // The shorter side less both margins sets the scale, held to at least 2 pixels so that perUnit
    // stays positive. A 332 x 400 picture with extent 1.25 gives side 300, 120 pixels per unit and
    // centre (166, 200), so z = 1 falls on column 286.
    const int side = std::max(std::min(width, height) - 2 * kMargin, 2);
    perUnit = 0.5 * side / extent;
    centreX = width / 2;
    centreY = height / 2;
}

int PoleZeroLayout::X(double re) const
{
    return ClampToInt(int64_t(centreX) + RoundToInt(re * perUnit));
}

int PoleZeroLayout::Y(double im) const
{
    return ClampToInt(int64_t(centreY) - RoundToInt(im * perUnit));
}

// Inverts X and Y without their rounding. It divides by perUnit, which is 0 in a
// default-constructed layout, so Readout tests for that first.
Complex PoleZeroLayout::PointAt(double x, double y) const
{
    return { (x - centreX) / perUnit, (centreY - y) / perUnit };
}

// Looks at the same three lists that Draw shows: ideal zeros, ideal poles and, when present,
// quantised poles. A largest modulus of 1 gives 1.1 and is raised to 1.25; 2 gives 2.2; 4, the
// farthest drawn, gives 4.4.
double PoleZeroExtent(const PoleZeroView* view)
{
    double largest = 0.0;
    auto take = [&](const std::vector<PoleZeroPoint>& points) {
        for (const PoleZeroPoint& p : points) {
            if (Drawn(p.z))
                largest = std::max(largest, std::hypot(p.z.re, p.z.im));
        }
    };
    if (view) {
        take(view->ideal.zeros);
        take(view->ideal.poles);
        if (view->quantised)
            take(view->quantisedPoints.poles);
    }
    return std::max(kMinExtent, 1.1 * largest);
}

// An entry counts once, whatever its multiplicity.
int PointsBeyond(const PoleZeroView& view)
{
    int n = 0;
    auto count = [&](const std::vector<PoleZeroPoint>& points) {
        for (const PoleZeroPoint& p : points)
            n += Drawn(p.z) ? 0 : 1;
    };
    count(view.ideal.zeros);
    count(view.ideal.poles);
    if (view.quantised)
        count(view.quantisedPoints.poles);
    return n;
}

CPoleZeroPlot::CPoleZeroPlot() = default;
CPoleZeroPlot::~CPoleZeroPlot() = default;

const QImage& CPoleZeroPlot::Image()
{
    static const QImage none;
    return surface ? surface->Image() : none;
}

void CPoleZeroPlot::Draw(const PoleZeroView* view, int width, int height)
{
    width = std::clamp(width, 1, kMaxPictureWidth);
    height = std::max(height, 1);
    // The previous surface is destroyed here, so a pointer taken from Surface() is good only until
    // the next Draw. The new surface knows nothing of the text log, which is why it is handed over
    // each time.
    surface = std::make_unique<CDrawSurface>();
    surface->Create(width, height);
    surface->SetTextLog(textLog);
    if (!fontReady)
        fontReady = font.Create(14, 6);
    hasPoints = view != nullptr;
    points = view ? *view : PoleZeroView {};
    layout = PoleZeroLayout(width, height, PoleZeroExtent(view));

    CDrawSurface& s = *surface;
    s.SelectPen(kBorder);
    s.SelectBrush(kBackground);
    s.Rectangle(0, 0, width, height);
    DrawPlane();
    if (view) {
        // Later symbols cover earlier ones, so a quantised pole shows on top of an ideal pole it
        // coincides with.
        DrawPoints(view->ideal, true, kTrace);
        DrawPoints(view->ideal, false, kTrace);
        if (view->quantised)
            DrawPoints(view->quantisedPoints, false, kCurve);
    }
    DrawLegend(view);
    s.End();
}

void CPoleZeroPlot::DrawPlane()
{
    CDrawSurface& s = *surface;
    const PoleZeroLayout& l = layout;
    const double e = l.Extent();
    s.SelectPen(kGrid);
    s.MoveTo(l.X(-e), l.CentreY());
    s.LineTo(l.X(e) + 1, l.CentreY());
    s.MoveTo(l.CentreX(), l.Y(e));
    s.LineTo(l.CentreX(), l.Y(-e) + 1);
    s.SelectPen(kBlack);
    CircleOutline(s, l.CentreX(), l.CentreY(), RoundToInt(l.PixelsPerUnit()));

    s.SelectFont(&font);
    s.SetTextColor(kBlack);
    s.SetTextAlign(TextAlign::LeftBaseline);
    s.TextOut(l.X(1.0) + 3, l.CentreY() + 13, "1");
    s.SetTextAlign(TextAlign::RightBaseline);
    s.TextOut(l.X(-1.0) - 3, l.CentreY() + 13, "-1");
    s.SetTextAlign(TextAlign::LeftBaseline);
    s.TextOut(l.CentreX() + 4, l.Y(1.0) - 4, "j");
    s.TextOut(l.CentreX() + 4, l.Y(-1.0) + 13, "-j");
}

void CPoleZeroPlot::DrawPoints(const PoleZeroData& data, bool zeros, QRgb colour)
{
    CDrawSurface& s = *surface;
    s.SelectPen(colour);
    s.SelectFont(&font);
    s.SetTextColor(colour);
    s.SetTextAlign(TextAlign::LeftBaseline);
    const int h = kSymbolHalf;
    for (const PoleZeroPoint& p : zeros ? data.zeros : data.poles) {
        if (!Drawn(p.z))
            continue;
        const int x = layout.X(p.z.re);
        const int y = layout.Y(p.z.im);
        if (zeros) {
            CircleOutline(s, x, y, h);
        } else {
            s.MoveTo(x - h, y - h);
            s.LineTo(x + h + 1, y + h + 1);
            s.MoveTo(x - h, y + h);
            s.LineTo(x + h + 1, y - h - 1);
        }
        if (p.multiplicity > 1)
            s.TextOut(x + h + 2, y - h - 1, FormatC("%d", p.multiplicity));
    }
}

void CPoleZeroPlot::DrawLegend(const PoleZeroView* view)
{
    CDrawSurface& s = *surface;
    s.SelectFont(&font);
    s.SetTextAlign(TextAlign::LeftBaseline);
    // Baseline of the next legend line; each line moves it down 14 pixels, so lines that do not
    // apply leave no gap.
    int y = 16;
    auto line = [&](QRgb colour, const std::string& text) {
        s.SetTextColor(colour);
        s.TextOut(6, y, text);
        y += 14;
    };
    line(kTrace, "x poles  o zeros");
    if (!view)
        return;
    if (view->quantised)
        line(kCurve, "x poles quantised: " + view->legend);
    if (view->ideal.zeroNumerators > 0)
        line(kWarning,
            Count(view->ideal.zeroNumerators, "section has", "sections have")
                + " an all-zero numerator: the output is 0");
    if (view->ideal.invalidSections > 0)
        line(kWarning,
            Count(view->ideal.invalidSections, "section", "sections")
                + " with coefficients that are not finite left out");
    if (const int beyond = PointsBeyond(*view); beyond > 0)
        line(kWarning,
            Count(beyond, "point", "points")
                + FormatC(" beyond |z| = %g not drawn", kPoleZeroMaxRadius));
}

std::string CPoleZeroPlot::Readout(int x, int y) const
{
    if (layout.PixelsPerUnit() <= 0.0)
        return {};
    const double fs = hasPoints ? points.fs : 0.0;
    const PoleZeroPoint* nearest = nullptr;
    const char* kind = "";
    // One more than the squared pick radius, so that the strict comparison below still accepts
    // exactly 6 pixels: an offset of (6, 0) gives 36 and is picked, (5, 4) gives 41 and is not. On
    // equal distances the list searched first wins, so a zero is named before a pole and an ideal
    // pole before a quantised one.
    int best = kPickPixels * kPickPixels + 1;
    auto look = [&](const std::vector<PoleZeroPoint>& list, const char* name) {
        for (const PoleZeroPoint& p : list) {
            if (!Drawn(p.z))
                continue;
            const int64_t dx = int64_t(layout.X(p.z.re)) - x;
            const int64_t dy = int64_t(layout.Y(p.z.im)) - y;
            const int64_t d = dx * dx + dy * dy;
            if (d < best) {
                best = static_cast<int>(d);
                nearest = &p;
                kind = name;
            }
        }
    };
    if (hasPoints) {
        look(points.ideal.zeros, "zero");
        look(points.ideal.poles, "pole");
        if (points.quantised)
            look(points.quantisedPoints.poles, "quantised pole");
    }
    if (!nearest)
        return PolarText(layout.PointAt(x, y), fs);
    std::string text = kind;
    if (nearest->multiplicity > 1)
        text += FormatC(" x%d", nearest->multiplicity);
    return text + ": " + PolarText(nearest->z, fs);
}
