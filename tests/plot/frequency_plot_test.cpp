// SPDX-License-Identifier: MIT
// The frequency picture: frames, labels, the log range correction, the curve, the marker with
// its readouts, the mouse and frequency entry points, and what bad state draws.
#include "tests/plot/plot_fixture.h"
#include "workflow/views.h"

#include <QRect>
#include <cmath>
#include <numbers>

namespace {

using namespace PlotColours;

constexpr int W = 1060;
constexpr int H = 333;

// Reference magnitude of an order-n bilinear Butterworth low pass with its corner prewarped,
// in dB: |H|^2 = 1 / (1 + (tan(pi f / fs) / tan(pi fc / fs))^(2n)).
double ButterworthDb(double f, double fc, double fs, int n)
{
    const double ratio = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * fc / fs);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * n));
}

// Height above the bottom edge of a level on a -120 .. 0 dB axis with a 300-pixel grid.
int HeightOnDefaultAxis(double db)
{
    return static_cast<int>(db * 2.5) + 318;
}

// Fills every level of the tables with one level and sets the sweep to 0 .. fmax.
void FillFlat(ResponseTables& t, double fmax, double nyquist, double db)
{
    for (int level = 0; level < kRespLevels; ++level) {
        t.respStep[level] = fmax / 65536 / std::pow(10.0, level);
        t.respCount[level] = kRespPoints;
        for (int i = 0; i < kRespPoints; ++i)
            t.respDb[level][i] = db;
    }
    t.nyquist = nyquist;
    t.respTopDb = 0;
    t.respBottomDb = -120;
    t.respMaxDb = 0;
    t.respMinDb = -120;
}

class FrameTest : public PlotFixture
{
};

TEST_F(FrameTest, LinearAxesArrowHeadsAndBorder)
{
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    CDrawSurface& s = plot.FrequencySurface();
    ASSERT_EQ(s.Width(), W);
    ASSERT_EQ(s.Height(), H);
    EXPECT_EQ(plot.FrequencyGrid().gridWidth, 1000);
    EXPECT_EQ(plot.FrequencyGrid().gridHeight, 300);
    EXPECT_EQ(plot.FrequencyGrid().nv, 20);
    EXPECT_EQ(plot.FrequencyGrid().nh, 12);
    EXPECT_EQ(FreqPixel(0, 0), kBorder);
    EXPECT_EQ(FreqPixel(W - 1, H - 1), kBorder);
    EXPECT_EQ(FreqPixel(45, 202), kBackground);
    // Horizontal axis 40 .. W - 5 on row H - 18, then the arrow head of four short lines.
    for (int x = 40; x <= W - 5; ++x)
        ASSERT_EQ(FreqPixel(x, H - 18), kBlack) << x;
    EXPECT_EQ(FreqPixel(W - 4, H - 18), kBackground);
    for (int x = W - 10; x < W - 8; ++x) {
        EXPECT_EQ(FreqPixel(x, H - 16), kBlack);
        EXPECT_EQ(FreqPixel(x, H - 20), kBlack);
    }
    EXPECT_EQ(FreqPixel(W - 8, H - 16), kBackground);
    EXPECT_EQ(FreqPixel(W - 8, H - 20), kBackground);
    for (int x = W - 10; x < W - 6; ++x) {
        EXPECT_EQ(FreqPixel(x, H - 17), kBlack);
        EXPECT_EQ(FreqPixel(x, H - 19), kBlack);
    }
    EXPECT_EQ(FreqPixel(W - 6, H - 17), kBackground);
    // Vertical axis from the origin up to row 5, arrow head on columns 38 .. 42.
    for (int y = 5; y <= H - 18; ++y)
        ASSERT_EQ(FreqPixel(40, y), kBlack) << y;
    EXPECT_EQ(FreqPixel(40, 4), kBackground);
    EXPECT_EQ(FreqPixel(38, 10), kBlack);
    EXPECT_EQ(FreqPixel(38, 9), kBlack);
    EXPECT_EQ(FreqPixel(38, 8), kBackground);
    EXPECT_EQ(FreqPixel(39, 7), kBlack);
    EXPECT_EQ(FreqPixel(39, 6), kBackground);
    EXPECT_EQ(FreqPixel(41, 7), kBlack);
    EXPECT_EQ(FreqPixel(41, 6), kBackground);
    EXPECT_EQ(FreqPixel(42, 9), kBlack);
    EXPECT_EQ(FreqPixel(42, 8), kBackground);
}

