// SPDX-License-Identifier: MIT
// Tests of the quantised response and its figures: the sweep of quantised sections against
// scipy's sosfreqz, the pass-band and stop-band figures against the same model, their bands and
// undefined cases, and float32 on a well-conditioned design.
#include "analysis/precision_response.h"
#include "engine/design.h"
#include "tests/quant/quant_test_support.h"
#include "tests/quant/reference_data.inc"
#include "tests/support/requests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr double kFs = quantref::kFs;
constexpr double kNyquist = kFs / 2.0;

class QuantisedResponse : public ::testing::TestWithParam<quantref::Case>
{
};

// The quantised values are exact dyadic numbers, so scipy evaluates the same sections.
TEST_P(QuantisedResponse, MatchesSosfreqzOnTheQuantisedSections)
{
    const quantref::Case& c = GetParam();
    FilterDesign ideal {};
    ideal.nbSections = c.sectionCount;
    for (int k = 0; k < c.sectionCount; ++k)
        ideal.biquads[k] = c.sections[k].ideal;
    const QuantisedCascade q = Quantised(ideal, FormatOf(c.format));
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    ASSERT_EQ(ComputeQuantisedResponse(response, *tables, q, kFs, kNyquist, 0.0, 20, 1), 1);
    for (int p = 0; p < quantref::kSweepPointCount; ++p) {
        const quantref::SweepPoint point = quantref::kSweepPoints[p];
        const double expected = c.dB[p];
        // A pole on the unit circle at this very point, or a magnitude at the overflow value.
        if (std::isnan(expected))
            continue;
        const double got = tables->respDb[point.level][point.index];
        EXPECT_NEAR(got, expected, 1e-9 * std::max(1.0, std::fabs(expected)))
            << "level " << point.level << " point " << point.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Model, QuantisedResponse, ::testing::ValuesIn(quantref::kCases),
    [](const ::testing::TestParamInfo<quantref::Case>& info) { return info.param.name; });

class Figures : public ::testing::TestWithParam<quantref::FigureCase>
{
};

TEST_P(Figures, MatchTheModel)
{
    const quantref::FigureCase& c = GetParam();
    FilterDesign ideal {};
    ideal.nbSections = c.sectionCount;
    for (int k = 0; k < c.sectionCount; ++k)
        ideal.biquads[k] = c.sections[k];
    FilterSpec request {};
    request.kind = static_cast<FilterKind>(c.kind);
    request.type = static_cast<FilterType>(c.type);
    request.fs = kFs;
    request.fc1 = c.fc1;
    request.fc2 = c.fc2;
    request.attenuation = c.attenuation;
    const QuantisedCascade q = Quantised(ideal, FormatOf(c.format));
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), ideal, q, c.kind == 0 ? nullptr : &request, kFs, figures),
        0);
    const bool passDefined = c.passbandDeviationDb != quantref::kUndefined;
    const bool stopDefined = c.stopbandAttenuationDb != quantref::kUndefined;
    ASSERT_EQ(figures.passbandDefined, passDefined);
    ASSERT_EQ(figures.stopbandDefined, stopDefined);
    if (passDefined) {
        EXPECT_NEAR(figures.passbandDeviationDb, c.passbandDeviationDb,
            1e-9 * std::max(1.0, c.passbandDeviationDb));
    }
    if (stopDefined) {
        EXPECT_NEAR(figures.stopbandAttenuationDb, c.stopbandAttenuationDb,
            1e-9 * std::max(1.0, std::fabs(c.stopbandAttenuationDb)));
    }
}

INSTANTIATE_TEST_SUITE_P(Model, Figures, ::testing::ValuesIn(quantref::kFigureCases),
    [](const ::testing::TestParamInfo<quantref::FigureCase>& info) { return info.param.name; });

// --- Bands and undefined figures -------------------------------------------------------------

FilterDesign Gain(double g)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = { 0.0, 0.0, g, 0.0, 0.0 };
    return d;
}

// Two tables on the Nyquist grid, filled with chosen values, to place the bands by hand.
struct TablePair
{
    std::unique_ptr<ResponseTables> ideal = std::make_unique<ResponseTables>();
    std::unique_ptr<ResponseTables> quantised = std::make_unique<ResponseTables>();

