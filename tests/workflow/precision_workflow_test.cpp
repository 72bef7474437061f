// SPDX-License-Identifier: MIT
// The number format of the coefficients on the shared state: nothing kept with double, the
// quantised cascade and its sweep after every design and analysis, the refusal of an invalid
// format, the figures of a design and of analysed sections, and the choice in its own preference
// group.
#include "tests/support/requests.h"
#include "tests/workflow/app_workflow_fixture.h"
#include "workflow/filter_session.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::MakeSpec;

class PrecisionWorkflow : public AppWorkflow
{
protected:
    // The value Format of the group [Precision] in the file on disk.
    QString StoredFormat() const
    {
        QSettings file(IniPath(), QSettings::IniFormat);
        return file.value(QStringLiteral("Precision/Format")).toString();
    }
};

const FilterSpec kLowPassSpec = MakeSpec(kButterworth, kLowPass, 2, 48000, 2400);
const FilterSpec kBandStopSpec = MakeSpec(kCauer, kBandStop, 4, 48000, 3000, 5000, 0.5, 60);

// The quantised sweep lies on the ideal sweep's points, so both can be drawn and read together.
void ExpectSameGrid(const ResponseTables& ideal, const ResponseTables& quantised)
{
    EXPECT_EQ(quantised.nyquist, ideal.nyquist);
    for (int level = 0; level < kRespLevels; ++level) {
        EXPECT_EQ(quantised.respStep[level], ideal.respStep[level]) << level;
        EXPECT_EQ(quantised.respCount[level], ideal.respCount[level]) << level;
    }
}

TEST_F(PrecisionWorkflow, DoubleKeepsNothingBesideTheDesign)
{
    Design(kLowPassSpec);
    EXPECT_EQ(app->precision, kDoubleFormat);
    EXPECT_EQ(app->quantised, nullptr);
    ASSERT_EQ(workflow->SetPrecision(kQ15Format), 0);
    ASSERT_NE(app->quantised, nullptr);
    // Back to double: the second tables are given back.
    ASSERT_EQ(workflow->SetPrecision(kDoubleFormat), 0);
    EXPECT_EQ(app->quantised, nullptr);
    Design(kBandStopSpec);
    EXPECT_EQ(app->quantised, nullptr);
}

// Choosing a format quantises the current design at once; every later design, sweep and analysis
// quantises what the state then holds, on the grid of its new sweep.
TEST_F(PrecisionWorkflow, EveryNewDesignSweepAndAnalysisIsQuantisedAgain)
{
    Design(kLowPassSpec);
    ASSERT_EQ(workflow->SetPrecision(kQ15Format), 0);
    ASSERT_TRUE(app->quantised && app->quantised->valid);
    QuantisedCascade expected;
    ASSERT_EQ(QuantiseCascade(app->design, kQ15Format, expected), 0);
    // A second-order Butterworth low pass at a tenth of Nyquist needs s = 1 in Q15.
    EXPECT_EQ(app->quantised->cascade.shift, 1);
    EXPECT_EQ(app->quantised->cascade.sections[0].words.a1, expected.sections[0].words.a1);
    ExpectSameGrid(app->tables, app->quantised->tables);

    Design(kBandStopSpec);
    ASSERT_TRUE(app->quantised->valid);
    ASSERT_EQ(QuantiseCascade(app->design, kQ15Format, expected), 0);
    ASSERT_EQ(app->quantised->cascade.nbSections, expected.nbSections);
    for (int k = 0; k < expected.nbSections; ++k)
        EXPECT_EQ(app->quantised->cascade.sections[k].words.b1, expected.sections[k].words.b1) << k;
    ExpectSameGrid(app->tables, app->quantised->tables);

    ASSERT_TRUE(workflow->ComputeResponse(3000));
    ExpectSameGrid(app->tables, app->quantised->tables);

    FilterDesign sections {};
    sections.nbSections = 1;
    sections.biquads[0] = { -1.2, 0.5, 0.075, 0.15, 0.075 };
    app->analyzerMode = 1;
    ASSERT_TRUE(workflow->TakeSections(sections, 8000));
    ASSERT_TRUE(app->quantised->valid);
    EXPECT_EQ(app->quantised->cascade.nbSections, 1);
    // -1.2 at s = 1: -1.2 * 2^14 rounded.
    EXPECT_EQ(app->quantised->cascade.sections[0].words.a1, -19661);
    ExpectSameGrid(app->tables, app->quantised->tables);
    EXPECT_EQ(app->quantised->tables.nyquist, 4000);
}

TEST_F(PrecisionWorkflow, ChoiceBeforeAnyDesignWaitsForOne)
{
    ASSERT_EQ(workflow->SetPrecision(kFloat32Format), 0);
    ASSERT_NE(app->quantised, nullptr);
    EXPECT_FALSE(app->quantised->valid);
    EXPECT_EQ(workflow->FiguresOf(*app->quantised), nullptr);
    Design(kLowPassSpec);
    EXPECT_TRUE(app->quantised->valid);
}