TEST_F(FrameTest, LinearTicksAndGridLines)
{
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    // Minor column tick at x = 50 two pixels long, major at x = 90 five pixels long.
    EXPECT_EQ(FreqPixel(50, H - 17), kBlack);
    EXPECT_EQ(FreqPixel(50, H - 16), kBlack);
    EXPECT_EQ(FreqPixel(50, H - 15), kBackground);
    for (int y = H - 17; y < H - 12; ++y)
        EXPECT_EQ(FreqPixel(90, y), kBlack) << y;
    // Minor grid white, major grid in the grid colour, both from H - 19 up to row 16.
    EXPECT_EQ(FreqPixel(50, 202), kWhite);
    EXPECT_EQ(FreqPixel(50, H - 19), kWhite);
    EXPECT_EQ(FreqPixel(50, 16), kWhite);
    EXPECT_EQ(FreqPixel(50, 14), kBackground);
    EXPECT_EQ(FreqPixel(90, 202), kGrid);
    EXPECT_EQ(FreqPixel(90, 16), kGrid);
    EXPECT_EQ(FreqPixel(90, 14), kBackground);
    EXPECT_EQ(FreqPixel(1040, 202), kGrid);
    // Rows: minor at H - 23 white, major at H - 43 in the grid colour, from 41 to W - 21.
    EXPECT_EQ(FreqPixel(41, H - 23), kWhite);
    EXPECT_EQ(FreqPixel(W - 21, H - 23), kWhite);
    EXPECT_EQ(FreqPixel(W - 20, H - 23), kGrid); // the last major column line
    EXPECT_EQ(FreqPixel(W - 19, H - 23), kBackground);
    EXPECT_EQ(FreqPixel(45, H - 43), kGrid);
    EXPECT_EQ(FreqPixel(W - 19, H - 43), kBackground);
    EXPECT_EQ(FreqPixel(45, 15), kGrid); // the top row line
    // Row ticks: minor two pixels left of the axis, major five.
    EXPECT_EQ(FreqPixel(39, H - 23), kBlack);
    EXPECT_EQ(FreqPixel(38, H - 23), kBlack);
    EXPECT_EQ(FreqPixel(37, H - 23), kBackground);
    for (int x = 35; x <= 39; ++x)
        EXPECT_EQ(FreqPixel(x, H - 43), kBlack) << x;
    EXPECT_EQ(FreqPixel(34, H - 43), kBackground);
}

TEST_F(FrameTest, LinearFrequencyLabelsOfAnEighteenLinePicture)
{
    host.SetPictureSize(PlotPicture::Frequency, 975, H);
    fMin = 0;
    fMax = 24000;
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    EXPECT_EQ(plot.FrequencyGrid().gridWidth, 910);
    ASSERT_EQ(plot.FrequencyGrid().nv, 18);
    const std::vector<std::string> expected { "0", "1333", "2667", "4000", "5333", "6667", "8000",
        "9333", "10667", "12000", "13333", "14667", "16000", "17333", "18667", "20000", "21333",
        "22667", "24000" };
    std::vector<std::string> labels;
    for (const TextRecord& t : freqTexts) {
        if (t.align != TextAlign::CenterBaseline)
            continue;
        labels.push_back(t.text);
        const int k = static_cast<int>(labels.size()) - 1;
        EXPECT_EQ(t.x, 40 + 50 * k + 1) << t.text;
        EXPECT_EQ(t.y, H - 4);
        EXPECT_EQ(t.cellHeight, 14);
    }
    EXPECT_EQ(labels, expected);
    // The labels are really drawn: black ink below the axis under "24000".
    EXPECT_GT(
        CountColour(plot.FrequencySurface(), QRect(40 + 900 - 14, H - 13, 30, 12), kBlack), 20);
}

