// SPDX-License-Identifier: MIT
// The views on the shared state: tables computed only for a view that is shown, on the sweep's
// grid and after every design or analysis; known answers of a pure delay and an all-pass; the
// gaps of roots on the unit circle; the pole-zero points with their quantised copy; the names
// and the "Views" preferences.
#include "formats/report_clock.h"
#include "quant/precision_format.h"
#include "tests/support/recorded_session.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "tests/support/settings_fixture.h"
#include "workflow/filter_workflow.h"
#include "workflow/views.h"

#include <QFile>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kFs = 48000.0;

FilterDesign OneSection(const BIQUAD& q)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = q;
    return d;
}

// BIQUAD is { a1, a2, b0, b1, b2 }: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
const BIQUAD kDelay { 0.0, 0.0, 0.0, 1.0, 0.0 }; // z^-1
const BIQUAD kZerosAtQuarter { 0.0, 0.0, 1.0, 0.0, 1.0 }; // 1 + z^-2: zeros at +-j, fs / 4
const BIQUAD kSilent { -0.5, 0.25, 0.0, 0.0, 0.0 }; // all-zero numerator

// First-order all-pass (-r + z^-1) / (1 - r z^-1).
BIQUAD AllPass(double r)
{
    return { -r, 0.0, -r, 1.0, 0.0 };
}

class ViewsWorkflow : public ::testing::Test, public testsupport::RecordedSession
{
protected:
    void Analyse(const BIQUAD& q) { ASSERT_TRUE(workflow.TakeSections(OneSection(q), kFs)); }
    const ViewTable& Table()
    {
        const FrequencyViewTable* t = CurrentFrequencyViewTable(*state);
        EXPECT_NE(t, nullptr);
        static ViewTable empty {};
        return t ? *t->table : empty;
    }
};

TEST_F(ViewsWorkflow, DefaultViewsComputeNothing)
{
    ASSERT_EQ(workflow.DesignRequest(testsupport::MakeSpec(kCauer, kBandPass, 6, kFs, 1000, 1200)),
        DesignOutcome::kDesigned);
    EXPECT_EQ(state->views, nullptr);
    EXPECT_EQ(CurrentFrequencyViewTable(*state), nullptr);
    EXPECT_EQ(CurrentPoleZeroView(*state), nullptr);
}

// z^-1: phase -360 f / fs degrees and a delay of 1 sample at every point of every level.
TEST_F(ViewsWorkflow, PureDelayOnEveryLevel)
{
    Analyse(kDelay);
    ChooseFrequencyView(workflow, FrequencyView::kPhase);
    const ResponseTables& grid = state->tables;
    {
        const ViewTable& t = Table();
        for (int level = 0; level < kRespLevels; ++level) {
            ASSERT_EQ(t.count[level], grid.respCount[level]);
            ASSERT_GT(t.count[level], 1000);
            for (int i : { 0, 1, 777, t.count[level] - 1 }) {
                const double f = i * grid.respStep[level];
                EXPECT_NEAR(t.value[level][i], -360.0 * f / kFs, 1e-9) << level << " " << i;
            }
        }
    }
    ChooseFrequencyView(workflow, FrequencyView::kGroupDelay);
    const ViewTable& t = Table();
    for (int level = 0; level < kRespLevels; ++level) {
        EXPECT_EQ(t.undefinedCount[level], 0);
        EXPECT_NEAR(t.lowest[level], 1.0, 1e-12);
        EXPECT_NEAR(t.highest[level], 1.0, 1e-12);
    }
}

// The first-order all-pass with pole r delays (1 + r) / (1 - r) samples at 0 Hz and
// (1 - r) / (1 + r) at fs / 2: the extremes the axis is built on.
TEST_F(ViewsWorkflow, AllPassDelayExtremes)
{
    const double r = 0.5;
    Analyse(AllPass(r));
    ChooseFrequencyView(workflow, FrequencyView::kGroupDelay);
    const FrequencyViewTable* view = CurrentFrequencyViewTable(*state);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->anyDefined);
    EXPECT_NEAR(view->highest, (1 + r) / (1 - r), 1e-12);
    EXPECT_NEAR(view->lowest, (1 - r) / (1 + r), 1e-3);
    EXPECT_NEAR(view->table->value[0][0], 3.0, 1e-12);
    EXPECT_TRUE(view->undefined.empty());
}

