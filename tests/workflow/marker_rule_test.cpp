// SPDX-License-Identifier: MIT
// The marker rule on the state: the pointer's column to a frequency at the picture's edges and
// the range's limits on both scales, a frequency to its column, the column a paint draws the
// marker at, and the axis and the time simulation that the rules and the layout keep up to date.
#include "formats/report_clock.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "workflow/filter_workflow.h"
#include "workflow/marker_rule.h"
#include "workflow/time_response.h"
#include "workflow/views.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The window's frequency picture: 1060 columns, its grid from column 40, 1000 columns wide.
constexpr int kWidth = 1060;
constexpr int kLeft = 40;
constexpr int kGrid = 1000;

class MarkerRule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(
            workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, 48000, 1000)),
            DesignOutcome::kDesigned);
        SetPictureLayout(st, kWidth, kLeft, kGrid, kGrid);
    }

    // The range fMin .. fMax Hz on the linear scale, or three decades below fMax on the
    // logarithmic one, set through the display rules as the window sets it.
    void Range(bool log, double fMin, double fMax)
    {
        display.SetLinear();
        display.SetFmax(fMax);
        display.SetFmin(fMin);
        if (log)
            display.SetLogarithmic();
    }

    std::unique_ptr<FilterState> state = std::make_unique<FilterState>();
    FilterState& st = *state;
    testsupport::RecordingSink sink;
    FixedReportClock clock { LocalDateTime {} };
    FilterWorkflow workflow { st, nullptr, sink, clock };
    DisplayRules& display = workflow.Display();
};

// --- The pointer's column to a frequency -----------------------------------------------------

