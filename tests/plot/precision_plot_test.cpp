// SPDX-License-Identifier: MIT
// The cascade in a chosen number format in the pictures: its curve over the ideal one on both
// scales, the marker's second readout, the legend and its colour, the burst in the format's
// arithmetic (an unstable cascade saturates, wraps or is refused as out of range, never a crash),
// and double again drawing exactly what a plotter that never left double draws.
#include "quant/cascade_arithmetic.h"
#include "tests/plot/plot_fixture.h"
#include "util/cformat.h"
#include "workflow/display_rules.h"
#include "workflow/filter_workflow.h"
#include "workflow/time_response.h"
#include "workflow/views.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using namespace PlotColours;
using testsupport::MakeSpec;

// The plot fixture through the scene's workflow, the one the window and orvane-cli run (its
// messages unshown): designs, analyses and the choice of format all go through it, so the state
// holds what they hold.
class PrecisionPlot : public PlotFixture
{
protected:
    void Create(const FilterSpec& request)
    {
        analyzerMode = 0;
        ASSERT_EQ(workflow.DesignRequest(request), DesignOutcome::kDesigned);
    }
    void Analyse(const FilterDesign& sections, double fs)
    {
        analyzerMode = 1;
        ASSERT_TRUE(workflow.TakeSections(sections, fs));
    }
    void Choose(const PrecisionFormat& format) { ASSERT_EQ(workflow.SetPrecision(format), 0); }
    // The marker at hz with t. max as the window chooses it for that marker.
    void MarkWithTimeScale(double hz)
    {
        PlaceMarker(hz);
        plot.SetTMax(AutoTimeScaleFor(hz, plot.GridWidth()));
    }
    // The text drawn in the frequency picture that starts with prefix, or null.
    const TextRecord* FreqTextStarting(const std::string& prefix) const
    {
        for (const TextRecord& t : freqTexts)
            if (t.text.rfind(prefix, 0) == 0)
                return &t;
        return nullptr;
    }
};

// A narrow Chebyshev low pass whose Q15 pass band sags by almost 1 dB: both curves and both
// levels at the marker differ visibly.
const FilterSpec kSagging = MakeSpec(kChebyshev, kLowPass, 6, 48000, 200, 0, 1.0);

struct ScaleCase
{
    const char* name;
    bool log;
};

class OverlayOnBothScales : public PrecisionPlot, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(OverlayOnBothScales, SecondCurveReadoutAndLegend)
{
    Create(kSagging);
    Choose(kQ15Format);
    if (GetParam().log)
        display.SetLogarithmic();
    PlaceMarker(150);
    Paint();
    CDrawSurface& s = plot.FrequencySurface();
    const PlotGrid& g = plot.FrequencyGrid();

    // The second colour along a good part of the grid.
    int columns = 0;
    for (int x = 40; x <= 40 + g.gridWidth; ++x)
        columns += CountColour(s, QRect(x, 0, 1, s.Height()), kQuantised) > 0;
    EXPECT_GT(columns, g.gridWidth / 20);

    // Both levels at the marker: the ideal one as before, the quantised one after it on the
    // same baseline, read from the quantised sweep at the same table entry.
    ASSERT_TRUE(plot.MarkerShown());
    ASSERT_TRUE(plot.QuantisedMarkerShown());
    const TextRecord* ideal = FreqTextStarting(FormatC("%0.2f dB", plot.MarkerDb()));
    const TextRecord* quantised
        = FreqTextStarting(FormatC("q15 %0.2f dB", plot.QuantisedMarkerDb()));
    ASSERT_NE(ideal, nullptr);
    ASSERT_NE(quantised, nullptr);
    EXPECT_EQ(ideal->colour, kTrace);
    EXPECT_EQ(quantised->colour, kQuantised);
    EXPECT_EQ(quantised->y, ideal->y);
    EXPECT_GT(quantised->x, ideal->x + 6 * static_cast<int>(ideal->text.size()));
    // The Q15 pass band lies about 0.9 dB below the ideal one at 150 Hz.
    EXPECT_NEAR(plot.QuantisedMarkerDb() - plot.MarkerDb(), -0.9, 0.3);

    const TextRecord* legend = FreqTextStarting("q15, s = ");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->text, "q15, s = 1, stable");
    EXPECT_EQ(legend->colour, kQuantised);
    // The burst at 150 Hz overflows an inner section of this cascade: its count follows in red.
    EXPECT_TRUE(plot.PrecisionLegendText().starts_with(legend->text)) << plot.PrecisionLegendText();
}

