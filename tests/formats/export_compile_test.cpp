// SPDX-License-Identifier: MIT
// Every C export compiled with the system's C compiler (C99 at -O0 and -O2) and its C++ compiler
// under strict warnings, and run on an impulse, a step and a sine burst. The C headers are run
// through their own functions; the Cortex-M arrays through kernel loops that the test program
// writes from the kernels' published rules. Double must stay within 1e-12 of the cascade, float
// within 1e-4 of the peak (and equal the float32 arithmetic bit for bit where the expression
// order is the same), and the fixed-point arrays must give exactly the bit-exact integer model.
#include "analysis/fixed_point_implementation.h"
#include "engine/design.h"
#include "formats/export.h"
#include "quant/cascade_arithmetic.h"
#include "tests/formats/export_readers.h"
#include "tests/formats/fixed_kernel_program.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/requests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::MakeSpec;

constexpr int kSamples = 300;

// The test program around an export; the parts that differ per format are spliced in. Samples
// travel as the bits of their IEEE doubles or as whole words, so that nothing is rounded on the
// way; each signal is run twice, sample by sample and as one block.
const char kProgramHead[] = R"(#include <stdio.h>
#include <string.h>
#include "export.h"

#define MAXN 4096
)";

// c-double and c-float: the header's own functions.
const char kHeaderProgram[] = R"(
static REAL in[MAXN], out[MAXN];

static double FromBits(unsigned long long bits)
{
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

static void Print(REAL value)
{
    double v = (double)value;
    unsigned long long bits;
    memcpy(&bits, &v, sizeof bits);
    printf("%llu\n", bits);
}

int main(void)
{
    int signals, n, s, i;
    orvane_filter_state state;
    if (scanf("%d %d", &signals, &n) != 2 || n > MAXN)
        return 1;
    for (s = 0; s < signals; s++) {
        for (i = 0; i < n; i++) {
            unsigned long long bits;
            if (scanf("%llu", &bits) != 1)
                return 1;
            in[i] = (REAL)FromBits(bits);
        }
        orvane_filter_init(&state);
        for (i = 0; i < n; i++)
            Print(orvane_filter_process(&state, in[i]));
        orvane_filter_reset(&state);
        orvane_filter_process_block(&state, in, out, (size_t)n);
        for (i = 0; i < n; i++)
            Print(out[i]);
    }
    return 0;
}
)";

// The float kernels, stage by stage over the block as those kernels run: coefficients
// {b0, b1, b2, a1, a2} with a1 and a2 already negated, so both add their feedback.
// Direct form I: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, state x1, x2, y1, y2.
// Transposed direct form II: y = b0 x + d1; d1 = b1 x + a1 y + d2; d2 = b2 x + a2 y.
const char kFloatKernelProgram[] = R"(
static float buffer[MAXN];
static float state[ORVANE_FILTER_STATE_SIZE];

static void Kernel(const float* c, float* st, float* data, int n)
{
    int k, i;
    for (k = 0; k < ORVANE_FILTER_NUM_STAGES; k++) {
        const float b0 = c[5 * k], b1 = c[5 * k + 1], b2 = c[5 * k + 2];
        const float a1 = c[5 * k + 3], a2 = c[5 * k + 4];
        for (i = 0; i < n; i++) {
            const float x = data[i];
#if TRANSPOSED
            float* d = st + 2 * k;
            const float y = b0 * x + d[0];
            d[0] = b1 * x + a1 * y + d[1];
            d[1] = b2 * x + a2 * y;
#else
            float* s = st + 4 * k;
            const float y = b0 * x + b1 * s[0] + b2 * s[1] + a1 * s[2] + a2 * s[3];
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
#endif
            data[i] = y;
        }
    }
}

