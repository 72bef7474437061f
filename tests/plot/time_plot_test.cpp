// SPDX-License-Identifier: MIT
// The time picture: its frame and amplitude axes, the burst traces on both drawing paths,
// the output scale, the three warnings and the time labels.
#include "tests/plot/plot_fixture.h"

#include <QRect>
#include <cmath>
#include <utility>

namespace {

using namespace PlotColours;

constexpr int H = 333;

class TimeTest : public PlotFixture
{
protected:
    // A picture of 975 pixels: 91 columns of 10, 18 major lines, grid width 910.
    void UseNarrowPicture()
    {
        host.SetPictureSize(PlotPicture::Frequency, 975, H);
        host.SetPictureSize(PlotPicture::Time, 975, H);
    }
    // A single section y = gain * x at fs 48000.
    void ConstantGain(double gain)
    {
        spec = FilterSpec {};
        spec.fs = 48000;
        design = FilterDesign {};
        design.nbSections = 1;
        design.biquads[0] = BIQUAD { 0, 0, gain, 0, 0 };
        tables->nyquist = 24000;
        fMax = 24000;
        host.SetDesignValid(true);
    }
    std::vector<int> TraceRows(int x, int top, int bottom)
    {
        std::vector<int> rows;
        for (int y = top; y <= bottom; ++y)
            if (TimePixel(x, y) == kTrace)
                rows.push_back(y);
        return rows;
    }
    int CenteredTexts()
    {
        int n = 0;
        for (const TextRecord& t : timeTexts)
            n += t.align == TextAlign::CenterBaseline;
        return n;
    }
};

TEST_F(TimeTest, FrameWithInAndOutAxes)
{
    Paint();
    const PlotGrid& g = plot.TimeGrid();
    ASSERT_EQ(g.gridHeight, 300);
    // Left axis in the grid colour, the two amplitude axes in black over it.
    EXPECT_EQ(TimePixel(40, 300), kGrid);
    EXPECT_EQ(TimePixel(40, 160), kGrid);
    EXPECT_EQ(TimePixel(40, 16), kGrid);
    EXPECT_EQ(TimePixel(40, 15), kBackground);
    for (int y = 188; y <= 292; ++y)
        ASSERT_EQ(TimePixel(40, y), kBlack) << y;
    for (int y = 38; y <= 142; ++y)
        ASSERT_EQ(TimePixel(40, y), kBlack) << y;
    EXPECT_EQ(TimePixel(40, 187), kGrid);
    // Output axis ticks every 5 pixels from height 43, long at multiples of 25.
    for (int x = 35; x <= 39; ++x)
        EXPECT_EQ(TimePixel(x, 290), kBlack) << x;
    EXPECT_EQ(TimePixel(38, 285), kBlack);
    EXPECT_EQ(TimePixel(37, 285), kBackground);
    EXPECT_EQ(TimePixel(35, 265), kBlack);
    // Axis texts, right-aligned at 32 (the "In" at 30).
    struct Expected
    {
        const char* text;
        int x, y;
        QRgb colour;
    };
    const Expected texts[]
        = { { "-1", 32, H - 25 - 15, kBlack }, { "+1", 32, H - 125 - 15, kBlack },
              { "Out", 32, H - 75 - 15, kTrace }, { "-1", 32, H - 175 - 15, kBlack },
              { "+1", 32, H - 275 - 15, kBlack }, { "In", 30, H - 225 - 15, kTrace } };
    ASSERT_GE(timeTexts.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(timeTexts[i].text, texts[i].text);
        EXPECT_EQ(timeTexts[i].x, texts[i].x) << texts[i].text;
        EXPECT_EQ(timeTexts[i].y, texts[i].y) << texts[i].text;
        EXPECT_EQ(timeTexts[i].colour, texts[i].colour) << texts[i].text;
        EXPECT_EQ(timeTexts[i].align, TextAlign::RightBaseline);
    }
    // Grid as in the frequency picture.
    EXPECT_EQ(TimePixel(50, 202), kWhite);
    EXPECT_EQ(TimePixel(90, 202), kGrid);
    EXPECT_EQ(TimePixel(50, H - 17), kBlack);
}

TEST_F(TimeTest, TimeLabelsInMilliseconds)
{
    UseNarrowPicture();
    plot.SetTMax(0.02);
    Paint();
    std::vector<std::string> labels;
    for (const TextRecord& t : timeTexts) {
        if (t.align != TextAlign::CenterBaseline)
            continue;
        const int k = static_cast<int>(labels.size());
        EXPECT_EQ(t.x, 40 + 50 * k + 1) << t.text;
        EXPECT_EQ(t.y, H - 4);
        labels.push_back(t.text);
    }
    const std::vector<std::string> expected { "0", "1.111", "2.222", "3.333", "4.444", "5.556",
        "6.667", "7.778", "8.889", "10", "11.11", "12.22", "13.33", "14.44", "15.56", "16.67",
        "17.78", "18.89", "20" };
    EXPECT_EQ(labels, expected); // 91 columns: no "ms" at the end
}

TEST_F(TimeTest, MillisecondUnitAtTheLastMajorLine)
{
    Paint();
    const TextRecord* unit = Find(timeTexts, "ms");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->x, 1041);
    EXPECT_EQ(unit->y, H - 22);
    EXPECT_NE(Find(timeTexts, "100"), nullptr);
}