TEST_F(ViewsWorkflow, TableFollowsDesignsAndSweeps)
{
    // Chosen before any design: nothing to compute yet.
    ChooseFrequencyView(workflow, FrequencyView::kGroupDelay);
    EXPECT_EQ(CurrentFrequencyViewTable(*state), nullptr);

    ASSERT_EQ(workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, kFs, 1000)),
        DesignOutcome::kDesigned);
    const FrequencyViewTable* view = CurrentFrequencyViewTable(*state);
    ASSERT_NE(view, nullptr);
    const double before = view->table->value[0][100];

    // A new design replaces the table: the delay at a point below both corners drops as the
    // corner rises.
    ASSERT_EQ(workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, kFs, 4000)),
        DesignOutcome::kDesigned);
    view = CurrentFrequencyViewTable(*state);
    ASSERT_NE(view, nullptr);
    EXPECT_LT(view->table->value[0][100], 0.5 * before);

    // A sweep to another f. max moves the grid; the table moves with it.
    ASSERT_TRUE(workflow.ComputeResponse(12000));
    view = CurrentFrequencyViewTable(*state);
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->table->step[0], 12000.0 / kRespPoints, 1e-12);

    // A grid changed behind the workflow's back is not drawn from the old table.
    state->tables.respCount[1] -= 1;
    EXPECT_EQ(CurrentFrequencyViewTable(*state), nullptr);
    state->tables.respCount[1] += 1;
    ASSERT_NE(CurrentFrequencyViewTable(*state), nullptr);

    // A failed design clears the pictures, the view's table with them.
    EXPECT_NE(workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, 0, 1000)),
        DesignOutcome::kDesigned);
    EXPECT_EQ(CurrentFrequencyViewTable(*state), nullptr);

    // Back in the magnitude view nothing is offered.
    ASSERT_EQ(workflow.DesignRequest(testsupport::MakeSpec(kButterworth, kLowPass, 4, kFs, 1000)),
        DesignOutcome::kDesigned);
    ChooseFrequencyView(workflow, FrequencyView::kMagnitude);
    EXPECT_EQ(CurrentFrequencyViewTable(*state), nullptr);
}

// 1 + z^-2 delays exactly 1 sample everywhere but at its zeros, fs / 4: the table has no spike,
// and the interval left undefined there is far narrower than a step of the grid.
TEST_F(ViewsWorkflow, ZeroOnTheCircleLeavesANarrowInterval)
{
    Analyse(kZerosAtQuarter);
    ChooseFrequencyView(workflow, FrequencyView::kGroupDelay);
    const FrequencyViewTable* view = CurrentFrequencyViewTable(*state);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->undefined.size(), 1u);
    const FrequencyInterval gap = view->undefined[0];
    EXPECT_LE(gap.lo, kFs / 4);
    EXPECT_GE(gap.hi, kFs / 4);
    EXPECT_LT(gap.hi - gap.lo, 0.1);
    EXPECT_TRUE(UndefinedWithin(*view, kFs / 4, kFs / 4));
    EXPECT_TRUE(UndefinedWithin(*view, kFs / 4 - 12, kFs / 4 + 12));
    EXPECT_FALSE(UndefinedWithin(*view, kFs / 4 - 12, kFs / 4 - 1));
    EXPECT_FALSE(UndefinedWithin(*view, kFs / 4 + 1, kFs / 4 + 12));
    for (int level = 0; level < kRespLevels; ++level) {
        EXPECT_NEAR(view->table->lowest[level], 1.0, 1e-3) << level;
        EXPECT_NEAR(view->table->highest[level], 1.0, 1e-3) << level;
    }
}

TEST_F(ViewsWorkflow, AllZeroNumeratorIsUndefinedEverywhere)
{
    Analyse(kSilent);
    for (FrequencyView v : { FrequencyView::kPhase, FrequencyView::kGroupDelay }) {
        ChooseFrequencyView(workflow, v);
        const FrequencyViewTable* view = CurrentFrequencyViewTable(*state);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->anyDefined);
        EXPECT_EQ(view->lowest, 0.0);
        EXPECT_EQ(view->highest, 0.0);
        ASSERT_EQ(view->undefined.size(), 1u);
        EXPECT_EQ(view->undefined[0].lo, 0.0);
        EXPECT_EQ(view->undefined[0].hi, kFs / 2);
    }
}