int main(void)
{
    int signals, n, s, i;
    if (scanf("%d %d", &signals, &n) != 2 || n > MAXN)
        return 1;
    for (s = 0; s < signals; s++) {
        for (i = 0; i < n; i++) {
            unsigned long long bits;
            double v;
            if (scanf("%llu", &bits) != 1)
                return 1;
            memcpy(&v, &bits, sizeof v);
            buffer[i] = (float)v;
        }
        memset(state, 0, sizeof state);
        Kernel(orvane_filter_coeffs, state, buffer, n);
        for (i = 0; i < n; i++) {
            double v = (double)buffer[i];
            unsigned long long bits;
            memcpy(&bits, &v, sizeof bits);
            printf("%llu\n", bits);
        }
    }
    return 0;
}
)";

struct Compiler
{
    const char* name;
    std::string command; // compiler and flags, before the output and source arguments
};

// The exports state that they are compiled without fused multiply-adds, as the library's models
// are: without -ffp-contract=off a compiler may contract b0 * x + b1 * x1 (GCC does wherever FMA
// is available) and the outputs would part from the models'.
const Compiler kCompilers[] = {
    { "C99_O0", std::string(ORVANE_SYSTEM_CC) + " -x c -std=c99 -O0 -ffp-contract=off" },
    { "C99_O2", std::string(ORVANE_SYSTEM_CC) + " -x c -std=c99 -O2 -ffp-contract=off" },
    { "Cxx_O2", std::string(ORVANE_SYSTEM_CXX) + " -x c++ -std=c++17 -O2 -ffp-contract=off" },
};
const char kStrict[] = " -Wall -Wextra -pedantic -Werror";

// A filter of the table: a design, or sections as read from a text.
struct Filter
{
    const char* name;
    FilterSpec request; // order 0: the sections below
    std::vector<BIQUAD> sections;
    double burstHz; // the sine burst's frequency
    bool fixedOnly; // unstable or saturating sections: only the fixed forms are compared
};

const Filter kFilters[] = {
    { "ButterworthLowPass4", MakeSpec(kButterworth, kLowPass, 4, 48000, 1000), {}, 1000, false },
    { "ChebyshevBandPass6", MakeSpec(kChebyshev, kBandPass, 6, 48000, 500, 2000, 1.0), {}, 1000,
        false },
    { "EllipticBandStop5", MakeSpec(kCauer, kBandStop, 5, 44100, 1000, 3000, 0.5, 60), {}, 2000,
        false },
    // -2 as a1 would be the lowest word at s = 1, whose negation the arrays cannot hold: s = 2.
    { "NegatedAWordShifted", {}, { { -2.0, 0.5, 0.5, 0.25, 0.125 } }, 4800, true },
    // a1 = -1000 fits no shift and is clamped to the lowest word that has a negation.
    { "ClampedAWord", {}, { { -1000.0, 0.5, 0.5, 0.0, 0.0 } }, 4800, true },
    // b0 = 300 saturates at every shift.
    { "SaturatedAtEveryShift", {}, { { -0.5, 0.25, 300, 0.5, 0.25 }, { 1.2, 0.5, 0.1, 0, 0 } },
        4800, true },
};

struct CompileCase
{
    const Filter* filter;
    ExportFormat format;
    const Compiler* compiler;
};

void PrintTo(const CompileCase& c, std::ostream* out)
{
    *out << c.filter->name << ", " << ExportFormatDetails(c.format).name << ", "
         << c.compiler->name;
}

bool IsFixed(ExportFormat f)
{
    return f == ExportFormat::kCmsisQ15 || f == ExportFormat::kCmsisQ31;
}

std::vector<CompileCase> AllCases()
{
    const ExportFormat formats[]
        = { ExportFormat::kCDouble, ExportFormat::kCFloat, ExportFormat::kCmsisDf1F32,
              ExportFormat::kCmsisDf2tF32, ExportFormat::kCmsisQ15, ExportFormat::kCmsisQ31 };
    std::vector<CompileCase> cases;
    for (const Filter& filter : kFilters)
        for (ExportFormat format : formats)
            if (IsFixed(format) || !filter.fixedOnly)
                for (const Compiler& compiler : kCompilers)
                    cases.push_back({ &filter, format, &compiler });
    return cases;
}

