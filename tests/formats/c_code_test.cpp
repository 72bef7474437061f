// SPDX-License-Identifier: MIT
// The C code of the reports, compiled with the system C compiler and run on an impulse, gives
// the output of CResponse::FilterSample on the same sections.
#include "analysis/response.h"
#include "formats/report_writer.h"
#include "tests/formats/design_record.h"
#include "tests/formats/report_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSamples = 400;

// Around the report's code, unchanged: a main that prints the impulse response. Built as C99
// without optimisation, where an inline function that is not static has no definition to call.
const char kHarness[] = "#include <stdio.h>\n"
                        "#include \"report_code.c\"\n"
                        "int main(void)\n"
                        "{\n"
                        "    int t;\n"
                        "    for (t = 0; t < %d; t++)\n"
                        "        printf(\"%%a\\n\", biQuadfiltering(t == 0 ? 1.0 : 0.0, t));\n"
                        "    return 0;\n"
                        "}\n";

class ReportCode : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvane-ccode-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        for (const char* name : { "report_code.c", "harness.c", "filter", "output.txt" })
            unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
};

TEST_P(ReportCode, CompiledCodeFiltersLikeFilterSample)
{
    ReportBench bench;
    ASSERT_TRUE(LoadDesignRecord(GetParam(), bench.spec, bench.design));
    ASSERT_EQ(WriteDesignReport(bench.Context()), 1);
    const std::string report = bench.Text();
    const size_t code = report.find("#define NBSECTIONS");
    ASSERT_NE(code, std::string::npos);
    // The code goes to the compiler as the report holds it, CR LF line ends included.
    std::ofstream(folder + "/report_code.c", std::ios::binary) << report.substr(code);
    char harness[sizeof kHarness + 16];
    snprintf(harness, sizeof harness, kHarness, kSamples);
    std::ofstream(folder + "/harness.c", std::ios::binary) << harness;

    const std::string compile = std::string(ORVANE_SYSTEM_CC)
        + " -std=c99 -O0 -ffp-contract=off -Wall -Wextra -pedantic -Werror -o " + folder
        + "/filter " + folder + "/harness.c -lm 2> " + folder + "/output.txt";
    ASSERT_EQ(system(compile.c_str()), 0) << ReadWholeFile(folder + "/output.txt");
    ASSERT_EQ(system((folder + "/filter > " + folder + "/output.txt").c_str()), 0);

    std::ifstream out(folder + "/output.txt");
    CResponse response;
    std::string line;
    int t = 0;
    for (; t < kSamples && std::getline(out, line); ++t) {
        const double compiled = strtod(line.c_str(), nullptr);
        const double expected = response.FilterSample(t, t == 0 ? 1.0 : 0.0, bench.design);
        EXPECT_NEAR(compiled, expected, 1e-12) << "sample " << t;
    }
    EXPECT_EQ(t, kSamples);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReportCode,
    ::testing::Values("butterworth_low_pass_4", "chebyshev_band_pass_6", "elliptic_band_stop_13",
        "analysis_high_pass_3"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