TEST_F(FrameTest, DbLabelsFromMinus120To0)
{
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    std::vector<std::string> labels;
    for (const TextRecord& t : freqTexts) {
        if (t.align != TextAlign::RightBaseline)
            continue;
        const int k = static_cast<int>(labels.size());
        EXPECT_EQ(t.x, 34);
        EXPECT_EQ(t.y, H - 18 - 25 * k + 4) << t.text;
        labels.push_back(t.text);
    }
    const std::vector<std::string> expected { "-120", "-110", "-100", "-90", "-80", "-70", "-60",
        "-50", "-40", "-30", "-20", "-10", "0" };
    EXPECT_EQ(labels, expected);
}

TEST_F(FrameTest, DbLabelsKeepThreeSignificantDigits)
{
    tables->respTopDb = 0;
    tables->respBottomDb = -160; // 13.33 dB per major line
    Paint();
    EXPECT_NE(Find(freqTexts, "-13.3"), nullptr);
    EXPECT_NE(Find(freqTexts, "-26.7"), nullptr);
    EXPECT_NE(Find(freqTexts, "-160"), nullptr);
}

TEST_F(FrameTest, EmptyFramesBeforeAnyDesign)
{
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    EXPECT_EQ(CountColour(plot.FrequencySurface(), Whole(plot.FrequencySurface()), kCurve), 0);
    EXPECT_NE(Find(freqTexts, "24000"), nullptr);
    EXPECT_NE(Find(freqTexts, "-120"), nullptr);
    EXPECT_NE(Find(timeTexts, "Out"), nullptr);
    EXPECT_NE(Find(timeTexts, "100"), nullptr); // t. max 0.1 s
}

TEST_F(FrameTest, LogDecadesMinorLabelsAndGrid)
{
    logScale = 1;
    fMax = 20000;
    tables->nyquist = 24000;
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    SettleRange();
    Paint();
    EXPECT_DOUBLE_EQ(fMin, 20);
    std::vector<std::string> labels;
    for (const TextRecord& t : freqTexts)
        if (t.align == TextAlign::CenterBaseline)
            labels.push_back(t.text);
    const std::vector<std::string> expected { "20", "40", "60", "80", "100", "140", "200", "400",
        "600", "800", "1000", "1400", "2000", "4000", "6000", "8000", "10000", "14000", "20000" };
    EXPECT_EQ(labels, expected);
    const TextRecord* decade = Find(freqTexts, "200");
    ASSERT_NE(decade, nullptr);
    EXPECT_EQ(decade->x, 373); // 40 + (1000 / 3) * 1 rounded
    EXPECT_EQ(decade->y, H - 4);
    EXPECT_EQ(Find(freqTexts, "2000")->x, 707);
    EXPECT_EQ(Find(freqTexts, "20000")->x, 1040);
    EXPECT_EQ(Find(freqTexts, "40")->x, 140);
    // Decade tick six pixels long, major grid line above it; minor tick three, white line.
    for (int y = H - 17; y < H - 12; ++y)
        EXPECT_EQ(FreqPixel(373, y), kBlack) << y;
    EXPECT_EQ(FreqPixel(373, 202), kGrid);
    EXPECT_EQ(FreqPixel(373, 16), kGrid);
    EXPECT_EQ(FreqPixel(373, 14), kBackground);
    EXPECT_EQ(FreqPixel(140, H - 17), kBlack);
    EXPECT_EQ(FreqPixel(140, H - 15), kBackground);
    EXPECT_EQ(FreqPixel(140, 202), kWhite);
    // No linear column ticks or minor column lines.
    EXPECT_EQ(FreqPixel(50, H - 17), kBackground);
    EXPECT_EQ(FreqPixel(50, 202), kBackground);
}

struct RangeCase
{
    const char* name;
    double fMax;
    double expectedFmax;
};

class LogRangeTest : public PlotFixture, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(LogRangeTest, FmaxAboveOneAndAHalfNyquistIsCorrected)
{
    logScale = 1;
    fMax = GetParam().fMax;
    fMin = fMax / 1000;
    tables->nyquist = 24000;
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    PlaceMarker(2000);
    SettleRange();
    Paint();
    EXPECT_DOUBLE_EQ(fMax, GetParam().expectedFmax);
    EXPECT_DOUBLE_EQ(fMin, GetParam().expectedFmax / 1000);
    EXPECT_NE(Find(freqTexts, FormatLabel(GetParam().expectedFmax, 6)), nullptr);
    // The marker keeps its frequency and moves to its column on the corrected scale.
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 2000);
    const double decades = std::log10(2000 / (GetParam().expectedFmax / 1000));
    EXPECT_EQ(plot.MarkerX(), 40 + static_cast<int>(std::round(decades * 1000 / 3)));
}

