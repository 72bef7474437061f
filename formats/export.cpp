// SPDX-License-Identifier: MIT
// The export texts of a cascade: C headers, the Cortex-M kernels' arrays, section rows, CSV and
// JSON, each with a comment (where the format has one) on its signs, saturation and stability.
#include "formats/export.h"

#include "analysis/fixed_point_implementation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Turns a biquad cascade into the text of one of the export formats listed here. MakeFilterExport
// checks the source, orders and scales the cascade if asked, quantises it to the number type of
// the format and passes the result to one writer. The writers gather comment lines in a vector,
// put them behind the format's comment mark and append to a Text. The status fields of
// FilterExport must be filled before a writer runs, because the comments quote them. The remaining
// functions look up this table or check and derive the name that prefixes the identifiers in the C
// headers.
constexpr std::array<ExportFormatInfo, 10> kFormats = { {
    { ExportFormat::kCDouble, "c-double", "h", "C99 header, double" },
    { ExportFormat::kCFloat, "c-float", "h", "C99 header, float" },
    { ExportFormat::kCmsisDf1F32, "cmsis-df1-f32", "h", "Cortex-M biquad DF1, float32" },
    { ExportFormat::kCmsisDf2tF32, "cmsis-df2t-f32", "h", "Cortex-M biquad DF2T, float32" },
    { ExportFormat::kCmsisQ15, "cmsis-q15", "h", "Cortex-M biquad DF1, Q15" },
    { ExportFormat::kCmsisQ31, "cmsis-q31", "h", "Cortex-M biquad DF1, Q31" },
    { ExportFormat::kSos, "sos", "txt", "numpy/scipy second-order sections" },
    { ExportFormat::kMatlab, "matlab", "m", "MATLAB second-order sections" },
    { ExportFormat::kCsv, "csv", "csv", "CSV sections" },
    { ExportFormat::kJson, "json", "json", "JSON sections and design" },
} };

// Identifiers longer than this are not told apart by every C compiler (C99 5.2.4.1).
constexpr size_t kMaxNameLength = 63;

// The entries that begin with an underscore and a capital are already refused by the reserved-name
// test in IsExportName, which runs before the search of this table. The table decides for the
// lower-case keywords.
constexpr std::array<std::string_view, 44> kCKeywords = { "auto", "break", "case", "char", "const",
    "continue", "default", "do", "double", "else", "enum", "extern", "float", "for", "goto", "if",
    "inline", "int", "long", "register", "restrict", "return", "short", "signed", "sizeof",
    "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local" };

