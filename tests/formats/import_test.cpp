// SPDX-License-Identifier: MIT
// The importer: scipy designs in the forms users bring (data/import/, written by
// make_import_data.py with scipy's response beside each file) read back to scipy's response;
// every Orvane export read back to its coefficients; transfer functions factored or refused with
// the reason; bad input refused with its line.
#include "engine/design.h"
#include "formats/export.h"
#include "formats/filter_import.h"
#include "formats/transfer_function.h"
#include "quant/quantiser.h"
#include "tests/support/requests.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::Designed;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DataPath(const std::string& name)
{
    return std::string(ORVANE_FORMATS_TEST_DIR) + "/data/import/" + name;
}

// |H| in dB of the cascade at f / fs, evaluated directly from the sections.
double CascadeDb(const FilterDesign& design, double fOverFs)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * fOverFs);
    std::complex<double> h = 1;
    for (int k = 0; k < design.nbSections; ++k) {
        const BIQUAD& s = design.biquads[k];
        h *= (s.b0 + z1 * (s.b1 + z1 * s.b2)) / (1.0 + z1 * (s.a1 + z1 * s.a2));
    }
    return 20 * std::log10(std::abs(h));
}

ImportedFilter Import(const std::string& text, ImportStatus expected = ImportStatus::kImported)
{
    ImportedFilter filter;
    std::string reason;
    EXPECT_EQ(ImportFilterText(text, filter, reason), expected) << reason << "\n" << text;
    return filter;
}

struct ReferenceCase
{
    const char* file;
    ImportForm form;
    double fs; // the file's own sampling frequency; 0 when it states none
};

class ScipyForms : public ::testing::TestWithParam<ReferenceCase>
{
};

// The response of the imported cascade matches scipy's response of the same file, within
// 1e-6 dB wherever it lies within 100 dB of the peak (below, scipy's own double evaluation of a
// polynomial is not that exact).
TEST_P(ScipyForms, ReadBackToScipysResponse)
{
    const ReferenceCase& c = GetParam();
    const ImportedFilter filter = Import(ReadText(DataPath(c.file)));
    EXPECT_EQ(filter.form, c.form);
    EXPECT_EQ(filter.fs, c.fs);
    std::istringstream reference(ReadText(DataPath(std::string(c.file) + ".ref")));
    std::vector<std::pair<double, double>> points;
    double f = 0;
    double db = 0;
    double peak = -1e300;
    while (reference >> f >> db) {
        points.emplace_back(f, db);
        peak = std::max(peak, db);
    }
    ASSERT_EQ(points.size(), 64U);
    for (const auto& [x, expected] : points) {
        if (expected < peak - 100)
            continue;
        EXPECT_NEAR(CascadeDb(filter.design, x), expected, 1e-6) << "at f/fs = " << x;
    }
}

const ReferenceCase kReferenceCases[] = {
    { "ellip6_numpy_repr.txt", ImportForm::kSosRows, 0 },
    { "cheby1_bp_numpy_print.txt", ImportForm::kSosRows, 0 },
    { "butter7_hp_savetxt.txt", ImportForm::kSosRows, 8000 },
    { "cheby2_savetxt_comma.txt", ImportForm::kSosRows, 0 },
    { "ellip_bs_matlab_printed.txt", ImportForm::kSosRows, 0 },
    { "butter3_matlab_script.m", ImportForm::kSosRows, 44100 },
    { "butter8_ba_python.txt", ImportForm::kTransferFunction, 48000 },
    { "cheby1_bp_ba_matlab.m", ImportForm::kTransferFunction, 0 },
    { "ellip5_ba_numpy_arrays.txt", ImportForm::kTransferFunction, 0 },
    { "notch_ba_columns.m", ImportForm::kTransferFunction, 0 },
};