INSTANTIATE_TEST_SUITE_P(Scales, OverlayOnBothScales,
    ::testing::Values(ScaleCase { "Linear", false }, ScaleCase { "Logarithmic", true }),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

struct LegendCase
{
    const char* name;
    FilterSpec request;
    PrecisionFormat format;
    const char* legend;
    QRgb colour;
};

void PrintTo(const LegendCase& c, std::ostream* os)
{
    *os << c.name;
}

const LegendCase kLegendCases[] = {
    { "Float32", MakeSpec(kCauer, kBandPass, 4, 48000, 3000, 6000, 0.5, 60), kFloat32Format,
        "float32, stable", kQuantised },
    { "Q16p14", MakeSpec(kButterworth, kHighPass, 4, 48000, 5000),
        { PrecisionKind::kQFormat, 16, 14 }, "q16.14, stable", kQuantised },
    // A fourth-order Butterworth low pass at 0.0005 Nyquist puts a Q15 pole on the unit circle.
    // Its numerators fall below half an LSB as well.
    { "MarginalQ15", MakeSpec(kButterworth, kLowPass, 4, 48000, 12), kQ15Format,
        "q15, s = 1, marginal, numerator of sections 1 2 all zeros", kCurve },
    // Every section numerator of this narrow Chebyshev falls below half an LSB.
    { "NumeratorsToZeroQ15", MakeSpec(kChebyshev, kLowPass, 8, 48000, 24, 0, 1.0), kQ15Format,
        "q15, s = 1, marginal, numerator of sections 1 2 3 4 all zeros", kCurve },
};

class Legend : public PrecisionPlot, public ::testing::WithParamInterface<LegendCase>
{
protected:
    // The case's design in its format, painted; the legend's text record, or null.
    const TextRecord* Drawn(const LegendCase& c)
    {
        Create(c.request);
        Choose(c.format);
        Paint();
        return Find(freqTexts, c.legend);
    }
};

TEST_P(Legend, NamesFormatShiftAndWorstStatus)
{
    const LegendCase& c = GetParam();
    const TextRecord* legend = Drawn(c);
    ASSERT_NE(legend, nullptr) << "drawn: " << plot.PrecisionLegendText();
    EXPECT_EQ(legend->colour, c.colour);
    EXPECT_EQ(legend->align, TextAlign::RightBaseline);
    EXPECT_LE(legend->x, plot.FrequencySurface().Width() - 20);
}

// The legend stands in the margin above the grid, where no curve is drawn: the rows its glyphs
// cover (found by drawing its text alone on a blank surface in the same font) lie between the
// picture's border and the grid's top line.
TEST_P(Legend, StandsAboveTheGrid)
{
    const TextRecord* legend = Drawn(GetParam());
    ASSERT_NE(legend, nullptr) << "drawn: " << plot.PrecisionLegendText();
    CDrawSurface blank;
    const int base = 40;
    ASSERT_TRUE(blank.Create(1200, 80));
    blank.SelectFont(&plot.SmallFont());
    blank.SetTextColor(kBlack);
    blank.SetTextAlign(TextAlign::LeftBaseline);
    blank.TextOut(0, base, legend->text);
    blank.Image();
    int top = 80;
    int bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 1200; ++x)
            if (blank.Pixel(x, y) == kBlack) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top);
    const PlotGrid& g = plot.FrequencyGrid();
    const int gridTop = g.height - 18 - g.gridHeight;
    EXPECT_GT(legend->y + (top - base), 0) << "clear of the border";
    EXPECT_LT(legend->y + (bottom - base), gridTop) << "clear of the grid's top line";
}

INSTANTIATE_TEST_SUITE_P(Cases, Legend, ::testing::ValuesIn(kLegendCases),
    [](const ::testing::TestParamInfo<LegendCase>& info) { return info.param.name; });

