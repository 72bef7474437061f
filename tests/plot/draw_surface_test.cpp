// SPDX-License-Identifier: MIT
// The drawing surface: line and rectangle semantics, clipping, the scaled face and text
// placement on the baseline.
#include "plot/draw_surface.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <climits>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;

class SurfaceTest : public ::testing::Test
{
protected:
    SurfaceTest()
    {
        s.Create(40, 30);
        s.SelectPen(kWhite);
        s.SelectBrush(kWhite);
        s.Rectangle(0, 0, 40, 30);
        s.SelectPen(kBlack);
    }
    int Count(QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                n += s.Pixel(x, y) == colour;
        return n;
    }
    CDrawSurface s;
};

TEST_F(SurfaceTest, LineLeavesOutItsEndPointAndMovesThere)
{
    s.MoveTo(2, 5);
    s.LineTo(8, 5);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(s.Pixel(x, 5), kBlack) << x;
    EXPECT_EQ(s.Pixel(8, 5), kWhite);
    EXPECT_EQ(s.Pixel(1, 5), kWhite);
    // The next line starts where the last one ended, and again leaves out its end.
    s.LineTo(8, 9);
    for (int y = 5; y < 9; ++y)
        EXPECT_EQ(s.Pixel(8, y), kBlack) << y;
    EXPECT_EQ(s.Pixel(8, 9), kWhite);
    EXPECT_EQ(Count(kBlack), 10);
}

TEST_F(SurfaceTest, ZeroLengthLinePaintsNothing)
{
    s.MoveTo(4, 4);
    s.LineTo(4, 4);
    EXPECT_EQ(Count(kBlack), 0);
}

TEST_F(SurfaceTest, OnePixelMarkIsALineOfLengthOne)
{
    s.MoveTo(10, 10);
    s.LineTo(11, 10);
    EXPECT_EQ(s.Pixel(10, 10), kBlack);
    EXPECT_EQ(Count(kBlack), 1);
}

struct LineCase
{
    const char* name;
    int x0, y0, x1, y1;
};

class LineShapeTest : public SurfaceTest, public ::testing::WithParamInterface<LineCase>
{
};