INSTANTIATE_TEST_SUITE_P(Import, ScipyForms, ::testing::ValuesIn(kReferenceCases),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ImportTransferFunction, HighOrderPolynomialsAreRefusedWithTheReason)
{
    ImportedFilter filter;
    std::string reason;
    EXPECT_EQ(ImportFilterText(ReadText(DataPath("ellip28_ba_refused.txt")), filter, reason),
        ImportStatus::kRefused);
    EXPECT_NE(reason.find("give the filter as second-order sections"), std::string::npos) << reason;
    EXPECT_EQ(filter.design.nbSections, 0);
}

// The engine's own polynomials (numCoefs / denCoefs) factored again give the engine's cascade's
// response: two independent routes from the same roots.
TEST(ImportTransferFunction, EnginePolynomialsFactorToTheEnginesResponse)
{
    const FilterDesign designs[] = {
        Designed(kButterworth, kLowPass, 6, 48000, 3000),
        Designed(kChebyshev, kHighPass, 5, 48000, 6000, 0, 0.5),
        Designed(kCauer, kBandPass, 4, 48000, 4000, 8000, 0.5, 50),
        Designed(kCauer, kLowPass, 7, 48000, 9000, 0, 0.1, 70),
    };
    for (const FilterDesign& d : designs) {
        std::vector<double> b(d.numCoefs, d.numCoefs + d.nbCoefs);
        std::vector<double> a(d.denCoefs, d.denCoefs + d.nbCoefs);
        FilterDesign factored;
        std::string reason;
        ASSERT_TRUE(SectionsFromTransferFunction(b, a, factored, reason)) << reason;
        // The engine normalises its sections' gain apart from the polynomials' (the reference
        // frequency's magnitude), so the two agree in shape: their difference is one constant.
        double peak = -1e300;
        double offset = 0;
        for (int i = 0; i <= 200; ++i) {
            const double db = CascadeDb(d, 0.5 * i / 200);
            if (db > peak) {
                peak = db;
                offset = CascadeDb(factored, 0.5 * i / 200) - db;
            }
        }
        for (int i = 0; i <= 200; ++i) {
            const double x = 0.5 * i / 200;
            const double expected = CascadeDb(d, x);
            if (expected > peak - 100) {
                EXPECT_NEAR(CascadeDb(factored, x) - offset, expected, 1e-5) << "at f/fs = " << x;
            }
        }
    }
}

// Leading zeros of b are a delay: z^-1 / (1 - 0.5 z^-1) keeps b0 = 0 in its section.
TEST(ImportTransferFunction, LeadingZerosOfBAreADelay)
{
    const ImportedFilter filter = Import("b = [0, 1]\na = [1, -0.5]\n");
    ASSERT_EQ(filter.design.nbSections, 1);
    const BIQUAD& s = filter.design.biquads[0];
    EXPECT_EQ(s.b0, 0.0);
    EXPECT_NEAR(s.b1, 1.0, 1e-15);
    EXPECT_NEAR(s.a1, -0.5, 1e-15);
    EXPECT_NEAR(CascadeDb(filter.design, 0.0), 20 * std::log10(2.0), 1e-9);
}