bool IsLetter(char c)
{
    // The underscore counts as a letter, as in C identifiers. Comparing ranges keeps the answer
    // independent of the locale and defined for negative char values, which std::isalpha does not
    // promise.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The macros' form of a name: its letters in capitals.
std::string Upper(const std::string& name)
{
    // Digits and underscores stay as they are: "lp_48k" becomes "LP_48K". Two names that differ in
    // case alone therefore get the same macros and the same include guard.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string Chars(double value, std::chars_format form, int precision)
{
    // to_chars ignores the locale, so the decimal mark is a point wherever the program runs; a
    // comma would break the C, CSV and JSON texts. It writes no terminating zero, hence the string
    // is built from the two pointers.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, form, precision);
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as value ("48000", "0.1"), for the comments.
std::string Shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// 17 significant digits in exponent form ("-1.9555782403150355e+00"): any double reads back
// exactly, and the columns of a table line up.
std::string Exact(double value)
{
    return Chars(value, std::chars_format::scientific, 16);
}

// 17 significant digits, exponent only where %g would use one ("48000", "0.0020805671354598").
std::string ExactGeneral(double value)
{
    return Chars(value, std::chars_format::general, 17);
}

// A float literal of a value that is a float: 9 significant digits, which read back as the same
// float, with the f suffix ("1.00000000e+00f").
std::string FloatLiteral(double value)
{
    return Chars(value, std::chars_format::scientific, 8) + "f";
}

// A word as a C integer constant. -2^31 is written as an expression: the literal 2147483648 has
// no int type to negate.
std::string WordLiteral(int32_t word)
{
    if (word == INT32_MIN)
        return "(-2147483647 - 1)";
    return std::to_string(word);
}

const char* KindTitle(FilterKind kind)
{
    // There is no default case, so a compiler can warn about a kind that was added without a
    // title; a value outside the enumeration reaches the last return. These titles are separate
    // from the names in the design report, which are spelled differently.
    switch (kind) {
    case kButterworth:
        return "Butterworth";
    case kChebyshev:
        return "Chebyshev";
    case kCauer:
        return "Cauer (elliptic)";
    case kPapoulis:
        return "Papoulis";
    case kChebyshev2:
        return "Chebyshev II";
    case kBessel:
        return "Bessel";
    }
    return "Unknown kind";
}

// The names of orvane-cli design's --type and --kind.
const char* TypeKey(FilterType type)
{
    switch (type) {
    case kLowPass:
        return "low-pass";
    case kBandPass:
        return "band-pass";
    case kHighPass:
        return "high-pass";
    case kBandStop:
        return "band-stop";
    }
    return "unknown";
}

const char* KindKey(FilterKind kind)
{
    // WriteJson writes these words as values, so a change here changes what a reader of the JSON
    // has to match. kCauer has the key "elliptic", not its title.
    switch (kind) {
    case kButterworth:
        return "butterworth";
    case kChebyshev:
        return "chebyshev";
    case kCauer:
        return "elliptic";
    case kPapoulis:
        return "papoulis";
    case kChebyshev2:
        return "chebyshev2";
    case kBessel:
        return "bessel";
    }
    return "unknown";
}

// One or two lines naming what the cascade is.
std::vector<std::string> Description(const ExportSource& source, int sections)
{
    // Without a request the cascade came from a text, and just the section count and the rate are
    // known, which makes one line. With a request there are two. An order 4 Butterworth in two
    // sections gives "Butterworth, order 4, 2 sections" as the second line.
    const std::string fs = Shortest(source.fs);
    if (!source.request) {
        return { std::to_string(sections) + (sections == 1 ? " biquad section" : " biquad sections")
            + " read from a text, fs = " + fs + " Hz" };
    }
    const FilterSpec& r = *source.request;
    std::string edges = IsBandType(r.type)
        ? "fc1 = " + Shortest(r.fc1) + " Hz, fc2 = " + Shortest(r.fc2) + " Hz"
        : "fc = " + Shortest(r.fc1) + " Hz";
    std::string kind = std::string(KindTitle(r.kind)) + ", order " + std::to_string(r.order);
    if (r.kind == kChebyshev || r.kind == kCauer)
        kind += ", ripple " + Shortest(r.ripple) + " dB";
    if (r.kind == kCauer || r.kind == kChebyshev2)
        kind += ", attenuation " + Shortest(r.attenuation) + " dB";
    // The name is tested first because BesselNormName gives null for an unknown normalisation, and
    // appending a null pointer to a string is undefined. The clause is then left out.
    if (r.kind == kBessel && BesselNormName(r.besselNorm))
        kind += std::string(", normalisation ") + BesselNormName(r.besselNorm);
    return { std::string(FilterTypeName(r.type)) + ", " + edges + ", fs = " + fs + " Hz",
        kind + ", " + std::to_string(sections) + (sections == 1 ? " section" : " sections") };
}

// Collects the output in one string. It takes strings but no numeric values, so a caller has to
// choose the format of a number (Exact, FloatLiteral, std::to_string), and no stream precision or
// locale comes into play.
struct Text
{
    std::string s;
    Text& operator<<(const std::string& piece)
    {
        s += piece;
        return *this;
    }
    Text& operator<<(const char* piece)
    {
        s += piece;
        return *this;
    }
};

// Comment lines, each behind the format's own comment mark; an empty line stays a bare mark.
void Comment(Text& out, const std::vector<std::string>& lines, const char* mark)
{
    // The bare mark is the mark without its trailing blanks. For " * " the last other character is
    // at index 1, so the first two characters are kept, giving " *"; "# " becomes "#". Empty lines
    // thus end without a trailing space.
    const std::string bare
        = std::string(mark).substr(0, std::string(mark).find_last_not_of(' ') + 1);
    for (const std::string& line : lines)
        out << (line.empty() ? bare : mark + line) << "\n";
}

// A C block comment: "/*" alone, " * " before each line, " */".
void CComment(Text& out, const std::vector<std::string>& lines)
{
    // No line may hold the two characters that close a C comment, or the rest of the text would be
    // read as code.
    out << "/*\n";
    Comment(out, lines, " * ");
    out << " */\n";
}

void Append(std::vector<std::string>& to, std::initializer_list<std::string> lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    // lines must be a different vector from to: insert does not accept a range that lies in the
    // container it grows.
    to.insert(to.end(), lines.begin(), lines.end());
}

// What the file's comment says of the quantised cascade: saturation for the formats that can
// clamp, the stability, and every warning.
std::vector<std::string> StatusLines(const FilterExport& e, bool quantised)
{
    // quantised is false for the double texts, which then say nothing of saturation. The values
    // come from e, so MakeFilterExport has to set saturated, worstStatus and warnings before it
    // calls a writer.
    std::vector<std::string> lines;
    if (quantised)
        lines.push_back("Saturated coefficients: " + std::to_string(e.saturated));
    lines.push_back(std::string("Stability: ") + SectionStatusName(e.worstStatus));
    for (const std::string& warning : e.warnings)
        lines.push_back("Warning: " + warning);
    return lines;
}

// The two equations differ in the signs of the a terms. A kernel adds them, so its array holds the
// negated a1 and a2. WriteJson puts this string between quotes without escaping, so it must stay
// free of quotes and backslashes.
const std::string kReportSigns = "y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]";
const std::string kKernelSigns = "y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2]";

std::string GuardOpen(const std::string& macro)
{
    // GuardClose must get the same macro, so that its comment names the guard opened here. For
    // "LP" the guard is LP_H.
    return "#ifndef " + macro + "_H\n#define " + macro + "_H\n\n";
}

std::string GuardClose(const std::string& macro)
{
    return "\n#endif /* " + macro + "_H */\n";
}

// What the comment says of an implemented cascade: the order, the scaling and overallGain;
// for the fixed forms the noise and the limit cycles of the cascade as the arrays run it.
std::vector<std::string> ImplementationLines(
    const ExportSource& source, const ScaledCascade& scaled, const FixedPointImplementation* fixed)
{
    // source[k] is the zero-based index of the original section that now runs at place k. With
    // source = {1, 0} the text says "2, 1", which matches the section numbers in the report.
    std::string sources;
    for (int k = 0; k < scaled.nbSections; ++k)
        sources += (k == 0 ? "" : ", ") + std::to_string(scaled.source[k] + 1);
    std::vector<std::string> lines {
        std::string("Implementation: sections in ") + SectionOrderName(source.order)
            + " order (the report's sections " + sources + "),",
        std::string("scaling ") + ScaleNormName(source.norm)
            + (source.norm == ScaleNorm::kNone ? ": no factor."
                                               : ": each stage's numerator holds a factor so that "
                                                 "the gain from"),
    };
    // This continues the sentence that the lines above leave open at "the gain from", so the two
    // pieces have to be edited together. With ScaleNorm::kNone that sentence is already closed by
    // "no factor.".
    if (source.norm != ScaleNorm::kNone) {
        lines.push_back(std::string("the input to its output is 1 in the ")
            + (source.norm == ScaleNorm::kLinf      ? "L-infinity norm (peak over frequency)."
                    : source.norm == ScaleNorm::kL2 ? "L2 norm (impulse response energy)."
                                                    : "l1 norm (sum of |impulse response|)."));
        if (!scaled.scaled)
            lines.push_back("The scaling does not apply (a section is not stable): factors of 1.");
    }
    // The scaling factors change the level of the whole cascade. With an overallGain of 0.25 the
    // output is a quarter of the designed one, and multiplying by 1 / 0.25 = 4 restores it.
    lines.push_back("overallGain = " + ExactGeneral(scaled.overallGain)
        + ": the cascade is overallGain times the designed filter;");
    lines.push_back("multiply the output by 1 / overallGain to restore the designed level.");
    // The float forms pass a null pointer and end here. The lines below read the noise and the
    // limit cycles, which MakeFilterExport measures before it calls this function.
    if (!fixed) {
        lines.push_back(
            "Round-off noise and limit cycles: modelled for the fixed-point kernels only.");
        return lines;
    }
    const RoundoffNoise& n = fixed->noise;
    if (n.applies) {
        lines.push_back(
            "Round-off noise at the output: " + Chars(n.totalDbfs, std::chars_format::fixed, 2)
            + " dB relative to a full-scale sine (truncation, the mean included).");
    } else {
        lines.push_back("Round-off noise: does not apply (a quantised section is not stable).");
    }
    lines.push_back("Zero-input limit cycles: " + LimitCycleText(*fixed) + ".");
    return lines;
}

// The headroom of the scaled cascade as the arrays run it, in place of a rule of thumb.
std::vector<std::string> HeadroomLines(const FixedPointImplementation& impl, bool q15)
{
    // LargestGain returns the largest gain over the stages and sets the stage it belongs to,
    // counted from 0; the text adds 1. The peak gain bounds a sine, the sum gain any signal, so
    // the two can name different stages.
    const int count = impl.quantised.nbSections;
    int peakStage = 0;
    int sumStage = 0;
    const double peak = LargestGain(impl.peakGain, count, peakStage);
    const double sum = LargestGain(impl.sumGain, count, sumStage);
    // Rounded to two decimals, without the sign of a negative zero.
    const auto fixed2 = [](double v) {
        return Chars(std::fabs(v) < 0.005 ? 0.0 : v, std::chars_format::fixed, 2);
    };
    std::vector<std::string> lines { "Input headroom, computed for this filter and scaling:" };
    // An infinite or undefined gain allows no input limit, so the text says "none" and the
    // divisions below are not reached.
    if (!std::isfinite(peak) || !std::isfinite(sum)) {
        lines.push_back("    none: a section is not stable.");
        return lines;
    }
    lines.push_back("    largest gain from the input to a stage's output: " + fixed2(peak)
        + " for sines (stage " + std::to_string(peakStage + 1) + "),");
    // The limit is 1 / gain, cut down to four decimals so that rounding cannot raise it. A gain of
    // 1.5 gives 1e4 / 1.5 = 6666.67, then 6666, printed as 0.6666; rounding to 0.6667 would let
    // the output reach 1.00005. The lower bound of 1e-300 keeps a gain of 0 from dividing by zero.
    lines.push_back("    " + fixed2(sum) + " for any signal (stage " + std::to_string(sumStage + 1)
        + "): keep a sine within +-" + Shortest(std::floor(1e4 / std::max(peak, 1e-300)) / 1e4)
        + " and any");
    lines.push_back("    signal within +-" + Shortest(std::floor(1e4 / std::max(sum, 1e-300)) / 1e4)
        + " of full scale (" + fixed2(HeadroomBits(peak)) + " and " + fixed2(HeadroomBits(sum))
        + " bits of headroom).");
    lines.push_back(q15 ? std::string("arm_biquad_cascade_df1_q15 saturates an overflow; the fast "
                                      "kernel's 32-bit accumulator wraps.")
                        : std::string("The Q31 kernel wraps an overflow without saturation."));
    return lines;
}

// Writes a complete header: the comment, the guard, the section type and its table, the state type
// and the inline functions. The order matters to C: _reset comes before _init, which calls it, and
// _process before _process_block. The coefficients are those of q, quantised to float when single
// is set, and a1 and a2 keep the report's signs, unlike in WriteKernelArrays.
void WriteCHeader(Text& out, const QuantisedCascade& q, const ExportSource& source,
    const FilterExport& e, bool single, const std::vector<std::string>& implementation)
{
    const char* real = single ? "float" : "double";
    // P prefixes the types, the table and the functions, M the macros. Both are pasted into the
    // code unchanged, so the name must have passed IsExportName, which MakeFilterExport sees to.
    const std::string P = source.name;
    const std::string M = Upper(source.name);
    // The f suffix lets the compiler read the decimal text directly as a float.
    const auto literal = [single](double v) { return single ? FloatLiteral(v) : Exact(v); };

    std::vector<std::string> lines { std::string("Orvane IIR filter: a C99 header in ") + real
        + ", one biquad cascade in transposed direct form II." };
    Append(lines, Description(source, q.nbSections));
    Append(lines, implementation);
    Append(lines,
        { "", "Sign convention (the Orvane report's and scipy's), with a0 = 1:",
            "    " + kReportSigns + ".", "Each section runs, with its state d1 and d2:",
            "    y = b0 x + d1;  d1 = b1 x - a1 y + d2;  d2 = b2 x - a2 y;" });
    if (single) {
        Append(lines,
            { "The coefficients are the nearest floats (9 significant digits read back exactly).",
                "Compiled without fused multiply-adds (-ffp-contract=off) and with float",
                "arithmetic in float (FLT_EVAL_METHOD 0), the output matches Orvane's float32",
                "model bit for bit." });
    }
    lines.emplace_back();
    Append(lines, StatusLines(e, single));
    Append(lines,
        { "", "Use:", "    " + P + "_state s;", "    " + P + "_init(&s);",
            "    y = " + P + "_process(&s, x);             one sample",
            "    " + P + "_process_block(&s, in, out, n);  n samples",
            "    " + P + "_reset(&s);                      clears the state" });
    CComment(out, lines);
    // The generated _process_block takes a size_t, which stddef.h declares.
    out << GuardOpen(M) << "#include <stddef.h>\n\n";
    out << "#define " << M << "_SECTIONS " << std::to_string(q.nbSections) << "\n\n";
    out << "typedef struct\n{\n    " << real << " b0, b1, b2; /* numerator */\n    " << real
        << " a1, a2; /* denominator, a0 = 1 */\n} " << P << "_section;\n\n";
    // The table is static const, so each source file that includes the header has its own copy and
    // no separate definition is needed. It holds coefficients alone; the signal memory is in the
    // _state struct, so several channels can share one table.
    out << "static const " << P << "_section " << P << "_sections[" << M << "_SECTIONS] = {\n";
    for (int k = 0; k < q.nbSections; ++k) {
        // The initialiser is positional: b0, b1, b2, a1, a2 as in the struct written above, which
        // is not the order of the BIQUAD struct in the report's C code.
        const BIQUAD& v = q.sections[k].values;
        out << "    { " << literal(v.b0) << ", " << literal(v.b1) << ", " << literal(v.b2) << ",\n"
            << "      " << literal(v.a1) << ", " << literal(v.a2)
            << (k + 1 < q.nbSections ? " },\n" : " }\n");
    }
    out << "};\n\n";
    out << "typedef struct\n{\n    " << real << " d[" << M
        << "_SECTIONS][2]; /* d1, d2 of each section */\n} " << P << "_state;\n\n";
    out << "static inline void " << P << "_reset(" << P << "_state* state)\n{\n"
        << "    int k;\n"
        << "    for (k = 0; k < " << M << "_SECTIONS; k++) {\n"
        << "        state->d[k][0] = 0;\n"
        << "        state->d[k][1] = 0;\n"
        << "    }\n}\n\n";
    out << "static inline void " << P << "_init(" << P << "_state* state)\n{\n"
        << "    " << P << "_reset(state);\n}\n\n";
    // The order of the three statements is part of the algorithm. y needs the old d[0], and d[0]
    // needs the old d[1], which is overwritten last. With b0 = b1 = 0.5, the rest 0 and a cleared
    // state, inputs 1 and 1 give 0.5 (leaving d[0] = 0.5) and then 1. Each section's y becomes the
    // x of the next.
    out << "static inline " << real << " " << P << "_process(" << P << "_state* state, " << real
        << " x)\n{\n"
        << "    int k;\n"
        << "    for (k = 0; k < " << M << "_SECTIONS; k++) {\n"
        << "        const " << P << "_section* c = &" << P << "_sections[k];\n"
        << "        " << real << "* d = state->d[k];\n"
        << "        const " << real << " y = c->b0 * x + d[0];\n"
        << "        d[0] = c->b1 * x - c->a1 * y + d[1];\n"
        << "        d[1] = c->b2 * x - c->a2 * y;\n"
        << "        x = y;\n"
        << "    }\n"
        << "    return x;\n}\n\n";
    // in[i] is read before out[i] is written, so the generated function also works when both point
    // to the same buffer.
    out << "static inline void " << P << "_process_block(\n    " << P << "_state* state, const "
        << real << "* in, " << real << "* out, size_t n)\n{\n"
        << "    size_t i;\n"
        << "    for (i = 0; i < n; i++)\n"
        << "        out[i] = " << P << "_process(state, in[i]);\n}\n";
    out << GuardClose(M);
}

// What differs between the Cortex-M kernels, so that WriteKernelArrays can serve them with one
// body. fixed and wordBits go together: the float forms have a wordBits of 0, which is not read
// for them.
struct KernelForm
{
    const char* kernel; // the processing function
    const char* instance; // its instance type
    const char* init; // its init function
    const char* element; // the array's C type
    const char* sample; // the kernel's sample type
    int statePerStage;
    bool fixed;
    int wordBits; // 16 or 32 for the fixed forms
};

KernelForm FormOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::kCmsisDf2tF32:
        return { "arm_biquad_cascade_df2T_f32", "arm_biquad_cascade_df2T_instance_f32",
            "arm_biquad_cascade_df2T_init_f32", "float", "float32_t", 2, false, 0 };
    case ExportFormat::kCmsisQ15:
        return { "arm_biquad_cascade_df1_q15", "arm_biquad_casd_df1_inst_q15",
            "arm_biquad_cascade_df1_init_q15", "int16_t", "q15_t", 4, true, 16 };
    case ExportFormat::kCmsisQ31:
        return { "arm_biquad_cascade_df1_q31", "arm_biquad_casd_df1_inst_q31",
            "arm_biquad_cascade_df1_init_q31", "int32_t", "q31_t", 4, true, 32 };
    // This row is meant for kCmsisDf1F32. A new kernel format without a case of its own would get
    // the float DF1 names here without any error.
    default:
        return { "arm_biquad_cascade_df1_f32", "arm_biquad_casd_df1_inst_f32",
            "arm_biquad_cascade_df1_init_f32", "float", "float32_t", 4, false, 0 };
    }
}

// The negation of an a word as the array holds it. The quantiser keeps the a words of Q15 and
// Q31 above -2^(W-1), so the negation fits W bits; INT32_MIN is still kept from overflowing.
int32_t Negated(int32_t word)
{
    // For Q15, -32767 becomes 32767, the largest 16-bit word, while -32768 would become 32768,
    // which needs a 17th bit.
    return word == INT32_MIN ? INT32_MAX : -word;
}

// Writes the comment and the coefficient array that a Cortex-M kernel's init function takes. The
// array has the kernel's sign convention, so a1 and a2 are negated here and not in q, whose signs
// stay those of the report. fixed is null unless an implementation was asked for in a fixed-point
// format.
void WriteKernelArrays(Text& out, ExportFormat format, const QuantisedCascade& q,
    const ExportSource& source, const FilterExport& e,
    const std::vector<std::string>& implementation, const FixedPointImplementation* fixed)
{
    const KernelForm form = FormOf(format);
    const bool q15 = format == ExportFormat::kCmsisQ15;
    const std::string P = source.name;
    const std::string M = Upper(source.name);
    const std::string coefficients
        = q15 ? "{b0, 0, b1, b2, a1, a2}" : std::string("{b0, b1, b2, a1, a2}");
    // Q15 has a zero word after b0, which makes 6 words a stage in place of 5. This number, the
    // layout text above and the zero inserted in the loop below must change together, or the
    // declared array size no longer fits its entries.
    const int perStage = q15 ? 6 : 5;

    std::vector<std::string> lines { std::string("Orvane IIR filter: coefficient arrays for ")
        + form.kernel + "." };
    Append(lines, Description(source, q.nbSections));
    Append(lines, implementation);
    Append(lines,
        { "", "Coefficients per stage: " + coefficients + ", with a1 and a2 NEGATED relative",
            "to the Orvane report and scipy, whose signs are (a0 = 1)", "    " + kReportSigns + ";",
            "with the negated a1 and a2 of this array the kernel computes",
            "    " + kKernelSigns + "." });
    if (form.fixed) {
        // With 16 bits and a postShift of 1, a coefficient of 1.5 is stored as round(1.5 * 32768 /
        // 2) = 24576. Read back with 14 fraction bits this is 24576 / 16384 = 1.5. The shift makes
        // room for coefficients of 1 and more, which plain Q15 cannot hold.
        const int bits = form.wordBits;
        Append(lines,
            { "Each word is round(c * 2^" + std::to_string(bits - 1)
                    + " / 2^postShift), halves away from zero; postShift = "
                    + std::to_string(q.shift) + ", so",
                "a word w stands for w * 2^-" + std::to_string(q.fractionBits)
                    + "; each stage's output is accumulator >> (" + std::to_string(bits - 1)
                    + " - postShift)." });
        // An implemented cascade has measured gains, so its limits are computed. Without them the
        // text falls back on general advice for the kernel.
        if (fixed) {
            Append(lines, HeadroomLines(*fixed, q15));
        } else if (q15) {
            Append(lines,
                { "Input headroom: arm_biquad_cascade_df1_q15 accumulates in 64 bits and",
                    "saturates its output; arm_biquad_cascade_df1_fast_q15 accumulates in 32 bits",
                    "and wraps: with the fast kernel keep the input within +-0.25." });
        } else {
            Append(lines,
                { "Input headroom: the Q31 kernel wraps without saturation: keep the input",
                    "within +-0.25 of full scale." });
        }
        Append(lines,
            { "The shift is chosen on these words: a1 and a2 are held above -2^"
                    + std::to_string(bits - 1) + ", so that",
                "their negations fit " + std::to_string(bits) + " bits." });
    } else {
        lines.push_back("The coefficients are the nearest floats (9 significant digits).");
        if (format == ExportFormat::kCmsisDf2tF32) {
            Append(lines,
                { "Where the kernel is built for NEON, pass the coefficients through",
                    "arm_biquad_cascade_df2T_compute_coefs_f32 first." });
        }
    }
    lines.push_back("State: " + std::to_string(form.statePerStage) + " values per stage ("
        + (form.statePerStage == 4 ? "x[n-1], x[n-2], y[n-1], y[n-2]" : "d1, d2") + ").");
    lines.emplace_back();
    Append(lines, StatusLines(e, true));
    // The init functions of the fixed kernels take postShift as a last argument and the float ones
    // do not, so for these the piece stays empty.
    const std::string shiftArgument = form.fixed ? ", " + M + "_POST_SHIFT" : "";
    Append(lines,
        { "", "Init call:", std::string("    ") + form.instance + " S;",
            std::string("    ") + form.sample + " state[" + M + "_STATE_SIZE];",
            std::string("    ") + form.init + "(&S, " + M + "_NUM_STAGES, " + P + "_coeffs,",
            "        state" + shiftArgument + ");",
            std::string("    ") + form.kernel + "(&S, input, output, blockSize);" });
    CComment(out, lines);

    out << GuardOpen(M);
    // The fixed arrays use int16_t and int32_t and not the kernel library's own types, so the
    // header needs stdint.h alone. The float arrays need no include.
    if (form.fixed)
        out << "#include <stdint.h>\n\n";
    out << "#define " << M << "_NUM_STAGES " << std::to_string(q.nbSections) << "\n";
    // The parentheses keep the product whole when the macro is used inside a larger expression.
    out << "#define " << M << "_STATE_SIZE (" << std::to_string(form.statePerStage) << " * " << M
        << "_NUM_STAGES)\n";
    if (form.fixed)
        out << "#define " << M << "_POST_SHIFT " << std::to_string(q.shift) << "\n";
    out << "\nstatic const " << form.element << " " << P << "_coeffs[" << std::to_string(perStage)
        << " * " << M << "_NUM_STAGES] = {\n";
    for (int k = 0; k < q.nbSections; ++k) {
        const QuantisedSection& s = q.sections[k];
        std::vector<std::string> items;
        if (form.fixed) {
            // The words are written as the quantiser made them, with the sign of a1 and a2 turned.
            // They are not computed again from the values, so the array agrees with the cascade
            // whose status the comment reports.
            const BiquadWords& w = s.words;
            items = { WordLiteral(w.b0), WordLiteral(w.b1), WordLiteral(w.b2),
                WordLiteral(Negated(w.a1)), WordLiteral(Negated(w.a2)) };
            // Inserting at index 1 turns b0, b1, b2, a1, a2 into b0, 0, b1, b2, a1, a2.
            if (q15)
                items.insert(items.begin() + 1, "0");
        } else {
            const BIQUAD& v = s.values;
            // Negating a float is exact, so the literal still reads back as the same magnitude. An
            // a2 of 0 is written as "-0.00000000e+00f", which acts as zero in the kernel's sum.
            items = { FloatLiteral(v.b0), FloatLiteral(v.b1), FloatLiteral(v.b2),
                FloatLiteral(-v.a1), FloatLiteral(-v.a2) };
        }
        out << "    /* stage " << std::to_string(k + 1) << " */\n    ";
        // A comma follows each value except the last one of the last stage. Within a stage a space
        // comes next, and after its last value a line break.
        for (size_t i = 0; i < items.size(); ++i)
            out << items[i] << (i + 1 < items.size() || k + 1 < q.nbSections ? "," : "")
                << (i + 1 < items.size() ? " " : "\n");
    }
    out << "};\n";
    out << GuardClose(M);
}

// Writes the six columns b0 b1 b2 a0 a1 a2 shared by the scipy and MATLAB texts. q does not store
// a0; it is written as 1 because both sosfilt functions expect the column.
void WriteRows(Text& out, const QuantisedCascade& q, const char* indent)
{
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& v = q.sections[k].values;
        out << indent << Exact(v.b0) << " " << Exact(v.b1) << " " << Exact(v.b2) << " "
            << Exact(1.0) << " " << Exact(v.a1) << " " << Exact(v.a2) << "\n";
    }
}