// The pole-zero points are computed only while shown; with a number format other than double
// the quantised poles follow the quantisation rule: a section 1 - 1.2 z^-1 + 0.5 z^-2 in q8.4
// becomes 1 - 19/16 z^-1 + 8/16 z^-2, whose poles are 0.59375 +- j sqrt(0.5 - 0.59375^2).
TEST_F(ViewsWorkflow, PoleZeroPointsWhileShown)
{
    const BIQUAD section { -1.2, 0.5, 1.0, 0.0, 0.0 };
    Analyse(section);
    EXPECT_EQ(CurrentPoleZeroView(*state), nullptr);

    ShowPoleZero(*state, true);
    const PoleZeroView* view = CurrentPoleZeroView(*state);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->fs, kFs);
    ASSERT_EQ(view->ideal.poles.size(), 2u);
    EXPECT_NEAR(view->ideal.poles[0].z.re, 0.6, 1e-12);
    EXPECT_NEAR(std::fabs(view->ideal.poles[0].z.im), std::sqrt(0.5 - 0.36), 1e-12);
    EXPECT_FALSE(view->quantised);

    std::string error;
    ASSERT_EQ(MakeQFormat(8, 4, state->precision, error), 0);
    const uint64_t serial = state->views->serial;
    workflow.UpdateDerivedData();
    EXPECT_GT(state->views->serial, serial);
    view = CurrentPoleZeroView(*state);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->quantised);
    EXPECT_NE(view->legend.find("q8.4"), std::string::npos);
    ASSERT_EQ(view->quantisedPoints.poles.size(), 2u);
    for (const PoleZeroPoint& p : view->quantisedPoints.poles) {
        EXPECT_NEAR(p.z.re, 0.59375, 1e-12);
        EXPECT_NEAR(std::fabs(p.z.im), std::sqrt(0.5 - 0.59375 * 0.59375), 1e-12);
    }

    // Closed: a new analysis no longer computes them.
    ShowPoleZero(*state, false);
    Analyse(kDelay);
    EXPECT_EQ(CurrentPoleZeroView(*state), nullptr);
    EXPECT_FALSE(state->views->poleZero.valid);
}

TEST(ViewNames, EveryNameReadsBackAndNothingElseIsTaken)
{
    for (FrequencyView v :
        { FrequencyView::kMagnitude, FrequencyView::kPhase, FrequencyView::kGroupDelay })
        EXPECT_EQ(ParseFrequencyView(FrequencyViewName(v)), v);
    for (TimeView v : { TimeView::kSineBurst, TimeView::kImpulse, TimeView::kStep })
        EXPECT_EQ(ParseTimeView(TimeViewName(v)), v);
    EXPECT_EQ(std::string(FrequencyViewName(FrequencyView::kGroupDelay)), "group-delay");
    EXPECT_EQ(std::string(TimeViewName(TimeView::kSineBurst)), "burst");
    for (const char* bad : { "", "Phase", "group_delay", "group delay", " phase", "phase ",
             "magnitude\n", "pole-zero" })
        EXPECT_FALSE(ParseFrequencyView(bad).has_value()) << bad;
    for (const char* bad : { "", "Impulse", "sine", "sine-burst", "step\t" })
        EXPECT_FALSE(ParseTimeView(bad).has_value()) << bad;
    EXPECT_FALSE(ParseFrequencyView(std::string_view("phase\0x", 7)).has_value());
    EXPECT_EQ(TimeInputOf(TimeView::kImpulse), kImpulseInput);
    EXPECT_EQ(TimeInputOf(TimeView::kStep), kStepInput);
    EXPECT_EQ(TimeInputOf(TimeView::kSineBurst), kSineBurstInput);
}

class ViewPreferences : public SettingsFolder
{
};

TEST_F(ViewPreferences, StoredViewsAreRestored)
{
    const auto chosen = MakeLarge<FilterState>();
    chosen->frequencyView = FrequencyView::kGroupDelay;
    chosen->timeView = TimeView::kStep;
    SettingsPreferenceStore store;
    StoreViewPreferences(*chosen, store);
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Views]")) << text.constData();
    EXPECT_TRUE(text.contains("Frequency=group-delay")) << text.constData();
    EXPECT_TRUE(text.contains("Time=step")) << text.constData();

    const auto restored = MakeLarge<FilterState>();
    RestoreViewPreferences(*restored, store);
    EXPECT_EQ(restored->frequencyView, FrequencyView::kGroupDelay);
    EXPECT_EQ(restored->timeView, TimeView::kStep);
}

TEST_F(ViewPreferences, UnknownOrMissingNamesGiveTheDefaults)
{
    struct Case
    {
        const char* ini;
        FrequencyView frequency;
        TimeView time;
    };
    const Case cases[] = {
        { "", FrequencyView::kMagnitude, TimeView::kSineBurst },
        { "[Views]\nFrequency=Phase\nTime=impulse\n", FrequencyView::kMagnitude,
            TimeView::kImpulse },
        { "[Views]\nFrequency=phase\nTime=2\n", FrequencyView::kPhase, TimeView::kSineBurst },
        { "[Views]\nFrequency=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\nTime=\n",
            FrequencyView::kMagnitude, TimeView::kSineBurst },
        { "[Preferences]\nFrequency=phase\n", FrequencyView::kMagnitude, TimeView::kSineBurst },
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        const auto state = MakeLarge<FilterState>();
        state->frequencyView = FrequencyView::kGroupDelay;
        state->timeView = TimeView::kStep;
        SettingsPreferenceStore store;
        RestoreViewPreferences(*state, store);
        EXPECT_EQ(state->frequencyView, c.frequency) << c.ini;
        EXPECT_EQ(state->timeView, c.time) << c.ini;
    }
}

} // namespace