INSTANTIATE_TEST_SUITE_P(Nyquist24000, LogRangeTest,
    ::testing::Values(RangeCase { "Fmax40000Becomes30000", 40000, 30000 },
        RangeCase { "Fmax36000Stays", 36000, 36000 }, RangeCase { "Fmax20000Stays", 20000, 20000 }),
    [](const auto& info) { return std::string(info.param.name); });

class CurveTest : public PlotFixture
{
protected:
    void SetUp() override { Design(kButterworth, kLowPass, 4, 48000, 1000, 0, 24000); }
    // Rows of column x painted in colour.
    std::vector<int> Rows(int x, QRgb colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < H; ++y)
            if (FreqPixel(x, y) == colour)
                rows.push_back(y);
        return rows;
    }
};

TEST_F(CurveTest, LinearCurvePixelAtAKnownColumn)
{
    Paint();
    ASSERT_DOUBLE_EQ(plot.HzPerPixel(), 24.0);
    // Column 50 shows the table entry nearest to 1200 Hz.
    const double step = tables->respStep[0];
    const double f = std::round(1200 / step) * step;
    const int y = H - HeightOnDefaultAxis(ButterworthDb(f, 1000, 48000, 4));
    const std::vector<int> rows = Rows(90, kCurve);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), y, 1);
    // The curve begins left of the axis at column 39 and spans the whole grid.
    EXPECT_FALSE(Rows(39, kCurve).empty());
    EXPECT_FALSE(Rows(1038, kCurve).empty());
    // Far in the stop band the level is below -120 dB and runs along the axis.
    EXPECT_EQ(FreqPixel(1000, H - 18), kCurve);
}

TEST_F(CurveTest, LogCurvePixelAtOneKilohertz)
{
    logScale = 1;
    fMax = 20000;
    ASSERT_EQ(response.ComputeFrequencyResponse(*tables, design, 48000, 20000, 48000, 20, 0), 1);
    Paint();
    // Column i of the second decade (level 1) is at 200 * 10^((i - 333) / 333) Hz.
    const int i = 566;
    const double fColumn = 200 * std::pow(10.0, (i - 333) / 333.0);
    const double step = tables->respStep[1];
    const double f = std::trunc(fColumn / step + 0.5) * step;
    const int y = H - HeightOnDefaultAxis(ButterworthDb(f, 1000, 48000, 4));
    const std::vector<int> rows = Rows(40 + i, kCurve);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), y, 1);
}

// Near the right edge the frequency readout would be cut ("19500 H"): it is drawn whole, left
// of the marker line, on both scales and in every view.
TEST_F(PlotFixture, MarkerReadoutNearTheRightEdgeIsWhole)
{
    Design(kButterworth, kHighPass, 4, 48000, 1000, 0, 20000);
    for (const FrequencyView view :
        { FrequencyView::kMagnitude, FrequencyView::kPhase, FrequencyView::kGroupDelay }) {
        state->frequencyView = view;
        UpdateViewData(*state);
        for (const int log : { 0, 1 }) {
            const std::string where
                = std::string(log ? "log" : "linear") + ", view " + std::to_string(int(view));
            logScale = log;
            SettleRange();
            PlaceMarker(19500);
            Paint();
            ASSERT_TRUE(plot.MarkerShown()) << where;
            const TextRecord* hz = Find(freqTexts, "19500 Hz");
            ASSERT_NE(hz, nullptr) << where;
            const int width = plot.SmallFont().CellWidth() * 8;
            const int left = hz->align == TextAlign::RightBaseline ? hz->x - width : hz->x;
            EXPECT_GE(left, 0) << where;
            EXPECT_LE(left + width, plot.FrequencyGrid().width - 4) << where;
            EXPECT_LT(left + width, plot.MarkerX()) << "left of the marker line, " << where;
        }
    }
}

