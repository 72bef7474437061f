// SPDX-License-Identifier: MIT
// A workflow that does not sweep (orvane-cli design, analyze, response) against one that does:
// the same outcome, the same messages and the same report bytes for designs that succeed and
// that fail, and no response left in the tables.
#include "engine/filter_types.h"
#include "formats/report_clock.h"
#include "tests/support/recorded_session.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "workflow/filter_state.h"
#include "workflow/filter_workflow.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::MakeSpec;

// A workflow without preferences, as orvane-cli makes it.
struct Session : testsupport::RecordedSession
{
    explicit Session(bool sweep)
        : RecordedSession(LocalDateTime { 1, 3, 2024, 12, 0 })
    {
        workflow.SetResponseSweep(sweep);
    }
    std::string Report()
    {
        if (!workflow.WriteReportForMode())
            return "<no report>";
        return std::string(state->report.reportText, state->report.reportLength);
    }
};

struct SweepCase
{
    const char* name;
    FilterSpec request;
};

void PrintTo(const SweepCase& c, std::ostream* os)
{
    *os << c.name;
}

class WithoutSweep : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P(WithoutSweep, DesignsAsTheSweepingWorkflowDoes)
{
    Session swept(true);
    Session unswept(false);
    const DesignOutcome expected = swept.workflow.DesignRequest(GetParam().request);
    EXPECT_EQ(unswept.workflow.DesignRequest(GetParam().request), expected);
    EXPECT_EQ(unswept.sink.messages, swept.sink.messages);
    EXPECT_EQ(unswept.state->designValid, swept.state->designValid);
    EXPECT_EQ(unswept.state->tables.nyquist, swept.state->tables.nyquist);
    EXPECT_EQ(unswept.Report(), swept.Report());
    for (int level = 0; level < kRespLevels; ++level)
        EXPECT_EQ(unswept.state->tables.respCount[level], 0) << "level " << level;
}

const SweepCase kSweepCases[] = {
    { "butterworth_low_pass", MakeSpec(kButterworth, kLowPass, 4, 48000, 1000) },
    { "cauer_band_pass_16", MakeSpec(kCauer, kBandPass, 16, 48000, 1000, 4000, 1, 60) },
    { "chebyshev_band_stop_odd_fs", MakeSpec(kChebyshev, kBandStop, 7, 44100, 300, 9000, 0.5) },
    { "corner_above_nyquist", MakeSpec(kButterworth, kLowPass, 4, 48000, 30000) },
    { "zero_sampling_frequency", MakeSpec(kButterworth, kHighPass, 2, 0, 100) },
    { "tiny_sampling_frequency", MakeSpec(kButterworth, kLowPass, 2, 1e-300, 1e-301) },
    { "order_zero", MakeSpec(kChebyshev, kLowPass, 0, 48000, 1000) },
};

INSTANTIATE_TEST_SUITE_P(Requests, WithoutSweep, ::testing::ValuesIn(kSweepCases),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// Analysed sections: the analysis report and the marker as with the sweep.
TEST(WithoutSweepSections, AnalyseAsTheSweepingWorkflowDoes)
{
    const FilterDesign sections
        = testsupport::Designed(kCauer, kBandStop, 9, 32000, 2000, 5000, 0.5, 50);
    Session swept(true);
    Session unswept(false);
    swept.state->analyzerMode = 1;
    unswept.state->analyzerMode = 1;
    ASSERT_TRUE(swept.workflow.TakeSections(sections, 0));
    ASSERT_TRUE(unswept.workflow.TakeSections(sections, 0));
    EXPECT_EQ(unswept.state->markerFrequency, swept.state->markerFrequency);
    EXPECT_EQ(unswept.Report(), swept.Report());
    EXPECT_EQ(unswept.state->tables.respCount[0], 0);
}

} // namespace
