// SPDX-License-Identifier: MIT
// The pole-zero diagram: the plane's layout, the extent that holds the points, the symbols with
// their multiplicity, the quantised poles, the legend of degenerate cascades and the readout.
#include "analysis/pole_zero.h"
#include "plot/graphical.h"
#include "plot/pole_zero_plot.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace PlotColours;

constexpr double kFs = 48000.0;

// BIQUAD is { a1, a2, b0, b1, b2 }.
FilterDesign Cascade(std::initializer_list<BIQUAD> sections)
{
    FilterDesign d {};
    for (const BIQUAD& q : sections)
        d.biquads[d.nbSections++] = q;
    return d;
}

PoleZeroView ViewOf(const FilterDesign& design)
{
    PoleZeroView v;
    v.valid = true;
    v.fs = kFs;
    v.ideal = PoleZeroPoints(design);
    return v;
}

// Zeros at +-j (1 + z^-2) twice, poles at 0.5 +- 0.5j (1 - z^-1 + 0.5 z^-2).
const BIQUAD kNotchAndPoles { -1.0, 0.5, 1.0, 0.0, 1.0 };

class PoleZeroPlotTest : public ::testing::Test
{
protected:
    PoleZeroPlotTest() { plot.SetTextLog(&texts); }
    QRgb At(int x, int y) { return plot.Surface()->Pixel(x, y); }
    std::vector<std::string> TextsIn(QRgb colour) const
    {
        std::vector<std::string> out;
        for (const TextRecord& t : texts)
            if (t.colour == (colour | 0xff000000u))
                out.push_back(t.text);
        return out;
    }

    CPoleZeroPlot plot;
    std::vector<TextRecord> texts;
};

TEST(PoleZeroLayoutTest, SquarePlaneCentredInThePicture)
{
    const PoleZeroLayout square(480, 480, 1.25);
    EXPECT_EQ(square.CentreX(), 240);
    EXPECT_EQ(square.CentreY(), 240);
    EXPECT_NEAR(square.PixelsPerUnit(), 448 / 2.5, 1e-12);
    EXPECT_EQ(square.X(1.0), 240 + 179);
    EXPECT_EQ(square.Y(1.0), 240 - 179);
    EXPECT_EQ(square.Y(-1.0), 240 + 179);
    // The wide picture of orvane-cli: the height sets the scale.
    const PoleZeroLayout wide(1060, 333, 2.0);
    EXPECT_EQ(wide.CentreX(), 530);
    EXPECT_NEAR(wide.PixelsPerUnit(), 301 / 4.0, 1e-12);
    for (const Complex z : { Complex { 0.5, -0.25 }, Complex { -1.9, 1.9 }, Complex { 0, 0 } }) {
        const Complex back = wide.PointAt(wide.X(z.re), wide.Y(z.im));
        EXPECT_NEAR(back.re, z.re, 1 / wide.PixelsPerUnit());
        EXPECT_NEAR(back.im, z.im, 1 / wide.PixelsPerUnit());
    }
}

// The plane holds the unit circle and every point up to radius 4; farther ones are counted.
TEST(PoleZeroExtentTest, HoldsTheDrawnPoints)
{
    EXPECT_EQ(PoleZeroExtent(nullptr), 1.25);
    PoleZeroView inside = ViewOf(Cascade({ kNotchAndPoles }));
    EXPECT_EQ(PoleZeroExtent(&inside), 1.25);
    EXPECT_EQ(PointsBeyond(inside), 0);
    // Poles at +-2j.
    PoleZeroView outside = ViewOf(Cascade({ { 0.0, 4.0, 1.0, 0.0, 0.0 } }));
    EXPECT_NEAR(PoleZeroExtent(&outside), 2.2, 1e-12);
    // A zero at 1e10 (b0 = 1, b1 = -1e10) is not drawn and does not shrink the circle.
    PoleZeroView far = ViewOf(Cascade({ { 0.0, 0.0, 1.0, -1e10, 0.0 } }));
    EXPECT_EQ(PoleZeroExtent(&far), 1.25);
    EXPECT_EQ(PointsBeyond(far), 1);
    // Quantised poles count only when shown.
    inside.quantisedPoints = outside.ideal;
    EXPECT_EQ(PoleZeroExtent(&inside), 1.25);
    inside.quantised = true;
    EXPECT_NEAR(PoleZeroExtent(&inside), 2.2, 1e-12);
}