class BurstTest : public TimeTest
{
protected:
    void SetUp() override
    {
        UseNarrowPicture();
        Design(kButterworth, kLowPass, 4, 48000, 1000, 0, 24000);
        plot.SetTMax(0.02);
    }
};

// Spans of more than 2048 samples (the default 50 ms at 48 kHz, 500 ms with the marker at
// 100 Hz): the output trace goes on to the end of the time axis, at its baseline once the burst
// has died away, as the input does.
TEST_F(BurstTest, OutputTraceReachesTheEndOfTheAxis)
{
    host.SetPictureSize(PlotPicture::Frequency, 1060, H);
    host.SetPictureSize(PlotPicture::Time, 1060, H);
    for (const auto& [tMax, marker] : { std::pair { 0.05, 1000.0 }, std::pair { 0.5, 100.0 } }) {
        plot.SetTMax(tMax);
        PlaceMarker(marker);
        Paint();
        const PlotGrid& g = plot.TimeGrid();
        ASSERT_EQ(g.gridWidth, 1000);
        const BurstResult& r = plot.Burst().result();
        ASSERT_EQ(r.status, kBurstSimulated) << tMax;
        EXPECT_GT(r.simulated, 2048) << tMax;
        EXPECT_EQ(r.lastColumn, g.gridWidth) << tMax;
        const int t = g.gridHeight / 12;
        const int outputRow = H - plot.OutputBaseline();
        for (int i = 0; i < g.gridWidth; ++i) {
            const std::vector<int> rows = TraceRows(40 + i, H - 5 * t - 18, H - t - 18);
            ASSERT_FALSE(rows.empty()) << "no output at column " << i << " of " << tMax << " s";
            if (i > 2 * g.gridWidth / 3 + 20 && tMax == 0.05) {
                ASSERT_EQ(rows, std::vector<int> { outputRow }) << i;
            }
        }
    }
}

// 1000 Hz at 48 kHz over 20 ms in 910 columns: the burst ends after seven whole periods at
// column 319, and the input trace is a straight line at its baseline from there on.
TEST_F(BurstTest, SevenWholePeriodsThenAStraightLine)
{
    PlaceMarker(1000);
    Paint();
    ASSERT_EQ(plot.TimeResponse(), 0);
    Paint();
    const BurstResult& r = plot.Burst().result();
    ASSERT_EQ(r.burstEndColumn, 319);
    ASSERT_LE(r.pps, 1.0);
    const int inputRow = H - plot.InputBaseline();
    ASSERT_EQ(inputRow, 90);
    // After the burst (and the step back to the baseline in the columns just after its end):
    // one trace pixel per column, on the baseline.
    for (int i = 321; i < 910; ++i) {
        const std::vector<int> rows = TraceRows(40 + i, 20, 160);
        ASSERT_EQ(rows, std::vector<int> { inputRow }) << i;
    }
    // During the burst the input reaches +1 (50 pixels above the baseline) seven times.
    int peaks = 0;
    bool atTop = false;
    for (int i = 0; i < 319; ++i) {
        const bool top = TimePixel(40 + i, inputRow - 50) == kTrace;
        peaks += top && !atTop;
        atTop = top;
    }
    EXPECT_EQ(peaks, 7);
    // The one-pixel marks at both baselines, and an output trace below.
    EXPECT_EQ(TimePixel(40, inputRow), kTrace);
    EXPECT_EQ(TimePixel(40, H - plot.OutputBaseline()), kTrace);
    EXPECT_FALSE(TraceRows(40 + 200, 160, 320).empty());
    EXPECT_NE(Find(timeTexts, "20"), nullptr);
}

TEST_F(BurstTest, ShortSpanDrawsTheOversampledOutputInEveryColumn)
{
    plot.SetTMax(0.002);
    PlaceMarker(1000);
    Paint();
    const BurstResult& r = plot.Burst().result();
    ASSERT_EQ(r.status, 0);
    ASSERT_GT(r.pps, 1.0);
    ASSERT_GT(r.x32Count, 0);
    for (int i = 0; i < 910; ++i)
        ASSERT_FALSE(TraceRows(40 + i, 150, 320).empty()) << i;
}

struct WarningCase
{
    const char* name;
    double fs;
    double fc;
    double marker;
    double tMax;
    const char* text;
};