// Exact equality, the sign of zero included.
::testing::AssertionResult SameBits(double read, double expected)
{
    if (std::bit_cast<uint64_t>(read) == std::bit_cast<uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read " << read << ", expected " << expected;
}

struct ExportFormCase
{
    ExportFormat format;
    ImportForm form;
};

class ExportsReadBack : public ::testing::TestWithParam<ExportFormCase>
{
};

// Every export reads back to the coefficients it was written from: the decimal forms bit for
// bit, the float forms as the float32 values, the fixed-point arrays as the stored words times
// 2^-F with the sign of a1 and a2 turned back (the cascade that the kernel runs).
TEST_P(ExportsReadBack, ToItsCoefficients)
{
    const ExportFormCase& c = GetParam();
    const FilterDesign designs[] = {
        Designed(kCauer, kBandStop, 5, 44100, 3000, 6000, 0.3, 65),
        Designed(kButterworth, kLowPass, 7, 48000, 500),
    };
    for (const FilterDesign& design : designs) {
        ExportSource source { &design, design.nbSections == 5 ? 44100.0 : 48000.0, nullptr };
        FilterExport e;
        ASSERT_EQ(MakeFilterExport(source, c.format, e), kExportMade);
        const ImportedFilter filter = Import(e.text);
        EXPECT_EQ(filter.form, c.form);
        EXPECT_EQ(filter.fs, source.fs);
        ASSERT_EQ(filter.design.nbSections, design.nbSections);

        PrecisionFormat precision = kDoubleFormat;
        if (c.form == ImportForm::kCmsisQ15)
            precision = kQ15Format;
        else if (c.form == ImportForm::kCmsisQ31)
            precision = kQ31Format;
        else if (c.form == ImportForm::kCmsisF32
            || (c.form == ImportForm::kCHeader && c.format == ExportFormat::kCFloat))
            precision = kFloat32Format;
        QuantisedCascade quantised;
        ASSERT_EQ(QuantiseCascade(design, precision, quantised), 0);
        // The arrays hold the quantiser's own words: the cascade the kernel runs.
        const QuantisedCascade& runs = quantised;
        for (int k = 0; k < design.nbSections; ++k) {
            const BIQUAD& read = filter.design.biquads[k];
            const BIQUAD& expected = precision.kind == PrecisionKind::kDouble
                ? design.biquads[k]
                : runs.sections[k].values;
            EXPECT_TRUE(SameBits(read.b0, expected.b0)) << "section " << k + 1 << " b0";
            EXPECT_TRUE(SameBits(read.b1, expected.b1)) << "section " << k + 1 << " b1";
            EXPECT_TRUE(SameBits(read.b2, expected.b2)) << "section " << k + 1 << " b2";
            EXPECT_TRUE(SameBits(read.a1, expected.a1)) << "section " << k + 1 << " a1";
            EXPECT_TRUE(SameBits(read.a2, expected.a2)) << "section " << k + 1 << " a2";
            if (precision.kind == PrecisionKind::kQ15 || precision.kind == PrecisionKind::kQ31) {
                const BiquadWords& w = runs.sections[k].words;
                EXPECT_EQ(std::ldexp(read.b0, runs.fractionBits), w.b0);
                EXPECT_EQ(std::ldexp(read.a2, runs.fractionBits), w.a2);
            }
        }
    }
}

const ExportFormCase kExportCases[] = {
    { ExportFormat::kCDouble, ImportForm::kCHeader },
    { ExportFormat::kCFloat, ImportForm::kCHeader },
    { ExportFormat::kCmsisDf1F32, ImportForm::kCmsisF32 },
    { ExportFormat::kCmsisDf2tF32, ImportForm::kCmsisF32 },
    { ExportFormat::kCmsisQ15, ImportForm::kCmsisQ15 },
    { ExportFormat::kCmsisQ31, ImportForm::kCmsisQ31 },
    { ExportFormat::kSos, ImportForm::kSosRows },
    { ExportFormat::kMatlab, ImportForm::kSosRows },
    { ExportFormat::kCsv, ImportForm::kCsv },
    { ExportFormat::kJson, ImportForm::kJson },
};

INSTANTIATE_TEST_SUITE_P(Import, ExportsReadBack, ::testing::ValuesIn(kExportCases),
    [](const ::testing::TestParamInfo<ExportFormCase>& info) {
        std::string name = ExportFormatDetails(info.param.format).name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

struct BadCase
{
    const char* name;
    const char* text;
    ImportStatus status;
    const char* reason; // a part of the reason
};

class BadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BadInput, IsRefusedWithItsReason)
{
    const BadCase& c = GetParam();
    ImportedFilter filter;
    std::string reason;
    EXPECT_EQ(ImportFilterText(c.text, filter, reason), c.status) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(filter.design.nbSections, 0);
}

const BadCase kBadCases[] = {
    { "Prose", "Dear colleague,\nhere is the filter.\n", ImportStatus::kNotAFilter, "line 1" },
    { "ProseAfterRows", "1 2 1 1 -0.5 0.25\n# fine\nthe end\n", ImportStatus::kNotAFilter,
        "line 3: 'the end'" },
    { "Empty", "   \n\n", ImportStatus::kNotAFilter, "empty" },
    { "NanInRow", "1 2 1 1 nan 0.25\n", ImportStatus::kRefused, "NaN or infinite" },
    { "InfInPolynomial", "b = [1, Inf]\na = [1, -0.5]\n", ImportStatus::kRefused,
        "NaN or infinite" },
    { "NanInJson", "{\"sections\": [{\"b\": [1, 2, 1], \"a\": [1, NaN, 0.2]}]}",
        ImportStatus::kRefused, "NaN or infinite" },
    { "ShortRow", "1 2 1 1 -0.5 0.25\n1 2 1 1 -0.5\n", ImportStatus::kRefused,
        "line 2: a section row has six numbers b0 b1 b2 a0 a1 a2, this one has 5" },
    { "LongBracketRow", "sos = [1 2 1 1 -0.5 0.25 7];\n", ImportStatus::kRefused,
        "line 1: a section row has six numbers" },
    { "ZeroA0", "1 2 1 0 -0.5 0.25\n", ImportStatus::kRefused, "a0 is 0" },
    { "OnlyB", "b = [1 2 1];\n", ImportStatus::kRefused, "needs both b and a" },
    { "CsvShortRow", "section,b0,b1,b2,a0,a1,a2\n1,1,2,1,1,-0.5\n", ImportStatus::kRefused,
        "line 2: a row has 6 cells, the header names 7" },
    { "CmsisLength",
        "/* arm_biquad_cascade_df1_q15 */\n#define X_POST_SHIFT 1\n"
        "static const int16_t coeffs[] = {\n  100, 0, 200, 100, 300, -50, 7\n};\n",
        ImportStatus::kRefused, "holds 7 numbers, not a whole number of stages of 6" },
    { "CmsisWithoutShift",
        "/* arm_biquad_cascade_df1_q31 */\n"
        "static const int32_t coeffs[] = { 1, 2, 1, 3, -1 };\n",
        ImportStatus::kRefused, "post shift" },
    { "FlatArrayOfNoKernel", "static const float c[] = { 1, 2, 1, 1, -0.5, 0.25 };\n",
        ImportStatus::kRefused, "Cortex-M" },
    { "TooManySections",
        "1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n"
        "1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n"
        "1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n"
        "1 0 0 1 0 0\n",
        ImportStatus::kRefused, "line 19: more than 18 sections" },
    { "Binary",
        "\x7f"
        "ELF\x02\x01",
        ImportStatus::kNotAFilter, "line 1" },
};

INSTANTIATE_TEST_SUITE_P(Import, BadInput, ::testing::ValuesIn(kBadCases),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// An unstable filter is what the user has: it is read as it stands, never changed.
TEST(Import, UnstableSectionsAreReadAsTheyStand)
{
    const ImportedFilter filter = Import("1 0 0 1 -2.5 1.5\n");
    ASSERT_EQ(filter.design.nbSections, 1);
    EXPECT_EQ(filter.design.biquads[0].a1, -2.5);
    EXPECT_EQ(filter.design.biquads[0].a2, 1.5);
}

// A row with a0 other than 1 is divided by it; a gain g multiplies the first numerator.
TEST(Import, RowsAreNormalisedAndTheGainApplied)
{
    const ImportedFilter filter = Import("sos = [2 4 2 2 -1 0.5];\ng = 3;\nfs = 16000;\n");
    ASSERT_EQ(filter.design.nbSections, 1);
    const BIQUAD& s = filter.design.biquads[0];
    EXPECT_EQ(s.b0, 3.0);
    EXPECT_EQ(s.b1, 6.0);
    EXPECT_EQ(s.a1, -0.5);
    EXPECT_EQ(s.a2, 0.25);
    EXPECT_EQ(filter.fs, 16000.0);
}

} // namespace
