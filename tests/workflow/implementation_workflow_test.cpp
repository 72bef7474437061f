// SPDX-License-Identifier: MIT
// The implementation of the state's filter: the messages when there is none, the window's view
// following every design and analysis, its curves, and the choice in its own preference group.
#include "tests/support/requests.h"
#include "tests/workflow/app_workflow_fixture.h"
#include "workflow/implementation_workflow.h"

#include <QSettings>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::MakeSpec;

// Runs design requests, analysed sections and stored settings through the shared application state
// and checks what the fixed-point implementation makes of them. The first test calls the
// implementation directly and reads the sink's last message. The second switches the view on, then
// fetches it again after each change, since the view has to match the state's current filter. The
// third writes a choice through the preference store, reads the ini file itself, and restores from
// it.
class ImplementationWorkflow : public AppWorkflow
{
};

TEST_F(ImplementationWorkflow, NothingToImplementSaysSo)
{
    FixedPointImplementation impl;
    EXPECT_FALSE(ImplementStateFilter(*app, {}, sink, impl));
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back(), "No filter designed!");
    ASSERT_EQ(workflow->DesignRequest(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000)),
        DesignOutcome::kDesigned);
    ImplementationChoice floating;
    floating.format = kFloat32Format;
    EXPECT_FALSE(ImplementStateFilter(*app, floating, sink, impl));
    EXPECT_EQ(sink.messages.back(), "Nothing implemented: float32 is not a fixed-point format");
    // The default choice now succeeds on the same state, so the refusal above came from the format
    // alone.
    EXPECT_TRUE(ImplementStateFilter(*app, {}, sink, impl));
}

// Closed, the view computes nothing; open, it follows each new design and the sections of the
// Filter Analyzer, and its curve is the implemented cascade's: overallGain times the design's.
TEST_F(ImplementationWorkflow, TheViewFollowsEveryDesignWhileShown)
{
    ASSERT_EQ(workflow->DesignRequest(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000)),
        DesignOutcome::kDesigned);
    EXPECT_EQ(CurrentImplementationView(*app), nullptr);
    EXPECT_EQ(app->implementation, nullptr);

    ImplementationChoice choice;
    choice.norm = ScaleNorm::kL1;
    ChooseImplementation(*app, choice);
    EXPECT_EQ(CurrentImplementationView(*app), nullptr); // not shown yet
    ShowImplementation(*app, true);
    const ImplementationView* v = CurrentImplementationView(*app);
    ASSERT_NE(v, nullptr);
    // A low pass of order 4 has four poles, two to each second-order section.
    EXPECT_EQ(v->impl.quantised.nbSections, 2);
    ASSERT_FALSE(v->freq.empty());
    // A Butterworth low pass has gain 1 at 0 Hz, so the first point of the curve shows the scaling
    // gain alone.
    EXPECT_NEAR(v->magnitudeDb[0], 20 * std::log10(v->impl.scaled.overallGain), 0.05);
    EXPECT_TRUE(std::isfinite(v->noiseDb[v->noiseDb.size() / 2]));
    // Copied by value, because the next design may replace what v points to.
    const uint64_t serial = v->serial;

    ASSERT_EQ(workflow->DesignRequest(MakeSpec(kCauer, kBandPass, 4, 48000, 2000, 4000, 0.5, 60)),
        DesignOutcome::kDesigned);
    v = CurrentImplementationView(*app);
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->serial, serial);
    // A band pass doubles the order: 4 gives eight poles, hence four sections.
    EXPECT_EQ(v->impl.quantised.nbSections, 4);
    EXPECT_EQ(v->freq.back(), 24000);

    FilterDesign sections {};
    sections.nbSections = 1;
    // In the order a1, a2, b0, b1, b2: one real pole at 0.5, with gain 0.5 / (1 - 0.5) = 1 at 0
    // Hz.
    sections.biquads[0] = { -0.5, 0, 0.5, 0, 0 };
    ASSERT_TRUE(workflow->TakeSections(sections, 8000));
    v = CurrentImplementationView(*app);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->impl.quantised.nbSections, 1);
    EXPECT_EQ(v->freq.back(), 4000);

    ShowImplementation(*app, false);
    EXPECT_EQ(CurrentImplementationView(*app), nullptr);
}

TEST_F(ImplementationWorkflow, TheChoiceIsKeptInItsOwnGroup)
{
    SettingsPreferenceStore store;
    // With nothing stored yet, restoring gives the defaults.
    EXPECT_EQ(RestoreImplementationPreferences(store), ImplementationChoice {});
    ImplementationChoice choice;
    choice.format = kQ31Format;
    choice.order = SectionOrder::kDown;
    choice.norm = ScaleNorm::kLinf;
    StoreImplementationPreferences(choice, store);
    EXPECT_EQ(RestoreImplementationPreferences(store), choice);
    {
        QSettings file(IniPath(), QSettings::IniFormat);
        EXPECT_EQ(file.value(QStringLiteral("Implementation/Precision")).toString(), "q31");
        EXPECT_EQ(file.value(QStringLiteral("Implementation/Order")).toString(), "down");
        EXPECT_EQ(file.value(QStringLiteral("Implementation/Scale")).toString(), "linf");
        EXPECT_FALSE(file.contains(QStringLiteral("Preferences/Scale")));
    }
    // "double" names a number format, but not a fixed-point one, so it falls back to the default
    // just as the two unknown words do.
    WriteIni("[Implementation]\nPrecision=double\nOrder=sideways\nScale=l3\n");
    EXPECT_EQ(RestoreImplementationPreferences(store), ImplementationChoice {});
}

} // namespace