class WarningTest : public TimeTest, public ::testing::WithParamInterface<WarningCase>
{
};

TEST_P(WarningTest, WarningAloneInThePicture)
{
    const WarningCase c = GetParam();
    UseNarrowPicture();
    Design(kButterworth, kLowPass, 2, c.fs, c.fc, 0, c.fs / 2);
    plot.SetTMax(c.tMax);
    PlaceMarker(c.marker);
    Paint();
    const TextRecord* warning = Find(timeTexts, c.text);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->x, 910 / 2 + 40);
    EXPECT_EQ(warning->y, H - 165);
    EXPECT_EQ(warning->colour, kWarning);
    EXPECT_EQ(warning->cellHeight, 16);
    EXPECT_EQ(CenteredTexts(), 1); // no time labels
    CDrawSurface& s = plot.TimeSurface();
    EXPECT_EQ(CountColour(s, QRect(41, 0, 975, H), kTrace), 0); // no traces
    EXPECT_GT(CountColour(s, QRect(40, H - 180, 910, 20), kWarning), 100);
}

INSTANTIATE_TEST_SUITE_P(Checks, WarningTest,
    ::testing::Values(WarningCase { "NearNyquist", 48000, 1000, 23880, 0.02,
                          "! Marker frequency too close to Nyquist frequency (24 kHz) !" },
        WarningCase { "NearNyquistBelow1kHz", 1600, 100, 796, 0.1,
            "! Marker frequency too close to Nyquist frequency (800 Hz) !" },
        WarningCase {
            "DisplayAliasing", 48000, 1000, 500, 1, "! Display aliasing: reduce t.Max !" },
        WarningCase { "TooFewSamples", 1000, 100, 100, 0.001, "! Out of Range !" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, AnalyzerModeScalesTheOutputAxis)
{
    analyzerMode = 1;
    ConstantGain(3.2);
    plot.SetTMax(0.02);
    PlaceMarker(1000);
    Paint();
    const BurstResult& r = plot.Burst().result();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.outputLabel, 5);
    EXPECT_NE(Find(timeTexts, "+5"), nullptr);
    EXPECT_NE(Find(timeTexts, "-5"), nullptr);
    // The output peak 3.2 / 5 lies 32 pixels above the output baseline.
    int top = H;
    for (int x = 41; x < 1040; ++x)
        for (int y = 150; y < 320; ++y)
            if (TimePixel(x, y) == kTrace)
                top = std::min(top, y);
    EXPECT_EQ(top, H - plot.OutputBaseline() - 32);
}

TEST_F(TimeTest, SynthesizerModeDrawsTheOutputUnscaledAndUnclipped)
{
    ConstantGain(3.2);
    plot.SetTMax(0.02);
    PlaceMarker(1000);
    Paint();
    EXPECT_EQ(plot.Burst().result().outputLabel, 1);
    EXPECT_EQ(Find(timeTexts, "+5"), nullptr);
    // 3.2 * 50 pixels above the output baseline: into the input area.
    bool reached = false;
    for (int x = 41; x < 1040 && !reached; ++x)
        reached = TimePixel(x, H - plot.OutputBaseline() - 160) == kTrace;
    EXPECT_TRUE(reached);
}

TEST_F(TimeTest, UnstableCascadeIsOutOfRange)
{
    ConstantGain(1);
    design.biquads[0].a1 = -2.5; // a pole at z = 2.5
    plot.SetTMax(0.02);
    PlaceMarker(1000);
    Paint();
    EXPECT_EQ(plot.TimeResponse(), -4);
    EXPECT_NE(Find(timeTexts, "! Out of Range !"), nullptr);
    CDrawSurface& s = plot.TimeSurface();
    EXPECT_EQ(CountColour(s, QRect(41, 0, 1060, H), kTrace), 0);
}

TEST_F(TimeTest, NoBurstFrequencyGivesFlatTraces)
{
    ConstantGain(1);
    plot.SetTMax(0.02);
    markerFrequency = 0;
    plot.SetMarkerFreq(0);
    Paint();
    EXPECT_EQ(plot.Burst().result().status, 0);
    const int inputRow = H - plot.InputBaseline();
    const int outputRow = H - plot.OutputBaseline();
    for (int x = 41; x < 1040; ++x) {
        ASSERT_EQ(TraceRows(x, 16, 314), (std::vector<int> { inputRow, outputRow })) << x;
    }
}

TEST_F(TimeTest, NoDesignDrawsTimeLabelsOnly)
{
    tables->nyquist = 24000;
    Paint();
    EXPECT_EQ(plot.Burst().result().status, 1);
    EXPECT_EQ(CenteredTexts(), 22); // 21 labels and the unit
    CDrawSurface& s = plot.TimeSurface();
    EXPECT_EQ(CountColour(s, QRect(41, 0, 1060, H), kTrace), 0);
}

} // namespace