TEST_F(CurveTest, LinearMarkerLinesAndReadouts)
{
    PlaceMarker(1000);
    Paint();
    ASSERT_TRUE(plot.MarkerShown());
    EXPECT_EQ(plot.MarkerX(), 82); // 40 + round(1000 / 24)
    const double step = tables->respStep[0];
    const double level = tables->respDb[0][static_cast<int>(std::round(1000 / step))];
    EXPECT_NEAR(plot.MarkerDb(), ButterworthDb(1000, 1000, 48000, 4), 0.05);
    EXPECT_DOUBLE_EQ(plot.MarkerDb(), level);
    const int h = HeightOnDefaultAxis(level);
    EXPECT_EQ(plot.MarkerY(), h);
    // Vertical line from just above the axis to the level, horizontal line back to the axis.
    EXPECT_EQ(FreqPixel(82, H - 19), kMarker);
    EXPECT_EQ(FreqPixel(82, 150), kMarker);
    EXPECT_EQ(FreqPixel(82, H - h + 1), kMarker);
    EXPECT_EQ(FreqPixel(60, H - h), kMarker);
    EXPECT_EQ(FreqPixel(41, H - h), kMarker);
    EXPECT_EQ(FreqPixel(40, H - h), kBlack);
    const TextRecord* hz = Find(freqTexts, "1000 Hz");
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(hz->x, 85);
    EXPECT_EQ(hz->y, H - 34);
    EXPECT_EQ(hz->colour, kTrace);
    EXPECT_EQ(hz->align, TextAlign::LeftBaseline);
    const TextRecord* db = Find(freqTexts, FormatC("%0.2f dB", level));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->x, 46);
    EXPECT_EQ(db->y, H - h - 3);
    EXPECT_GT(CountColour(plot.FrequencySurface(), QRect(85, H - 45, 42, 12), kTrace), 20);
}

TEST_F(CurveTest, LogMarkerReadsTheFinestTable)
{
    logScale = 1;
    fMax = 20000;
    ASSERT_EQ(response.ComputeFrequencyResponse(*tables, design, 48000, 20000, 48000, 20, 0), 1);
    Paint();
    PlaceMarker(150);
    Paint();
    ASSERT_TRUE(plot.MarkerShown());
    const int j = static_cast<int>(150 / tables->respStep[2] + 0.5);
    EXPECT_DOUBLE_EQ(plot.MarkerDb(), tables->respDb[2][j]);
    // 150 Hz lies log10(150 / 20) * 1000 / 3 columns right of the axis.
    EXPECT_EQ(plot.MarkerX(), 40 + static_cast<int>(std::round(std::log10(150.0 / 20) * 1000 / 3)));
    EXPECT_NE(Find(freqTexts, "150 Hz"), nullptr);
}

struct HiddenCase
{
    const char* name;
    double markerHz;
};

class HiddenMarkerTest : public CurveTest, public ::testing::WithParamInterface<HiddenCase>
{
};

TEST_P(HiddenMarkerTest, NoMarkerLinesAndNoReadouts)
{
    PlaceMarker(GetParam().markerHz);
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    CDrawSurface& s = plot.FrequencySurface();
    EXPECT_EQ(CountColour(s, Whole(s), kMarker), 0);
    EXPECT_TRUE(Texts(freqTexts, kTrace).empty());
    EXPECT_GT(CountColour(s, Whole(s), kCurve), 900); // the curve is still drawn
}

INSTANTIATE_TEST_SUITE_P(Markers, HiddenMarkerTest,
    ::testing::Values(HiddenCase { "AtNyquist", 24000 }, HiddenCase { "BelowTheAxis", 20000 }),
    [](const auto& info) { return std::string(info.param.name); });

// The marker index is compared with the table size as a real number: f. max spun down to
// 1 Hz makes the step 1/65536 Hz, and 40 kHz then gives an index above 2^31.
TEST_F(FrameTest, MarkerIndexBeyondTwoToThe31IsHidden)
{
    FillFlat(*tables, 1, 48000, -1);
    fMax = 48000;
    host.SetDesignValid(true);
    PlaceMarker(40000);
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    CDrawSurface& s = plot.FrequencySurface();
    EXPECT_EQ(CountColour(s, Whole(s), kMarker), 0);
    EXPECT_TRUE(Texts(freqTexts, kTrace).empty());

    logScale = 1;
    fMax = 40000;
    PlaceMarker(400); // level 2, step 1/6553600 Hz
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    EXPECT_EQ(CountColour(s, Whole(s), kMarker), 0);
}