// Choosing double again draws, pixel for pixel and text for text, what a plotter that never
// left double draws; on both scales.
TEST(PrecisionPlotDouble, DoubleAgainDrawsWhatDoubleAlwaysDrew)
{
    for (const bool log : { false, true }) {
        auto paint = [log](bool detour, QImage& freq, QImage& time) {
            auto scene = std::make_unique<HeadlessPlotScene>(24000);
            FilterWorkflow& workflow = scene->workflow;
            scene->plot.SetHost(&scene->host);
            ASSERT_EQ(workflow.DesignRequest(kSagging), DesignOutcome::kDesigned);
            if (log)
                scene->display.SetLogarithmic();
            scene->host.ShowFrequency(150);
            scene->plot.MarkerFromFrequency(150);
            if (detour) {
                ASSERT_EQ(workflow.SetPrecision(kQ15Format), 0);
                scene->plot.Paint();
                ASSERT_EQ(workflow.SetPrecision(kDoubleFormat), 0);
            }
            scene->plot.Paint();
            freq = scene->plot.FrequencyImage().copy();
            time = scene->plot.TimeImage().copy();
        };
        QImage freqPlain;
        QImage timePlain;
        QImage freqDetour;
        QImage timeDetour;
        paint(false, freqPlain, timePlain);
        paint(true, freqDetour, timeDetour);
        ASSERT_FALSE(freqPlain.isNull());
        EXPECT_TRUE(freqDetour == freqPlain) << (log ? "logarithmic" : "linear");
        EXPECT_TRUE(timeDetour == timePlain) << (log ? "logarithmic" : "linear");
    }
}

// --- The burst in the format's arithmetic ------------------------------------------------------

// A numerator quantised to all zeros passes nothing: the burst through the Q15 arithmetic is
// silent where the double one is not.
TEST_F(PrecisionPlot, BurstRunsInTheFormatsArithmetic)
{
    Create(MakeSpec(kChebyshev, kLowPass, 8, 48000, 24, 0, 1.0));
    PlaceMarker(20);
    Paint();
    ASSERT_EQ(plot.Burst().result().status, kBurstSimulated);
    EXPECT_GT(plot.Burst().result().peak, 0.01);
    Choose(kQ15Format);
    Paint();
    ASSERT_EQ(plot.Burst().result().status, kBurstSimulated);
    EXPECT_EQ(plot.Burst().result().peak, 0.0);
}

struct UnstableCase
{
    const char* name;
    PrecisionFormat format;
    // The output stays within full scale: saturated (Q15, qW.F) or wrapped (Q31).
    bool bounded;
};

void PrintTo(const UnstableCase& c, std::ostream* os)
{
    *os << c.name;
}

const UnstableCase kUnstableCases[] = {
    { "Q15Saturates", kQ15Format, true },
    { "Q31Wraps", kQ31Format, true },
    { "Q8p6Saturates", { PrecisionKind::kQFormat, 8, 6 }, true },
    { "Float32Overflows", kFloat32Format, false },
};

class UnstableBurst : public PrecisionPlot, public ::testing::WithParamInterface<UnstableCase>
{
};

