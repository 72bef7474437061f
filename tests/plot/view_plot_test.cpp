// SPDX-License-Identifier: MIT
// The frequency picture's phase and group-delay views and the time picture's impulse and step:
// the axis rule, the readout texts, curves and readouts against known answers on both scales,
// gaps where the view is undefined, degenerate cascades, and default views left as they were.
#include "tests/plot/plot_fixture.h"
#include "workflow/views.h"

#include <QRect>
#include <cctype>
#include <cmath>
#include <ostream>

namespace {

using namespace PlotColours;

constexpr int H = 333;
constexpr double kFs = 48000.0;

// --- The axis rule ------------------------------------------------------------------------------

struct AxisCase
{
    const char* name;
    double lowest, highest;
    int rows;
    FrequencyView view;
    double bottom, step, top;
};

void PrintTo(const AxisCase& c, std::ostream* os)
{
    *os << c.name;
}

class ViewAxisRule : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(ViewAxisRule, BottomStepAndTop)
{
    const AxisCase& c = GetParam();
    const ViewAxis axis = ChooseViewAxis(c.lowest, c.highest, c.rows, c.view);
    EXPECT_NEAR(axis.Bottom(), c.bottom, 1e-9 * std::max(1.0, std::fabs(c.bottom)));
    EXPECT_NEAR(axis.step, c.step, 1e-12 * std::max(1.0, c.step));
    EXPECT_NEAR(axis.Top(), c.top, 1e-9 * std::max(1.0, std::fabs(c.top)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewAxisRule,
    ::testing::Values(
        // A second-order low pass turns by up to 180 degrees: 15 degrees a row fills 12 rows.
        AxisCase { "LowPassPhase", -179.99, 0.0, 12, FrequencyView::kPhase, -180, 15, 0 },
        // Degrees above 90 a row double: 4000 degrees need 360.
        AxisCase { "WidePhase", -4000, 0.0, 12, FrequencyView::kPhase, -4320, 360, 0 },
        AxisCase { "PhaseOfBothSigns", -345, 340, 12, FrequencyView::kPhase, -540, 90, 540 },
        // Samples follow 1, 2, 5; the spare row goes above.
        AxisCase { "Delay", 0.5, 10.2, 12, FrequencyView::kGroupDelay, 0, 1, 12 },
        AxisCase { "NegativeDelay", -500, -20, 12, FrequencyView::kGroupDelay, -550, 50, 50 },
        AxisCase { "DegreesBelowTen", -9.5, 0, 12, FrequencyView::kPhase, -11, 1, 1 },
        // A constant delay is shown about its value on a span of 0.01.
        AxisCase { "ConstantDelay", 3.0, 3.0, 12, FrequencyView::kGroupDelay, 2.994, 0.001, 3.006 },
        AxisCase { "ConstantZero", 0.0, 0.0, 12, FrequencyView::kPhase, -0.006, 0.001, 0.006 },
        // A huge constant keeps a span relative to its size.
        AxisCase { "HugeConstant", 1e12, 1e12, 12, FrequencyView::kGroupDelay, 1e12 - 6e5, 1e5,
            1e12 + 6e5 },
        AxisCase { "NoRows", 0, 10, 0, FrequencyView::kGroupDelay, 0, 10, 10 },
        AxisCase { "NotFinite", NAN, 1, 12, FrequencyView::kGroupDelay, -6, 1, 6 },
        AxisCase { "Infinite", -INFINITY, INFINITY, 12, FrequencyView::kPhase, -6, 1, 6 },
        AxisCase { "BeyondTheRange", -1.7e308, 1.7e308, 12, FrequencyView::kGroupDelay, -6, 1, 6 },
        AxisCase { "LargestTaken", -1e300, 1e300, 12, FrequencyView::kGroupDelay, -1.2e300, 2e299,
            1.2e300 }),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

// Over a spread of ranges the axis holds the range, and the next smaller step of the ladder
// would not.
TEST(ViewAxisRuleInvariant, HoldsTheRangeWithTheSmallestStep)
{
    const double ladder[] = { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20,
        50, 100, 200, 500, 1000, 2000, 5000 };
    for (double lo : { -1234.5, -180.0, -3.3, 0.0, 0.25, 17.0 }) {
        for (double span : { 0.02, 0.7, 9.0, 55.0, 400.0, 2500.0 }) {
            const double hi = lo + span;
            const ViewAxis a = ChooseViewAxis(lo, hi, 12, FrequencyView::kGroupDelay);
            EXPECT_LE(a.Bottom(), lo) << lo << " " << span;
            EXPECT_GE(a.Top(), hi) << lo << " " << span;
            EXPECT_EQ(a.rows, 12);
            EXPECT_EQ(a.first, std::floor(a.first));
            const double* at = std::find_if(std::begin(ladder), std::end(ladder),
                [&](double s) { return std::fabs(s - a.step) < 1e-9 * s; });
            ASSERT_NE(at, std::end(ladder)) << a.step;
            if (at != std::begin(ladder)) {
                const double smaller = *(at - 1);
                EXPECT_GT(std::ceil(hi / smaller) - std::floor(lo / smaller), 12.0)
                    << lo << " " << span;
            }
        }
    }
}

// --- Texts --------------------------------------------------------------------------------------

struct ReadoutCase
{
    const char* name;
    FrequencyView view;
    ViewValue value;
    double fs;
    const char* text;
};

class ViewReadoutText : public ::testing::TestWithParam<ReadoutCase>
{
};

TEST_P(ViewReadoutText, IsWrittenAsTheDbReadoutIs)
{
    const ReadoutCase& c = GetParam();
    EXPECT_EQ(ViewReadout(c.view, c.value, c.fs), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewReadoutText,
    ::testing::Values(
        ReadoutCase { "Phase", FrequencyView::kPhase, { true, -12.345 }, kFs, "-12.35 deg" },
        ReadoutCase { "DelayWithMs", FrequencyView::kGroupDelay, { true, 48.0 }, kFs,
            "48.00 samples (1 ms)" },
        ReadoutCase { "ShortDelay", FrequencyView::kGroupDelay, { true, 1.0 }, kFs,
            "1.00 samples (0.02083 ms)" },
        ReadoutCase {
            "NoSamplingFrequency", FrequencyView::kGroupDelay, { true, 3.0 }, 0.0, "3.00 samples" },
        ReadoutCase { "Undefined", FrequencyView::kGroupDelay, { false, 0.0 }, kFs, "undefined" },
        ReadoutCase { "NaNIsUndefined", FrequencyView::kPhase, { true, NAN }, kFs, "undefined" },
        ReadoutCase { "InfinityIsUndefined", FrequencyView::kGroupDelay, { true, -INFINITY }, kFs,
            "undefined" },
        ReadoutCase { "HugeDelay", FrequencyView::kGroupDelay, { true, 4.8e12 }, kFs,
            "4.8e+012 samples (1e+011 ms)" }),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

TEST(OwnScaleLabel, FitsFourCharacters)
{
    EXPECT_EQ(OwnScaleLabel(1), "1");
    EXPECT_EQ(OwnScaleLabel(0.5), "0.5");
    EXPECT_EQ(OwnScaleLabel(0.05), "0.05");
    EXPECT_EQ(OwnScaleLabel(0.002), "2e-3");
    EXPECT_EQ(OwnScaleLabel(20), "20");
    EXPECT_EQ(OwnScaleLabel(20000), "2e4");
    EXPECT_EQ(OwnScaleLabel(5e-7), "5e-7");
    EXPECT_EQ(OwnScaleLabel(0.0), "1");
}

// --- Pictures -----------------------------------------------------------------------------------

// BIQUAD is { a1, a2, b0, b1, b2 }.
const BIQUAD kDelay { 0.0, 0.0, 0.0, 1.0, 0.0 }; // z^-1
const BIQUAD kZerosAtQuarter { 0.0, 0.0, 1.0, 0.0, 1.0 }; // 1 + z^-2, zeros at fs / 4

class ViewPictureTest : public PlotFixture
{
protected:
    ViewPictureTest() { markerFrequency = 1000; }

    // Analysed sections at 48 kHz swept up to fmax, as the Filter Analyzer has them.
    void Sections(std::initializer_list<BIQUAD> sections, double fmax = 24000)
    {
        spec = FilterSpec {};
        spec.fs = kFs;
        design = FilterDesign {};
        for (const BIQUAD& q : sections)
            design.biquads[design.nbSections++] = q;
        analyzerMode = 1;
        fMin = 0;
        fMax = fmax;
        swept = response.ComputeFrequencyResponse(*tables, design, kFs, fmax, kFs, 20, 1) == 1;
        host.SetDesignValid(true);
    }
    // The view as the workflow computes it after a choice.
    void View(FrequencyView view)
    {
        state->frequencyView = view;
        UpdateViewData(*state);
    }
    std::vector<int> CurveRows(int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < H; ++y)
            if (FreqPixel(x, y) == kCurve)
                rows.push_back(y);
        return rows;
    }
    // Whether the curve passes within a pixel of row y in column x.
    ::testing::AssertionResult CurveNear(int x, int y)
    {
        const std::vector<int> rows = CurveRows(x);
        for (int r : rows)
            if (std::abs(r - y) <= 1)
                return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure()
            << "column " << x << ": want row " << y << ", curve at";
        for (int r : rows)
            failure << " " << r;
        return failure;
    }
    std::vector<std::string> Blacks() const { return Texts(freqTexts, kBlack); }
    std::vector<std::string> Readouts() const { return Texts(freqTexts, kTrace); }

    bool swept = false;
};

// Row of a phase value on the axis -180 .. 0 of 15 degrees (25 pixels) a row.
int PhaseRow(double degrees)
{
    return H - static_cast<int>(std::lround(18 + (degrees + 180) * 25.0 / 15.0));
}

// z^-1 turns by -360 f / fs degrees: on 0 .. 24 kHz the axis is -180 .. 0, each column shows the
// point of the sweep nearest its frequency, and the marker at 6 kHz reads -45 degrees.
TEST_F(ViewPictureTest, PhaseOfAPureDelayOnTheLinearScale)
{
    Sections({ kDelay });
    View(FrequencyView::kPhase);
    PlaceMarker(6000);
    Paint();
    const double step = 24000.0 / kRespPoints;
    for (int i : { 0, 100, 333, 500, 777, 998 }) {
        const double f = std::round(24.0 * i / step) * step;
        EXPECT_TRUE(CurveNear(40 + i, PhaseRow(-360 * f / kFs)));
    }
    const std::vector<std::string> labels = Blacks();
    for (const char* label : { "-180", "-165", "-90", "-15", "0", "deg" })
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    // No dB label is left over from the magnitude's axis.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "-110"), labels.end());
    EXPECT_EQ(Readouts(), (std::vector<std::string> { "6000 Hz", "-45.00 deg" }));
    const ViewValue marker = plot.MarkerViewValue();
    ASSERT_TRUE(marker.defined);
    EXPECT_NEAR(marker.value, -45.0, 1e-9);
    // The cross-hair: vertical at 40 + 250 up to the value's row, across to the axis.
    const int row = PhaseRow(-45);
    EXPECT_EQ(FreqPixel(290, H - 19), kMarker);
    EXPECT_EQ(FreqPixel(290, row + 1), kMarker);
    EXPECT_EQ(FreqPixel(100, row), kMarker);
    EXPECT_NE(FreqPixel(290, row - 2), kMarker);
}

// f. min and f. max choose the columns of the phase as they do for the magnitude.
TEST_F(ViewPictureTest, PhaseFollowsTheRange)
{
    Sections({ kDelay });
    View(FrequencyView::kPhase);
    fMin = 6000;
    fMax = 12000;
    PlaceMarker(9000);
    Paint();
    EXPECT_TRUE(CurveNear(40, PhaseRow(-45)));
    EXPECT_TRUE(CurveNear(540, PhaseRow(-67.5)));
    EXPECT_EQ(Readouts(), (std::vector<std::string> { "9000 Hz", "-67.50 deg" }));
}

// The logarithmic scale reads the finest level that covers a column, as the magnitude does.
TEST_F(ViewPictureTest, PhaseOnTheLogarithmicScale)
{
    Sections({ kDelay });
    View(FrequencyView::kPhase);
    display.SetLogarithmic();
    SettleRange();
    PlaceMarker(2400);
    Paint();
    // Column 0 at 24 Hz from level 2, column 666 at 2400 Hz from level 0.
    const double step2 = 24000.0 / kRespPoints / 100;
    const double step0 = 24000.0 / kRespPoints;
    EXPECT_TRUE(CurveNear(40, PhaseRow(-360 * std::round(24 / step2) * step2 / kFs)));
    EXPECT_TRUE(CurveNear(706, PhaseRow(-360 * std::round(2400 / step0) * step0 / kFs)));
    const std::vector<std::string> readouts = Readouts();
    ASSERT_EQ(readouts.size(), 2u);
    EXPECT_EQ(readouts[0], "2400 Hz");
    EXPECT_EQ(readouts[1], "-18.00 deg");
}

// 1 + z^-2 delays exactly one sample except at its zeros, 12 kHz: a flat curve with a gap at
// that column and no spike beside it, and an "undefined" readout there.
TEST_F(ViewPictureTest, GroupDelayHasAGapAtAZeroOnTheCircle)
{
    Sections({ kZerosAtQuarter });
    View(FrequencyView::kGroupDelay);
    PlaceMarker(12000);
    Paint();
    // Axis 0.994 .. 1.006 in steps of 0.001: the value 1 lies six rows up, at height 168.
    const int flat = H - 168;
    const QRect plotArea(41, 0, 999, H - 18);
    for (int x = plotArea.left(); x <= plotArea.right(); ++x) {
        for (int y : CurveRows(x))
            ASSERT_EQ(y, flat) << "column " << x;
    }
    EXPECT_TRUE(CurveRows(540).empty());
    EXPECT_TRUE(CurveRows(539).empty());
    EXPECT_EQ(CurveRows(538), (std::vector<int> { flat }));
    EXPECT_EQ(CurveRows(541), (std::vector<int> { flat }));
    EXPECT_EQ(Readouts(), (std::vector<std::string> { "12000 Hz", "undefined" }));
    EXPECT_FALSE(plot.MarkerViewValue().defined);
    // Undefined: the marker's vertical line spans the grid, without a horizontal line.
    EXPECT_EQ(FreqPixel(540, 16), kMarker);
    EXPECT_NE(FreqPixel(100, flat), kMarker);

    PlaceMarker(6000);
    Paint();
    EXPECT_EQ(Readouts(), (std::vector<std::string> { "6000 Hz", "1.00 samples (0.02083 ms)" }));
    EXPECT_EQ(FreqPixel(290, flat + 1), kMarker);
}

// Without a design the view's frame has its ticks and unit but no numbers, and no curve.
TEST_F(ViewPictureTest, FrameBeforeAnyDesign)
{
    state->frequencyView = FrequencyView::kGroupDelay;
    Paint();
    const TextRecord* unit = Find(freqTexts, "samples");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->align, TextAlign::LeftBaseline);
    for (const TextRecord& t : freqTexts)
        EXPECT_NE(t.align, TextAlign::RightBaseline) << t.text;
    EXPECT_EQ(CountColour(plot.FrequencySurface(), Whole(plot.FrequencySurface()), kCurve), 0);
    EXPECT_EQ(FreqPixel(35, H - 18 - 25), kBlack);
}

// Switching to a view and back leaves the default pictures pixel for pixel as they were.
TEST_F(ViewPictureTest, DefaultViewsAreUnchangedAfterOtherViews)
{
    Design(kCauer, kBandPass, 4, kFs, 1000, 2000, 24000);
    PlaceMarker(1500);
    Paint();
    const QImage frequency = plot.FrequencyImage().copy();
    const QImage time = plot.TimeImage().copy();
    const std::vector<TextRecord> texts = freqTexts;

    View(FrequencyView::kGroupDelay);
    ChooseTimeView(*state, TimeView::kImpulse);
    Paint();
    EXPECT_NE(plot.FrequencyImage(), frequency);
    EXPECT_NE(plot.TimeImage(), time);
    display.SetLogarithmic();
    SettleRange();
    Paint();
    display.SetLinear();
    fMin = 0;
    PlaceMarker(1500);

    View(FrequencyView::kMagnitude);
    ChooseTimeView(*state, TimeView::kSineBurst);
    Paint();
    EXPECT_EQ(plot.FrequencyImage(), frequency);
    EXPECT_EQ(plot.TimeImage(), time);
    ASSERT_EQ(freqTexts.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k)
        EXPECT_EQ(freqTexts[k].text, texts[k].text);
}

// Cascades no design makes but a text can hold: every view and scale paints, and no text shows
// a number that is not one.
struct Degenerate
{
    const char* name;
    BIQUAD section;
};

void PrintTo(const Degenerate& d, std::ostream* os)
{
    *os << d.name;
}

class DegenerateViews : public ViewPictureTest, public ::testing::WithParamInterface<Degenerate>
{
};

TEST_P(DegenerateViews, FiniteTextsOrUndefined)
{
    Sections({ GetParam().section });
    for (FrequencyView view : { FrequencyView::kPhase, FrequencyView::kGroupDelay }) {
        for (bool log : { false, true }) {
            View(view);
            if (log) {
                display.SetLogarithmic();
                SettleRange();
            }
            PlaceMarker(log ? 200 : 5000);
            Paint();
            for (const TextRecord& t : freqTexts) {
                std::string lower = t.text;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(lower.find("nan"), std::string::npos) << t.text;
                EXPECT_EQ(lower.find("inf"), std::string::npos) << t.text;
            }
            const std::vector<std::string> readouts = Readouts();
            if (readouts.size() == 2) {
                const std::string& value = readouts[1];
                const bool ok = value == "undefined"
                    || (std::isfinite(std::strtod(value.c_str(), nullptr))
                        && (value.ends_with(" deg") || value.ends_with(" ms)")));
                EXPECT_TRUE(ok) << value;
            }
            display.SetLinear();
            fMin = 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cascades, DegenerateViews,
    ::testing::Values(Degenerate { "AllZeroNumerator", { -0.5, 0.25, 0.0, 0.0, 0.0 } },
        Degenerate { "PolesOnTheCircle", { 0.0, 1.0, 1.0, 0.0, 0.0 } },
        Degenerate { "PolesOutsideTheCircle", { 0.0, 4.0, 1.0, 0.0, 0.0 } },
        Degenerate { "HugeCoefficients", { 1e300, 1e300, 1e300, -1e300, 1e300 } },
        Degenerate { "TinyGain", { 0.0, 0.0, 1e-300, 0.0, 0.0 } },
        Degenerate { "NotANumber", { NAN, 0.0, 1.0, 0.0, 0.0 } }),
    [](const ::testing::TestParamInfo<Degenerate>& info) { return std::string(info.param.name); });

// --- Impulse and step ---------------------------------------------------------------------------

class TimeViewTest : public ViewPictureTest
{
protected:
    // The output of y = 0.5 x peaks at 0.5: its own scale is 0.5, so it is drawn doubled and
    // labelled +-0.5. 20 ms over 1000 columns: 0.96 samples a column.
    void Gain(TimeView view)
    {
        Sections({ BIQUAD { 0.0, 0.0, 0.5, 0.0, 0.0 } });
        state->tMax = 0.02;
        state->timeView = view;
        Paint();
    }
    int InputHigh() const { return H - (plot.InputBaseline() + 50); }
    int InputRest() const { return H - plot.InputBaseline(); }
    int OutputHigh() const { return H - (plot.OutputBaseline() + 50); }
    int OutputRest() const { return H - plot.OutputBaseline(); }
};

TEST_F(TimeViewTest, StepRunsAtItsOwnScale)
{
    Gain(TimeView::kStep);
    EXPECT_EQ(plot.Burst().result().input, kStepInput);
    const std::vector<std::string> texts = Texts(timeTexts, kBlack);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+0.5"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-0.5"), texts.end());
    for (int x : { 60, 500, 1000 }) {
        EXPECT_EQ(TimePixel(x, InputHigh()), kTrace) << x;
        EXPECT_EQ(TimePixel(x, OutputHigh()), kTrace) << x;
        EXPECT_NE(TimePixel(x, OutputRest()), kTrace) << x;
    }
}

// The impulse lasts one sample, 1.04 columns: the input is high on columns 0 and 1 only, and
// the output of a plain gain is back at rest from the next sample on.
TEST_F(TimeViewTest, ImpulseLastsOneSample)
{
    Gain(TimeView::kImpulse);
    EXPECT_EQ(plot.Burst().result().input, kImpulseInput);
    EXPECT_EQ(TimePixel(40, InputHigh()), kTrace);
    EXPECT_EQ(TimePixel(41, InputHigh()), kTrace);
    EXPECT_NE(TimePixel(44, InputHigh()), kTrace);
    for (int x : { 60, 500, 1000 }) {
        EXPECT_EQ(TimePixel(x, InputRest()), kTrace) << x;
        EXPECT_EQ(TimePixel(x, OutputRest()), kTrace) << x;
    }
    EXPECT_EQ(TimePixel(40, OutputHigh()), kTrace);
    EXPECT_EQ(CountColour(plot.TimeSurface(), QRect(60, 0, 1000, H), kWarning), 0);
}

// An unstable cascade's impulse response leaves the double range: a warning, not a trace.
TEST_F(TimeViewTest, UnstableImpulseIsOutOfRange)
{
    Sections({ BIQUAD { -2.5, 0.0, 1.0, 0.0, 0.0 } });
    state->tMax = 0.02;
    ChooseTimeView(*state, TimeView::kImpulse);
    Paint();
    const std::vector<std::string> warnings = Texts(timeTexts, kWarning);
    EXPECT_EQ(warnings, (std::vector<std::string> { "! Out of Range !" }));
}

} // namespace
