// SPDX-License-Identifier: MIT
// Layout of the design report on small hand-made records: the header and its date, the
// parameter lines, the root lists, the polynomial rows, the section blocks, the code table, the
// line ends, and the refusals.
#include "formats/report_text.h"
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A record shaped like an order-4 Butterworth low pass: two conjugate pole pairs, four zeros
// at -1, five polynomial coefficients, two sections.
void FillLowPassOrder4(ReportBench& bench)
{
    // The numbers after the type are order, coefficient capacity, ripple, fs, fc1, fc2 and
    // attenuation.
    bench.spec = { kButterworth, kLowPass, 4, 36, 0.1, 48000.0, 1000.0, 0.0, 60.0 };
    FilterDesign& d = bench.design;
    d.nbPoles = 4;
    d.nbCoefs = 5;
    d.nbSections = 2;
    // Roots, polynomials and sections are filled in independently and need not describe exactly
    // the same filter: the report prints each from its own fields.
    d.poles[0] = { 0.9, 0.1 };
    d.poles[1] = { 0.9, -0.1 };
    d.poles[2] = { 0.8, 0.05 };
    d.poles[3] = { 0.8, -0.05 };
    for (int i = 0; i < 4; ++i)
        d.zeros[i] = { -1.0, 0.0 };
    const double den[] = { 1.0, -3.4, 4.3, -2.4, 0.5 };
    // Four zeros at -1 give the pattern 1 4 6 4 1, here scaled by 0.0625.
    const double num[] = { 0.0625, 0.25, 0.375, 0.25, 0.0625 };
    for (int i = 0; i < 5; ++i) {
        d.denCoefs[i] = den[i];
        d.numCoefs[i] = num[i];
    }
    // All of these are sums of powers of two, so they print exactly and the expected text has no
    // rounding in its last digits.
    d.biquads[0] = { -1.75, 0.8125, 0.0078125, 0.015625, 0.0078125 };
    d.biquads[1] = { -1.5, 0.5625, 0.25, 0.5, 0.25 };
}

