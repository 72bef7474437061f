// SPDX-License-Identifier: MIT
// Filters kept for comparison on the shared state: names made unique, at most four, nothing to
// keep without a filter; a kept filter of another sampling frequency swept on its own grid up
// to its own Nyquist frequency, with its values against the closed form of the Butterworth
// response; the requirement's margin following each new design.
#include "formats/report_clock.h"
#include "tests/support/recorded_session.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "workflow/comparison.h"
#include "workflow/filter_workflow.h"
#include "workflow/requirement_mask.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// |H| in dB of the bilinear Butterworth low pass of order n with the corner fc prewarped.
double ButterworthDb(int n, double fc, double fs, double f)
{
    const double ratio = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * fc / fs);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * n));
}

class ComparisonWorkflow : public ::testing::Test, public testsupport::RecordedSession
{
protected:
    void Design(int order, double fs, double fc1)
    {
        ASSERT_EQ(
            workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, order, fs, fc1)),
            DesignOutcome::kDesigned);
    }
};

TEST_F(ComparisonWorkflow, NamesAreUniqueAndFourAreKeptAtMost)
{
    EXPECT_EQ(KeepForComparison(workflow), KeepOutcome::kNothingToKeep);
    Design(4, 48000, 1000);
    for (int i = 0; i < kMaxKeptFilters; ++i)
        EXPECT_EQ(KeepForComparison(workflow), KeepOutcome::kKept);
    EXPECT_EQ(KeepForComparison(workflow), KeepOutcome::kFull);
    const ComparisonSet* set = Comparisons(*state);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kept[0]->name, "Butterworth LP 4");
    EXPECT_EQ(set->kept[1]->name, "Butterworth LP 4 (2)");
    EXPECT_EQ(set->kept[3]->name, "Butterworth LP 4 (4)");
    EXPECT_FALSE(RemoveComparison(*state, 4));
    EXPECT_TRUE(RemoveComparison(*state, 0));
    EXPECT_EQ(KeptCount(*state), 3);
    // A name is cut to its length; the cut name is what must be unique.
    EXPECT_EQ(KeepForComparison(workflow, std::string(40, 'x')), KeepOutcome::kKept);
    EXPECT_EQ(set->kept[3]->name, std::string(kKeptNameLength, 'x'));
    ClearComparisons(*state);
    EXPECT_EQ(KeptCount(*state), 0);
}

// A low pass kept at fs 8000 Hz, then a design at 48000 Hz: the kept one is swept on the new
// range up to its own 4000 Hz, reads the closed form there, and is undefined above.
TEST_F(ComparisonWorkflow, KeptFilterOfAnotherSamplingFrequency)
{
    Design(3, 8000, 500);
    ASSERT_EQ(KeepForComparison(workflow), KeepOutcome::kKept);
    Design(4, 48000, 1000);
    const KeptFilter& kept = *Comparisons(*state)->kept[0];
    ASSERT_TRUE(kept.swept);
    EXPECT_EQ(kept.tables->nyquist, 4000.0);
    EXPECT_GT(state->tables.nyquist, 4000.0);
    for (double f : { 100.0, 500.0, 1500.0, 3900.0 }) {
        const ViewValue v = KeptValueAt(kept, FrequencyView::kMagnitude, f);
        ASSERT_TRUE(v.defined) << f;
        // Readouts are held to -120 dB, as the response's extremes are.
        EXPECT_NEAR(v.value, std::max(ButterworthDb(3, 500, 8000, f), -120.0), 1e-9) << f;
    }
    EXPECT_FALSE(KeptValueAt(kept, FrequencyView::kMagnitude, 6000).defined);
    // Its table holds the same response at its own steps.
    const int j = static_cast<int>(std::round(1500 / kept.tables->respStep[0]));
    EXPECT_NEAR(
        kept.tables->respDb[0][j], ButterworthDb(3, 500, 8000, j * kept.tables->respStep[0]), 1e-6);
    // The phase view gives it a table of its own grid.
    ChooseFrequencyView(workflow, FrequencyView::kPhase);
    EXPECT_EQ(kept.view.view, FrequencyView::kPhase);
    EXPECT_TRUE(FrequencyViewTableOnGrid(kept.view, *kept.tables));
}

// f. max stepped down to 0 Hz leaves the filter's sweep an empty range at 0 Hz: the kept filter
// is swept on that range too, and on the next range when f. max goes up again, never left on
// the range before.
TEST_F(ComparisonWorkflow, KeptFiltersFollowAnEmptyRange)
{
    Design(4, 48000, 1000);
    ASSERT_EQ(KeepForComparison(workflow), KeepOutcome::kKept);
    const ComparisonSet& set = *Comparisons(*state);
    const KeptFilter& kept = *set.kept[0];
    for (const double fMax : { 1.0, 0.0, 1.0, 20000.0 }) {
        workflow.Display().SetFmax(fMax);
        ASSERT_TRUE(workflow.ComputeResponse(state->fMax)) << fMax;
        const ResponseTables& t = state->tables;
        EXPECT_EQ(set.sweptTop, t.respStep[0] * kRespPoints) << fMax;
        EXPECT_EQ(set.sweptNyquist, t.nyquist) << fMax;
        ASSERT_TRUE(kept.swept) << fMax;
        // The same filter at the same fs: the kept table is the filter's own.
        for (int level = 0; level < kRespLevels; ++level) {
            EXPECT_EQ(kept.tables->respStep[level], t.respStep[level]) << fMax;
            EXPECT_EQ(kept.tables->respCount[level], t.respCount[level]) << fMax;
        }
        EXPECT_EQ(kept.tables->respDb[0][0], t.respDb[0][0]) << fMax;
    }
}

// The requirement stays through designs and its margin follows each one: order 4 misses 45 dB
// at 3 kHz, order 6 meets it, by the closed form's figures.
TEST_F(ComparisonWorkflow, RequirementMarginFollowsTheDesign)
{
    Design(4, 48000, 1000);
    OrderRequirement r {};
    r.type = kLowPass;
    r.fc1 = 1000;
    r.stop1 = 3000;
    r.ripple = 3.5;
    r.attenuation = 45;
    ASSERT_EQ(ShowRequirement(workflow, r).error, RequirementError::kNone);
    for (int order : { 4, 6 }) {
        Design(order, 48000, 1000);
        const RequirementMaskState* mask = ShownRequirement(*state);
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->measured);
        const double margin = std::min(3.5 + ButterworthDb(order, 1000, 48000, 1000),
            -ButterworthDb(order, 1000, 48000, 3000) - 45);
        EXPECT_NEAR(mask->margin.marginDb, margin, 1e-6) << order;
        EXPECT_EQ(mask->margin.meets, order == 6);
    }
    // At fs 4000 Hz the stop edge lies beyond Nyquist: drawn no more, with the reason.
    Design(2, 4000, 500);
    const RequirementMaskState* mask = ShownRequirement(*state);
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->measured);
    EXPECT_NE(RequirementLegend(*mask).find("not applicable"), std::string::npos);
    RemoveRequirement(*state);
    EXPECT_EQ(ShownRequirement(*state), nullptr);
}

} // namespace