TEST_F(PoleZeroPlotTest, SymbolsMultiplicityAndUnitCircle)
{
    const PoleZeroView view = ViewOf(Cascade({ kNotchAndPoles, kNotchAndPoles }));
    plot.Draw(&view, 480, 480);
    const PoleZeroLayout& l = plot.Layout();
    ASSERT_EQ(plot.Image().width(), 480);
    // Pole crosses: the centre and the ends of both diagonals.
    for (const double im : { 0.5, -0.5 }) {
        const int x = l.X(0.5);
        const int y = l.Y(im);
        EXPECT_EQ(At(x, y), kTrace);
        EXPECT_EQ(At(x + 4, y + 4), kTrace);
        EXPECT_EQ(At(x - 4, y + 4), kTrace);
        EXPECT_NE(At(x + 4, y), kTrace);
    }
    // Zero circles of radius 4 on the unit circle at +-j, open in the middle.
    for (const double im : { 1.0, -1.0 }) {
        EXPECT_EQ(At(l.X(0) + 4, l.Y(im)), kTrace);
        EXPECT_EQ(At(l.X(0) - 4, l.Y(im)), kTrace);
        EXPECT_NE(At(l.X(0) + 1, l.Y(im) + 1), kTrace);
    }
    // Each point is a double one: poles and zeros carry a "2".
    const std::vector<std::string> blue = TextsIn(kTrace);
    EXPECT_EQ(std::count(blue.begin(), blue.end(), "2"), 4);
    EXPECT_EQ(blue.back(), "x poles  o zeros");
    // The unit circle where no symbol is, over the real axis.
    EXPECT_EQ(At(l.X(-1), l.CentreY()), kBlack);
    EXPECT_EQ(At(l.X(1), l.CentreY()), kBlack);
    EXPECT_EQ(At(l.X(-0.5), l.CentreY()), kGrid);
}

// The quantised poles are red crosses beside the blue ones, with the format in the legend.
TEST_F(PoleZeroPlotTest, QuantisedPolesBesideTheIdealOnes)
{
    PoleZeroView view = ViewOf(Cascade({ { -1.2, 0.5, 1.0, 0.0, 0.0 } }));
    view.quantised = true;
    // In q8.2 the section becomes 1 - 1.25 z^-1 + 0.5 z^-2.
    view.quantisedPoints = PoleZeroPoints(Cascade({ { -1.25, 0.5, 1.0, 0.0, 0.0 } }));
    view.legend = "q8.2, stable";
    plot.Draw(&view, 480, 480);
    const PoleZeroLayout& l = plot.Layout();
    const double im = std::sqrt(0.5 - 0.625 * 0.625);
    EXPECT_EQ(At(l.X(0.625), l.Y(im)), kCurve);
    EXPECT_EQ(At(l.X(0.625), l.Y(-im)), kCurve);
    EXPECT_EQ(At(l.X(0.6), l.Y(std::sqrt(0.14))), kTrace);
    EXPECT_EQ(At(l.X(0.6), l.Y(-std::sqrt(0.14))), kTrace);
    const std::vector<std::string> red = TextsIn(kCurve);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0], "x poles quantised: q8.2, stable");
}

TEST_F(PoleZeroPlotTest, ReadoutNamesTheNearestPointOrThePosition)
{
    // 432 pixels: 160 pixels a unit, so that positions on whole pixels are exact values.
    const PoleZeroView view = ViewOf(Cascade({ kNotchAndPoles, kNotchAndPoles }));
    plot.Draw(&view, 432, 432);
    const PoleZeroLayout& l = plot.Layout();
    ASSERT_EQ(l.PixelsPerUnit(), 160.0);
    EXPECT_EQ(plot.Readout(l.X(0) + 3, l.Y(1) - 2), "zero x2: r = 1.0000, 90.00 deg, 12000.0 Hz");
    EXPECT_EQ(plot.Readout(l.X(0.5), l.Y(-0.5) + 5), "pole x2: r = 0.7071, -45.00 deg, -6000.0 Hz");
    EXPECT_EQ(plot.Readout(l.X(-0.5), l.CentreY()), "r = 0.5000, 180.00 deg, 24000.0 Hz");
    // Without a design the position alone, with no frequency.
    plot.Draw(nullptr, 232, 232);
    EXPECT_EQ(plot.Readout(plot.Layout().X(0), plot.Layout().Y(0.5)), "r = 0.5000, 90.00 deg");
}

// An all-zero numerator, coefficients that are not finite and points too far out are said in
// the legend; the unit circle keeps its size.
TEST_F(PoleZeroPlotTest, DegenerateCascadesAreNamedInTheLegend)
{
    const PoleZeroView view = ViewOf(Cascade({ { -0.5, 0.25, 0.0, 0.0, 0.0 },
        { 0.0, 0.0, 1.0, -1e300, 0.0 }, { NAN, 0.0, 1.0, 0.0, 0.0 } }));
    plot.Draw(&view, 480, 480);
    EXPECT_EQ(plot.Layout().Extent(), 1.25);
    const std::vector<std::string> warnings = TextsIn(kWarning);
    EXPECT_EQ(warnings,
        (std::vector<std::string> { "1 section has an all-zero numerator: the output is 0",
            "1 section with coefficients that are not finite left out",
            "1 point beyond |z| = 4 not drawn" }));
    for (const TextRecord& t : texts) {
        EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
        EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
    }
}

} // namespace