void WriteSos(
    Text& out, const QuantisedCascade& q, const ExportSource& source, const FilterExport& e)
{
    std::vector<std::string> lines { "Orvane IIR filter: second-order sections for numpy and "
                                     "scipy.signal.sosfilt." };
    Append(lines, Description(source, q.nbSections));
    // ndmin=2 in the load line matters for a filter of one section: numpy.loadtxt would otherwise
    // return a flat array of six numbers, and sosfilt needs a table with one row per section.
    Append(lines,
        { "One section a row: b0 b1 b2 a0 a1 a2, 17 significant digits, with scipy's signs",
            "(a0 = 1):", "    " + kReportSigns + ".",
            "Load: sos = numpy.loadtxt(path, ndmin=2); y = scipy.signal.sosfilt(sos, x)" });
    Append(lines, StatusLines(e, false));
    // "#" is the mark that numpy.loadtxt skips by default, so the comment does not disturb
    // loading.
    Comment(out, lines, "# ");
    WriteRows(out, q, "");
}

void WriteMatlab(
    Text& out, const QuantisedCascade& q, const ExportSource& source, const FilterExport& e)
{
    std::vector<std::string> lines { "Orvane IIR filter: second-order sections for sosfilt and "
                                     "freqz." };
    Append(lines, Description(source, q.nbSections));
    Append(lines,
        { "One section a row of sos: [b0 b1 b2 a0 a1 a2], with MATLAB's signs (a0 = 1):",
            "    " + kReportSigns + ";", "g is the overall gain, already inside the sections.",
            "Use: y = g * sosfilt(sos, x);  [h, f] = freqz(sos, 4096, " + Shortest(source.fs)
                + ");" });
    Append(lines, StatusLines(e, false));
    Comment(out, lines, "% ");
    out << "sos = [\n";
    WriteRows(out, q, "    ");
    // g is 1 because the gain is already in the numerators. It is still defined so that the "Use"
    // line in the comment runs as written.
    out << "];\ng = 1;\n";
}