FilterDesign CascadeOf(const Filter& f)
{
    FilterDesign design {};
    if (f.request.order > 0) {
        EXPECT_EQ(DesignFilter(f.request, design), kDesigned);
        return design;
    }
    design.nbSections = static_cast<int32_t>(f.sections.size());
    std::copy(f.sections.begin(), f.sections.end(), design.biquads);
    return design;
}

// The three signals at full scale, of kSamples each, and for the fixed forms a fourth: a step
// just below full scale that drives Q15 into saturation and Q31 into wrapping.
std::vector<std::vector<double>> Signals(double burstHz, double fs, bool fixed)
{
    std::vector<std::vector<double>> signals(fixed ? 4 : 3, std::vector<double>(kSamples, 0.0));
    const double scale = fixed ? 0.25 : 1.0;
    signals[0][0] = scale;
    for (int n = 0; n < kSamples; ++n) {
        signals[1][n] = scale;
        if (n < kSamples / 2)
            signals[2][n] = scale * std::sin(2 * std::numbers::pi * burstHz * n / fs);
        if (fixed)
            signals[3][n] = 0.99;
    }
    return signals;
}

class CompiledExport : public ::testing::TestWithParam<CompileCase>
{
protected:
    // Writes the export and the program, compiles them and runs the program on the input;
    // the output's lines, or a failure.
    ::testing::AssertionResult CompileAndRun(const std::string& exportText,
        const std::string& program, const std::string& input, std::vector<std::string>& lines)
    {
        if (!scratch.Created())
            return ::testing::AssertionFailure() << "no scratch folder";
        const std::string dir = scratch.Path();
        testfiles::WriteFile(dir + "/export.h", exportText);
        testfiles::WriteFile(dir + "/program.c", program);
        testfiles::WriteFile(dir + "/input.txt", input);
        const std::string compile = GetParam().compiler->command + kStrict + " -o " + dir
            + "/program " + dir + "/program.c 2> " + dir + "/compile.txt";
        if (std::system(compile.c_str()) != 0)
            return ::testing::AssertionFailure()
                << compile << "\n"
                << testfiles::ReadFile(dir + "/compile.txt") << "\n"
                << exportText;
        const std::string run = dir + "/program < " + dir + "/input.txt > " + dir + "/output.txt";
        if (std::system(run.c_str()) != 0)
            return ::testing::AssertionFailure() << "the program failed";
        lines = exportread::Lines(testfiles::ReadFile(dir + "/output.txt"));
        return ::testing::AssertionSuccess();
    }

    testfiles::ScratchFolder scratch { "orvane-export" };
};

std::string Header(size_t signals)
{
    return std::to_string(signals) + " " + std::to_string(kSamples) + "\n";
}

std::string BitsInput(const std::vector<std::vector<double>>& signals)
{
    std::ostringstream in;
    in << Header(signals.size());
    for (const auto& signal : signals)
        for (double x : signal)
            in << std::bit_cast<uint64_t>(x) << "\n";
    return in.str();
}

double FromBitsLine(const std::string& line)
{
    return std::bit_cast<double>(static_cast<uint64_t>(std::strtoull(line.c_str(), nullptr, 10)));
}