// One pixel per step of the longer axis, the start painted, the end not, every pixel within
// half a pixel of the ideal line.
TEST_P(LineShapeTest, OnePixelPerMajorStepWithoutTheEnd)
{
    const LineCase c = GetParam();
    s.MoveTo(c.x0, c.y0);
    s.LineTo(c.x1, c.y1);
    const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(Count(kBlack), steps);
    EXPECT_EQ(s.Pixel(c.x0, c.y0), kBlack);
    EXPECT_EQ(s.Pixel(c.x1, c.y1), kWhite);
    const double len2 = double(c.x1 - c.x0) * (c.x1 - c.x0) + double(c.y1 - c.y0) * (c.y1 - c.y0);
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.Pixel(x, y) != kBlack)
                continue;
            // Distance along the minor axis from the ideal line.
            const double cross
                = double(x - c.x0) * (c.y1 - c.y0) - double(y - c.y0) * (c.x1 - c.x0);
            const double major = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
            EXPECT_LE(std::abs(cross) / major, 0.5 + 1e-9) << x << "," << y;
            (void)len2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineShapeTest,
    ::testing::Values(LineCase { "Right", 3, 3, 20, 3 }, LineCase { "Left", 20, 4, 3, 4 },
        LineCase { "Down", 5, 2, 5, 25 }, LineCase { "Up", 6, 25, 6, 2 },
        LineCase { "Diagonal", 2, 2, 22, 22 }, LineCase { "ShallowRising", 1, 20, 35, 9 },
        LineCase { "SteepFalling", 30, 1, 25, 28 }, LineCase { "OneColumnSteep", 10, 5, 11, 25 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, RectangleExcludesRightAndBottomEdges)
{
    s.SelectPen(kBlack);
    s.SelectBrush(kRed);
    s.Rectangle(2, 3, 10, 8);
    // Outline on columns 2 and 9, rows 3 and 7.
    for (int x = 2; x <= 9; ++x) {
        EXPECT_EQ(s.Pixel(x, 3), kBlack) << x;
        EXPECT_EQ(s.Pixel(x, 7), kBlack) << x;
    }
    for (int y = 3; y <= 7; ++y) {
        EXPECT_EQ(s.Pixel(2, y), kBlack) << y;
        EXPECT_EQ(s.Pixel(9, y), kBlack) << y;
    }
    EXPECT_EQ(s.Pixel(5, 5), kRed);
    EXPECT_EQ(s.Pixel(10, 5), kWhite);
    EXPECT_EQ(s.Pixel(5, 8), kWhite);
    EXPECT_EQ(Count(kBlack), 2 * 8 + 2 * 3);
    EXPECT_EQ(Count(kRed), 6 * 3);
}

TEST_F(SurfaceTest, FarCoordinatesAreClippedWithoutLooping)
{
    s.MoveTo(10, 10);
    s.LineTo(INT_MAX, 10);
    EXPECT_EQ(s.Pixel(39, 10), kBlack);
    s.MoveTo(INT_MIN, INT_MIN);
    s.LineTo(INT_MAX, INT_MAX);
    s.MoveTo(-100000, 15);
    s.LineTo(100000, 15);
    EXPECT_EQ(s.Pixel(0, 15), kBlack);
    EXPECT_EQ(s.Pixel(39, 15), kBlack);
    s.SelectBrush(kRed);
    s.Rectangle(-5, -5, INT_MAX, INT_MAX);
    EXPECT_EQ(s.Pixel(0, 0), kRed);
    EXPECT_EQ(s.Pixel(39, 29), kRed);
}

TEST_F(SurfaceTest, IsCreatedOnceWithItsFirstSize)
{
    EXPECT_FALSE(s.Create(80, 80));
    EXPECT_EQ(s.Width(), 40);
    EXPECT_EQ(s.Height(), 30);
    CDrawSurface empty;
    EXPECT_FALSE(empty.Create(0, 10));
    EXPECT_FALSE(empty.IsValid());
    empty.MoveTo(0, 0);
    empty.LineTo(5, 5);
    empty.Rectangle(0, 0, 5, 5);
    empty.TextOut(1, 1, "x");
}

// A picture of the window's size lives in memory of its own (returned with the last copy of
// the image): a copy taken before the surface goes keeps its pixels, a copy drawn on after
// that is its own, and the surface draws and clips as a small one does.
TEST(LargeSurface, PicturesOutliveTheirSurfaceInCopies)
{
    QImage kept;
    {
        CDrawSurface large;
        ASSERT_TRUE(large.Create(1060, 333));
        large.SelectPen(kRed);
        large.MoveTo(0, 332);
        large.LineTo(1060, 332);
        large.SelectPen(kBlue);
        large.MoveTo(1059, -5);
        large.LineTo(1059, 400);
        EXPECT_EQ(large.Pixel(0, 0), kWhite);
        EXPECT_EQ(large.Pixel(1058, 332), kRed);
        EXPECT_EQ(large.Pixel(1059, 0), kBlue);
        kept = large.Image();
        large.MoveTo(0, 0);
        large.LineTo(10, 0);
        EXPECT_EQ(large.Pixel(5, 0), kBlue);
    }
    ASSERT_EQ(kept.size(), QSize(1060, 333));
    EXPECT_EQ(kept.pixel(5, 0) | 0xff000000u, kWhite);
    EXPECT_EQ(kept.pixel(1058, 332) | 0xff000000u, kRed);
    QImage drawn = kept;
    drawn.setPixel(0, 0, kBlack);
    EXPECT_EQ(kept.pixel(0, 0) | 0xff000000u, kWhite);
    EXPECT_EQ(drawn.pixel(0, 0) | 0xff000000u, kBlack);
}

struct FontCase
{
    const char* name;
    int height;
    int width;
};

class PlotFontTest : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(PlotFontTest, CellMatchesTheRequestedSize)
{
    CPlotFont font;
    ASSERT_TRUE(font.Create(GetParam().height, GetParam().width));
    const QFontMetrics metrics(font.Font());
    EXPECT_EQ(metrics.height(), GetParam().height);
    EXPECT_EQ(metrics.averageCharWidth(), GetParam().width);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('0')), GetParam().width);
    EXPECT_EQ(QFontInfo(font.Font()).family(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(QFontInfo(font.Font()).fixedPitch());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlotFontTest,
    ::testing::Values(FontCase { "Small14x6", 14, 6 }, FontCase { "Large16x8", 16, 8 }),
    [](const auto& info) { return std::string(info.param.name); });

class TextTest : public ::testing::Test
{
protected:
    TextTest()
    {
        s.Create(120, 40);
        s.SelectPen(kRed);
        s.SelectBrush(kRed);
        s.Rectangle(0, 0, 120, 40);
        font.Create(14, 6);
        s.SelectFont(&font);
        s.SetTextColor(kBlue);
    }
    // Bounding box of the text-coloured pixels.
    QRect InkBox()
    {
        QRect box;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (s.Pixel(x, y) == kBlue)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    CDrawSurface s;
    CPlotFont font;
};

struct AlignCase
{
    const char* name;
    TextAlign align;
    int cellLeft; // left edge of the first character cell for "8888" drawn at x = 60
};

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase>
{
};

TEST_P(TextAlignTest, GlyphsSitInTheirCellsOnTheBaseline)
{
    s.SetTextAlign(GetParam().align);
    s.TextOut(60, 25, "8888");
    const QRect ink = InkBox();
    ASSERT_FALSE(ink.isNull());
    const int left = GetParam().cellLeft;
    EXPECT_GE(ink.left(), left);
    EXPECT_LT(ink.right(), left + 24);
    EXPECT_GE(ink.right(), left + 18); // the fourth cell has ink
    // Digits stand on the baseline: the lowest ink row is just above it, the tallest about
    // a cell's ascent higher.
    EXPECT_EQ(ink.bottom(), 24);
    EXPECT_GE(ink.top(), 25 - 11);
    EXPECT_LE(ink.top(), 25 - 7);
    // Transparent background: the fill is untouched around the glyphs.
    EXPECT_EQ(s.Pixel(left - 1, 20), kRed);
    EXPECT_EQ(s.Pixel(left + 2, 27), kRed);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
    ::testing::Values(AlignCase { "LeftBaseline", TextAlign::LeftBaseline, 60 },
        AlignCase { "CenterBaseline", TextAlign::CenterBaseline, 48 },
        AlignCase { "RightBaseline", TextAlign::RightBaseline, 36 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, TextIsNotAntialiased)
{
    s.SetTextAlign(TextAlign::LeftBaseline);
    s.TextOut(5, 20, "Out -3.01 dB");
    int ink = 0;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const QRgb p = s.Pixel(x, y);
            EXPECT_TRUE(p == kBlue || p == kRed) << x << "," << y;
            ink += p == kBlue;
        }
    }
    EXPECT_GT(ink, 30);
}

TEST_F(TextTest, TextIsRecordedWhenAsked)
{
    std::vector<TextRecord> log;
    s.SetTextLog(&log);
    s.SetTextAlign(TextAlign::RightBaseline);
    s.TextOut(34, 19, "-120");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "-120");
    EXPECT_EQ(log[0].x, 34);
    EXPECT_EQ(log[0].y, 19);
    EXPECT_EQ(log[0].align, TextAlign::RightBaseline);
    EXPECT_EQ(log[0].colour, kBlue);
    EXPECT_EQ(log[0].cellHeight, 14);
}

} // namespace