    TablePair()
    {
        const CResponse response;
        EXPECT_EQ(response.ComputeFrequencyResponse(*ideal, Gain(1.0), kFs, kNyquist, 0, 20, 1), 1);
        EXPECT_EQ(
            response.ComputeFrequencyResponse(*quantised, Gain(1.0), kFs, kNyquist, 0, 20, 1), 1);
    }
    // Sets both responses at every point of every level from functions of the frequency.
    template <typename Ideal, typename Quantised> void Fill(Ideal idealDb, Quantised quantisedDb)
    {
        for (int level = 0; level < kRespLevels; ++level) {
            for (int i = 0; i < ideal->respCount[level]; ++i) {
                const double f = i * ideal->respStep[level];
                ideal->respDb[level][i] = idealDb(f);
                quantised->respDb[level][i] = quantisedDb(f);
            }
        }
    }
};

FilterSpec Request(int kind, int type, double fc1, double fc2 = 0.0, double attenuation = 60.0)
{
    FilterSpec spec = testsupport::MakeSpec(kind, type, 0, kFs, fc1, fc2, 0.0, attenuation);
    spec.coefCapacity = 0;
    return spec;
}

// The ideal is 0 dB below 5 kHz and -100 dB above; the quantised response differs from it by
// an amount that names the region, so each figure tells which points its band took.
TEST(PrecisionBands, EachRequestTypeTakesItsOwnBand)
{
    TablePair t;
    t.Fill([](double f) { return f < 5000.0 ? 0.0 : -100.0; },
        [](double f) {
            if (f <= 1000.0)
                return 0.1; // low
            if (f < 5000.0)
                return 0.2; // middle of the pass region
            if (f < 20000.0)
                return -100.0 + 0.3; // stop region
            return -100.0 + 0.4; // top
        });
    struct Case
    {
        const char* name;
        FilterSpec request;
        double deviation;
    };
    const Case cases[] = {
        { "LowPass", Request(kButterworth, kLowPass, 1000.0), 0.1 },
        { "LowPassWiderBand", Request(kButterworth, kLowPass, 4000.0), 0.2 },
        { "HighPass", Request(kButterworth, kHighPass, 21000.0), 0.4 },
        { "BandPass", Request(kChebyshev, kBandPass, 2000.0, 3000.0), 0.2 },
        { "BandPassOverTheStop", Request(kChebyshev, kBandPass, 6000.0, 19000.0), 0.3 },
        { "BandStop", Request(kButterworth, kBandStop, 500.0, 22000.0), 0.4 },
        { "BandStopLowSide", Request(kButterworth, kBandStop, 500.0, 23999.9), 0.1 },
    };
    for (const Case& c : cases) {
        PrecisionFigures figures;
        ASSERT_EQ(ComparePrecisionResponses(*t.ideal, *t.quantised, &c.request, figures), 0);
        EXPECT_TRUE(figures.passbandDefined) << c.name;
        EXPECT_NEAR(figures.passbandDeviationDb, c.deviation, 1e-12) << c.name;
        // The stop band (at least 40 dB below the 0 dB peak) is the -100 dB region.
        EXPECT_TRUE(figures.stopbandDefined) << c.name;
        EXPECT_NEAR(figures.stopbandAttenuationDb, 100.0 - 0.4, 1e-12) << c.name;
    }
}