TEST_F(CurveTest, MarkerBeyondTheFilledTableHasNoStaleReadouts)
{
    PlaceMarker(1000);
    Paint();
    ASSERT_TRUE(plot.MarkerShown());
    tables->respCount[0] = 20000; // the sweep ended at about 7.3 kHz
    PlaceMarker(22000);
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    EXPECT_EQ(Find(freqTexts, "1000 Hz"), nullptr);
    EXPECT_EQ(Find(freqTexts, "22000 Hz"), nullptr);
    EXPECT_TRUE(Texts(freqTexts, kTrace).empty());
}

struct LogEndCase
{
    const char* name;
    int countBeyond; // table size minus the marker's index
    bool shown;
};

class LogTableEndTest : public PlotFixture, public ::testing::WithParamInterface<LogEndCase>
{
};

// On the log scale the index one past the last entry stands for the last entry; an index
// further out lies beyond the computed response.
TEST_P(LogTableEndTest, ClampsOnlyTheEntryJustPastTheEnd)
{
    FillFlat(*tables, 20000, 24000, -6);
    logScale = 1;
    fMax = 20000;
    host.SetDesignValid(true);
    const double marker = 15000;
    const int q = static_cast<int>(marker / tables->respStep[0] + 0.5);
    tables->respCount[0] = q - GetParam().countBeyond;
    Paint();
    PlaceMarker(marker);
    Paint();
    EXPECT_EQ(plot.MarkerShown(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_DOUBLE_EQ(plot.MarkerDb(), -6);
    }
    EXPECT_EQ(Find(freqTexts, "15000 Hz") != nullptr, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Ends, LogTableEndTest,
    ::testing::Values(LogEndCase { "IndexInside", -1, true },
        LogEndCase { "IndexAtCount", 0, true }, LogEndCase { "IndexOnePastCount", 1, false },
        LogEndCase { "IndexFarPast", 5000, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, MarkerFromFrequencyBeforeAnyPaint)
{
    // hzPerPixel is still 0: the column saturates instead of converting inf or NaN.
    EXPECT_EQ(plot.MarkerFromFrequency(1000), 1);
    EXPECT_GE(plot.MarkerX(), 40);
    EXPECT_LE(plot.MarkerX(), 1040);
    EXPECT_EQ(plot.MarkerFromFrequency(0), 1);
    EXPECT_EQ(plot.MarkerX(), 40);
    fMin = 500;
    EXPECT_EQ(plot.MarkerFromFrequency(100), 0);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 500);
    EXPECT_EQ(plot.MarkerFromFrequency(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 500);
}

TEST_F(FrameTest, LogMarkerPlacedBeforeTheFirstPaintFindsItsColumn)
{
    logScale = 1;
    fMax = 20000;
    fMin = 20;
    EXPECT_EQ(plot.MarkerFromFrequency(2000), 1);
    EXPECT_EQ(plot.MarkerX(), 40 + 667);
}

TEST_F(FrameTest, LogScaleWithoutAPositiveFmaxDrawsNoTicks)
{
    FillFlat(*tables, 20000, 24000, -6);
    host.SetDesignValid(true);
    logScale = 1;
    fMax = 0;
    Paint();
    for (const TextRecord& t : freqTexts)
        EXPECT_NE(t.align, TextAlign::CenterBaseline) << t.text;
    CDrawSurface& s = plot.FrequencySurface();
    EXPECT_EQ(CountColour(s, Whole(s), kCurve), 0);
    EXPECT_NE(Find(freqTexts, "-120"), nullptr);
}

class MouseTest : public CurveTest
{
};

// With f. min 10 kHz and f. max 20 kHz every column of the plot responds, not only the
// leftmost ones: the bounds apply to the pointer's own column.
TEST_F(MouseTest, WholePlotRespondsWhateverFmin)
{
    fMin = 10000;
    fMax = 20000;
    PlaceMarker(12000);
    Paint();
    ASSERT_DOUBLE_EQ(plot.HzPerPixel(), 10);
    EXPECT_EQ(plot.MarkerFromMouse(500), 1);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 14600);
    EXPECT_DOUBLE_EQ(markerFrequency, 14600);
    EXPECT_EQ(plot.MarkerX(), 500);
    EXPECT_EQ(plot.MarkerFromMouse(1000), 1);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 19600);
    Paint();
    EXPECT_EQ(plot.MarkerX(), 1000);
    // Left of the axis the frequency is raised to f. min.
    EXPECT_EQ(plot.MarkerFromMouse(25), 0);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 10000);
}

// The column stored for a frequency is a column of the picture, as the pointer's is, so that
// the pointer on the marker is recognised before the next paint.
TEST_F(MouseTest, FrequencyColumnIsAPictureColumn)
{
    fMin = 10000;
    fMax = 20000;
    Paint();
    EXPECT_EQ(plot.MarkerFromFrequency(15000), 1);
    EXPECT_EQ(plot.MarkerX(), 540);
    const int repaints = host.RepaintRequests();
    EXPECT_EQ(plot.MarkerFromMouse(540), 1);
    EXPECT_EQ(host.RepaintRequests(), repaints);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 15000);
}

