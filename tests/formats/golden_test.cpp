// SPDX-License-Identifier: MIT
// The reports of engine designs compared byte for byte with the golden files (written by
// make_goldens.py from the same records), and read back: the header to the request, the
// section blocks to the cascade.
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "tests/formats/design_record.h"
#include "tests/formats/report_fixture.h"
#include "tests/support/comma_locale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Seventeen significant digits give each double back; the tolerance is one part in 1e15.
void ExpectSameSection(const BIQUAD& read, const BIQUAD& written, int index)
{
    // Both arrays list the fields in the same order, so "value 2" in a failure message means b0.
    const double r[] = { read.a1, read.a2, read.b0, read.b1, read.b2 };
    const double w[] = { written.a1, written.a2, written.b0, written.b1, written.b2 };
    // The tolerance scales with the written value: 2.0 allows 2e-15, and a written zero allows
    // nothing, so it must read back as exactly zero.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(r[k], w[k], 1e-15 * std::fabs(w[k]))
            << "section " << index + 1 << " value " << k;
}

struct GoldenCase
{
    const char* name;
    // Selects the analysis report in SetUp, and with it the expected sampling frequency and the
    // expected header result.
    bool analysis;
    LocalDateTime date; // design reports
    double nyquist; // analysis reports
};

// The name is both the key of the design record and the stem of the golden file, so a new row
// needs both under that name.
const GoldenCase kGoldens[] = {
    { "butterworth_low_pass_4", false, { 5, 5, 2026, 9, 7 }, 0 },
    { "chebyshev_band_pass_6", false, { 14, 12, 2026, 16, 5 }, 0 },
    { "elliptic_band_stop_13", false, { 1, 1, 2030, 0, 0 }, 0 },
    { "analysis_high_pass_3", true, {}, 22050 },
};

class GoldenReport : public ::testing::TestWithParam<GoldenCase>
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
    // record and a golden text that isn't empty. The clock is fixed to the row's date because a
    // running clock would change the report's bytes.
    void SetUp() override
    {
        ASSERT_TRUE(LoadDesignRecord(GetParam().name, bench.spec, bench.design));
        golden = ReadWholeFile(TestDataPath(std::string("golden/") + GetParam().name + ".txt"));
        ASSERT_FALSE(golden.empty());
        bench.clock = FixedReportClock(GetParam().date);
        bench.nyquist = GetParam().nyquist;
        bench.analyzerMode = GetParam().analysis;
    }
    ReportBench bench;
    std::string golden;
};

TEST_P(GoldenReport, WriterMatchesTheGoldenByteForByte)
{
    ASSERT_EQ(WriteModeReport(bench.Context()), 1);
    const std::string text = bench.Text();
    if (text == golden)
        return;
    // Name the first line that differs rather than dumping 10 KiB.
    const std::vector<std::string> written = LinesOf(text);
    const std::vector<std::string> expected = LinesOf(golden);
    // Only lines present in both texts are compared. If they all agree, control falls through to
    // FAIL, which covers a text that merely ends early or differs in its line ends.
    for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i)
        ASSERT_EQ(written[i], expected[i]) << "line " << i + 1;
    FAIL() << "same lines, different length or line ends: " << text.size() << " bytes written, "
           << golden.size() << " expected";
}

TEST_P(GoldenReport, SectionsReadBackFromTheGolden)
{
    FilterDesign read;
    double fs = 0;
    // Reads the stored golden rather than fresh writer output, so a writer fault can't hide a
    // reader fault. The return value is the number of sections found.
    ASSERT_EQ(ReadBiquadSections(golden.c_str(), read, fs), bench.design.nbSections);
    for (int i = 0; i < bench.design.nbSections; ++i)
        ExpectSameSection(read.biquads[i], bench.design.biquads[i], i);
    // An analysis report is expected to give back twice its Nyquist frequency: 22050 in the table
    // reads as 44100.
    const double writtenFs = GetParam().analysis ? 2 * GetParam().nyquist : bench.spec.fs;
    EXPECT_NEAR(fs, writtenFs, 1e-9);
}