// A section that q8.6 pushes out of the unit circle (-1.985 and 0.987 become -127 and 63 at
// F = 6: |A1| = 2^6 + A2 + 1), and one that is unstable as written (a2 = 1.5), drawn in the
// Filter Analyzer: the curve is what it is, the legend says unstable in red, the burst saturates,
// wraps or is refused as out of range.
TEST_P(UnstableBurst, IsDrawnAsItIs)
{
    const UnstableCase& c = GetParam();
    FilterDesign sections {};
    sections.nbSections = 2;
    sections.biquads[0] = { -1.985, 0.987, 0.5, 0.0, 0.0 };
    sections.biquads[1] = { -0.5, 1.5, 0.25, 0.0, 0.0 };
    Analyse(sections, 48000);
    Choose(c.format);
    PlaceMarker(500);
    Paint();

    const TextRecord* legend = FreqTextStarting(PrecisionFormatName(c.format) + ",");
    ASSERT_NE(legend, nullptr);
    EXPECT_NE(legend->text.find("unstable"), std::string::npos) << legend->text;
    EXPECT_EQ(legend->colour, kCurve);
    EXPECT_GT(CountColour(plot.FrequencySurface(), Whole(plot.FrequencySurface()), kQuantised), 0);

    const BurstResult& r = plot.Burst().result();
    CDrawSurface& time = plot.TimeSurface();
    if (c.bounded) {
        ASSERT_EQ(r.status, kBurstSimulated);
        EXPECT_LE(r.peak, 1.0);
        // Full scale is reached: the growth was stopped by the arithmetic, not by the run.
        EXPECT_GT(r.peak, 0.5);
        EXPECT_GT(CountColour(time, Whole(time), kTrace), plot.TimeGrid().gridWidth);
    } else {
        ASSERT_NE(Find(timeTexts, "! Out of Range !"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, UnstableBurst, ::testing::ValuesIn(kUnstableCases),
    [](const ::testing::TestParamInfo<UnstableCase>& info) { return info.param.name; });

// --- Overflow in the legend --------------------------------------------------------------------

// The Cauer low pass of order 7 at 3 kHz (0.5 dB, 60 dB) has gains far above 1 inside the
// cascade, although its overall gain is 0 dB: a full-scale burst near its corner overflows an
// inner section.
const FilterSpec kInnerGain = MakeSpec(kCauer, kLowPass, 7, 48000, 3000, 0, 0.5, 60.0);

// The section (0-based) whose output first leaves full scale when the run's burst (its samples
// sin(j omega), ending on the first rising zero crossing from burstEndSample on) goes through
// the designed sections in double, node by node; -1 when none does.
int FirstSectionBeyondFullScale(const FilterDesign& d, const BurstResult& r)
{
    double x1[kMaxSections] = {}, x2[kMaxSections] = {}, y1[kMaxSections] = {},
           y2[kMaxSections] = {};
    bool on = true;
    double previous = 1.0;
    for (int64_t j = 0; j < r.simulated; ++j) {
        double x = 0.0;
        if (on) {
            const double v = std::sin(static_cast<double>(j) * r.omega);
            if (j >= r.burstEndSample && v >= 0.0 && previous < 0.0)
                on = false;
            else
                x = v;
        }
        previous = x;
        for (int k = 0; k < d.nbSections; ++k) {
            const BIQUAD& b = d.biquads[k];
            const double y = b.b0 * x + b.b1 * x1[k] + b.b2 * x2[k] - b.a1 * y1[k] - b.a2 * y2[k];
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            if (std::fabs(y) > 1.0)
                return k;
            x = y;
        }
    }
    return -1;
}

struct OverflowCase
{
    const char* name;
    PrecisionFormat format;
    const char* counted; // the count the legend names, empty when it names none
};

void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.name;
}

const OverflowCase kOverflowCases[] = {
    { "Q15Saturates", kQ15Format, "saturations" },
    { "Q31WrapsAround", kQ31Format, "wrap-arounds" },
    { "Q16p13Saturates", { PrecisionKind::kQFormat, 16, 13 }, "saturations" },
    { "Float32HasNoWords", kFloat32Format, "" },
};

class OverflowInLegend : public PrecisionPlot, public ::testing::WithParamInterface<OverflowCase>
{
};

TEST_P(OverflowInLegend, CountsInRedWithTheFirstSection)
{
    const OverflowCase& c = GetParam();
    Create(kInnerGain);
    Choose(c.format);
    MarkWithTimeScale(3000);
    Paint();
    const int node = FirstSectionBeyondFullScale(state->design, plot.Burst().result());
    ASSERT_GE(node, 0) << "the burst leaves full scale nowhere inside the cascade";

    const TextRecord* legend = FreqTextStarting(PrecisionFormatName(c.format) + ",");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->colour, kQuantised) << "the coefficients themselves are stable";
    const TextRecord* overflow = FreqTextStarting(", burst: ");
    if (*c.counted == '\0') {
        EXPECT_EQ(overflow, nullptr) << plot.PrecisionLegendText();
        EXPECT_EQ(plot.PrecisionLegendText(), legend->text);
        return;
    }
    ASSERT_NE(overflow, nullptr) << "drawn: " << plot.PrecisionLegendText();
    EXPECT_EQ(overflow->colour, kCurve);
    EXPECT_NE(overflow->text.find(c.counted), std::string::npos) << overflow->text;
    EXPECT_TRUE(overflow->text.ends_with(FormatC(" from section %d", node + 1))) << overflow->text;
    // The two parts read as one line: the red part right after the rest, as the fixed pitch
    // places it.
    EXPECT_EQ(overflow->y, legend->y);
    EXPECT_EQ(legend->x,
        overflow->x - static_cast<int>(overflow->text.size()) * plot.SmallFont().CellWidth());
    EXPECT_EQ(plot.PrecisionLegendText(), legend->text + overflow->text);

    // A longer time axis starts the burst with another transient: the section named follows.
    plot.SetTMax(0.0104);
    Paint();
    const int longer = FirstSectionBeyondFullScale(state->design, plot.Burst().result());
    ASSERT_GE(longer, 0);
    const TextRecord* again = FreqTextStarting(", burst: ");
    ASSERT_NE(again, nullptr) << "drawn: " << plot.PrecisionLegendText();
    EXPECT_TRUE(again->text.ends_with(FormatC(" from section %d", longer + 1))) << again->text;
}

INSTANTIATE_TEST_SUITE_P(Formats, OverflowInLegend, ::testing::ValuesIn(kOverflowCases),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

// In the stop band the same cascade stays within full scale: no count, and the picture is pixel
// for pixel the one drawn before the burst at the corner overflowed.
TEST_F(PrecisionPlot, NoOverflowNoCountAndThePictureOfBefore)
{
    Create(kInnerGain);
    Choose(kQ15Format);
    MarkWithTimeScale(12000);
    Paint();
    ASSERT_EQ(FreqTextStarting(", burst: "), nullptr) << plot.PrecisionLegendText();
    EXPECT_EQ(plot.PrecisionLegendText(), PrecisionLegend(state->quantised->cascade));
    const QImage before = plot.FrequencyImage().copy();
    MarkWithTimeScale(3000);
    Paint();
    ASSERT_NE(FreqTextStarting(", burst: "), nullptr);
    MarkWithTimeScale(12000);
    Paint();
    EXPECT_EQ(FreqTextStarting(", burst: "), nullptr) << plot.PrecisionLegendText();
    EXPECT_TRUE(plot.FrequencyImage() == before);
}

// --- Painting only reads the state ------------------------------------------------------------

// What a paint could change of the state: the display range and scale, the marker and its axis,
// t. max, and the time simulation with its result.
struct PaintedState
{
    double fMin, fMax, marker, tMax;
    int32_t logScale;
    int timeColumns;
    FrequencyAxis axis;
    const TimeResponseData* run;
    TimeResponseInputs inputs;
    int status;
    long long saturations, wraps;

    static PaintedState Of(const FilterState& st)
    {
        const TimeResponseData* r = st.timeResponse.get();
        return { st.fMin, st.fMax, st.markerFrequency, st.tMax, st.logScale, st.timeColumns,
            st.frequencyAxis, r, r ? r->inputs : TimeResponseInputs {}, r ? r->status : 0,
            r ? r->saturations : 0, r ? r->wraps : 0 };
    }
    bool operator==(const PaintedState& o) const
    {
        return fMin == o.fMin && fMax == o.fMax && marker == o.marker && tMax == o.tMax
            && logScale == o.logScale && timeColumns == o.timeColumns
            && axis.pictureWidth == o.axis.pictureWidth && axis.gridLeft == o.axis.gridLeft
            && axis.gridWidth == o.axis.gridWidth && axis.hzPerPixel == o.axis.hzPerPixel
            && axis.markerColumn == o.axis.markerColumn && run == o.run && inputs == o.inputs
            && status == o.status && saturations == o.saturations && wraps == o.wraps;
    }
};

struct ReadOnlyCase
{
    const char* name;
    bool log;
    FrequencyView view;
    PrecisionFormat format;
    double marker;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintReadsOnly : public PrecisionPlot, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

// Laid out and with the marker placed, a first paint and a second one change nothing of the
// state and draw the same pictures: the legend's overflow count, the marker's column and the
// hertz per column come from the workflow, not from painting.
TEST_P(PaintReadsOnly, TwoPaintsChangeNothing)
{
    const ReadOnlyCase& c = GetParam();
    Create(kInnerGain);
    if (c.log)
        workflow.Display().SetLogarithmic();
    ChooseFrequencyView(workflow, c.view);
    Choose(c.format);
    plot.Layout();
    PlaceMarker(c.marker);
    const PaintedState before = PaintedState::Of(*state);

    Paint();
    EXPECT_TRUE(PaintedState::Of(*state) == before) << "first paint";
    const QImage frequency = plot.FrequencyImage().copy();
    const QImage time = plot.TimeImage().copy();
    const std::string legend = plot.PrecisionLegendText();
    Paint();
    EXPECT_TRUE(PaintedState::Of(*state) == before) << "second paint";
    EXPECT_TRUE(plot.FrequencyImage() == frequency);
    EXPECT_TRUE(plot.TimeImage() == time);
    EXPECT_EQ(plot.PrecisionLegendText(), legend);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintReadsOnly,
    ::testing::Values(
        ReadOnlyCase { "LinearDouble", false, FrequencyView::kMagnitude, kDoubleFormat, 3000 },
        ReadOnlyCase { "LogQ15Overflowing", true, FrequencyView::kMagnitude, kQ15Format, 3000 },
        ReadOnlyCase { "PhaseQ31", false, FrequencyView::kPhase, kQ31Format, 1000 },
        ReadOnlyCase { "LogGroupDelay", true, FrequencyView::kGroupDelay, kDoubleFormat, 150 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