TEST_F(PrecisionWorkflow, InvalidFormatIsRefusedWithItsLimit)
{
    Design(kLowPassSpec);
    ASSERT_EQ(workflow->SetPrecision(kQ15Format), 0);
    struct Case
    {
        PrecisionFormat format;
        const char* message;
    };
    const Case cases[] = {
        { { PrecisionKind::kQFormat, 40, 3 }, "Word length W = 40 is outside 8 to 32 bits" },
        { { PrecisionKind::kQFormat, 7, 3 }, "Word length W = 7 is outside 8 to 32 bits" },
        { { PrecisionKind::kQFormat, 16, 16 },
            "Fractional bits F = 16 are outside 0 to 15 (W - 1 for W = 16)" },
        { { PrecisionKind::kQ15, 17, 0 }, "Not a number format of the coefficients" },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(workflow->SetPrecision(c.format, &error), -1);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(app->precision, kQ15Format);
        EXPECT_EQ(StoredFormat(), QStringLiteral("q15"));
    }
}

// A design is measured in the bands of its request, analysed sections around their own peak.
TEST_F(PrecisionWorkflow, FiguresOfADesignAndOfSections)
{
    Design(kBandStopSpec);
    ASSERT_EQ(workflow->SetPrecision(PrecisionFormat { PrecisionKind::kQFormat, 12, 9 }), 0);
    const PrecisionFigures* figures = workflow->FiguresOf(*app->quantised);
    ASSERT_NE(figures, nullptr);
    PrecisionFigures expected;
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), app->design, app->quantised->cascade, &app->spec, 48000, expected),
        0);
    EXPECT_TRUE(figures->passbandDefined);
    EXPECT_NEAR(figures->passbandDeviationDb, expected.passbandDeviationDb, 1e-12);
    EXPECT_NEAR(figures->stopbandAttenuationDb, expected.stopbandAttenuationDb, 1e-12);

    const FilterDesign analysed = app->design;
    app->analyzerMode = 1;
    ASSERT_TRUE(workflow->TakeSections(analysed, 48000));
    figures = workflow->FiguresOf(*app->quantised);
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), analysed, app->quantised->cascade, nullptr, 48000, expected),
        0);
    EXPECT_NEAR(figures->passbandDeviationDb, expected.passbandDeviationDb, 1e-12);
    EXPECT_NEAR(figures->stopbandAttenuationDb, expected.stopbandAttenuationDb, 1e-12);
}

// The whole cascade as it stands, for any format, without touching the state's own choice.
TEST_F(PrecisionWorkflow, QuantiseCurrentLeavesTheChoiceAlone)
{
    Design(kLowPassSpec);
    const LargePtr<PrecisionResult> made = MakeLarge<PrecisionResult>();
    PrecisionResult& result = *made;
    ASSERT_TRUE(workflow->QuantiseCurrent(kDoubleFormat, result));
    EXPECT_EQ(result.cascade.sections[0].values.a2, app->design.biquads[0].a2);
    EXPECT_EQ(app->quantised, nullptr);
    EXPECT_EQ(app->precision, kDoubleFormat);
    const PrecisionFigures* figures = workflow->FiguresOf(result);
    ASSERT_NE(figures, nullptr);
    EXPECT_NEAR(figures->passbandDeviationDb, 0.0, 1e-12);
}

TEST_F(PrecisionWorkflow, ChoiceIsStoredInItsOwnGroupAndRestored)
{
    const PrecisionFormat q16p14 { PrecisionKind::kQFormat, 16, 14 };
    ASSERT_EQ(workflow->SetPrecision(q16p14), 0);
    EXPECT_EQ(StoredFormat(), QStringLiteral("q16.14"));
    EXPECT_EQ(StoredLine("Format"), "<missing>"); // nothing in [Preferences]

    app->precision = kDoubleFormat;
    workflow->RestorePrecision();
    EXPECT_EQ(app->precision, q16p14);
}

TEST_F(PrecisionWorkflow, StoredTextThatNamesNoValidFormatGivesDouble)
{
    for (const char* stored : { "q40.3", "int8", "", "q16.14 " }) {
        {
            QSettings file(IniPath(), QSettings::IniFormat);
            file.setValue(QStringLiteral("Precision/Format"), QString::fromLatin1(stored));
        }
        app->precision = kQ31Format;
        workflow->RestorePrecision();
        EXPECT_EQ(app->precision, kDoubleFormat) << '"' << stored << '"';
    }
}

// orvane-cli's workflow has no preferences: its choice lives in the workflow's memory only,
// never in the settings file, and a new workflow starts from double.
TEST_F(PrecisionWorkflow, WithoutPreferencesNothingIsStored)
{
    {
        FilterSession cli;
        ASSERT_EQ(cli.workflow.SetPrecision(kQ31Format), 0);
        EXPECT_FALSE(QSettings(IniPath(), QSettings::IniFormat).contains("Precision/Format"));
        cli.state->precision = kDoubleFormat;
        cli.workflow.RestorePrecision();
        EXPECT_EQ(cli.state->precision, kQ31Format);
    }
    FilterSession next;
    next.workflow.RestorePrecision();
    EXPECT_EQ(next.state->precision, kDoubleFormat);
    EXPECT_FALSE(QSettings(IniPath(), QSettings::IniFormat).contains("Precision/Format"));
}

} // namespace