// Without a request the pass band is where the ideal lies within 3.0103 dB of its peak, and
// a Cauer request sets the stop-band depth to its attenuation.
TEST(PrecisionBands, PeakRelativeBands)
{
    TablePair t;
    t.Fill(
        [](double f) {
            if (f < 1000.0)
                return 6.0; // peak
            if (f < 2000.0)
                return 6.0 - 3.0; // within 3.0103 dB
            if (f < 3000.0)
                return 6.0 - 3.02; // just outside
            if (f < 10000.0)
                return 6.0 - 45.0; // stop band at 40 dB, not at 50
            return 6.0 - 55.0;
        },
        [](double f) {
            if (f < 1000.0)
                return 6.5;
            if (f < 2000.0)
                return 3.0 - 0.7;
            if (f < 3000.0)
                return 0.0;
            if (f < 10000.0)
                return -30.0;
            return -45.0;
        });
    PrecisionFigures figures;
    ASSERT_EQ(ComparePrecisionResponses(*t.ideal, *t.quantised, nullptr, figures), 0);
    EXPECT_NEAR(figures.passbandDeviationDb, 0.7, 1e-12);
    EXPECT_NEAR(figures.stopbandAttenuationDb, 30.0, 1e-12);

    const FilterSpec cauer = Request(kCauer, kLowPass, 500.0, 0.0, 50.0);
    ASSERT_EQ(ComparePrecisionResponses(*t.ideal, *t.quantised, &cauer, figures), 0);
    EXPECT_NEAR(figures.passbandDeviationDb, 0.5, 1e-12);
    EXPECT_NEAR(figures.stopbandAttenuationDb, 45.0, 1e-12);
}

TEST(PrecisionBands, EmptyBandsAreUndefinedNotNaN)
{
    // A flat response has no point 40 dB below its peak.
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), Gain(0.5), Quantised(Gain(0.5), kQ15Format), nullptr, kFs, figures),
        0);
    EXPECT_TRUE(figures.passbandDefined);
    EXPECT_NEAR(figures.passbandDeviationDb, 0.0, 1e-12);
    EXPECT_FALSE(figures.stopbandDefined);
    EXPECT_NEAR(figures.stopbandAttenuationDb, 0.0, 0.0);

    // A band narrower than the grid's step between 10000.01 and 10000.02 Hz: no level reaches
    // it with a point (level 0 has 9999.76 and 10000.12; the finer levels stop at 2400 Hz).
    const FilterSpec narrow = Request(kButterworth, kBandPass, 10000.01, 10000.02);
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), Gain(0.5), Quantised(Gain(0.5), kQ15Format), &narrow, kFs, figures),
        0);
    EXPECT_FALSE(figures.passbandDefined);
    EXPECT_NEAR(figures.passbandDeviationDb, 0.0, 0.0);
    EXPECT_FALSE(std::isnan(figures.passbandDeviationDb));
}

TEST(PrecisionBands, RefusesTablesOnDifferentGrids)
{
    const CResponse response;
    auto a = std::make_unique<ResponseTables>();
    auto b = std::make_unique<ResponseTables>();
    ASSERT_EQ(response.ComputeFrequencyResponse(*a, Gain(1.0), kFs, kNyquist, 0, 20, 1), 1);
    ASSERT_EQ(response.ComputeFrequencyResponse(*b, Gain(1.0), kFs, 0.5 * kNyquist, 0, 20, 1), 1);
    PrecisionFigures figures;
    figures.passbandDeviationDb = 7.0;
    EXPECT_EQ(ComparePrecisionResponses(*a, *b, nullptr, figures), -1);
    EXPECT_NEAR(figures.passbandDeviationDb, 7.0, 0.0);
}

TEST(PrecisionBands, NoSamplingFrequencyNoFigures)
{
    const QuantisedCascade q = Quantised(Gain(1.0), kQ15Format);
    for (double fs : { 0.0, -48000.0, std::nan(""), HUGE_VAL }) {
        PrecisionFigures figures;
        figures.stopbandAttenuationDb = 3.0;
        EXPECT_EQ(ComputePrecisionFigures(CResponse(), Gain(1.0), q, nullptr, fs, figures), -1)
            << fs;
        EXPECT_NEAR(figures.stopbandAttenuationDb, 3.0, 0.0);
    }
}

// --- Orvane's own designs --------------------------------------------------------------------

FilterDesign Designed(int kind, int type, int order, double fc1, double fc2 = 0.0)
{
    FilterSpec spec = Request(kind, type, fc1, fc2, 60.0);
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = 0.5;
    FilterDesign design {};
    EXPECT_EQ(DesignFilter(spec, design), 0);
    return design;
}