TEST_F(MouseTest, BoundsOfThePicture)
{
    PlaceMarker(1000);
    Paint();
    const int repaints = host.RepaintRequests();
    EXPECT_EQ(plot.MarkerFromMouse(18), 0);
    EXPECT_EQ(plot.MarkerFromMouse(W - 3), 0);
    EXPECT_EQ(plot.MarkerFromMouse(W - 4), 1);
    EXPECT_EQ(plot.MarkerFromMouse(plot.MarkerX()), 1);
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 1000);
    EXPECT_EQ(host.RepaintRequests(), repaints);
    EXPECT_EQ(plot.MarkerFromMouse(19), 0); // 19 - 40 columns: below f. min
    EXPECT_DOUBLE_EQ(plot.MarkerFreq(), 0);
}

TEST_F(MouseTest, LogScaleRoundsToThreeDigits)
{
    logScale = 1;
    fMax = 20000;
    Paint();
    // Column 637 lies at 20 * 1000^(597 / 1000) = 1236 Hz.
    EXPECT_EQ(plot.MarkerFromMouse(637), 1);
    EXPECT_NEAR(plot.MarkerFreq(), 1240, 1e-9);
    EXPECT_NEAR(markerFrequency, 1240, 1e-9);
    EXPECT_EQ(plot.MarkerX(), 637);
    Paint();
    EXPECT_TRUE(plot.MarkerShown());
    EXPECT_EQ(plot.MarkerX(), 637);
}

TEST_F(CurveTest, HighDensityPictureKeepsTheGridWithinTheBuffers)
{
    host.SetPictureSize(PlotPicture::Frequency, 2120, 666);
    host.SetPictureSize(PlotPicture::Time, 2120, 666);
    plot.SetTMax(0.002);
    PlaceMarker(1000);
    Paint();
    EXPECT_LE(plot.FrequencySurface().Width(), kMaxPictureWidth);
    EXPECT_LE(plot.TimeGrid().gridWidth, 2047);
    EXPECT_GT(plot.TimeGrid().gridWidth, 1000);
    EXPECT_EQ(plot.TimeResponse(), 0);
}

// A picture with fewer than five rows has no major row above the axis: the dB axis gets its
// bottom label only, never a label computed from a division by zero.
TEST_F(FrameTest, ShortPictureHasOnlyTheAxisLabel)
{
    host.SetPictureSize(PlotPicture::Frequency, 1060, 50);
    host.SetPictureSize(PlotPicture::Time, 300, 50);
    tables->respTopDb = 0;
    tables->respBottomDb = -120;
    Paint();
    EXPECT_EQ(plot.FrequencyGrid().nh, 0);
    std::vector<std::string> db;
    for (const TextRecord& t : freqTexts)
        if (t.align == TextAlign::RightBaseline)
            db.push_back(t.text);
    EXPECT_EQ(db, std::vector<std::string> { "-120" });
}

// A level-2 table that ends at its first entry stops the first decade at once; the curve then
// starts at its first point in the second decade, not with a line from a stale pen position.
TEST_F(FrameTest, LogCurveWithAnEmptyFirstDecadeStartsAtItsFirstPoint)
{
    FillFlat(*tables, 20000, 24000, -6);
    tables->respCount[2] = 1;
    host.SetDesignValid(true);
    logScale = 1;
    fMax = 20000;
    PlaceMarker(5000);
    Paint();
    CDrawSurface& s = plot.FrequencySurface();
    EXPECT_EQ(CountColour(s, QRect(0, 0, 40 + 333, H), kCurve), 0);
    EXPECT_GT(CountColour(s, QRect(40 + 333, 0, 700, H), kCurve), 600);
}