struct ColumnCase
{
    const char* name;
    bool log;
    double fMin, fMax;
    double markerBefore; // placed with MarkerAtFrequency first
    int x;
    int result;
    bool moved;
    double marker; // the marker frequency after the move
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointerRule : public MarkerRule, public ::testing::WithParamInterface<ColumnCase>
{
};

// Linear 0 .. 24000 Hz is 24 Hz a column; 10000 .. 20000 Hz is 10 Hz a column counted from
// 0 Hz after a shift of 1000 columns. Logarithmic 20 .. 20000 Hz is 1000^(c / 1000) times 20 Hz
// at grid column c, rounded to three digits.
TEST_P(PointerRule, FrequencyAndResult)
{
    const ColumnCase& c = GetParam();
    Range(c.log, c.fMin, c.fMax);
    MarkerAtFrequency(st, c.markerBefore);
    const int columnBefore = st.frequencyAxis.markerColumn;
    const MarkerMove move = MarkerFromColumn(st, c.x);
    EXPECT_EQ(move.result, c.result);
    EXPECT_EQ(move.moved, c.moved);
    EXPECT_NEAR(st.markerFrequency, c.marker, 1e-9 * c.marker);
    EXPECT_EQ(st.frequencyAxis.markerColumn, c.moved ? c.x : columnBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerRule,
    ::testing::Values(
        // The picture's edges: off the plot at column 18 and beyond W - 4, on it at W - 4
        // without a move.
        ColumnCase { "LeftLimit", false, 0, 24000, 1000, 18, 0, false, 1000 },
        ColumnCase { "BeyondTheRightEdge", false, 0, 24000, 1000, kWidth - 3, 0, false, 1000 },
        ColumnCase { "RightmostColumn", false, 0, 24000, 1000, kWidth - 4, 1, false, 1000 },
        // Left of the axis the frequency lies below f. min: raised to it, result 0.
        ColumnCase { "LeftOfTheAxis", false, 0, 24000, 1000, 19, 0, true, 0 },
        ColumnCase { "OnTheAxis", false, 0, 24000, 1000, kLeft, 1, true, 0 },
        ColumnCase { "Linear", false, 0, 24000, 1000, 540, 1, true, 12000 },
        ColumnCase { "LinearGridEnd", false, 0, 24000, 1000, kLeft + kGrid, 1, true, 24000 },
        // The marker's own column (40 + round(1000 / 24) = 82) changes nothing.
        ColumnCase { "MarkerColumn", false, 0, 24000, 1000, 82, 1, false, 1000 },
        ColumnCase { "LinearFromFmin", false, 10000, 20000, 12000, 500, 1, true, 14600 },
        ColumnCase { "LinearBelowFmin", false, 10000, 20000, 12000, 25, 0, true, 10000 },
        // 20 * 1000^(597 / 1000) = 1236 Hz, shown as 1240 Hz.
        ColumnCase { "LogRoundsToThreeDigits", true, 0, 20000, 1000, 637, 1, true, 1240 },
        ColumnCase { "LogAxis", true, 0, 20000, 1000, kLeft, 1, true, 20 },
        ColumnCase { "LogGridEnd", true, 0, 20000, 1000, kLeft + kGrid, 1, true, 20000 },
        // 20 * 1000^(-10 / 1000) = 18.7 Hz lies below f. min = 20 Hz.
        ColumnCase { "LogBelowFmin", true, 0, 20000, 1000, 30, 0, true, 20 },
        ColumnCase { "LogLeftLimit", true, 0, 20000, 1000, 18, 0, false, 1000 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarkerRule, NoGridNoPointer)
{
    SetPictureLayout(st, 65, kLeft, 0, 0);
    MarkerAtFrequency(st, 1000);
    const MarkerMove move = MarkerFromColumn(st, 30);
    EXPECT_EQ(move.result, 0);
    EXPECT_FALSE(move.moved);
    EXPECT_DOUBLE_EQ(st.markerFrequency, 1000);
}

// --- A frequency to its column ---------------------------------------------------------------

struct FrequencyCase
{
    const char* name;
    bool log;
    double fMin, fMax;
    double f;
    int result;
    double marker;
    int column;
};

void PrintTo(const FrequencyCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrequencyRule : public MarkerRule, public ::testing::WithParamInterface<FrequencyCase>
{
};

TEST_P(FrequencyRule, ColumnAndResult)
{
    const FrequencyCase& c = GetParam();
    Range(c.log, c.fMin, c.fMax);
    EXPECT_EQ(MarkerAtFrequency(st, c.f), c.result);
    EXPECT_DOUBLE_EQ(st.markerFrequency, c.marker);
    EXPECT_EQ(st.frequencyAxis.markerColumn, c.column);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyRule,
    ::testing::Values(
        // 40 + round(1000 / 24): 41.67 columns.
        FrequencyCase { "Linear", false, 0, 24000, 1000, 1, 1000, 82 },
        FrequencyCase { "LinearAtFmin", false, 0, 24000, 0, 1, 0, kLeft },
        FrequencyCase {
            "LinearBeyondFmaxStaysOnTheGrid", false, 0, 24000, 30000, 1, 30000, kLeft + kGrid },
        FrequencyCase { "Negative", false, 0, 24000, -5, 0, 0, kLeft },
        FrequencyCase { "NotANumber", false, 0, 24000, NAN, 0, 0, kLeft },
        FrequencyCase { "LinearFromFmin", false, 10000, 20000, 15000, 1, 15000, 540 },
        FrequencyCase { "LinearBelowFmin", false, 10000, 20000, 100, 0, 10000, kLeft },
        // A third of the grid a decade from 20 Hz: 2000 Hz is two decades, 666.7 columns.
        FrequencyCase { "Log", true, 0, 20000, 2000, 1, 2000, kLeft + 667 },
        FrequencyCase { "LogAtFmin", true, 0, 20000, 20, 1, 20, kLeft },
        FrequencyCase { "LogAtFmax", true, 0, 20000, 20000, 1, 20000, kLeft + kGrid },
        FrequencyCase { "LogBelowFmin", true, 0, 20000, 5, 0, 20, kLeft }),
    [](const auto& info) { return std::string(info.param.name); });

// Before any design the axis has no hertz per column: the column saturates instead of
// converting an infinite or undefined quotient.
TEST(MarkerRuleWithoutDesign, ColumnSaturates)
{
    auto state = std::make_unique<FilterState>();
    state->fMax = 24000;
    SetPictureLayout(*state, kWidth, kLeft, kGrid, kGrid);
    EXPECT_EQ(state->frequencyAxis.hzPerPixel, 0);
    EXPECT_EQ(MarkerAtFrequency(*state, 1000), 1);
    EXPECT_EQ(state->frequencyAxis.markerColumn, kLeft + kGrid);
    EXPECT_EQ(MarkerAtFrequency(*state, 0), 1);
    EXPECT_EQ(state->frequencyAxis.markerColumn, kLeft);
}

// --- The column a paint draws ----------------------------------------------------------------

struct DrawnCase
{
    const char* name;
    bool log;
    int storedColumn;
    double marker; // set directly, as a state may hold it
    int drawn;
};

void PrintTo(const DrawnCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawnColumn : public MarkerRule, public ::testing::WithParamInterface<DrawnCase>
{
};

// f. min 1000 Hz, f. max 11000 Hz on the linear scale: 10 Hz a column.
TEST_P(DrawnColumn, OnTheGrid)
{
    const DrawnCase& c = GetParam();
    Range(c.log, 1000, c.log ? 20000 : 11000);
    st.frequencyAxis.markerColumn = c.storedColumn;
    st.markerFrequency = c.marker;
    const double hz = HzPerColumn(st, kGrid);
    EXPECT_EQ(DrawnMarkerColumn(st, kLeft, kGrid, hz), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawnColumn,
    ::testing::Values(
        // The linear scale draws at the frequency's column, whatever was stored.
        DrawnCase { "LinearFromTheFrequency", false, 300, 6000, kLeft + 500 },
        DrawnCase { "LinearRoundsHalvesUp", false, 300, 6005, kLeft + 501 },
        // Left of the grid: the stored column when it lies on the grid, else the axis.
        DrawnCase { "LinearLeftKeepsStored", false, 300, 500, 300 },
        DrawnCase { "LinearLeftStoredOff", false, -1, 500, kLeft },
        // Right of the grid: the stored column on the grid, else one short of the grid's end.
        DrawnCase { "LinearRightKeepsStored", false, 300, 12000, 300 },
        DrawnCase { "LinearRightStoredOff", false, kLeft + kGrid + 1, 12000, kLeft + kGrid - 1 },
        // The logarithmic scale draws at the stored column, held within the grid.
        DrawnCase { "LogStored", true, 707, 2000, 707 },
        DrawnCase { "LogNeverPlaced", true, -1, 2000, kLeft },
        DrawnCase { "LogBeyondTheGrid", true, 5000, 2000, kLeft + kGrid }),
    [](const auto& info) { return std::string(info.param.name); });

// --- The axis and the time simulation follow the rules ---------------------------------------

TEST_F(MarkerRule, HertzPerColumnFollowsRangeLayoutAndDesign)
{
    Range(false, 0, 24000);
    EXPECT_DOUBLE_EQ(st.frequencyAxis.hzPerPixel, 24);
    display.SetFmax(12000);
    EXPECT_DOUBLE_EQ(st.frequencyAxis.hzPerPixel, 12);
    // A resize: half the columns.
    SetPictureLayout(st, 560, kLeft, 500, 500);
    EXPECT_DOUBLE_EQ(st.frequencyAxis.hzPerPixel, 24);
    // Without a curve to draw the pointer keeps the last curve's columns.
    st.designValid = false;
    display.SetFmax(6000);
    EXPECT_DOUBLE_EQ(st.frequencyAxis.hzPerPixel, 24);
    // A range the sweep does not reach (f. min above the Nyquist frequency) draws no curve.
    st.designValid = true;
    st.fMax = 40000;
    display.SetFmin(30000);
    EXPECT_DOUBLE_EQ(st.frequencyAxis.hzPerPixel, 24);
}

TEST_F(MarkerRule, TimeSimulationFollowsEveryMove)
{
    const auto inputs = [&] { return st.timeResponse->inputs; };
    ASSERT_TRUE(st.timeResponse && st.timeResponse->made);
    EXPECT_EQ(inputs().columns, kGrid);

    Range(false, 0, 24000);
    ASSERT_TRUE(MarkerFromColumn(st, 540).moved);
    EXPECT_DOUBLE_EQ(inputs().markerFrequency, 12000);
    MarkerAtFrequency(st, 2000);
    EXPECT_DOUBLE_EQ(inputs().markerFrequency, 2000);
    display.SetTimeScale(0.02);
    EXPECT_DOUBLE_EQ(inputs().tMax, 0.02);
    ChooseTimeView(st, TimeView::kStep);
    EXPECT_EQ(inputs().view, TimeView::kStep);
    SetPictureLayout(st, 560, kLeft, 500, 500);
    EXPECT_EQ(inputs().columns, 500);
    EXPECT_EQ(st.timeResponse->status, kBurstSimulated);
    // A failed design leaves no design to run.
    EXPECT_NE(workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, 0, 1000)),
        DesignOutcome::kDesigned);
    EXPECT_FALSE(inputs().designValid);
    EXPECT_EQ(st.timeResponse->status, kBurstNoDesign);
}

// Every marker move obeys one limit: never below 0 nor below f. min.
TEST_F(MarkerRule, OneLimitForEveryMove)
{
    Range(false, 500, 24000);
    const double limited[] = { LimitedMarker(st, -1), LimitedMarker(st, NAN),
        LimitedMarker(st, 499), LimitedMarker(st, 500), LimitedMarker(st, 501) };
    EXPECT_DOUBLE_EQ(limited[0], 500);
    EXPECT_DOUBLE_EQ(limited[1], 500);
    EXPECT_DOUBLE_EQ(limited[2], 500);
    EXPECT_DOUBLE_EQ(limited[3], 500);
    EXPECT_DOUBLE_EQ(limited[4], 501);
    display.ShowFrequency(100);
    EXPECT_DOUBLE_EQ(st.markerFrequency, 500);
    EXPECT_DOUBLE_EQ(display.TypedFrequency(-3), 500);
    EXPECT_DOUBLE_EQ(display.TypedFrequency(30000), 24000);
}

} // namespace
