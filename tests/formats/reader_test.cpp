// SPDX-License-Identifier: MIT
// The report reader: headers read back into requests, section blocks into cascades, the
// tolerance and strictness rules, the reading of design reports by their sections, and input
// that is not a report at all.
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Feeds texts to the report reader and checks the request, the cascade, the sampling frequency or
// the refusal reason it returns. Hand-written headers and section blocks are put together from
// small string builders; full reports come from the report writer through a bench, so writer and
// reader are checked against each other. Tables of cases drive the parameterised tests, and a
// shared comparison checks sections by relative tolerance. Output records are often filled with a
// byte pattern or wrong values first, so that anything the reader fails to set shows up. The last
// tests use large, malformed, cut and null input, where only result codes and cleared records
// matter.
const char kLowPassHeader[] = "Orvane Filter Designed  :  14 dec. 2026 at 16: 5\r\n"
                              "------------------------------------------------\r\n\r\n"
                              "PARAMETERS\r\n----------\r\n"
                              "Type : Low Pass, fc = 1000 @ fs = 48000\r\n"
                              "Kind : Butterworth, Order 4\r\n\r\nSYNTHESIS\r\n";

// A header with the date line and the two parameter lines replaced.
std::string Header(const std::string& date, const std::string& type, const std::string& kind)
{
    // The text stops right after the SYNTHESIS title, so a caller can append section blocks and
    // get a header followed by its cascade. The two parameter lines are inserted unchanged, and an
    // empty string leaves a blank line in their place.
    return date + "\r\n---\r\n\r\nPARAMETERS\r\n----------\r\n" + type + "\r\n" + kind
        + "\r\n\r\nSYNTHESIS\r\n";
}

// The first six characters are the product word. Cases that vary this word take the rest of the
// line as kDate + 6, so "Orvane2" + (kDate + 6) gives "Orvane2 Filter Designed ...". Changing the
// length of the first word here breaks those cases.
const char kDate[] = "Orvane Filter Designed  :   5 may  2026 at  9: 7";
// This line and kButterworthKind together state the request that kLowPass4 holds; change them
// together.
const char kLowPassType[] = "Type : Low Pass, fc = 1000 @ fs = 48000";
const char kButterworthKind[] = "Kind : Butterworth, Order 4";

// One header text with the return code and the request expected from it.
struct HeaderCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    const char* name;
    std::string text;
    // 1 when the header is read as a request, 0 when it is refused.
    int result;
    FilterSpec spec; // expected when result is 1
};

// Carries the table's cases into the test below; it needs no set-up of its own.
class ReadHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(ReadHeader, GivesTheRequestOrFails)
{
    const HeaderCase& c = GetParam();
    FilterSpec spec;
    // The pattern makes a field that the reader leaves untouched differ from its expected value.
    // Without it, a field that happened to be zero already would pass unnoticed.
    memset(static_cast<void*>(&spec), 0x5a, sizeof spec); // FilterSpec is trivially copyable
    // Fatal, because comparing the fields means nothing once the return code is wrong.
    ASSERT_EQ(ReadReportHeader(c.text.c_str(), spec), c.result);
    // After a refusal each compared field must equal that of an empty request, so a half-read
    // header leaves nothing behind. The conditional makes a temporary copy, and binding it to the
    // reference keeps it alive to the end of the test.
    const FilterSpec& e = c.result ? c.spec : FilterSpec {};
    EXPECT_EQ(spec.kind, e.kind);
    EXPECT_EQ(spec.type, e.type);
    EXPECT_EQ(spec.order, e.order);
    // The header text states no such number, yet the cases that succeed expect 36, so the reader
    // supplies it itself.
    EXPECT_EQ(spec.coefCapacity, e.coefCapacity);
    EXPECT_NEAR(spec.ripple, e.ripple, 1e-12);
    EXPECT_NEAR(spec.fs, e.fs, 1e-9);
    EXPECT_NEAR(spec.fc1, e.fc1, 1e-9);
    EXPECT_NEAR(spec.fc2, e.fc2, 1e-9);
    EXPECT_NEAR(spec.attenuation, e.attenuation, 1e-12);
    EXPECT_EQ(spec.besselNorm, e.besselNorm);
}

// The values stand in the order kind, type, order, coefCapacity, ripple, fs, fc1, fc2,
// attenuation; besselNorm may follow. An fc2 of -1 means that the text gave no second edge, while
// a ripple or attenuation that is not stated reads as 0.
const FilterSpec kLowPass4 = { kButterworth, kLowPass, 4, 36, 0, 48000, 1000, -1, 0 };