void WriteCsv(Text& out, const QuantisedCascade& q, const ExportSource& source)
{
    // The comment lines before the header say what every other export says: the sampling
    // frequency and the signs (pandas reads them with comment="#", numpy.loadtxt skips them).
    std::vector<std::string> lines { "Orvane IIR filter: biquad sections, a0 = 1, signs:",
        "    " + kReportSigns };
    Append(lines, Description(source, q.nbSections));
    Comment(out, lines, "# ");
    // The seven column names must match the order of the values in the loop, where a0 is the
    // literal 1. Sections count from 1, as in the reports.
    out << "section,b0,b1,b2,a0,a1,a2\n";
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& v = q.sections[k].values;
        out << std::to_string(k + 1) << "," << ExactGeneral(v.b0) << "," << ExactGeneral(v.b1)
            << "," << ExactGeneral(v.b2) << ",1," << ExactGeneral(v.a1) << "," << ExactGeneral(v.a2)
            << "\n";
    }
}

// Writes the object by hand, without escaping, since the strings put in are fixed words. The
// numbers must be finite: to_chars would write "inf" or "nan", which JSON does not have.
// MakeFilterExport has checked the rate and the quantised sections before this runs. Saturation,
// stability and warnings are not part of the text; the caller finds them in FilterExport.
void WriteJson(Text& out, const QuantisedCascade& q, const ExportSource& source)
{
    out << "{\n  \"fs\": " << ExactGeneral(source.fs) << ",\n  \"signs\": \"" << kReportSigns
        << "\",\n  \"sections\": [\n";
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& v = q.sections[k].values;
        out << "    {\"b\": [" << ExactGeneral(v.b0) << ", " << ExactGeneral(v.b1) << ", "
            << ExactGeneral(v.b2) << "], \"a\": [1, " << ExactGeneral(v.a1) << ", "
            << ExactGeneral(v.a2) << "]}" << (k + 1 < q.nbSections ? ",\n" : "\n");
    }
    out << "  ],\n  \"design\": ";
    // A cascade read from a text has no design, so "design" is null. This branch has to close the
    // outer object itself, as the end of the function is not reached.
    if (!source.request) {
        out << "null\n}\n";
        return;
    }
    // Values the design does not use are null: fc2 of one-edge types, the ripple of
    // Butterworth, Chebyshev II and Bessel, the attenuation of all but elliptic and Chebyshev II
    // designs. A Bessel design adds its normalisation.
    const FilterSpec& r = *source.request;
    // An unused value becomes null and its key stays, so a reader finds the same keys for the
    // different kinds. bessel_norm is the exception: it appears for Bessel designs with a known
    // normalisation.
    const auto number = [](bool used, double v) { return used ? ExactGeneral(v) : "null"; };
    out << "{\"kind\": \"" << KindKey(r.kind) << "\", \"type\": \"" << TypeKey(r.type)
        << "\", \"order\": " << std::to_string(r.order) << ", \"fc1\": " << ExactGeneral(r.fc1)
        << ", \"fc2\": " << number(IsBandType(r.type), r.fc2)
        << ", \"ripple\": " << number(r.kind == kChebyshev || r.kind == kCauer, r.ripple)
        << ", \"attenuation\": "
        << number(r.kind == kCauer || r.kind == kChebyshev2, r.attenuation);
    if (r.kind == kBessel && BesselNormName(r.besselNorm))
        out << ", \"bessel_norm\": \"" << BesselNormName(r.besselNorm) << "\"";
    out << "}\n}\n";
}