// Two filters exported under two names live in one program: each header and each array keeps
// its own guard and symbols, and each runs its own filter (checked against the cascade run
// here in transposed direct form II).
TEST(TwoExports, LiveInOneProgram)
{
    testfiles::ScratchFolder scratch("orvane-two-exports");
    ASSERT_TRUE(scratch.Created());
    const std::string dir = scratch.Path();
    FilterDesign lowPass {};
    FilterDesign highPass {};
    ASSERT_EQ(DesignFilter(MakeSpec(kButterworth, kLowPass, 4, 48000, 1000), lowPass), kDesigned);
    ASSERT_EQ(
        DesignFilter(MakeSpec(kChebyshev, kHighPass, 5, 48000, 3000, 0, 1), highPass), kDesigned);
    const struct
    {
        const FilterDesign* cascade;
        ExportFormat format;
        const char* name;
    } exports[]
        = { { &lowPass, ExportFormat::kCDouble, "lp" }, { &highPass, ExportFormat::kCDouble, "hp" },
              { &lowPass, ExportFormat::kCmsisDf1F32, "lp_arm" },
              { &highPass, ExportFormat::kCmsisDf1F32, "hp_arm" } };
    for (const auto& e : exports) {
        ExportSource source;
        source.cascade = e.cascade;
        source.fs = 48000;
        source.name = e.name;
        FilterExport out;
        ASSERT_EQ(MakeFilterExport(source, e.format, out), kExportMade);
        testfiles::WriteFile(dir + "/" + e.name + ".h", out.text);
    }
    testfiles::WriteFile(dir + "/program.c", R"(#include <stdio.h>
#include "lp.h"
#include "hp.h"
#include "lp_arm.h"
#include "hp_arm.h"
#include "lp.h"

int main(void)
{
    lp_state a;
    hp_state b;
    int i;
    lp_init(&a);
    hp_init(&b);
    printf("%d %d %d %d\n", LP_SECTIONS, HP_SECTIONS, LP_ARM_NUM_STAGES, HP_ARM_NUM_STAGES);
    printf("%.9g %.9g\n", (double)lp_arm_coeffs[0], (double)hp_arm_coeffs[0]);
    for (i = 0; i < 64; i++) {
        const double x = i == 0 ? 1.0 : 0.0;
        const double y1 = lp_process(&a, x);
        const double y2 = hp_process(&b, x);
        printf("%.17g %.17g\n", y1, y2);
    }
    return 0;
}
)");
    const std::string compile = std::string(ORVANE_SYSTEM_CC) + " -x c -std=c99 -O2" + kStrict
        + " -o " + dir + "/program " + dir + "/program.c 2> " + dir + "/compile.txt";
    ASSERT_EQ(std::system(compile.c_str()), 0) << testfiles::ReadFile(dir + "/compile.txt");
    ASSERT_EQ(std::system((dir + "/program > " + dir + "/output.txt").c_str()), 0);
    const std::vector<std::string> lines
        = exportread::Lines(testfiles::ReadFile(dir + "/output.txt"));
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0],
        std::to_string(lowPass.nbSections) + " " + std::to_string(highPass.nbSections) + " "
            + std::to_string(lowPass.nbSections) + " " + std::to_string(highPass.nbSections));
    char firsts[64];
    snprintf(firsts, sizeof firsts, "%.9g %.9g",
        static_cast<double>(static_cast<float>(lowPass.biquads[0].b0)),
        static_cast<double>(static_cast<float>(highPass.biquads[0].b0)));
    EXPECT_EQ(lines[1], firsts);
    // The impulse responses, each of its own cascade.
    auto impulse = [](const FilterDesign& cascade) {
        std::vector<double> y(64, 0.0);
        double d[kMaxSections][2] = {};
        for (int n = 0; n < 64; ++n) {
            double x = n == 0 ? 1.0 : 0.0;
            for (int k = 0; k < cascade.nbSections; ++k) {
                const BIQUAD& c = cascade.biquads[k];
                const double out = c.b0 * x + d[k][0];
                d[k][0] = c.b1 * x - c.a1 * out + d[k][1];
                d[k][1] = c.b2 * x - c.a2 * out;
                x = out;
            }
            y[n] = x;
        }
        return y;
    };
    const std::vector<double> lp = impulse(lowPass);
    const std::vector<double> hp = impulse(highPass);
    for (int n = 0; n < 64; ++n) {
        double y1 = 0;
        double y2 = 0;
        ASSERT_EQ(sscanf(lines[2 + n].c_str(), "%lf %lf", &y1, &y2), 2);
        EXPECT_NEAR(y1, lp[n], 1e-12) << "sample " << n;
        EXPECT_NEAR(y2, hp[n], 1e-12) << "sample " << n;
    }
}

