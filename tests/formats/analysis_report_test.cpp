// SPDX-License-Identifier: MIT
// Layout of the analysis report and its refusals, and the choice of report by mode.
#include "formats/report_text.h"
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test a report bench with one section, which is enough for the analysis report.
class AnalysisReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bench.designMade = false; // the analysis report does not look at it
        // The report prints twice this value, hence "fs = 44100" in the expected text.
        bench.nyquist = 22050.0;
        bench.design.nbSections = 1;
        // The order is a1, a2, b0, b1, b2; a0 is not stored, and the report prints it as 1.
        bench.design.biquads[0] = { -0.5, 0.25, 2.0, -1.0, 0.0 };
    }
    // EXPECT_EQ rather than ASSERT_EQ, since a fatal assertion can only be used in a function that
    // returns void.
    std::string WriteText()
    {
        EXPECT_EQ(WriteAnalysisReport(bench.Context()), 1);
        return bench.Text();
    }
    ReportBench bench;
};

TEST_F(AnalysisReportTest, OneSectionLayout)
{
    const std::string text = WithoutCr(WriteText());
    const std::string start = "SAMPLING FREQUENCY\n"
                              "------------------\n"
                              "fs = 44100\n"
                              "\n"
                              "BIQUAD COEFS FOR FILTER ANALYSIS\n"
                              "--------------------------------\n"
                              "Those Coefs can be modified for a new analysis\n"
                              "\n"
                              "Biquads\n"
                              "-------\n"
                              " Biquad section  1 :\n"
                              " Denominator                     Numerator\n"
                              " a0 =  1.0000000000000000e+000,  b0 =  2.0000000000000000e+000\n"
                              " a1 = -5.0000000000000000e-001,  b1 = -1.0000000000000000e+000\n"
                              " a2 =  2.5000000000000000e-001,  b2 =  0.0000000000000000e+000\n"
                              "--------------------------------------------------------------\n"
                              "\n"
                              "Implementation (C code for the Biquads)\n"
                              "---------------------------------------\n"
                              "\n"
                              "#define NBSECTIONS 1\n"
                              "\n"
                              "typedef struct\n";
    // Only the beginning is compared here; the coefficient table and the end of the code are
    // checked separately below.
    EXPECT_EQ(text.substr(0, start.size()), start);
    // A positive number has a blank where a negative one has its minus sign, which is why the
    // comma before -1.0 is followed directly by the sign.
    EXPECT_NE(text.find("static BIQUAD m_biquad[NBSECTIONS] = {\n"
                        " { -5.0000000000000000e-001, 2.5000000000000000e-001,\n"
                        "    2.0000000000000000e+000,-1.0000000000000000e+000, "
                        "0.0000000000000000e+000 }\n};\n"),
        std::string::npos);
    // The "//IIR" comment names the type and kind of a design, and belongs to the design report
    // alone.
    EXPECT_EQ(text.find("//IIR"), std::string::npos);
    // 19 is the length of the expected ending, its line feeds included.
    EXPECT_EQ(text.substr(text.size() - 19), "    return out;\n}\n\n");
}

TEST_F(AnalysisReportTest, SamplingFrequencyIsTwiceTheNyquistFrequency)
{
    // Doubled, this is 1000000, which the report writes as 1e+006 with three exponent digits. The
    // search runs on the raw text, so it also checks the CR LF line ends.
    bench.nyquist = 5e5;
    EXPECT_NE(WriteText().find("fs = 1e+006\r\n\r\n"), std::string::npos);
}

struct RefusalCase
{
    const char* name;
    int nbSections;
    const char* message;
};

class AnalysisReportRefusal : public AnalysisReportTest,
                              public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(AnalysisReportRefusal, ShowsTheMessageAndKeepsTheBuffer)
{
    // Text already in the buffer, to show that a refusal neither clears it nor adds to it.
    // Appending turns the line feed into CR LF.
    AppendReportText(*bench.buffer, "previous\n");
    bench.design.nbSections = GetParam().nbSections;
    EXPECT_EQ(WriteAnalysisReport(bench.Context()), 0);
    // Comparing the whole list requires exactly one message.
    EXPECT_EQ(bench.sink.messages, std::vector<std::string> { GetParam().message });
    EXPECT_EQ(bench.Text(), "previous\r\n");
}

const RefusalCase kRefusals[] = {
    { "no_section", 0, "No filter present!" },
    { "negative_count", -3, "No filter present!" },
    { "more_than_eighteen", 19, "No coherent filter present!" },
};

// The fixture's SetUp has filled a valid section, so the count is the only thing wrong in each
// row.
INSTANTIATE_TEST_SUITE_P(Refusals, AnalysisReportRefusal, ::testing::ValuesIn(kRefusals),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(AnalysisReportTest, ModeReportFollowsTheMode)
{
    // The design report needs what the fixture leaves out: a spec, root and coefficient counts,
    // and designMade set. With these in place both reports can be written from one bench, and
    // analyzerMode alone decides which one appears.
    bench.spec = { kButterworth, kLowPass, 1, 36, 0.1, 44100, 1000, 0, 60 };
    bench.design.nbPoles = 1;
    bench.design.nbCoefs = 2;
    bench.designMade = true;
    bench.analyzerMode = true;
    EXPECT_EQ(WriteModeReport(bench.Context()), 1);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this line.
    EXPECT_EQ(bench.Text().rfind("SAMPLING FREQUENCY\r\n", 0), 0u);
    bench.analyzerMode = false;
    EXPECT_EQ(WriteModeReport(bench.Context()), 1);
    EXPECT_EQ(bench.Text().rfind("Orvane Filter Designed", 0), 0u);
}

} // namespace