// Index of the first line equal to text, or -1.
int LineIndex(const std::vector<std::string>& lines, const std::string& text)
{
    // The whole line must be equal: "Pole" finds neither "Poles" nor "Pole  1: ...". Callers check
    // for -1 before they use the result as a base for offsets.
    const auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// Starts each test from the same valid order-4 record. GoogleTest makes a new fixture for every
// test, so a test may change the record freely.
class DesignReportTest : public ::testing::Test
{
protected:
    void SetUp() override { FillLowPassOrder4(bench); }
    // Returns the raw text with its CR LF line ends; tests that search for several lines at once
    // strip the CR first. The result is checked without stopping, as a function with a return
    // value cannot use a fatal assertion.
    std::string WriteText()
    {
        EXPECT_EQ(WriteDesignReport(bench.Context()), 1);
        return bench.Text();
    }
    std::vector<std::string> Write() { return LinesOf(WriteText()); }
    ReportBench bench;
};

struct DateCase
{
    const char* name;
    // Day, month, year, hour, minute.
    LocalDateTime moment;
    const char* line;
};

class DesignReportDate : public DesignReportTest, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(DesignReportDate, HeaderPadsWithBlanks)
{
    // The clock has to be replaced before the report is written, since the header takes its date
    // from it.
    bench.clock = FixedReportClock(GetParam().moment);
    // at() throws on a missing line, which fails the test instead of reading past the end.
    EXPECT_EQ(Write().at(0), GetParam().line);
}

// Day, hour and minute are padded to two places with blanks, not zeros, so 9:07 reads " 9: 7".
// Month names take four places: "dec." with its point, "may " with a blank. Every header is
// therefore 48 characters long.
const DateCase kDates[] = {
    { "may_has_a_blank_instead_of_a_point", { 5, 5, 2026, 9, 7 },
        "Orvane Filter Designed  :   5 may  2026 at  9: 7" },
    { "december_afternoon", { 14, 12, 2026, 16, 5 },
        "Orvane Filter Designed  :  14 dec. 2026 at 16: 5" },
    { "january_midnight", { 1, 1, 2030, 0, 0 },
        "Orvane Filter Designed  :   1 jan. 2030 at  0: 0" },
    { "september_last_minute", { 30, 9, 2027, 23, 59 },
        "Orvane Filter Designed  :  30 sep. 2027 at 23:59" },
};

INSTANTIATE_TEST_SUITE_P(Dates, DesignReportDate, ::testing::ValuesIn(kDates),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST_F(DesignReportTest, StartsLikeTheBandPassExample)
{
    // Only the request changes. The roots are still those of the low pass, which does not matter
    // for the first ten lines. The date in the first line is that of the bench's own clock, which
    // this test leaves alone.
    bench.spec = { kChebyshev, kBandPass, 4, 36, 1.0, 48000.0, 500.0, 2000.0, 60.0 };
    const std::vector<std::string> lines = Write();
    const std::vector<std::string> start = {
        "Orvane Filter Designed  :  14 dec. 2026 at 16: 5",
        "------------------------------------------------",
        "",
        "PARAMETERS",
        "----------",
        "Type : Band Pass, fc1 = 500, fc2 = 2000 @ fs = 48000",
        "Kind : Chebychev, Order 4, ripple 1 dB",
        "",
        "SYNTHESIS",
        "---------",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), start);
}

// A request with the two lines that describe it, without the comment prefix they carry in the
// code.
struct ParameterCase
{
    const char* name;
    FilterSpec spec;
    const char* typeLine;
    const char* kindLine;
};

class DesignReportParameters : public DesignReportTest,
                               public ::testing::WithParamInterface<ParameterCase>
{
};

TEST_P(DesignReportParameters, NamesTypeAndKind)
{
    bench.spec = GetParam().spec;
    const std::vector<std::string> lines = Write();
    EXPECT_EQ(lines.at(5), GetParam().typeLine);
    EXPECT_EQ(lines.at(6), GetParam().kindLine);
    // The same two lines head the code as comments, the kind line followed by an empty line.
    const int iir = LineIndex(lines, std::string("//IIR ") + GetParam().typeLine);
    // Without this stop, an index of -1 would make the checks below look at the header lines
    // instead.
    ASSERT_GE(iir, 0);
    EXPECT_EQ(lines.at(iir + 1), std::string("//    ") + GetParam().kindLine);
    EXPECT_EQ(lines.at(iir + 2), "");
    EXPECT_EQ(lines.at(iir + 3), "#define NBSECTIONS 2");
}

// Each kind shows only the parameters that shape it: ripple for Chebychev, attenuation for
// Chebychev II, both for Cauer, the normalisation for Bessel, none for Butterworth and Papoulis.
// fc2 appears for the band types only. Numbers keep six significant digits, so 1.5e5 is written
// 150000 but 1e6 becomes 1e+006. A Bessel request that leaves out the last field reads as "mag".
// Kind and type 0 are not refused here, but described as Butterworth and Low Pass.
const ParameterCase kParameters[] = {
    { "butterworth_low_pass", { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 },
        "Type : Low Pass, fc = 1000 @ fs = 48000", "Kind : Butterworth, Order 4" },
    { "chebyshev_high_pass", { kChebyshev, kHighPass, 5, 36, 0.5, 44100, 2500.5, 0, 60 },
        "Type : High Pass, fc = 2500.5 @ fs = 44100", "Kind : Chebychev, Order 5, ripple 0.5 dB" },
    { "cauer_band_stop", { kCauer, kBandStop, 3, 36, 0.25, 1e6, 1e3, 1.5e5, 80 },
        "Type : Band Stop, fc1 = 1000, fc2 = 150000 @ fs = 1e+006",
        "Kind : Cauer (Elliptic), Order 3, ripple 0.25 dB, attenuation 80 dB" },
    { "papoulis_row_of_the_table", { kPapoulis, kLowPass, 2, 36, 0.1, 8000, 100, 0, 60 },
        "Type : Low Pass, fc = 100 @ fs = 8000", "Kind : Papoulis, Order 2" },
    { "chebyshev_ii_band_pass", { kChebyshev2, kBandPass, 6, 36, 0.5, 48000, 500, 2000, 70.5 },
        "Type : Band Pass, fc1 = 500, fc2 = 2000 @ fs = 48000",
        "Kind : Chebychev II, Order 6, attenuation 70.5 dB" },
    { "bessel_low_pass_mag", { kBessel, kLowPass, 4, 36, 0.5, 48000, 1000, 0, 60 },
        "Type : Low Pass, fc = 1000 @ fs = 48000", "Kind : Bessel, Order 4, normalisation mag" },
    { "bessel_band_stop_delay",
        { kBessel, kBandStop, 3, 36, 0.5, 48000, 1000, 3000, 60, kBesselDelay },
        "Type : Band Stop, fc1 = 1000, fc2 = 3000 @ fs = 48000",
        "Kind : Bessel, Order 3, normalisation delay" },
    { "code_zero_selects_the_first_rows",
        { FilterKind(0), FilterType(0), 2, 36, 0.1, 8000, 100, 0, 60 },
        "Type : Low Pass, fc = 100 @ fs = 8000", "Kind : Butterworth, Order 2" },
};

INSTANTIATE_TEST_SUITE_P(Parameters, DesignReportParameters, ::testing::ValuesIn(kParameters),
    [](const testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

// Poles are listed in full. The four zeros, all real and equal, shrink to a single line in a short
// form, and the title turns singular with them.
TEST_F(DesignReportTest, ListsConjugatePolesAndOneZeroAtMinusOne)
{
    const std::vector<std::string> lines = Write();
    const int poles = LineIndex(lines, "Poles");
    ASSERT_GE(poles, 0);
    EXPECT_EQ(lines.at(poles - 1), "");
    EXPECT_EQ(lines.at(poles + 1), "-----");
    EXPECT_EQ(lines.at(poles + 2), "Pole  1: +0.900000000000 +0.100000000000 j");
    EXPECT_EQ(lines.at(poles + 3), "Pole  2: +0.900000000000 -0.100000000000 j");
    // Pole k stands at offset k + 1 from the title, after the underline; the fourth is at 5.
    EXPECT_EQ(lines.at(poles + 5), "Pole  4: +0.800000000000 -0.050000000000 j");
    EXPECT_EQ(lines.at(poles + 6), "");
    EXPECT_EQ(lines.at(poles + 7), "Zero");
    EXPECT_EQ(lines.at(poles + 8), "----");
    EXPECT_EQ(lines.at(poles + 9), "Zero  1: -1");
    EXPECT_EQ(lines.at(poles + 10), "");
    EXPECT_EQ(lines.at(poles + 11), "Polynomes");
}

TEST_F(DesignReportTest, TwoDistinctRealZerosUseTheComplexForm)
{
    // The zeros are now 1, 1, -1, -1. Each distinct value is listed once, in the order it first
    // occurs, and two values are enough to bring back the plural title and the complex form.
    bench.design.zeros[0] = bench.design.zeros[1] = { 1.0, 0.0 };
    const std::vector<std::string> lines = Write();
    const int zeros = LineIndex(lines, "Zeros");
    ASSERT_GE(zeros, 0);
    EXPECT_EQ(lines.at(zeros + 1), "-----");
    EXPECT_EQ(lines.at(zeros + 2), "Zero  1: +1.000000000000 +0.000000000000 j");
    EXPECT_EQ(lines.at(zeros + 3), "Zero  2: -1.000000000000 +0.000000000000 j");
    EXPECT_EQ(lines.at(zeros + 4), "");
}

TEST_F(DesignReportTest, SingleRootsTakeTheSingularTitles)
{
    // This count also limits the zeros, so only zeros[0] is listed and the remaining three play no
    // part.
    bench.design.nbPoles = 1;
    bench.design.nbCoefs = 2;
    bench.design.poles[0] = { 0.5, 0.0 };
    bench.design.zeros[0] = { 0.25, 0.5 };
    const std::string text = WithoutCr(WriteText());
    // The line feed at the front of the search text ties "Pole" to the start of a line.
    EXPECT_NE(
        text.find("\nPole\n----\nPole  1: +0.500000000000 +0.000000000000 j\n"), std::string::npos);
    // One value that is not real keeps the complex form.
    EXPECT_NE(
        text.find("\nZero\n----\nZero  1: +0.250000000000 +0.500000000000 j\n"), std::string::npos);
}

TEST_F(DesignReportTest, EmptyRootListsKeepTheSingularTitles)
{
    // A design without roots is still reported: title and underline stay, and the empty line that
    // closes the list follows at once.
    bench.design.nbPoles = 0;
    EXPECT_NE(WithoutCr(WriteText()).find("\nPole\n----\n\nZero\n----\n\nPolynomes\n"),
        std::string::npos);
}

TEST_F(DesignReportTest, PolynomialRowsAlignTheirEqualSigns)
{
    bench.spec.type = kBandPass;
    // Order 12 is the highest whose polynomials are printed. A band pass doubles the order, which
    // gives 2 * 12 + 1 = 25 coefficients, the longest table the report has to align here.
    bench.spec.order = 12;
    bench.design.nbCoefs = 25;
    for (int i = 0; i < 25; ++i) {
        // The values follow from the row number and are exact in binary: row 9 holds -4.5 and
        // 1.125, row 24 holds -12 and 3.
        bench.design.denCoefs[i] = i == 0 ? 1.0 : -0.5 * i;
        bench.design.numCoefs[i] = 0.125 * i;
    }
    const std::vector<std::string> lines = Write();
    // The section blocks repeat this heading; the first match is the one of the polynomials, as
    // the underline above it confirms.
    const int title = LineIndex(lines, " Denominator                     Numerator");
    ASSERT_GE(title, 0);
    EXPECT_EQ(lines.at(title - 1), "---------");
    EXPECT_EQ(
        lines.at(title + 1), " a0 =  1.0000000000000000e+000,  b0 =  0.0000000000000000e+000");
    EXPECT_EQ(
        lines.at(title + 10), " a9 = -4.5000000000000000e+000,  b9 =  1.1250000000000000e+000");
    EXPECT_EQ(
        lines.at(title + 11), "a10 = -5.0000000000000000e+000, b10 =  1.2500000000000000e+000");
    EXPECT_EQ(
        lines.at(title + 25), "a24 = -1.2000000000000000e+001, b24 =  3.0000000000000000e+000");
    EXPECT_EQ(lines.at(title + 26), "");
    EXPECT_EQ(lines.at(title + 27), "Biquads");
    // The first equal sign stands at column 4 and the last at column 36 in every row. A two-digit
    // index takes the blank in front of the letter, as in "a10" against " a9".
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(lines.at(title + row).find('='), 4u) << lines.at(title + row);
        EXPECT_EQ(lines.at(title + row).rfind('='), 36u) << lines.at(title + row);
    }
}

TEST_F(DesignReportTest, AboveOrderTwelveThePolynomialsAreRefused)
{
    // Nothing but the requested order changes: the record still has five coefficients, so it is
    // the order that decides, not their number.
    bench.spec.order = 13;
    const std::string text = WithoutCr(WriteText());
    EXPECT_NE(text.find("\nPolynomes\n---------\n"
                        "The Direct Form cannot be implemented for such a high order.\n"
                        "Using the Biquad topology is mandatory.\n\nBiquads\n-------\n"),
        std::string::npos);
    // This row would come from the polynomials only. The sections have b0 values of 0.0078125 and
    // 0.25, so their blocks cannot match it by accident.
    EXPECT_EQ(text.find(" a0 =  1.0000000000000000e+000,  b0 =  6.2500000000000000e-002"),
        std::string::npos);
}

TEST_F(DesignReportTest, SectionBlocksAndCodeTable)
{
    const std::string text = WithoutCr(WriteText());
    // An empty line separates one block from the next, and a0 is printed as 1 though a section
    // does not store it.
    EXPECT_NE(text.find("\nBiquads\n-------\n"
                        " Biquad section  1 :\n"
                        " Denominator                     Numerator\n"
                        " a0 =  1.0000000000000000e+000,  b0 =  7.8125000000000000e-003\n"
                        " a1 = -1.7500000000000000e+000,  b1 =  1.5625000000000000e-002\n"
                        " a2 =  8.1250000000000000e-001,  b2 =  7.8125000000000000e-003\n"
                        "\n Biquad section  2 :\n"),
        std::string::npos);
    EXPECT_NE(text.find(" a2 =  5.6250000000000000e-001,  b2 =  2.5000000000000000e-001\n"
                        "\n--------------------------------------------------------------\n\n"
                        "Implementation (C code for the Biquads)\n"
                        "---------------------------------------\n\n//IIR "),
        std::string::npos);
    // A table entry has a1 and a2 on its first line and b0, b1, b2 on its second; a0 is left out.
    EXPECT_NE(text.find("static BIQUAD m_biquad[NBSECTIONS] = {\n"
                        " { -1.7500000000000000e+000, 8.1250000000000000e-001,\n"
                        "    7.8125000000000000e-003, 1.5625000000000000e-002, "
                        "7.8125000000000000e-003 },\n"
                        " { -1.5000000000000000e+000, 5.6250000000000000e-001,\n"
                        "    2.5000000000000000e-001, 5.0000000000000000e-001, "
                        "2.5000000000000000e-001 }\n"
                        "};\n\n//Code\n\n// Biquad second order filter section:\n"),
        std::string::npos);
}

// Takes the number of sections as its parameter.
class SectionCount : public DesignReportTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SectionCount, AllButTheLastTableEntryEndWithAComma)
{
    const int n = GetParam();
    bench.design.nbSections = n;
    // b0 grows with the index, which makes the sections differ from one another.
    for (int i = 0; i < n; ++i)
        bench.design.biquads[i] = { -0.5, 0.25, 1.0 + i, 0.0, -1.0 };
    const std::string text = WriteText();
    const std::vector<std::string> lines = LinesOf(text);
    const int table = LineIndex(lines, "static BIQUAD m_biquad[NBSECTIONS] = {");
    const int tableEnd = LineIndex(lines, "};");
    ASSERT_GT(table, 0);
    // Every entry takes two lines, so the closing line comes 2n + 1 lines after the opening one:
    // directly below it for n = 0, 37 lines below for n = 18.
    ASSERT_EQ(tableEnd, table + 1 + 2 * n);
    size_t withComma = 0;
    size_t withoutComma = 0;
    for (int i = table + 1; i < tableEnd; ++i) {
        const std::string& line = lines[i];
        // The size is tested first because size() - 3 would wrap around on a shorter line. The
        // first line of an entry ends in a comma without a brace and counts in neither total.
        if (line.size() > 3 && line.compare(line.size() - 3, 3, " },") == 0)
            ++withComma;
        else if (line.size() > 2 && line.compare(line.size() - 2, 2, " }") == 0)
            ++withoutComma;
    }
    // With no sections, n - 1 would be converted from -1 to a huge size_t, hence the separate
    // case.
    EXPECT_EQ(withComma, static_cast<size_t>(n > 0 ? n - 1 : 0));
    EXPECT_EQ(withoutComma, static_cast<size_t>(n > 0 ? 1 : 0));
    EXPECT_NE(text.find("#define NBSECTIONS " + std::to_string(n) + "\r\n\r\n"), std::string::npos);
    size_t blocks = 0;
    // The search text needs a blank after "section", and the title "Biquads" does not match it.
    for (size_t at = text.find("Biquad section "); at != std::string::npos;
         at = text.find("Biquad section ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, static_cast<size_t>(n) + 1) << "n blocks and the code comment";
}

// 0 and 18 are the ends of the accepted range; the refusal table below covers 19.
INSTANTIATE_TEST_SUITE_P(Sections, SectionCount, ::testing::Values(0, 1, 2, 9, 18),
    [](const testing::TestParamInfo<int>& info) { return "n" + std::to_string(info.param); });

TEST_F(DesignReportTest, NoSectionsGiveAnEmptyTable)
{
    // Zero sections are accepted here, whereas the analysis report refuses them. The closing rule
    // follows the title's underline directly, and the C table has no entries.
    bench.design.nbSections = 0;
    const std::string text = WithoutCr(WriteText());
    EXPECT_NE(text.find("\nBiquads\n-------\n--------------------------------------------------"
                        "------------\n\n"),
        std::string::npos);
    EXPECT_NE(text.find("#define NBSECTIONS 0\n\n"), std::string::npos);
    EXPECT_NE(text.find("static BIQUAD m_biquad[NBSECTIONS] = {\n};\n"), std::string::npos);
}

TEST_F(DesignReportTest, EveryLineEndsWithCrLfAndTheTextWithAnEmptyLine)
{
    const std::string text = WriteText();
    for (size_t i = 0; i < text.size(); ++i) {
        // Each condition is trivially true for other characters, and the index is tested before
        // the neighbour is read, so the first and last bytes are covered too.
        const bool lfAfterCr = text[i] != '\n' || (i > 0 && text[i - 1] == '\r');
        const bool crBeforeLf = text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n');
        // A fatal check, so that a wrong line end is reported once and not for every line of the
        // text.
        ASSERT_TRUE(lfAfterCr && crBeforeLf) << "line end broken at byte " << i;
    }
    const std::string end = "    return out;\r\n}\r\n\r\n";
    // Guards the subtraction below, which would wrap around for a text shorter than the expected
    // ending.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    // The text must not carry a zero byte from the buffer, which a std::string would keep as an
    // ordinary character.
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST_F(DesignReportTest, CodeCommentsKeepTheirTrailingBlank)
{
    // The blank before the CR is part of the expected text. Tools that trim trailing blanks would
    // change the report, so both comments are checked with their line ends.
    const std::string text = WriteText();
    EXPECT_NE(text.find("multiply the input signal x[n] and are referred to \r\n"
                        "// as the feedforward coefficients.\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("multiply the output signal y[n] and are referred to \r\n"
                        "// as the feedback coefficients. They must be negated.\r\n"),
        std::string::npos);
}

// The analysis report's test has a different struct of the same name; the unnamed namespaces keep
// the two apart.
struct RefusalCase
{
    const char* name;
    bool designMade;
    int nbPoles;
    int nbCoefs;
    int nbSections;
    const char* message;
};

class DesignReportRefusal : public DesignReportTest,
                            public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DesignReportRefusal, ShowsTheMessageAndKeepsTheBuffer)
{
    const RefusalCase& c = GetParam();
    // Earlier text that the refused report has to leave in place.
    AppendReportText(*bench.buffer, "previous report\n");
    // Every row sets all four values, yet differs in just one of them from the record that the
    // fixture makes acceptable.
    bench.designMade = c.designMade;
    bench.design.nbPoles = c.nbPoles;
    bench.design.nbCoefs = c.nbCoefs;
    bench.design.nbSections = c.nbSections;
    EXPECT_EQ(WriteDesignReport(bench.Context()), 0);
    // The full list is compared, so a second message would fail the test as well.
    EXPECT_EQ(bench.sink.messages, std::vector<std::string> { c.message });
    EXPECT_EQ(bench.Text(), "previous report\r\n");
}

// A missing design has its own message, while counts that are too large share another. 19 sections
// is one more than the largest count accepted above.
const RefusalCase kRefusals[] = {
    { "no_design_made", false, 4, 5, 2, "No filter designed!" },
    { "too_many_coefficients", true, 4, 37, 2, "Filter Design Error!" },
    { "too_many_sections", true, 4, 5, 19, "Filter Design Error!" },
    { "more_poles_than_the_arrays_hold", true, 37, 5, 2, "Filter Design Error!" },
};

INSTANTIATE_TEST_SUITE_P(Refusals, DesignReportRefusal, ::testing::ValuesIn(kRefusals),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DesignReportTest, ANewReportReplacesThePreviousOne)
{
    AppendReportText(*bench.buffer, "previous report\n");
    // Set by hand, as if the earlier text had overflowed the buffer, to show that a new report
    // clears the flag along with the text.
    bench.buffer->reportOverflow = 1;
    Write();
    // The new header at position 0 proves replacement; an appended report would leave the earlier
    // text in front.
    EXPECT_EQ(bench.Text().rfind("Orvane Filter Designed", 0), 0u);
    EXPECT_EQ(bench.buffer->reportOverflow, 0);
    EXPECT_TRUE(bench.sink.messages.empty());
}

} // namespace