// In double nothing changes: the quantised sweep is the ideal one and the figures are 0.
TEST(PrecisionOfDesigns, DoubleIsTheIdealResponse)
{
    const FilterDesign design = Designed(kCauer, kBandPass, 5, 2000.0, 6000.0);
    const QuantisedCascade q = Quantised(design, kDoubleFormat);
    const CResponse response;
    auto ideal = std::make_unique<ResponseTables>();
    auto quantised = std::make_unique<ResponseTables>();
    ASSERT_EQ(response.ComputeFrequencyResponse(*ideal, design, kFs, 20000.0, 0, 20, 0), 1);
    ASSERT_EQ(ComputeQuantisedResponse(response, *quantised, q, kFs, 20000.0, 0, 20, 0), 1);
    for (int level = 0; level < kRespLevels; ++level) {
        ASSERT_EQ(quantised->respCount[level], ideal->respCount[level]);
        for (int i = 0; i < ideal->respCount[level]; ++i)
            ASSERT_NEAR(quantised->respDb[level][i], ideal->respDb[level][i], 0.0) << i;
    }
    const FilterSpec request = Request(kCauer, kBandPass, 2000.0, 6000.0);
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(response, design, q, &request, kFs, figures), 0);
    EXPECT_NEAR(figures.passbandDeviationDb, 0.0, 0.0);
    EXPECT_TRUE(figures.stopbandDefined);
    // 60 dB below the peak, which the pass-band ripple puts a fraction of a dB above 0 dB.
    EXPECT_GT(figures.stopbandAttenuationDb, 59.0);
}

// A well-conditioned design in float32 stays within 1e-4 dB of the ideal in its pass band and
// wherever the ideal is above -80 dB.
TEST(PrecisionOfDesigns, Float32KeepsAWellConditionedDesign)
{
    const FilterDesign design = Designed(kButterworth, kLowPass, 4, 0.1 * kNyquist);
    const QuantisedCascade q = Quantised(design, kFloat32Format);
    const FilterSpec request = Request(kButterworth, kLowPass, 0.1 * kNyquist);
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(CResponse(), design, q, &request, kFs, figures), 0);
    ASSERT_TRUE(figures.passbandDefined);
    EXPECT_LT(figures.passbandDeviationDb, 1e-4);

    const CResponse response;
    auto ideal = std::make_unique<ResponseTables>();
    auto quantised = std::make_unique<ResponseTables>();
    ASSERT_EQ(response.ComputeFrequencyResponse(*ideal, design, kFs, kNyquist, 0, 20, 0), 1);
    ASSERT_EQ(ComputeQuantisedResponse(response, *quantised, q, kFs, kNyquist, 0, 20, 0), 1);
    double largest = 0.0;
    for (int level = 0; level < kRespLevels; ++level) {
        for (int i = 0; i < ideal->respCount[level]; ++i) {
            if (ideal->respDb[level][i] > -80.0)
                largest = std::max(
                    largest, std::fabs(quantised->respDb[level][i] - ideal->respDb[level][i]));
        }
    }
    EXPECT_LT(largest, 1e-4);
    EXPECT_GT(largest, 0.0); // float rounding did change the coefficients
}

// The narrow Butterworth whose Q15 numerators quantise to zero: its response is 0 everywhere,
// which has no dB; the figures are undefined rather than measured on the sweep's floor value
// (a deviation and an attenuation of some 6000 dB).
TEST(PrecisionOfDesigns, ZeroNumeratorsGiveUndefinedFigures)
{
    const FilterDesign design = Designed(kButterworth, kLowPass, 4, 0.0005 * kNyquist);
    const QuantisedCascade q = Quantised(design, kQ15Format);
    ASSERT_TRUE(q.sections[0].numeratorZero);
    const FilterSpec request = Request(kButterworth, kLowPass, 0.0005 * kNyquist);
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(CResponse(), design, q, &request, kFs, figures), 0);
    EXPECT_FALSE(figures.passbandDefined);
    EXPECT_FALSE(figures.stopbandDefined);

    // Sections read from a text whose numerator is all zeros: neither response has a dB.
    FilterDesign zero {};
    zero.nbSections = 1;
    zero.biquads[0] = { -0.5, 0.25, 0.0, 0.0, 0.0 };
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), zero, Quantised(zero, kQ15Format), nullptr, kFs, figures),
        0);
    EXPECT_FALSE(figures.passbandDefined);
    EXPECT_FALSE(figures.stopbandDefined);
}

} // namespace
