// SPDX-License-Identifier: MIT
// The preview of a panel's request: the request that taking it would leave in the state, with
// the state untouched, for requests that the corrections, the low-pass upper edge and the
// exchange of band edges change.
#include "engine/filter_types.h"
#include "formats/report_clock.h"
#include "tests/support/recorded_session.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "workflow/filter_state.h"
#include "workflow/filter_workflow.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using testsupport::MakeSpec;

struct PreviewCase
{
    const char* name;
    FilterSpec read; // as the panel reads it
    bool valid;
    bool edgesExchanged;
    double fc1; // what the request holds afterwards
    double fc2;
    int order;
};

void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequestPreview : public ::testing::TestWithParam<PreviewCase>,
                       public testsupport::RecordedSession
{
protected:
    RequestPreview()
        : RecordedSession(LocalDateTime { 1, 3, 2024, 12, 0 })
    { }
    void SetUp() override
    {
        // The state's request before: a band pass from 1000 to 3000 Hz.
        ASSERT_EQ(workflow.DesignRequest(MakeSpec(kButterworth, kBandPass, 4, 48000, 1000, 3000)),
            DesignOutcome::kDesigned);
    }
};

bool SameBytes(const FilterSpec& a, const FilterSpec& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_P(RequestPreview, IsWhatTakingTheRequestLeavesAndChangesNothing)
{
    const PreviewCase& c = GetParam();
    const FilterSpec before = state->spec;
    const double nyquist = state->tables.nyquist;

    SpecValidation verdict {};
    const FilterSpec preview = workflow.PreviewRequest(c.read, &verdict);
    EXPECT_TRUE(SameBytes(state->spec, before));
    EXPECT_EQ(state->tables.nyquist, nyquist);
    EXPECT_EQ(verdict.valid, c.valid);
    EXPECT_EQ(verdict.edgesExchanged, c.edgesExchanged);
    EXPECT_DOUBLE_EQ(preview.fc1, c.fc1);
    EXPECT_DOUBLE_EQ(preview.fc2, c.fc2);
    EXPECT_EQ(preview.order, c.order);

    const RequestUpdate update = workflow.TakeRequest(c.read);
    EXPECT_EQ(update.valid, c.valid);
    EXPECT_EQ(update.edgesExchanged, c.edgesExchanged);
    EXPECT_TRUE(SameBytes(state->spec, preview));
}

// Low and high passes leave the stored upper edge as it was (validation clears one beyond fs/2);
// the band types take both read edges, exchanged when they decrease; the order is held to
// 1..16 and the corners to 0..fs/2.
INSTANTIATE_TEST_SUITE_P(Requests, RequestPreview,
    ::testing::Values(
        PreviewCase { "LowPassKeepsTheStoredUpperEdge",
            MakeSpec(kButterworth, kLowPass, 3, 48000, 2000, 9000), true, false, 2000, 3000, 3 },
        PreviewCase { "BandEdgesInDecreasingOrderAreExchanged",
            MakeSpec(kChebyshev, kBandPass, 4, 48000, 5000, 2000), true, true, 2000, 5000, 4 },
        PreviewCase { "OrderAndCornerAreCorrected",
            MakeSpec(kButterworth, kHighPass, 20, 48000, 30000), false, false, 24000, 3000, 16 },
        PreviewCase { "ANewSamplingFrequencyHoldsTheCorners",
            MakeSpec(kCauer, kBandStop, 6, 8000, 1000, 6000, 0.5, 50), true, false, 1000, 4000,
            6 }),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

} // namespace
