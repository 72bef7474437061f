// SPDX-License-Identifier: MIT
// Chebyshev II and Bessel designs through the report: written, the header read back to the same
// request, designed again to the same coefficients, bit for bit.
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"
#include "tests/support/requests.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Designs each request in kCases, writes its report, parses the header back into a fresh
// FilterSpec and designs again from that spec alone. The second cascade is compared bytewise with
// the first, so a number that lost even its last bit in the decimal text can show up as a changed
// coefficient. Each case builds its own ReportBench, so no state passes between cases, and a
// failed ASSERT ends the case before later steps use bad data.
struct RoundTripCase
{
    const char* name;
    FilterSpec spec;
};

// besselNorm is assigned after MakeSpec because that call is given no norm. Chebyshev II rows keep
// kBesselMag, and the test expects the reader to return that same value for them.
FilterSpec Spec(int kind, int type, int order, double fc1, double fc2, double attenuation,
    BesselNorm norm = kBesselMag)
{
    FilterSpec spec = testsupport::MakeSpec(kind, type, order, 48000.0, fc1, fc2, 1.0, attenuation);
    spec.besselNorm = norm;
    return spec;
}

// Fractions such as 4000.5 and 62.25 make a header that rounded to whole numbers fail.
const RoundTripCase kCases[] = {
    { "chebyshev_ii_low_pass_1", Spec(kChebyshev2, kLowPass, 1, 1000, 0, 40) },
    { "chebyshev_ii_high_pass_7", Spec(kChebyshev2, kHighPass, 7, 4000.5, 0, 62.25) },
    { "chebyshev_ii_band_pass_16", Spec(kChebyshev2, kBandPass, 16, 1000, 3000, 80) },
    { "chebyshev_ii_band_stop_5", Spec(kChebyshev2, kBandStop, 5, 2000, 2500, 120) },
    { "bessel_low_pass_mag_4", Spec(kBessel, kLowPass, 4, 1000, 0, 0) },
    { "bessel_high_pass_phase_9", Spec(kBessel, kHighPass, 9, 300, 0, 0, kBesselPhase) },
    { "bessel_band_pass_delay_3", Spec(kBessel, kBandPass, 3, 1000, 5000, 0, kBesselDelay) },
    { "bessel_band_stop_mag_16", Spec(kBessel, kBandStop, 16, 100, 20000, 0) },
};

class FamiliesReport : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(FamiliesReport, ReadsBackAndDesignsTheSameCoefficients)
{
    ReportBench bench;
    bench.spec = GetParam().spec;
    ASSERT_TRUE(ValidateFilterSpec(bench.spec).valid);
    ASSERT_EQ(DesignFilter(bench.spec, bench.design), kDesigned);
    ASSERT_EQ(WriteDesignReport(bench.Context()), 1);
    const std::string text = bench.Text();

    FilterSpec read;
    ASSERT_EQ(ReadReportHeader(text.c_str(), read), 1) << text.substr(0, 300);
    EXPECT_EQ(read.kind, bench.spec.kind);
    EXPECT_EQ(read.type, bench.spec.type);
    EXPECT_EQ(read.order, bench.spec.order);
    EXPECT_EQ(read.besselNorm, bench.spec.besselNorm);
    EXPECT_EQ(read.attenuation, bench.spec.kind == kChebyshev2 ? bench.spec.attenuation : 0.0);

    ASSERT_TRUE(ValidateFilterSpec(read).valid);
    FilterDesign again {};
    ASSERT_EQ(DesignFilter(read, again), kDesigned);
    // Must hold before the memcmp calls: the byte count comes from again.nbSections, so a
    // differing count would compare the wrong number of sections.
    ASSERT_EQ(again.nbSections, bench.design.nbSections);
    EXPECT_EQ(std::memcmp(again.biquads, bench.design.biquads,
                  sizeof(BIQUAD) * static_cast<size_t>(again.nbSections)),
        0);
    EXPECT_EQ(std::memcmp(again.numCoefs, bench.design.numCoefs,
                  sizeof(double) * static_cast<size_t>(again.nbCoefs)),
        0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FamiliesReport, ::testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

} // namespace