PrecisionFormat QuantisationOf(ExportFormat format)
{
    // The formats that are not named take double: the C double header, the scipy and MATLAB
    // tables, CSV and JSON. A new format with narrower numbers needs a case here, or its text
    // would hold double values.
    switch (format) {
    case ExportFormat::kCFloat:
    case ExportFormat::kCmsisDf1F32:
    case ExportFormat::kCmsisDf2tF32:
        return kFloat32Format;
    case ExportFormat::kCmsisQ15:
        return kQ15Format;
    case ExportFormat::kCmsisQ31:
        return kQ31Format;
    default:
        return kDoubleFormat;
    }
}

} // namespace

// Tells whether name can prefix the identifiers of a C header. The tests stop at the first failure
// and give its reason through why, which may be null and is left alone when the name is accepted.
// "lp_48k" and "_x" pass; "_X", "__x", "48k" and "for" do not.
bool IsExportName(std::string_view name, std::string* why)
{
    auto refuse = [why](std::string text) {
        if (why)
            *why = std::move(text);
        return false;
    };
    const std::string quoted = "'" + std::string(name) + "'";
    // The empty name has to be refused first, because the tests below read name[0].
    if (name.empty())
        return refuse("the name is empty");
    if (name.size() > kMaxNameLength)
        return refuse(quoted + " is longer than " + std::to_string(kMaxNameLength) + " characters");
    if (!IsLetter(name[0]))
        return refuse(quoted + " does not begin with a letter or an underscore");
    for (char c : name)
        if (!IsLetter(c) && !IsDigit(c))
            return refuse(quoted + " holds a character other than letters, digits and underscores");
    if (name[0] == '_' && name.size() > 1 && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
        return refuse(quoted + " begins as the names reserved to the compiler (_X, __)");
    if (std::find(kCKeywords.begin(), kCKeywords.end(), name) != kCKeywords.end())
        return refuse(quoted + " is a keyword of C");
    return true;
}

std::string ExportNameOfFile(std::string_view path)
{
    const size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last extension is cut: "a.b.h" leaves "a.b", which becomes "a_b". A dot in first
    // place is kept as part of the name, so ".h" becomes "_h" and not an empty name.
    const size_t dot = base.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    std::string name;
    for (char c : base)
        name += IsLetter(c) || IsDigit(c) ? c : '_';
    // A leading digit or a reserved beginning is cured by a prefix: "48k" becomes "filter_48k".
    // The first two characters with an "x" added test the beginning alone, so "_Low" is tried as
    // "_Lx" and refused. A keyword is not caught here ("for" is tried as "fox") and ends as the
    // default name below.
    if (!name.empty() && (IsDigit(name[0]) || !IsExportName(name.substr(0, 2) + "x")))
        name = "filter_" + name;
    // The cut comes after the prefix, which may itself push the name past the limit. The last
    // check then covers what is left, such as the empty name of a path that ends in a slash.
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    return IsExportName(name) ? name : std::string(kDefaultExportName);
}

std::span<const ExportFormatInfo> ExportFormats()
{
    // The span points into a table that lives as long as the program, so callers may keep it. The
    // order of the rows is the order in which the formats are listed.
    return kFormats;
}

const ExportFormatInfo& ExportFormatDetails(ExportFormat format)
{
    for (const ExportFormatInfo& info : kFormats) {
        if (info.format == format)
            return info;
    }
    // A format without a row gets the first one, the C double header, so the caller has a valid
    // reference in any case.
    return kFormats[0];
}

std::string ExportNameEnd(const ExportFormatInfo& info)
{
    const std::string_view name = info.name;
    // A name equal to its extension would only repeat itself, so "csv" gives "_sections.csv" and
    // not "_csv.csv". "c-float" gives "_c-float.h" and "sos" gives "_sos.txt". Going through
    // string_view makes the comparison one of characters.
    return "_" + std::string(name == info.extension ? "sections" : name) + "." + info.extension;
}

bool ExportTakesName(ExportFormat format)
{
    // The formats that write identifiers are the same C headers that can carry an implementation,
    // so one list serves both questions.
    return ExportTakesImplementation(format);
}

bool ExportTakesImplementation(ExportFormat format)
{
    // ImplementationLines is written by the two header writers alone. For the other formats
    // MakeFilterExport ignores source.implement and exports the cascade unscaled and in its given
    // order.
    switch (format) {
    case ExportFormat::kCDouble:
    case ExportFormat::kCFloat:
    case ExportFormat::kCmsisDf1F32:
    case ExportFormat::kCmsisDf2tF32:
    case ExportFormat::kCmsisQ15:
    case ExportFormat::kCmsisQ31:
        return true;
    default:
        return false;
    }
}

std::optional<ExportFormat> ParseExportFormat(std::string_view name)
{
    for (const ExportFormatInfo& info : kFormats) {
        // The match is exact and depends on case: "csv" is found, "CSV" gives nullopt.
        if (name == info.name)
            return info.format;
    }
    return std::nullopt;
}

std::string ExportFormatNames()
{
    std::string names;
    for (const ExportFormatInfo& info : kFormats)
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}

// Makes the whole export, or returns the code of the first check that failed. out is assigned
// once, at the end, so after a failure it still holds what the caller had in it.
int MakeFilterExport(const ExportSource& source, ExportFormat format, FilterExport& out)
{
    const FilterDesign* cascade = source.cascade;
    if (!cascade || cascade->nbSections < 1 || cascade->nbSections > kMaxSections)
        return kExportNoSections;
    // The comments and the JSON print the rate, so a value that is infinite, NaN, zero or negative
    // is refused.
    if (!std::isfinite(source.fs) || !(source.fs > 0))
        return kExportBadRate;
    // The name is checked for each format, also for those that do not write it, so a caller has to
    // supply a valid one even for CSV.
    if (!IsExportName(source.name))
        return kExportBadName;
    const bool implement = source.implement && ExportTakesImplementation(format);
    // Declared outside the block below because cascade may point into it until the quantisation is
    // done, and the comment lines read it after that.
    auto scaled = std::make_unique<ScaledCascade>();
    std::unique_ptr<FixedPointImplementation> fixed;
    if (implement) {
        // The fixed forms take the implementation's factors, which keep l1's promise for the
        // quantised words too; the float forms the factors of the norm alone.
        const PrecisionFormat words = QuantisationOf(format);
        if (IsFixedPoint(words)) {
            fixed = std::make_unique<FixedPointImplementation>();
            if (ImplementCascade(*cascade, words, source.order, source.norm, *fixed) != 0)
                return kExportNotFinite;
            *scaled = fixed->scaled;
        } else if (ScaleCascade(*cascade, source.order, source.norm, *scaled) != 0) {
            return kExportNotFinite;
        }
        // From here on cascade means the ordered and scaled copy. The source's own cascade is not
        // changed.
        cascade = &scaled->design;
    }
    // The cascade the window draws for this number format: the arrays hold its words.
    QuantisedCascade q;
    // One quantisation feeds the arrays, the status and the warnings, so they describe the same
    // numbers. A result other than 0 means that no usable words exist, and nothing is written.
    if (QuantiseCascade(*cascade, QuantisationOf(format), q) != 0)
        return kExportNotFinite;
    std::vector<std::string> implementation;
    if (implement) {
        if (fixed) {
            // The arrays' cascade: their words are the negations of q's a words.
            fixed->quantised = q;
            // The measurements read fixed->quantised, so q has to be stored first. Both calls must
            // come before ImplementationLines and the kernel writer, which print the noise, the
            // limit cycles and the gains.
            MeasureImplementation(*fixed);
            SearchImplementationCycles(*fixed);
        }
        implementation = ImplementationLines(source, *scaled, fixed.get());
    }
    // These fields are filled before the switch because StatusLines reads them from e while the
    // text is being built.
    FilterExport e;
    e.format = format;
    e.saturated = q.saturated;
    e.worstStatus = q.worstStatus;
    e.warnings = QuantisationWarnings(q);

    Text text;
    // A new format needs a case here and a row in kFormats. It also needs a look at QuantisationOf
    // and ExportTakesImplementation, whose defaults would treat it as a double format without
    // scaling.
    switch (format) {
    case ExportFormat::kCDouble:
        WriteCHeader(text, q, source, e, false, implementation);
        break;
    case ExportFormat::kCFloat:
        WriteCHeader(text, q, source, e, true, implementation);
        break;
    case ExportFormat::kCmsisDf1F32:
    case ExportFormat::kCmsisDf2tF32:
    case ExportFormat::kCmsisQ15:
    case ExportFormat::kCmsisQ31:
        WriteKernelArrays(text, format, q, source, e, implementation, fixed.get());
        break;
    case ExportFormat::kSos:
        WriteSos(text, q, source, e);
        break;
    case ExportFormat::kMatlab:
        WriteMatlab(text, q, source, e);
        break;
    case ExportFormat::kCsv:
        WriteCsv(text, q, source);
        break;
    case ExportFormat::kJson:
        WriteJson(text, q, source);
        break;
    }
    e.text = std::move(text.s);
    out = std::move(e);
    return kExportMade;
}