// The cases vary one part of a good header at a time, so a failure points at the rule that
// changed. Expected requests that are left empty belong to refusals.
std::vector<HeaderCase> HeaderCases()
{
    // Corners and sampling frequency follow different rules: an unreadable, negative or non-finite
    // corner refuses the header, but an unreadable or infinite fs leaves it accepted with fs at
    // -1. With "fc2 = 2000,5 @ fs = 48000" the number ends at the comma, so fc2 is 2000, and the
    // leftover ",5" leaves fs at -1 too. Month names count in lower case only: "may", "dec." and
    // "december" pass, "May" does not. Ripple and attenuation that are not finite read as 0.
    return {
        { "report_header", kLowPassHeader, 1, kLowPass4 },
        { "lower_case_product_word",
            Header(std::string("orvane") + (kDate + 6), kLowPassType, kButterworthKind), 0, {} },
        { "product_word_followed_by_a_digit",
            Header(std::string("Orvane2") + (kDate + 6), kLowPassType, kButterworthKind), 1,
            kLowPass4 },
        { "leading_blanks_before_the_product_word",
            "  \r\n\t" + Header(kDate, kLowPassType, kButterworthKind), 1, kLowPass4 },
        { "no_colon", "Orvane Filter Designed 5 may 2026 at 9 7\nLow Pass Butterworth Order 4", 0,
            {} },
        { "missing_minute",
            Header(
                "Orvane Filter Designed  :   5 may  2026 at  9:", kLowPassType, kButterworthKind),
            0, {} },
        { "minute_apart_from_its_colon",
            Header(
                "Orvane Filter Designed  :   5 may  2026 at  9 :7", kLowPassType, kButterworthKind),
            0, {} },
        { "capitalised_month",
            Header(
                "Orvane Filter Designed  :   5 May  2026 at  9: 7", kLowPassType, kButterworthKind),
            0, {} },
        { "full_month_name_in_lower_case",
            Header("Orvane Filter Designed  :   5 december 2026 at  9: 7", kLowPassType,
                kButterworthKind),
            1, kLowPass4 },
        { "month_word_longer_than_its_buffer",
            Header("Orvane Filter Designed  :   5 decemberdecemberdecember 2026 at  9: 7",
                kLowPassType, kButterworthKind),
            0, {} },
        { "unknown_month",
            Header(
                "Orvane Filter Designed  :   5 xyz. 2026 at 9: 7", kLowPassType, kButterworthKind),
            0, {} },
        { "chebyshev_with_ripple",
            Header(kDate, "Type : High Pass, fc = 2500.5 @ fs = 44100",
                "Kind : Chebychev, Order 5, ripple 1 dB"),
            1, { kChebyshev, kHighPass, 5, 36, 1, 44100, 2500.5, -1, 0 } },
        { "cauer_band_stop",
            Header(kDate, "Type : Band Stop, fc1 = 1000, fc2 = 150000 @ fs = 1e+006",
                "Kind : Cauer (Elliptic), Order 3, ripple 0.25 dB, attenuation 80 dB"),
            1, { kCauer, kBandStop, 3, 36, 0.25, 1e6, 1000, 150000, 80 } },
        { "kind_named_cauer_only",
            Header(kDate, kLowPassType, "Kind : Cauer, Order 3, ripple 0.5 dB, attenuation 60 dB"),
            1, { kCauer, kLowPass, 3, 36, 0.5, 48000, 1000, -1, 60 } },
        { "kind_named_elliptic_only", Header(kDate, kLowPassType, "Kind : elliptic, Order 3"), 1,
            { kCauer, kLowPass, 3, 36, 0, 48000, 1000, -1, 0 } },
        { "kind_papoulis", Header(kDate, kLowPassType, "Kind : Papoulis, Order 2"), 1,
            { kPapoulis, kLowPass, 2, 36, 0, 48000, 1000, -1, 0 } },
        { "no_kind", Header(kDate, kLowPassType, "Kind : Gaussian, Order 2"), 0, {} },
        { "chebyshev_ii_with_attenuation",
            Header(kDate, "Type : Band Pass, fc1 = 500, fc2 = 2000 @ fs = 48000",
                "Kind : Chebychev II, Order 7, attenuation 55.5 dB"),
            1, { kChebyshev2, kBandPass, 7, 36, 0, 48000, 500, 2000, 55.5 } },
        { "chebyshev_ii_spelt_with_s",
            Header(kDate, kLowPassType, "Kind : chebyshev ii, Order 3, attenuation 40 dB"), 1,
            { kChebyshev2, kLowPass, 3, 36, 0, 48000, 1000, -1, 40 } },
        { "bessel_phase",
            Header(kDate, kLowPassType, "Kind : Bessel, Order 2, normalisation phase"), 1,
            { kBessel, kLowPass, 2, 36, 0, 48000, 1000, -1, 0, kBesselPhase } },
        { "bessel_delay_in_capitals",
            Header(kDate, kLowPassType, "Kind : Bessel, Order 9, Normalization DELAY"), 1,
            { kBessel, kLowPass, 9, 36, 0, 48000, 1000, -1, 0, kBesselDelay } },
        { "bessel_without_normalisation_is_mag",
            Header(kDate, kLowPassType, "Kind : Bessel, Order 2"), 1,
            { kBessel, kLowPass, 2, 36, 0, 48000, 1000, -1, 0, kBesselMag } },
        { "bessel_with_an_unknown_normalisation",
            Header(kDate, kLowPassType, "Kind : Bessel, Order 2, normalisation step"), 0, {} },
        { "no_type", Header(kDate, "Type : All Pass, fc = 1000 @ fs = 48000", kButterworthKind), 0,
            {} },
        { "order_zero", Header(kDate, kLowPassType, "Kind : Butterworth, Order 0"), 0, {} },
        { "order_unreadable", Header(kDate, kLowPassType, "Kind : Butterworth, Order four"), 0,
            {} },
        { "no_order", Header(kDate, kLowPassType, "Kind : Butterworth"), 0, {} },
        { "corner_unreadable",
            Header(kDate, "Type : Low Pass, fc = ? @ fs = 48000", kButterworthKind), 0, {} },
        { "negative_corner",
            Header(kDate, "Type : Low Pass, fc = -5 @ fs = 48000", kButterworthKind), 0, {} },
        { "band_without_second_edge",
            Header(kDate, "Type : Band Pass, fc1 = 500 @ fs = 48000", kButterworthKind), 0, {} },
        { "sampling_frequency_unreadable_stays_minus_one",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = many", kButterworthKind), 1,
            { kButterworth, kLowPass, 4, 36, 0, -1, 1000, -1, 0 } },
        { "infinite_sampling_frequency_stays_minus_one",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = inf", kButterworthKind), 1,
            { kButterworth, kLowPass, 4, 36, 0, -1, 1000, -1, 0 } },
        { "sampling_frequency_beyond_a_double_stays_minus_one",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = 1e999", kButterworthKind), 1,
            { kButterworth, kLowPass, 4, 36, 0, -1, 1000, -1, 0 } },
        { "corner_not_a_number",
            Header(kDate, "Type : Low Pass, fc = nan @ fs = 48000", kButterworthKind), 0, {} },
        { "infinite_second_band_edge",
            Header(kDate, "Type : Band Pass, fc1 = 500, fc2 = -inf @ fs = 48000", kButterworthKind),
            0, {} },
        { "ripple_and_attenuation_not_numbers_read_zero",
            Header(kDate, kLowPassType,
                "Kind : Cauer (Elliptic), Order 3, ripple nan dB, attenuation inf dB"),
            1, { kCauer, kLowPass, 3, 36, 0, 48000, 1000, -1, 0 } },
        { "band_edges_read_with_the_c_locale_point",
            Header(kDate, "Type : Band Pass, fc1 = 500.25, fc2 = 2000,5 @ fs = 48000",
                kButterworthKind),
            1, { kButterworth, kBandPass, 4, 36, 0, -1, 500.25, 2000, 0 } },
        { "line_ends_are_blanks_too",
            "Orvane\nFilter Designed :\n5\nmay\n2026\nat\n9:\n7\nType : Low Pass,\nfc\n=\n1000\n@"
            "\nfs\n=\n48000\nKind : Butterworth, Order\n4\n",
            1, kLowPass4 },
        { "analysis_report", "SAMPLING FREQUENCY\r\n------------------\r\nfs = 48000\r\n", 0, {} },
        { "empty", "", 0, {} },
        { "colon_last", "Orvane :", 0, {} },
        { "type_name_last", "Orvane : 5 may 2026 at 9:7 Low Pass", 0, {} },
        { "kind_last", "Orvane : 5 may 2026 at 9:7 Low Pass, f = 1 @ f = 2 Cheby", 0, {} },
    };
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which is why the table carries names of that form.
INSTANTIATE_TEST_SUITE_P(Texts, ReadHeader, ::testing::ValuesIn(HeaderCases()),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// A record of n sections with values that "% 17.16e" writes with all their digits.
FilterDesign Sections(int n)
{
    // The braces zero the whole record, so the unused sections and the polynomial fields hold no
    // stray values.
    FilterDesign design {};
    design.nbSections = n;
    // The members of a section stand in the order a1, a2, b0, b1, b2. For i = 1 this gives a1 =
    // -0.25, a2 = 0.2, b0 = 1.333..., b1 = -2e-7 and b2 = 1e300, so signs, endless fractions and
    // both small and very large exponents pass through the text. Each section differs from the
    // others, so a swapped or repeated one is noticed.
    for (int i = 0; i < n; ++i)
        design.biquads[i] = { -1.0 / (i + 3), 0.1 * (i + 1), 1.0 / 3.0 + i, -2e-7 * i, 1e300 };
    return design;
}

// Compares the count and then the five coefficients of each section; the other fields of the two
// records are not looked at.
void ExpectSameSections(const FilterDesign& read, const FilterDesign& written)
{
    // Fatal, so the loop never runs over sections that were not read. It leaves only this helper,
    // though: the calling test carries on after a failure here.
    ASSERT_EQ(read.nbSections, written.nbSections);
    for (int i = 0; i < written.nbSections; ++i) {
        const BIQUAD& r = read.biquads[i];
        const BIQUAD& w = written.biquads[i];
        // 17 significant digits give every double back; the tolerance only guards the idea.
        EXPECT_NEAR(r.a1, w.a1, 1e-15 * std::fabs(w.a1)) << "section " << i + 1;
        // The tolerance scales with the written value. For 1e300 it is 1e285, and for a written 0
        // it is 0, which demands an exact match. For the smallest denormal the product also rounds
        // to 0, so that value must come back exactly.
        EXPECT_NEAR(r.a2, w.a2, 1e-15 * std::fabs(w.a2)) << "section " << i + 1;
        EXPECT_NEAR(r.b0, w.b0, 1e-15 * std::fabs(w.b0)) << "section " << i + 1;
        EXPECT_NEAR(r.b1, w.b1, 1e-15 * std::fabs(w.b1)) << "section " << i + 1;
        EXPECT_NEAR(r.b2, w.b2, 1e-15 * std::fabs(w.b2)) << "section " << i + 1;
    }
}

// Writes a cascade through the real report writer and returns the text, for reading back.
std::string AnalysisReport(const FilterDesign& design, double fs)
{
    ReportBench bench;
    bench.design = design;
    // The bench takes half the sampling frequency: 44100 goes in as 22050, and the report must
    // then state 44100.
    bench.nyquist = fs / 2;
    // Non-fatal because a function that returns a value cannot use the ASSERT macros. On failure
    // the text is still returned, and the caller's own checks report what follows from it.
    EXPECT_EQ(WriteAnalysisReport(bench.Context()), 1);
    return bench.Text();
}

// The parameter is the number of sections in the cascade.
class ReadSectionsOfReports : public ::testing::TestWithParam<int>
{
};

TEST_P(ReadSectionsOfReports, AnalysisReportGivesItsSectionsAndFrequencyBack)
{
    const FilterDesign written = Sections(GetParam());
    const std::string text = AnalysisReport(written, 44100);
    FilterDesign read;
    // Starts at a value no report states, so the check below proves that the reader set it.
    double fs = -1;
    ASSERT_EQ(ReadBiquadSections(text.c_str(), read, fs), GetParam());
    ExpectSameSections(read, written);
    EXPECT_NEAR(fs, 44100, 1e-9);
    FilterSpec spec;
    // This refusal is what lets RecogniseFilterText treat such a text as sections and not as a
    // design.
    EXPECT_EQ(ReadReportHeader(text.c_str(), spec), 0) << "an analysis report has no header";
}

// The reports write fs with "%g": a sampling frequency the program may hold must come back from
// its own report, also just below 1e10 Hz where six digits round it up to "1e+10".
TEST(ReadSectionsOfReports, EveryUsableSamplingFrequencyComesBack)
{
    // Two sections are enough here, since only the frequency varies.
    const FilterDesign written = Sections(2);
    for (double fs :
        { 1e-3, 48000.0, 9.99999e9, 9999994999.999, 9999995000.0, 9999999999.0, 1e10 - 1e-6 }) {
        // Frequencies that the program refuses to hold need not survive a report, so they are
        // passed over.
        if (!IsUsableSamplingFrequency(fs))
            continue;
        FilterDesign read;
        double readFs = -1;
        EXPECT_EQ(ReadBiquadSections(AnalysisReport(written, fs).c_str(), read, readFs), 2)
            << "fs = " << fs;
        // Six significant digits are off by at most 5e-6 of the value, half of what is allowed
        // here. For example, 9999994999.999 is written as 9.99999e+09 and comes back about 5000 Hz
        // low, within the allowed 100000 Hz.
        EXPECT_NEAR(readFs, fs, 1e-5 * fs);
    }
    // These two pin the edge of the usable range. With six digits 9999994999.999 still rounds down
    // to 9.99999e+09, but 9999995000 rounds up to 1e+10, which the reader refuses. They also stop
    // the loop above from passing merely because the predicate turned such values away.
    EXPECT_TRUE(IsUsableSamplingFrequency(9999994999.999));
    EXPECT_FALSE(IsUsableSamplingFrequency(9999995000.0));
}

// 18 is the most sections a cascade can hold; 1 and 2 cover the smallest cascades.
INSTANTIATE_TEST_SUITE_P(Counts, ReadSectionsOfReports, ::testing::Values(1, 2, 16, 18),
    [](const testing::TestParamInfo<int>& info) {
        // A bare number would say little in the test list; this gives names such as "sections16".
        return "sections" + std::to_string(info.param);
    });

// A design report of a record whose polynomial rows come before its sections.
std::string DesignReport(const FilterSpec& spec, const FilterDesign& design)
{
    // Unlike the analysis report, no Nyquist frequency is set here: the frequency in this text
    // comes from the request, in the type line.
    ReportBench bench;
    bench.spec = spec;
    bench.design = design;
    EXPECT_EQ(WriteDesignReport(bench.Context()), 1);
    return bench.Text();
}

// Takes the record by value and returns the filled copy, so the caller's sections are kept and its
// own record stays as it was.
FilterDesign WithPolynomials(FilterDesign design, int nbPoles)
{
    design.nbPoles = nbPoles;
    // A polynomial of degree n has n + 1 coefficients, hence also the loop that runs up to and
    // including nbPoles.
    design.nbCoefs = nbPoles + 1;
    for (int i = 0; i <= nbPoles; ++i) {
        // The denominator runs 1, 0.5, 0.25, 0.1667 and so on, the numerator 0.001, 0.002 and so
        // on. These are not the product of the sections, so a reader that took a polynomial row
        // for a section would give visibly wrong coefficients.
        design.denCoefs[i] = i == 0 ? 1.0 : 0.5 / i;
        design.numCoefs[i] = 0.001 * (i + 1);
    }
    for (int i = 0; i < nbPoles; ++i) {
        // Even and odd entries differ in the sign of the second part, so the poles come in
        // conjugate pairs when nbPoles is even, as it is for each caller here.
        design.poles[i] = { 0.5, i % 2 ? -0.25 : 0.25 };
        design.zeros[i] = { -1.0, 0.0 };
    }
    return design;
}

// A request with the sizes its design has. The tables must keep them consistent by hand: a band
// filter has twice as many poles as its order, and there is one section for two poles, so band
// pass order 12 has 24 poles and 12 sections.
struct DesignOrderCase
{
    const char* name;
    FilterSpec spec;
    int nbPoles;
    int nbSections;
};

// Runs the test below once for each request in kDesignOrders.
class ReadSectionsOfDesignReports : public ::testing::TestWithParam<DesignOrderCase>
{
};

// The polynomial rows (" a0 = ...,  b0 = ...") stand before the first "Biquad section" in
// reports of order 12 and less; they must not be read as a section.
TEST_P(ReadSectionsOfDesignReports, GiveTheirOwnSectionsBack)
{
    const DesignOrderCase& c = GetParam();
    // The request and the record are built separately; nothing here designs a filter, so the
    // coefficients do not match the request, and the reader does not need them to.
    const FilterDesign written = WithPolynomials(Sections(c.nbSections), c.nbPoles);
    const std::string text = DesignReport(c.spec, written);
    FilterDesign read;
    double fs = 0;
    ASSERT_EQ(ReadBiquadSections(text.c_str(), read, fs), c.nbSections);
    ExpectSameSections(read, written);
    // The writer was given no other frequency, so this value can only have come from the request.
    EXPECT_NEAR(fs, c.spec.fs, 1e-9) << "from the type line's \"fs =\"";
}

// Orders 12 and 13 stand on the two sides of the limit up to which the polynomial rows are
// printed, so both layouts of the report are read. The band pass of order 12 also has 24 poles,
// which shows the limit applied to the order and not to the number of poles.
const DesignOrderCase kDesignOrders[] = {
    { "low_pass_order_4", { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 }, 4, 2 },
    { "low_pass_order_12", { kChebyshev, kLowPass, 12, 36, 0.5, 8000, 1000, 0, 60 }, 12, 6 },
    { "band_pass_order_12", { kButterworth, kBandPass, 12, 36, 0.1, 48000, 500, 2000, 60 }, 24,
        12 },
    { "band_stop_order_13", { kCauer, kBandStop, 13, 36, 0.1, 48000, 500, 2000, 60 }, 26, 13 },
};

INSTANTIATE_TEST_SUITE_P(Orders, ReadSectionsOfDesignReports, ::testing::ValuesIn(kDesignOrders),
    [](const testing::TestParamInfo<DesignOrderCase>& info) {
        return std::string(info.param.name);
    });

// A hand-written block: "Biquad section <n>" and the six coefficients, as given.
std::string Block(const std::string& number, const std::string& coefficients)
{
    // The number is a string so that cases can also pass what is not a valid section number, such
    // as "0", "-2" or "uses". Nothing is added between number and coefficients but a line end.
    return "Biquad section " + number + "\n" + coefficients + "\n";
}

// A section that passes its input through unchanged: only a0 and b0 are 1. It serves as a good
// block around the one a case is about.
const char kUnit[] = "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0";

// One text with all that the reader should return for it: count or code, frequency, sections and
// reason.
struct SectionsCase
{
    const char* name;
    std::string text;
    // The number of sections when positive, 0 when no block was found, -1 when the text is
    // refused.
    int result;
    // Checked for refused texts too: a bad coefficient leaves a frequency read before it in place,
    // while a frequency that is itself refused, or is not stated, gives 0.
    double fs;
    std::vector<BIQUAD> sections; // expected when result > 0
    std::string reason = ""; // the one line that says why, when result <= 0
};

// Carries the cases of SectionsCases into the test below.
class ReadSections : public ::testing::TestWithParam<SectionsCase>
{
};

TEST_P(ReadSections, GivesTheBlocksAndFrequency)
{
    const SectionsCase& c = GetParam();
    FilterDesign design;
    // Fills the whole record, so that the final comparison can tell a cleared byte from one the
    // reader never wrote.
    memset(&design, 0x5a, sizeof design);
    double fs = -7;
    // A successful read must empty this string, or the text of an earlier refusal would be shown
    // for a good file.
    std::string reason = "left over";
    ASSERT_EQ(ReadBiquadSections(c.text.c_str(), design, fs, &reason), c.result);
    EXPECT_NEAR(fs, c.fs, 1e-9);
    EXPECT_EQ(reason, c.reason);
    // Without a place for the reason the result is the same.
    FilterDesign again;
    double fsAgain = 0;
    EXPECT_EQ(ReadBiquadSections(c.text.c_str(), again, fsAgain), c.result);
    // Stays empty for 0 and -1, so a refused text must also give back no sections, not even the
    // good ones before the fault.
    FilterDesign expected {};
    if (c.result > 0) {
        expected.nbSections = c.result;
        for (size_t i = 0; i < c.sections.size(); ++i)
            expected.biquads[i] = c.sections[i];
    }
    ExpectSameSections(design, expected);
    // Everything else stays zero, whatever the result.
    FilterDesign rest = design;
    // The count and the sections were compared above, so they are blanked here; what remains of
    // the record must then equal a zeroed one byte for byte.
    rest.nbSections = 0;
    for (BIQUAD& b : rest.biquads)
        b = {};
    const FilterDesign zero {};
    EXPECT_EQ(memcmp(&rest, &zero, sizeof zero), 0);
}

// kUnit as the reader should return it, in the member order a1, a2, b0, b1, b2. There is no place
// for a0, which is why any other value than 1 for it is refused.
const BIQUAD kUnitSection = { 0, 0, 1, 0, 0 };

// Joins copies without a separator; the blocks bring their own line ends. The copies all carry the
// same section number, which the reader allows.
std::string Repeat(const std::string& block, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += block;
    return text;
}

std::vector<SectionsCase> SectionsCases()
{
    // The coefficients shared by the cases that vary only spelling, order or exponent form. The
    // leading two are a1 and a2, although the texts often state b0 first.
    const BIQUAD s1 = { -0.5, 0.25, 2, 3, 4 };
    // A reason quotes the section's own number and adds its place only when the two differ: a lone
    // block numbered 4 is "section 4 (block 1 of the text)". All blocks are read before the limit
    // of 18 is applied, so a gap in block 20 is reported ahead of the count. "fs = " with blanks
    // wins over "fs=": if its value is unreadable, the joined form is not tried and fs stays 0. A
    // coefficient differs: after "b2 = x" a joined "b2=4" still counts. A header without a number
    // ends the reading and keeps the sections before it.
    return {
        { "joined_names", Block("1", "a0=1 a1=-0.5 a2=0.25 b0=2 b1=3 b2=4"), 1, 0, { s1 } },
        { "names_in_upper_case", Block("1", "A0 = 1 A1 = -0.5 a2 = 0.25 B0 = 2 b1 = 3 B2 = 4"), 1,
            0, { s1 } },
        { "any_order_of_lines", Block("7", "b2 = 4 b1 = 3 b0 = 2 a2 = 0.25 a1 = -0.5 a0 = 1"), 1, 0,
            { s1 } },
        { "a0_of_one_half",
            Block("1", kUnit) + Block("2", "a0 = 0.5 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 0,
            {}, "Biquad section 2: a0 = 0.5, expected exactly 1" },
        { "a0_of_one_half_keeps_the_frequency_read_before",
            "fs = 8000\n" + Block("1", "a0 = 0.5 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 8000, {},
            "Biquad section 1: a0 = 0.5, expected exactly 1" },
        { "a0_just_above_one_shown_as_written",
            Block("4", "a0 = 1.0000000001 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 0, {},
            "Biquad section 4 (block 1 of the text): a0 = 1.0000000001, expected exactly 1" },
        { "a0_not_a_number", Block("1", "a0 = nan a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 0, {},
            "Biquad section 1: a0 = nan is not a finite number" },
        // A coefficient that is not a finite number refuses the whole text, also after good
        // blocks: a cascade with it has no response and its C code does not compile.
        { "a1_not_a_number", Block("1", "a0 = 1 a1 = nan a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 0, {},
            "Biquad section 1: a1 = nan is not a finite number" },
        { "a2_minus_infinity", Block("1", "a0 = 1 a1 = 0 a2 = -inf b0 = 1 b1 = 0 b2 = 0"), -1, 0,
            {}, "Biquad section 1: a2 = -inf is not a finite number" },
        { "b0_infinity_spelled_out", Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = Infinity b1 = 0 b2 = 0"),
            -1, 0, {}, "Biquad section 1: b0 = Infinity is not a finite number" },
        { "b1_beyond_the_range_of_double",
            Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 1e400 b2 = 0"), -1, 0, {},
            "Biquad section 1: b1 = 1e400 is not a finite number" },
        { "b2_negative_beyond_the_range",
            Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2=-1e999"), -1, 0, {},
            "Biquad section 1: b2 = -1e999 is not a finite number" },
        { "non_finite_value_in_a_later_block",
            "fs = 8000\n" + Block("1", kUnit)
                + Block("2", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = NAN"),
            -1, 8000, {}, "Biquad section 2: b2 = NAN is not a finite number" },
        { "largest_finite_values_are_read",
            Block("1",
                "a0 = 1 a1 = 1.7976931348623157e308 a2 = -1.7976931348623157e+308 b0 = 1 "
                "b1 = 4.9e-324 b2 = 0"),
            1, 0, { { 1.7976931348623157e308, -1.7976931348623157e308, 1, 4.9e-324, 0 } } },
        // A gap in the cascade refuses the text: its first sections alone are another filter.
        { "missing_b2_in_a_middle_block",
            Block("1", kUnit) + Block("2", kUnit) + Block("3", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0")
                + Block("4", kUnit) + Block("5", kUnit),
            -1, 0, {}, "Biquad section 3: no value for b2 (expected \"b2 = number\")" },
        { "missing_a1_in_the_last_block",
            Block("1", kUnit) + Block("2", "a0 = 1 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), -1, 0, {},
            "Biquad section 2: no value for a1 (expected \"a1 = number\")" },
        { "missing_b2_in_the_only_block", Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0"), -1, 0,
            {}, "Biquad section 1: no value for b2 (expected \"b2 = number\")" },
        { "unreadable_value_counts_as_missing",
            Block("1", kUnit)
                + Block("2", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = m_biquad[n].b2;"),
            -1, 0, {}, "Biquad section 2: no value for b2 (expected \"b2 = number\")" },
        { "unreadable_spaced_form_falls_back_to_the_joined_one",
            Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = x b2=4"), 1, 0,
            { { 0, 0, 1, 0, 4 } } },
        { "coefficients_of_the_next_block_are_not_borrowed",
            Block("1", "a0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0") + Block("2", kUnit), -1, 0, {},
            "Biquad section 1: no value for b2 (expected \"b2 = number\")" },
        { "short_numbers_before_the_next_header", Repeat(Block("1", kUnit), 3), 3, 0,
            { kUnitSection, kUnitSection, kUnitSection } },
        // The cascade holds 18 sections; a longer text is refused with its count, never cut.
        { "eighteen_blocks_are_the_limit", Repeat(Block("1", kUnit), 18), 18, 0,
            std::vector<BIQUAD>(18, kUnitSection) },
        { "nineteen_blocks", Repeat(Block("1", kUnit), 19), -1, 0, {},
            "the text holds 19 biquad sections; a filter has at most 18" },
        { "a_thousand_blocks", "fs = 8000\n" + Repeat(Block("1", kUnit), 1000), -1, 8000, {},
            "the text holds 1000 biquad sections; a filter has at most 18" },
        { "incomplete_block_after_the_limit",
            Repeat(Block("1", kUnit), 19) + Block("20", "a0 = 1 a1 = 0"), -1, 0, {},
            "Biquad section 20: no value for a2 (expected \"a2 = number\")" },
        { "number_zero_is_refused", Block("1", kUnit) + Block("0", kUnit) + Block("3", kUnit), -1,
            0, {}, "Biquad section 0 (block 2 of the text): sections are numbered from 1, not 0" },
        { "word_instead_of_number_stops", Block("1", kUnit) + Block("uses", kUnit), 1, 0,
            { kUnitSection } },
        { "numbers_need_not_be_in_order", Block("5", kUnit) + Block("-2", kUnit), 2, 0,
            { kUnitSection, kUnitSection } },
        { "no_block", "fs = 48000\na0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0\n", 0, 48000, {},
            "no \"Biquad section\" block was found" },
        { "spaced_fs_wins_over_joined_fs", "fs=8000\nfs = 16000\n" + Block("1", kUnit), 1, 16000,
            { kUnitSection } },
        { "joined_fs_when_alone", "FS= 22050\n" + Block("1", kUnit), 1, 22050, { kUnitSection } },
        // A stated sampling frequency that no filter can have refuses the text (it is not
        // replaced by the default without a word).
        { "fs_of_zero", "fs = 0\n" + Block("1", kUnit), -1, 0, {},
            "fs = 0 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "negative_fs", "fs = -48000\n" + Block("1", kUnit), -1, 0, {},
            "fs = -48000 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "fs_of_ten_gigahertz", "fs = 1e10\n" + Block("1", kUnit), -1, 0, {},
            "fs = 1e10 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "fs_of_1e300", "fs = 1e300\n" + Block("1", kUnit), -1, 0, {},
            "fs = 1e300 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "fs_just_below_ten_gigahertz", "fs = 9.99e9\n" + Block("1", kUnit), 1, 9.99e9,
            { kUnitSection } },
        { "fs_infinite", "fs = 1e999\n" + Block("1", kUnit), -1, 0, {},
            "fs = 1e999 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "fs_not_a_number", "fs = nan\n" + Block("1", kUnit), -1, 0, {},
            "fs = nan is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "joined_fs_of_zero", "fs=0\n" + Block("1", kUnit), -1, 0, {},
            "fs = 0 is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz" },
        { "unreadable_spaced_fs_does_not_fall_back", "fs = ?\nfs=8000\n" + Block("1", kUnit), 1, 0,
            { kUnitSection } },
        { "comma_ends_a_number", Block("1", "a0 = 1 a1 = 0,5 a2 = 0 b0 = 1 b1 = 0 b2 = 0"), 1, 0,
            { kUnitSection } },
        { "three_and_two_digit_exponents",
            Block("1", "a0 = 1.0e+000 a1 = -5.0e-01 a2 = 2.5e-001 b0 = 2e0 b1 = 3 b2 = 4"), 1, 0,
            { s1 } },
        { "header_at_the_very_end", Block("1", kUnit) + "Biquad section", 1, 0, { kUnitSection } },
        { "empty", "", 0, 0, {}, "no \"Biquad section\" block was found" },
    };
}

// The table holds strings and vectors, so it is built by a function; ValuesIn copies it for the
// tests.
INSTANTIATE_TEST_SUITE_P(Texts, ReadSections, ::testing::ValuesIn(SectionsCases()),
    [](const testing::TestParamInfo<SectionsCase>& info) { return std::string(info.param.name); });

// The text of the report of the command line: its only section has nan, inf and 1e400, so it
// is neither a design nor a text of sections ("Not a valid Orvane filter File").
TEST(RecogniseText, NonFiniteCoefficientsAreNoFilter)
{
    // 1e400 is a well-formed number beyond the range of a double, so it counts as infinite.
    // Reading already fails at a1, the first bad value in the reader's order.
    const char* text = "fs = 48000\n Biquad section 1 :\n a0 = 1, b0 = 1\n a1 = nan, b1 = inf\n"
                       " a2 = 0.5, b2 = 1e400\n";
    FilterSpec spec;
    FilterDesign design;
    double fs;
    EXPECT_EQ(ReadBiquadSections(text, design, fs), -1);
    EXPECT_EQ(design.nbSections, 0);
    // Recognition tries the header and then the sections. This text fails at both, and the record
    // must still be empty afterwards.
    EXPECT_EQ(RecogniseFilterText(text, spec, design, fs), FilterTextKind::kNone);
    EXPECT_EQ(design.nbSections, 0);
}

TEST(ReadDesignReportHeader, GivesTheWrittenRequestBack)
{
    // Between them the requests cover the four types, three kinds and values with more than six
    // digits. Some hold settings that their kind does not use, such as ripple 0.1 for Butterworth,
    // to show that these are not written.
    const FilterSpec specs[] = {
        { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 },
        { kChebyshev, kBandPass, 6, 36, 1, 48000, 500, 2000, 60 },
        { kCauer, kBandStop, 13, 36, 0.123456789, 96000, 1234.5678, 4567.891, 87.654321 },
        { kCauer, kHighPass, 3, 36, 3, 1e6, 2.5e5, 0, 120 },
    };
    for (const FilterSpec& written : specs) {
        // The same small cascade serves each request, as the header is read without regard to the
        // sections.
        const std::string text = DesignReport(written, WithPolynomials(Sections(2), 4));
        FilterSpec read;
        ASSERT_EQ(ReadReportHeader(text.c_str(), read), 1);
        // Only band filters have a second edge in the type line; for the others the written 0 must
        // come back as -1.
        const bool twoEdges = written.type == kBandPass || written.type == kBandStop;
        // "%g" keeps six significant digits.
        auto six = [](double x) { return 5e-6 * std::fabs(x); };
        EXPECT_EQ(read.kind, written.kind);
        EXPECT_EQ(read.type, written.type);
        EXPECT_EQ(read.order, written.order);
        EXPECT_EQ(read.coefCapacity, 36);
        EXPECT_NEAR(read.fs, written.fs, six(written.fs));
        EXPECT_NEAR(read.fc1, written.fc1, six(written.fc1));
        // For a low or high pass the written edge is 0, so the tolerance is 0 as well and -1 must
        // match exactly.
        EXPECT_NEAR(read.fc2, twoEdges ? written.fc2 : -1.0, six(written.fc2));
        // A ripple comes back for each kind here but Butterworth, and an attenuation for Cauer
        // only; values that the kind line leaves out read as 0.
        EXPECT_NEAR(
            read.ripple, written.kind == kButterworth ? 0.0 : written.ripple, six(written.ripple));
        EXPECT_NEAR(read.attenuation, written.kind == kCauer ? written.attenuation : 0.0,
            six(written.attenuation));
    }
}

TEST(RecogniseText, DesignReportByItsHeaderOtherTextsByTheirSections)
{
    FilterSpec spec;
    FilterDesign design;
    double fs;
    const FilterSpec lowPass = { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 };
    const std::string report = DesignReport(lowPass, WithPolynomials(Sections(2), 4));
    // The report also contains sections, so this shows that a readable header takes precedence
    // over them.
    EXPECT_EQ(RecogniseFilterText(report.c_str(), spec, design, fs), FilterTextKind::kDesign);
    EXPECT_EQ(spec.order, 4);

    const std::string analysis = AnalysisReport(Sections(3), 8000);
    EXPECT_EQ(RecogniseFilterText(analysis.c_str(), spec, design, fs), FilterTextKind::kSections);
    // The records are reused from call to call, so each check also shows that nothing of the
    // previous text remains.
    EXPECT_EQ(design.nbSections, 3);
    EXPECT_NEAR(fs, 8000, 1e-9);

    // A header without a readable fs is no design; its sections still count.
    const std::string noFs = Header(kDate, "Type : Low Pass, fc = 1000 @ fs = ?", kButterworthKind)
        + Block("1", kUnit);
    // ReadReportHeader accepts such a header and leaves fs at -1; recognition asks for more than
    // that and falls back to the sections.
    EXPECT_EQ(RecogniseFilterText(noFs.c_str(), spec, design, fs), FilterTextKind::kSections);

    EXPECT_EQ(RecogniseFilterText("hello", spec, design, fs), FilterTextKind::kNone);
    // The previous call left one section in this record, so a 0 here proves that it was cleared.
    EXPECT_EQ(design.nbSections, 0);
}

// What the Load command says under "Not a valid Orvane filter File": the refused section or
// frequency, what a text that begins as a design report lacks, or that nothing was found.
struct RefusedTextCase
{
    const char* name;
    std::string text;
    // The whole line is compared, as the user sees it; rewording a message in the reader means
    // changing it here.
    std::string reason;
};

// Builds the texts at run time because two of them are real reports with their frequency altered.
std::vector<RefusedTextCase> RefusedTexts()
{
    const FilterSpec lowPass = { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 };
    std::string atZero = DesignReport(lowPass, WithPolynomials(Sections(2), 4));
    // "fs = 48000" is ten characters long, which is the length replaced here. If the writer's
    // wording changed, find would return npos and replace would throw, so the case could not pass
    // by accident.
    const size_t fsAt = atZero.find("fs = 48000");
    atZero.replace(fsAt, 10, "fs = 0");
    std::string atHuge = DesignReport(lowPass, WithPolynomials(Sections(2), 4));
    atHuge.replace(atHuge.find("fs = 48000"), 10, "fs = 1e300");
    // The ending shared by both frequency refusals; the value in front of it is quoted as the text
    // wrote it.
    const std::string kFsLimits
        = " is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz";
    // A fault in the sections or in a stated frequency is named before a fault in the header: the
    // last case has an unreadable fs as well, yet the reason is the missing a1 of section 2. The
    // header's own faults are named when the text has no section block, and the general "no block
    // was found" is left for texts that do not begin as a report.
    return {
        { "empty", "", "the text is empty" },
        { "prose", "hello", "no \"Biquad section\" block was found" },
        { "nineteen_sections", "SAMPLING FREQUENCY fs = 8000\n" + Repeat(Block("1", kUnit), 19),
            "the text holds 19 biquad sections; a filter has at most 18" },
        { "design_report_at_zero_hertz", atZero, "fs = 0" + kFsLimits },
        { "design_report_at_1e300_hertz", atHuge, "fs = 1e300" + kFsLimits },
        { "report_header_without_date", "Orvane Filter Designed : yesterday\nLow Pass",
            "the header's date (day, month, year, \"at\", hour:minute) cannot be read" },
        { "report_header_without_colon", "Orvane Filter Designed 5 may 2026",
            "the header has no \":\" before its date" },
        { "report_header_without_type", std::string(kDate) + "\nButterworth Order 4",
            "the header names no type (Low Pass, Band Pass, High Pass or Band Stop)" },
        { "report_header_without_kind",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = 48000", ""),
            "the header names no kind (Butterworth, Chebyshev or Cauer)" },
        { "report_header_with_unreadable_fs",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = ?", kButterworthKind),
            "the header's sampling frequency (fs = number) is not above 0 Hz and below 1e10 Hz" },
        { "report_header_with_a_gap_in_its_sections",
            Header(kDate, "Type : Low Pass, fc = 1000 @ fs = ?", kButterworthKind)
                + Block("1", kUnit) + Block("2", "a0 = 1"),
            "Biquad section 2: no value for a1 (expected \"a1 = number\")" },
    };
}

// Runs the check below for each refused text.
class RecogniseRefusedText : public ::testing::TestWithParam<RefusedTextCase>
{
};

TEST_P(RecogniseRefusedText, SaysWhy)
{
    FilterSpec spec;
    FilterDesign design;
    double fs;
    std::string reason;
    ASSERT_EQ(RecogniseFilterText(GetParam().text.c_str(), spec, design, fs, &reason),
        FilterTextKind::kNone);
    EXPECT_EQ(reason, GetParam().reason);
    EXPECT_EQ(design.nbSections, 0);
    // The reason must stand on its own second line, under the fixed first line.
    EXPECT_EQ(NotAFilterMessage(reason), "Not a valid Orvane filter File\n" + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Texts, RecogniseRefusedText, ::testing::ValuesIn(RefusedTexts()),
    [](const testing::TestParamInfo<RefusedTextCase>& info) {
        return std::string(info.param.name);
    });

TEST(NotTextReason, NamesAnEmptyFileAndTheFirstByteThatIsNoText)
{
    EXPECT_EQ(NotTextReason("", 0), "the File is empty");
    // Built as an array of characters, so that sizeof counts exactly these five, the zero byte
    // included and no terminator added.
    const char withNul[] = { 'f', 's', ' ', '\0', 'x' };
    // Bytes are counted from 0: 'f', 's' and the blank are 0 to 2, so the zero byte is byte 3. Its
    // value is shown as two upper-case hex digits.
    EXPECT_EQ(NotTextReason(withNul, sizeof withNul), "the File is not text: byte 3 is 0x00");
    EXPECT_EQ(NotTextReason("ab\x1b[0m", 6), "the File is not text: byte 2 is 0x1B");
    // Tab, carriage return, line feed, form feed and vertical tab are control characters that text
    // may hold, so none of them is reported.
    const std::string text = "Biquad section 1\r\n\ta0 = 1\f\v\n";
    EXPECT_EQ(NotTextReason(text.data(), text.size()), "");
    // Without a reason the message is the first line alone, with no line end after it.
    EXPECT_EQ(NotAFilterMessage(""), "Not a valid Orvane filter File");
}

// Texts that are not reports: the reader answers with its result codes and stays inside them
// (the sanitizer builds check the second part).
std::vector<std::pair<std::string, std::string>> HostileTexts()
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::string binary;
    // A fixed seed gives the same bytes in each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    uint32_t seed = 12345;
    for (int i = 0; i < 65534; ++i) {
        seed = seed * 1103515245u + 12345u;
        char c = static_cast<char>(seed >> 16);
        // A zero byte would end the text at c_str() and hide the rest from the reader, so it is
        // replaced by 1.
        binary += c ? c : '\x01';
    }
    texts.emplace_back("binary", binary);
    texts.emplace_back("digits", std::string(65534, '7'));
    // Words of tens of thousands of characters, here and in the next two texts, would overrun a
    // buffer of fixed size if the reader copied them without a limit.
    texts.emplace_back("one_long_word", "Orvane" + std::string(65000, 'x') + ":");
    texts.emplace_back("long_month", "Orvane : 5 " + std::string(40000, 'm') + " 2026 at 9:7");
    texts.emplace_back("long_skipped_word",
        "Orvane : 5 may 2026 at 9:7 Low Pass, " + std::string(40000, 'f') + " = 1 @ fs = 2");
    // 3000 headers without a coefficient, far more than the 18 sections a record can hold.
    texts.emplace_back("headers_only", Repeat("Biquad section 1 ", 3000));
    // Each name is followed by another name where its number should be.
    texts.emplace_back("names_only", Repeat("Biquad section 1 a0 = a1 = a2 = b0 = b1 = b2 =", 900));
    texts.emplace_back(
        "specials", Block("1", "a0 = 1 a1 = nan a2 = inf b0 = -inf b1 = 1e999 b2 = 0x1p3"));
    texts.emplace_back("no_line_ends",
        "Orvane Filter Designed : 5 may 2026 at 9:7 Type : Band Pass,"
        " fc1 = 1e999, fc2 = nan @ fs = inf Kind : Cheby Order 99999999999"
        " ripple attenuation");
    // Ends in the middle of the word "ripple", so a search that looks ahead meets the end of the
    // text.
    texts.emplace_back("keywords_at_the_end",
        "Orvane : 5 may 2026 at 9:7 Low Pass, x = 1 @ y = 2"
        " Cheby Order 3 rip");
    return texts;
}

TEST(ReaderOnHostileInput, ReturnsItsCodesAndClearedRecords)
{
    for (const auto& [name, text] : HostileTexts()) {
        // Adds the text's name to any failure in this round, as the checks themselves are the same
        // for all texts.
        SCOPED_TRACE(name);
        FilterSpec spec;
        FilterDesign design;
        double fs;
        const int header = ReadReportHeader(text.c_str(), spec);
        // Which of the two codes comes back is left open: the promise is only that there is no
        // other, and that a refusal leaves an empty request.
        EXPECT_TRUE(header == 0 || header == 1);
        if (header == 0) {
            const FilterSpec zero {};
            EXPECT_EQ(memcmp(&spec, &zero, sizeof zero), 0);
        }
        const int sections = ReadBiquadSections(text.c_str(), design, fs);
        EXPECT_GE(sections, -1);
        EXPECT_LE(sections, kMaxSections);
        // The count in the record must agree with the result, and both -1 and 0 leave it at 0.
        EXPECT_EQ(design.nbSections, sections > 0 ? sections : 0);
        // The frequency is set whatever the result: 0 when none could be used, otherwise a value
        // within the limits. NaN would fail both halves of this condition.
        EXPECT_TRUE(fs == 0 || (fs > 0 && fs < 1e10));
    }
}

TEST(ReaderOnHostileInput, TextWithoutLineEndsReadsLikeTheReport)
{
    const FilterDesign written = Sections(4);
    std::string text = AnalysisReport(written, 48000);
    // Each line-end character becomes one blank, so words stay apart and the text keeps its
    // length. Equal results show that the reader does not depend on lines.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    FilterDesign read;
    double fs;
    ASSERT_EQ(ReadBiquadSections(text.c_str(), read, fs), 4);
    ExpectSameSections(read, written);
}

TEST(ReaderOnHostileInput, NulByteEndsTheText)
{
    // The zero byte is added as a one-character string, since appending the literal "\0" would add
    // nothing. The reader gets only a pointer, so the second block is beyond the end it can see.
    const std::string text = Block("1", kUnit) + std::string(1, '\0') + Block("2", kUnit);
    FilterDesign design;
    double fs;
    EXPECT_EQ(ReadBiquadSections(text.c_str(), design, fs), 1);
}

TEST(ReaderOnHostileInput, NullTextReadsAsNothing)
{
    FilterSpec spec;
    FilterDesign design;
    double fs;
    EXPECT_EQ(ReadReportHeader(nullptr, spec), 0);
    // 0 and not -1: a null text counts as one without sections, not as a refused one, and fs is
    // still set.
    EXPECT_EQ(ReadBiquadSections(nullptr, design, fs), 0);
    EXPECT_EQ(fs, 0.0);
}

} // namespace