TEST_P(CompiledExport, RunsTheCascade)
{
    const CompileCase& c = GetParam();
    const FilterDesign cascade = CascadeOf(*c.filter);
    const double fs = c.filter->request.order > 0 ? c.filter->request.fs : 48000;
    ExportSource source;
    source.cascade = &cascade;
    source.fs = fs;
    source.request = c.filter->request.order > 0 ? &c.filter->request : nullptr;
    FilterExport exported;
    ASSERT_EQ(MakeFilterExport(source, c.format, exported), kExportMade);
    const bool fixed = IsFixed(c.format);
    const auto signals = Signals(c.filter->burstHz, fs, fixed);

    if (fixed) {
        const bool q15 = c.format == ExportFormat::kCmsisQ15;
        const int wordBits = q15 ? 16 : 32;
        std::ostringstream input;
        input << Header(signals.size());
        for (const auto& signal : signals)
            for (double x : signal)
                input << CascadeArithmetic::InputWord(x, wordBits) << "\n";
        const std::string program = std::string(kProgramHead) + "#define WORD_BITS "
            + std::to_string(wordBits) + "\n#define STRIDE " + (q15 ? "6" : "5") + "\n"
            + kFixedKernelProgram;
        std::vector<std::string> lines;
        ASSERT_TRUE(CompileAndRun(exported.text, program, input.str(), lines));

        // The integer model on the quantised cascade, the one the window draws.
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(cascade, q15 ? kQ15Format : kQ31Format, q), 0);
        CascadeArithmetic model(q);
        size_t line = 0;
        for (size_t s = 0; s < signals.size(); ++s) {
            model.Reset();
            for (int n = 0; n < kSamples; ++n, ++line) {
                ASSERT_LT(line, lines.size());
                const int32_t expected
                    = model.FilterWord(CascadeArithmetic::InputWord(signals[s][n], wordBits));
                ASSERT_EQ(std::strtol(lines[line].c_str(), nullptr, 10), expected)
                    << "signal " << s << ", sample " << n;
            }
        }
        return;
    }

    const bool headers = c.format == ExportFormat::kCDouble || c.format == ExportFormat::kCFloat;
    const bool single = c.format != ExportFormat::kCDouble;
    std::string program = kProgramHead;
    if (headers)
        program
            += std::string("#define REAL ") + (single ? "float" : "double") + "\n" + kHeaderProgram;
    else
        program += std::string("#define TRANSPOSED ")
            + (c.format == ExportFormat::kCmsisDf2tF32 ? "1" : "0") + "\n" + kFloatKernelProgram;
    std::vector<std::string> lines;
    ASSERT_TRUE(CompileAndRun(exported.text, program, BitsInput(signals), lines));

    QuantisedCascade ideal;
    QuantisedCascade floats;
    ASSERT_EQ(QuantiseCascade(cascade, kDoubleFormat, ideal), 0);
    ASSERT_EQ(QuantiseCascade(cascade, kFloat32Format, floats), 0);
    CascadeArithmetic exact(ideal);
    CascadeArithmetic float32(floats);
    // The float forms whose expression order is the float32 arithmetic's give its bits.
    const bool sameOrder
        = c.format == ExportFormat::kCFloat || c.format == ExportFormat::kCmsisDf2tF32;
    const int runs = headers ? 2 : 1; // sample by sample, then as a block
    size_t line = 0;
    for (size_t s = 0; s < signals.size(); ++s) {
        std::vector<double> reference(kSamples);
        std::vector<double> singleReference(kSamples);
        double peak = 0;
        for (int n = 0; n < kSamples; ++n) {
            reference[n] = exact.FilterSample(n, signals[s][n]);
            singleReference[n] = float32.FilterSample(n, signals[s][n]);
            peak = std::max(peak, std::fabs(reference[n]));
        }
        for (int run = 0; run < runs; ++run) {
            for (int n = 0; n < kSamples; ++n, ++line) {
                ASSERT_LT(line, lines.size());
                const double y = FromBitsLine(lines[line]);
                const std::string where = "signal " + std::to_string(s) + ", run "
                    + std::to_string(run) + ", sample " + std::to_string(n);
                if (!single) {
                    ASSERT_NEAR(y, reference[n], 1e-12) << where;
                    continue;
                }
                ASSERT_NEAR(y, reference[n], 1e-4 * peak) << where;
                if (sameOrder) {
                    ASSERT_EQ(
                        std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(singleReference[n]))
                        << where << ": " << y << " against " << singleReference[n];
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, CompiledExport, ::testing::ValuesIn(AllCases()),
    [](const ::testing::TestParamInfo<CompileCase>& info) {
        std::string format = ExportFormatDetails(info.param.format).name;
        std::replace(format.begin(), format.end(), '-', '_');
        return std::string(info.param.filter->name) + "_" + format + "_"
            + info.param.compiler->name;
    });

// The arrays of a kernel with the signs of a1 and a2 flipped back to the report's, as users
// get them wrong: the compiled kernel then no longer runs the cascade, and the comparison above
// fails. The flip is made on the text, stage line by stage line.
std::string FlipKernelSigns(const std::string& text)
{
    std::vector<std::string> lines = exportread::Lines(text);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (i > 0 && lines[i - 1].find("/* stage ") != std::string::npos) {
            std::vector<std::string> items = exportread::Fields(line.substr(4), ',');
            const bool trailingComma = items.back().empty();
            if (trailingComma)
                items.pop_back();
            for (size_t k = items.size() - 2; k < items.size(); ++k) {
                std::string& item = items[k];
                const size_t start = item.find_first_not_of(' ');
                if (item[start] == '-')
                    item.erase(start, 1);
                else
                    item.insert(start, "-");
            }
            line = "   ";
            for (size_t k = 0; k < items.size(); ++k)
                line += items[k] + (k + 1 < items.size() || trailingComma ? "," : "");
        }
        out += line + "\n";
    }
    return out;
}

class FlippedSigns : public CompiledExport
{
};

TEST_P(FlippedSigns, AreCaughtByTheKernelRun)
{
    const CompileCase& c = GetParam();
    const FilterDesign cascade = CascadeOf(*c.filter);
    ExportSource source;
    source.cascade = &cascade;
    source.fs = c.filter->request.fs;
    source.request = &c.filter->request;
    FilterExport exported;
    ASSERT_EQ(MakeFilterExport(source, c.format, exported), kExportMade);
    const std::string flipped = FlipKernelSigns(exported.text);
    ASSERT_NE(flipped, exported.text);
    const auto signals = Signals(c.filter->burstHz, source.fs, false);
    const std::vector<std::vector<double>> impulse { signals[0] };

    std::vector<std::string> lines;
    if (IsFixed(c.format)) {
        std::ostringstream input;
        input << Header(1);
        for (double x : impulse[0])
            input << CascadeArithmetic::InputWord(0.25 * x, 16) << "\n";
        const std::string program = std::string(kProgramHead)
            + "#define WORD_BITS 16\n#define STRIDE 6\n" + kFixedKernelProgram;
        ASSERT_TRUE(CompileAndRun(flipped, program, input.str(), lines));
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(cascade, kQ15Format, q), 0);
        CascadeArithmetic model(q);
        int differing = 0;
        for (int n = 0; n < kSamples && n < static_cast<int>(lines.size()); ++n)
            differing += std::strtol(lines[n].c_str(), nullptr, 10)
                != model.FilterWord(CascadeArithmetic::InputWord(0.25 * impulse[0][n], 16));
        EXPECT_GT(differing, kSamples / 2);
        return;
    }
    const std::string program
        = std::string(kProgramHead) + "#define TRANSPOSED 0\n" + kFloatKernelProgram;
    ASSERT_TRUE(CompileAndRun(flipped, program, BitsInput(impulse), lines));
    QuantisedCascade ideal;
    ASSERT_EQ(QuantiseCascade(cascade, kDoubleFormat, ideal), 0);
    CascadeArithmetic exact(ideal);
    double peak = 0;
    double worst = 0;
    for (int n = 0; n < kSamples && n < static_cast<int>(lines.size()); ++n) {
        const double expected = exact.FilterSample(n, impulse[0][n]);
        peak = std::max(peak, std::fabs(expected));
        worst = std::max(worst, std::fabs(FromBitsLine(lines[n]) - expected));
    }
    EXPECT_GT(worst, 1e-4 * peak) << "a flipped sign went unnoticed";
}

INSTANTIATE_TEST_SUITE_P(Kernels, FlippedSigns,
    ::testing::Values(CompileCase { &kFilters[0], ExportFormat::kCmsisDf1F32, &kCompilers[0] },
        CompileCase { &kFilters[0], ExportFormat::kCmsisQ15, &kCompilers[0] }),
    [](const ::testing::TestParamInfo<CompileCase>& info) {
        std::string format = ExportFormatDetails(info.param.format).name;
        std::replace(format.begin(), format.end(), '-', '_');
        return format;
    });

// After l1 scaling no input within full scale can overflow a stage. The hardest inputs are the
// sign sequences of each stage's impulse response, reversed, at the largest word: stage k's
// output then reaches its l1 gain times full scale at the last sample. Each such input (and its
// negation) runs through the bit-exact model without a saturation or a wrap, and through the
// exported arrays, compiled and run, with the same words.
const FilterSpec kWorstCaseFilters[] = {
    MakeSpec(kCauer, kLowPass, 7, 48000, 3000, 0, 0.5, 60),
    MakeSpec(kChebyshev, kBandPass, 4, 48000, 1000, 1100, 0.5, 60),
    MakeSpec(kButterworth, kLowPass, 12, 48000, 2000),
    MakeSpec(kCauer, kHighPass, 6, 48000, 9000, 0, 1.0, 70),
};

struct WorstCase
{
    const FilterSpec* filter;
    ExportFormat format;
    SectionOrder order;
    const Compiler* compiler;
};

class WorstCaseInput : public ::testing::TestWithParam<WorstCase>
{
};

TEST_P(WorstCaseInput, SaturatesNoStageAfterL1ScalingAndRunsAsTheModel)
{
    const WorstCase& c = GetParam();
    FilterDesign design {};
    ASSERT_EQ(DesignFilter(*c.filter, design), kDesigned);
    ExportSource source;
    source.cascade = &design;
    source.fs = c.filter->fs;
    source.request = c.filter;
    source.implement = true;
    source.order = c.order;
    source.norm = ScaleNorm::kL1;
    FilterExport exported;
    ASSERT_EQ(MakeFilterExport(source, c.format, exported), kExportMade);

    const bool q15 = c.format == ExportFormat::kCmsisQ15;
    const int wordBits = q15 ? 16 : 32;
    FixedPointImplementation impl;
    ASSERT_EQ(
        ImplementCascade(design, q15 ? kQ15Format : kQ31Format, c.order, ScaleNorm::kL1, impl), 0);
    // The quantiser's words are the arrays' words (their negated a words always fit).
    const QuantisedCascade& q = impl.quantised;

    // Each stage's impulse response in long double on the values the words stand for.
    constexpr int kLength = 4096;
    const int32_t full = static_cast<int32_t>((int64_t { 1 } << (wordBits - 1)) - 1);
    std::vector<std::vector<int32_t>> inputs;
    for (int node = 0; node < q.nbSections; ++node) {
        std::vector<long double> h(kLength);
        std::vector<long double> x1(node + 1, 0), x2(node + 1, 0), y1(node + 1, 0), y2(node + 1, 0);
        for (int n = 0; n < kLength; ++n) {
            long double x = n == 0 ? 1 : 0;
            for (int k = 0; k <= node; ++k) {
                const BIQUAD& v = q.sections[k].values;
                const long double y
                    = v.b0 * x + v.b1 * x1[k] + v.b2 * x2[k] - v.a1 * y1[k] - v.a2 * y2[k];
                x2[k] = x1[k];
                x1[k] = x;
                y2[k] = y1[k];
                y1[k] = y;
                x = y;
            }
            h[n] = x;
        }
        for (int sign : { 1, -1 }) {
            std::vector<int32_t> in(kLength);
            for (int n = 0; n < kLength; ++n)
                in[n] = (h[kLength - 1 - n] < 0 ? -sign : sign) * full;
            inputs.push_back(in);
        }
    }

    CascadeArithmetic model(q);
    std::ostringstream input;
    input << inputs.size() << " " << kLength << "\n";
    std::vector<int32_t> expected;
    for (size_t s = 0; s < inputs.size(); ++s) {
        model.Reset();
        for (int32_t word : inputs[s]) {
            expected.push_back(model.FilterWord(word));
            input << word << "\n";
        }
        EXPECT_EQ(model.overflows().saturations, 0)
            << "signal " << s << ", first at stage " << model.overflows().firstSection + 1;
        EXPECT_EQ(model.overflows().wraps, 0) << "signal " << s;
    }

    testfiles::ScratchFolder scratch { "orvane-worst-case" };
    ASSERT_TRUE(scratch.Created());
    const std::string dir = scratch.Path();
    testfiles::WriteFile(dir + "/export.h", exported.text);
    testfiles::WriteFile(dir + "/program.c",
        std::string(kProgramHead) + "#define WORD_BITS " + std::to_string(wordBits)
            + "\n#define STRIDE " + (q15 ? "6" : "5") + "\n" + kFixedKernelProgram);
    testfiles::WriteFile(dir + "/input.txt", input.str());
    const std::string compile = c.compiler->command + kStrict + " -o " + dir + "/program " + dir
        + "/program.c 2> " + dir + "/compile.txt";
    ASSERT_EQ(std::system(compile.c_str()), 0) << testfiles::ReadFile(dir + "/compile.txt");
    ASSERT_EQ(
        std::system((dir + "/program < " + dir + "/input.txt > " + dir + "/output.txt").c_str()),
        0);
    const std::vector<std::string> lines
        = exportread::Lines(testfiles::ReadFile(dir + "/output.txt"));
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(std::strtol(lines[i].c_str(), nullptr, 10), expected[i]) << "line " << i;
}

std::vector<WorstCase> WorstCases()
{
    std::vector<WorstCase> cases;
    for (const FilterSpec& f : kWorstCaseFilters)
        for (ExportFormat format : { ExportFormat::kCmsisQ15, ExportFormat::kCmsisQ31 })
            cases.push_back({ &f, format, f.order % 2 ? SectionOrder::kDesigned : SectionOrder::kUp,
                &kCompilers[1] });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(L1Scaled, WorstCaseInput, ::testing::ValuesIn(WorstCases()),
    [](const ::testing::TestParamInfo<WorstCase>& info) {
        const FilterSpec& f = *info.param.filter;
        std::string format = ExportFormatDetails(info.param.format).name;
        std::replace(format.begin(), format.end(), '-', '_');
        std::string type = FilterTypeName(f.type);
        type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
        return std::string(f.kind == kCauer   ? "Cauer"
                       : f.kind == kChebyshev ? "Chebyshev"
                                              : "Butterworth")
            + type + std::to_string(f.order) + "_" + format;
    });

} // namespace