TEST_F(FrameTest, TinyPicturesDrawOnlyTheirBackground)
{
    host.SetPictureSize(PlotPicture::Frequency, 65, 30);
    host.SetPictureSize(PlotPicture::Time, 65, 30);
    FillFlat(*tables, 20000, 24000, -6);
    host.SetDesignValid(true);
    Paint();
    EXPECT_EQ(FreqPixel(10, 10), kBackground);
    EXPECT_EQ(TimePixel(10, 10), kBackground);
    EXPECT_EQ(plot.MarkerFromMouse(30), 0);
}

// State that the frequency picture must survive without drawing the curve or marker where it
// cannot, and without writing outside the image.
struct BadStateCase
{
    const char* name;
    void (*apply)(PlotFixture& f, ResponseTables& t, double& fMin, double& fMax, int32_t& log);
    bool curveDrawn;
};

class BadStateTest : public CurveTest, public ::testing::WithParamInterface<BadStateCase>
{
};

TEST_P(BadStateTest, DrawsWhatItCanAndNothingElse)
{
    PlaceMarker(1000);
    GetParam().apply(*this, *tables, fMin, fMax, logScale);
    Paint();
    Paint();
    CDrawSurface& s = plot.FrequencySurface();
    EXPECT_EQ(CountColour(s, Whole(s), kCurve) > 0, GetParam().curveDrawn);
    if (!GetParam().curveDrawn) {
        EXPECT_EQ(CountColour(s, Whole(s), kMarker), 0);
    }
    EXPECT_EQ(FreqPixel(0, 0), kBorder);
}

INSTANTIATE_TEST_SUITE_P(States, BadStateTest,
    ::testing::Values(BadStateCase { "TablesEndEarly",
                          [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                              t.respCount[0] = 300;
                          },
                          true },
        BadStateCase { "ZeroFmax",
            [](PlotFixture&, ResponseTables&, double&, double& fMax, int32_t&) { fMax = 0; },
            false },
        BadStateCase { "NegativeFmax",
            [](PlotFixture&, ResponseTables&, double&, double& fMax, int32_t&) { fMax = -5; },
            false },
        BadStateCase { "NegativeFmaxLog",
            [](PlotFixture&, ResponseTables&, double&, double& fMax, int32_t& log) {
                fMax = -5;
                log = 1;
            },
            false },
        BadStateCase { "FminAboveNyquist",
            [](PlotFixture&, ResponseTables&, double& fMin, double& fMax, int32_t&) {
                fMin = 30000;
                fMax = 40000;
            },
            false },
        BadStateCase { "NaNLevels",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                for (double& v : t.respDb[0])
                    v = std::nan("");
            },
            true },
        BadStateCase { "HugeLevels",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                for (int i = 0; i < kRespPoints; i += 2)
                    t.respDb[0][i] = 1e300;
                t.respDb[0][1] = -1e300;
            },
            true },
        BadStateCase { "FlatDbAxis",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                t.respTopDb = 0;
                t.respBottomDb = 0;
            },
            false },
        BadStateCase { "InvertedDbAxis",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                t.respTopDb = -120;
                t.respBottomDb = 0;
            },
            false },
        BadStateCase { "ExtremeDbAxis",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                t.respTopDb = 1e308;
                t.respBottomDb = -1e308;
            },
            false },
        BadStateCase { "NaNNyquist",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t&) {
                t.nyquist = std::nan("");
            },
            false },
        BadStateCase { "ZeroStep",
            [](PlotFixture&, ResponseTables& t, double&, double&, int32_t& log) {
                t.respStep[1] = 0;
                log = 1;
            },
            false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurveTest, NaNLevelAtTheMarkerHidesIt)
{
    const int j = static_cast<int>(std::round(1000 / tables->respStep[0]));
    tables->respDb[0][j] = std::nan("");
    PlaceMarker(1000);
    Paint();
    EXPECT_FALSE(plot.MarkerShown());
    EXPECT_TRUE(Texts(freqTexts, kTrace).empty());
}

} // namespace