TEST_P(GoldenReport, HeaderReadsBackToTheRequest)
{
    FilterSpec read;
    // An analysis report holds no request to recover, so the reader must answer 0 and the field
    // checks are skipped.
    if (GetParam().analysis) {
        EXPECT_EQ(ReadReportHeader(golden.c_str(), read), 0);
        return;
    }
    ASSERT_EQ(ReadReportHeader(golden.c_str(), read), 1);
    const FilterSpec& w = bench.spec;
    const bool twoEdges = w.type == kBandPass || w.type == kBandStop;
    EXPECT_EQ(read.kind, w.kind);
    EXPECT_EQ(read.type, w.type);
    EXPECT_EQ(read.order, w.order);
    EXPECT_EQ(read.coefCapacity, 36);
    EXPECT_NEAR(read.fs, w.fs, 1e-9);
    EXPECT_NEAR(read.fc1, w.fc1, 1e-9);
    // For low-pass and high-pass the reader is expected to set fc2 to -1, whatever the record
    // holds there.
    EXPECT_NEAR(read.fc2, twoEdges ? w.fc2 : -1.0, 1e-9);
    // Ripple and attenuation count only for kinds that use them. A Butterworth record may carry a
    // ripple, yet 0 must come back; among these goldens attenuation is expected only for kCauer.
    EXPECT_NEAR(read.ripple, w.kind == kButterworth ? 0.0 : w.ripple, 1e-12);
    EXPECT_NEAR(read.attenuation, w.kind == kCauer ? w.attenuation : 0.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Goldens, GoldenReport, ::testing::ValuesIn(kGoldens),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// Engine designs of orders 4 and 12: the report read by its sections gives the design's own
// cascade, not one with the polynomial rows as an extra first section.
class DesignReportBySections : public ::testing::TestWithParam<FilterSpec>
{
};

TEST_P(DesignReportBySections, GivesTheDesignedCascade)
{
    ReportBench bench;
    bench.spec = GetParam();
    ASSERT_TRUE(ValidateFilterSpec(bench.spec).valid);
    ASSERT_EQ(DesignFilter(bench.spec, bench.design), 0);
    ASSERT_EQ(WriteDesignReport(bench.Context()), 1);
    const std::string text = bench.Text();
    // Guards the premise of the test: without polynomial rows ahead of the sections, the checks
    // below would pass without proving that the reader skips them.
    ASSERT_NE(text.find(" Denominator                     Numerator\r\n a0 ="), std::string::npos)
        << "the polynomial rows stand before the sections";

    FilterDesign read;
    double fs = 0;
    // Taking the polynomial rows for a section would make this count one too high and shift each
    // later section by one index.
    ASSERT_EQ(ReadBiquadSections(text.c_str(), read, fs), bench.design.nbSections);
    for (int i = 0; i < bench.design.nbSections; ++i)
        ExpectSameSection(read.biquads[i], bench.design.biquads[i], i);
    EXPECT_NEAR(fs, bench.spec.fs, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Orders, DesignReportBySections,
    ::testing::Values(FilterSpec { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 },
        FilterSpec { kChebyshev, kHighPass, 12, 36, 0.5, 48000, 3000, 0, 60 },
        FilterSpec { kButterworth, kBandPass, 12, 36, 0.1, 48000, 1000, 4000, 60 }),
    [](const testing::TestParamInfo<FilterSpec>& info) {
        // Test names must be unique and hold only letters, digits and underscores, so the name
        // joins three numbers. The two order 12 rows stay distinct through kind and type.
        return "kind" + std::to_string(info.param.kind) + "_type" + std::to_string(info.param.type)
            + "_order" + std::to_string(info.param.order);
    });

} // namespace

// Qt puts the user's locale into the process at start-up; with a decimal comma there, the
// reports must not change and must read back the same.
TEST(GoldenUnderCommaLocale, WriterAndReaderKeepThePoint)
{
    const std::string comma = CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma could be found or generated";
    ReportBench bench;
    ASSERT_TRUE(LoadDesignRecord("chebyshev_band_pass_6", bench.spec, bench.design));
    bench.clock = FixedReportClock(LocalDateTime { 14, 12, 2026, 16, 5 });
    const std::string golden = ReadWholeFile(TestDataPath("golden/chebyshev_band_pass_6.txt"));

    // The record and the golden are loaded before the locale changes, so only the writer and the
    // reader run under the decimal comma.
    ScopedProcessLocale commaLocale(comma);
    // Without this check a locale that failed to take effect would let the test pass under the
    // ordinary decimal point.
    ASSERT_TRUE(commaLocale.Active());
    ASSERT_EQ(WriteDesignReport(bench.Context()), 1);
    EXPECT_EQ(bench.Text(), golden);
    FilterSpec spec;
    ASSERT_EQ(ReadReportHeader(golden.c_str(), spec), 1);
    EXPECT_NEAR(spec.ripple, 1.0, 1e-12);
    FilterDesign read;
    double fs = 0;
    ASSERT_EQ(ReadBiquadSections(golden.c_str(), read, fs), bench.design.nbSections);
    // A conversion that followed the locale would stop at the point and lose the fraction, so one
    // section's coefficients are enough to reveal it.
    ExpectSameSection(read.biquads[2], bench.design.biquads[2], 2);
    EXPECT_NEAR(fs, 48000, 1e-9);
}
