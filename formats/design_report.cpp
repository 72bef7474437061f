// SPDX-License-Identifier: MIT
// The design report (dated header, parameters, poles, zeros, polynomials, sections) and the C
// code of the cascade that both reports end with.
#include "formats/report_text.h"
#include "formats/report_writer.h"
#include "util/cformat.h"

#include <algorithm>
#include <string>

namespace {

// Writes the design report as plain text and holds the two writers, WriteSectionBlocks and
// WriteBiquadCode, that the analysis report shares. WriteDesignReport refuses a missing or
// oversized design before it touches the buffer, then appends header, parameters, roots,
// polynomials, sections and C code in that order. The helpers append to one ReportBuffer passed by
// reference, so the order of calls is the order of the text. The type and kind lines are built
// once as strings, because they appear under the parameters and again as comments in the generated
// code.
const char* const kTypeNames[] = { "Low Pass", "Band Pass", "High Pass", "Band Stop" };
const char* const kKindNames[] = { "Butterworth", "Chebychev", "Cauer (Elliptic)", "Papoulis" };
// The kinds after the report's first four codes, from kChebyshev2 on.
const char* const kLaterKindNames[] = { "Chebychev II", "Bessel" };
// The entries are four characters wide, hence the space after "may", so that the date in the
// header keeps one width.
const char* const kMonthNames[] = { "jan.", "feb.", "mar.", "apr.", "may ", "jun.", "jul.", "aug.",
    "sep.", "oct.", "nov.", "dec." };

// Row of a name table for a code: codes 0 and below select the first row.
const char* NameOf(const char* const (&names)[4], int code)
{
    // Codes count from 1: code 3 selects names[2], High Pass in the type table. A code above 4
    // selects the last row, which is why KindLine deals with the two later kinds before it calls
    // here; they would otherwise read as Papoulis.
    if (code < 1)
        return names[0];
    if (code > 4)
        return names[3];
    return names[code - 1];
}

const char* MonthName(int month)
{
    // Clamping keeps the index inside the table: month 0 gives "jan." and month 13 gives "dec.".
    if (month < 1)
        month = 1;
    if (month > 12)
        month = 12;
    return kMonthNames[month - 1];
}

// The lines of the generated code after the coefficient table, one piece per line.
const char* const kCodeLines[] = {
    "\n//Code\n\n",
    "// Biquad second order filter section:\n",
    "// each Biquad section uses the transposed Direct Form II structure shown below:\n",
    "\n",
    "//   x(n)                              y(n)\n",
    "//    >------->b0---->|+|--------------->\n",
    "//       |             ^             |\n",
    "//       |             |             |\n",
    "//       |            z-1            |\n",
    "//       |             ^             |\n",
    "//       |             |             |\n",
    "//       |---->b1---->|+|<-- -a1<----|       (a0 is always equal to 1)\n",
    "//       |             ^             |\n",
    "//       |             |             |\n",
    "//       |            z-1            |\n",
    "//       |             ^             |\n",
    "//       |             |             |\n",
    "//       ----->b2---->|+|<-- -a2<-----\n",
    "\n",
    "// Coefficients b0, b1 and b2 multiply the input signal x[n] and are referred to \n",
    "// as the feedforward coefficients.\n",
    "// Coefficients a1 and a2 multiply the output signal y[n] and are referred to \n",
    "// as the feedback coefficients. They must be negated.\n",
    "\n",
    "//  y[n] = b0 * x[n] + d1;\n",
    "//    d1 = b1 * x[n] - a1 * y[n] + d2;\n",
    "//    d2 = b2 * x[n] - a2 * y[n];\n",
    "\n",
    "// \"input\" is the input sample\n",
    "// \"n\" is the biquad cell index\n",
    "// returns the output sample\n",
    "static inline double biQuadSection(double input, int n)\n",
    "{\n",
    "    double a1 = m_biquad[n].a1;\n",
    "    double a2 = m_biquad[n].a2;\n",
    "    double b0 = m_biquad[n].b0;\n",
    "    double b1 = m_biquad[n].b1;\n",
    "    double b2 = m_biquad[n].b2;\n",
    "\n",
    "    // Direct form II implementation\n",
    "    double a = input -  m_qBuf0[n] * a1 -  m_qBuf1[n] * a2;\n",
    "    double b = a * b0 + m_qBuf0[n] * b1 +  m_qBuf1[n] * b2;\n",
    "    m_qBuf1[n] = m_qBuf0[n];\n",
    "    m_qBuf0[n] = a;\n",
    "\n",
    "    return b;\n",
    "}\n",
    "\n",
    "// Filtering using \"Biquad\" Second Order Sections\n",
    "// \"input\" is the input sample\n",
    "// \"t\" = is the \"time\". Only t = 0 is used to init the filter\n",
    "// returns the output sample\n",
    "double biQuadfiltering(double input, int t)\n",
    "{\n",
    "    int n;\n",
    "\n",
    "    if(t == 0)\n",
    "    {\n",
    "        for(n = 0; n < NBSECTIONS; n++)\n",
    "        {\n",
    "            // init the filter\n",
    "            m_qBuf0[n] = 0.0;\n",
    "            m_qBuf1[n] = 0.0;\n",
    "        }\n",
    "    }\n",
    "    // The biquad implementation is recursive\n",
    "    double out = input;\n",
    "    for(n = 0; n < NBSECTIONS; n++)\n",
    "    {\n",
    "        out = biQuadSection(out, n);\n",
    "    }\n",
    "    return out;\n",
    "}\n",
    "\n",
};

// The distinct values among the first count entries, in order of first appearance; two values
// are the same only when both parts are exactly equal.
int DistinctRoots(const Complex* roots, int count, Complex* distinct)
{
    // distinct needs room for count entries, as it may turn out that no two roots are equal. Four
    // zeros at -1 give one entry, while two values that differ in their last bit stay two. A count
    // of 0 or below returns 0 and writes nothing.
    int found = 0;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (int j = 0; j < found && !seen; ++j)
            seen = distinct[j].re == roots[i].re && distinct[j].im == roots[i].im;
        if (!seen)
            distinct[found++] = roots[i];
    }
    return found;
}

void WriteHeader(ReportBuffer& report, const LocalDateTime& now)
{
    AppendReportText(report, "Orvane Filter Designed  :  %2d %s %4d at %2d:%2d\n", now.day,
        MonthName(now.month), now.year, now.hour, now.minute);
    AppendReportText(report, "------------------------------------------------\n\n");
}

std::string TypeLine(const FilterSpec& spec)
{
    // The text ends with its own line break, on which both uses in WriteDesignReport rely. fc2 is
    // printed for the band types alone; for the other types ValidateFilterSpec may have set it to
    // 0.
    const char* name = NameOf(kTypeNames, spec.type);
    if (IsBandType(spec.type))
        return FormatC(
            "Type : %s, fc1 = %g, fc2 = %g @ fs = %g\n", name, spec.fc1, spec.fc2, spec.fs);
    return FormatC("Type : %s, fc = %g @ fs = %g\n", name, spec.fc1, spec.fs);
}

std::string KindLine(const FilterSpec& spec)
{
    // A kind prints just the parameters that shape it: attenuation here, the normalisation for
    // Bessel, ripple for kChebyshev, both ripple and attenuation for kCauer, and the order alone
    // for the rest.
    if (spec.kind == kChebyshev2)
        return FormatC("Kind : %s, Order %d, attenuation %g dB\n", kLaterKindNames[0], spec.order,
            spec.attenuation);
    if (spec.kind == kBessel) {
        // BesselNormName gives null for a normalisation it does not know, and a null argument for
        // %s is undefined behaviour, so a word takes its place.
        const char* norm = BesselNormName(spec.besselNorm);
        return FormatC("Kind : %s, Order %d, normalisation %s\n", kLaterKindNames[1], spec.order,
            norm ? norm : "unknown");
    }
    const char* name = NameOf(kKindNames, spec.kind);
    if (spec.kind == kChebyshev)
        return FormatC("Kind : %s, Order %d, ripple %g dB\n", name, spec.order, spec.ripple);
    if (spec.kind == kCauer)
        return FormatC("Kind : %s, Order %d, ripple %g dB, attenuation %g dB\n", name, spec.order,
            spec.ripple, spec.attenuation);
    return FormatC("Kind : %s, Order %d\n", name, spec.order);
}

void WritePoles(ReportBuffer& report, const FilterDesign& design)
{
    // WriteDesignReport has already refused an nbPoles above kMaxRoots, so DistinctRoots cannot
    // write past this array. A new caller has to make the same check.
    Complex distinct[kMaxRoots];
    const int count = DistinctRoots(design.poles, design.nbPoles, distinct);
    // The heading follows the number of distinct values, not nbPoles: four equal poles get the
    // singular heading and one row.
    if (count > 1) {
        AppendReportText(report, "\nPoles\n");
        AppendReportText(report, "-----\n");
    } else {
        AppendReportText(report, "\nPole\n");
        AppendReportText(report, "----\n");
    }
    for (int i = 0; i < count; ++i)
        AppendReportText(
            report, "Pole %2d: %+13.12lf %+13.12lf j\n", i + 1, distinct[i].re, distinct[i].im);
}

void WriteZeros(ReportBuffer& report, const FilterDesign& design)
{
    Complex distinct[kMaxRoots];
    // The zeros are read up to nbPoles too, so the design must have filled both lists to that
    // length.
    const int count = DistinctRoots(design.zeros, design.nbPoles, distinct);
    if (count > 1) {
        AppendReportText(report, "\nZeros\n");
        AppendReportText(report, "-----\n");
    } else {
        AppendReportText(report, "\nZero\n");
        AppendReportText(report, "----\n");
    }
    // A single real zero (every zero at -1, say) is written in the short form.
    if (count == 1 && distinct[0].im == 0.0) {
        // Four zeros at -1 are written as "Zero  1: -1", without the twelve decimals and the
        // imaginary part of the rows below.
        AppendReportText(report, "Zero %2d: %g\n", 1, distinct[0].re);
        return;
    }
    for (int i = 0; i < count; ++i)
        AppendReportText(
            report, "Zero %2d: %+13.12lf %+13.12lf j\n", i + 1, distinct[i].re, distinct[i].im);
}

void WritePolynomials(ReportBuffer& report, const FilterSpec& spec, const FilterDesign& design)
{
    AppendReportText(report, "\nPolynomes\n");
    AppendReportText(report, "---------\n");
    // Above order 12 the direct form is too ill-conditioned to be of any use.
    if (spec.order > 12) {
        AppendReportText(report, "The Direct Form cannot be implemented for such a high order.\n");
        AppendReportText(report, "Using the Biquad topology is mandatory.\n");
        return;
    }
    AppendReportText(report, " Denominator                     Numerator\n");
    // nbCoefs counts the coefficients of one polynomial, index 0 included, and both arrays are
    // read up to it. The space flag puts a blank where a negative number has its minus, so the
    // columns stay aligned.
    for (int i = 0; i < design.nbCoefs; ++i) {
        // Both row forms keep the "=" signs in one column.
        if (i < 10)
            AppendReportText(report, " a%1d = % 17.16e,  b%1d = % 17.16e\n", i, design.denCoefs[i],
                i, design.numCoefs[i]);
        else
            AppendReportText(report, "a%2d = % 17.16e, b%2d = % 17.16e\n", i, design.denCoefs[i], i,
                design.numCoefs[i]);
    }
}

} // namespace

// The "Biquad section" blocks shared by both reports.
void WriteSectionBlocks(ReportBuffer& report, const FilterDesign& design)
{
    // The clamp bounds the reads of biquads whatever the caller checked. With no sections nothing
    // is appended.
    const int count = std::clamp(design.nbSections, 0, kMaxSections);
    for (int i = 0; i < count; ++i) {
        const BIQUAD& s = design.biquads[i];
        // The leading line break ends the caller's underline for the first block, and separates
        // the later blocks by an empty line.
        AppendReportText(report, "\n Biquad section %2d :\n", i + 1);
        AppendReportText(report, " Denominator                     Numerator\n");
        // a0 is written as the constant 1, to which the section's other coefficients are relative.
        AppendReportText(report, " a0 = % 17.16e,  b0 = % 17.16e\n", 1.0, s.b0);
        AppendReportText(report, " a1 = % 17.16e,  b1 = % 17.16e\n", s.a1, s.b1);
        AppendReportText(report, " a2 = % 17.16e,  b2 = % 17.16e\n", s.a2, s.b2);
    }
}

void WriteBiquadCode(ReportBuffer& report, const FilterDesign& design)
{
    // NBSECTIONS sizes the generated arrays and bounds the generated loops, so it must equal the
    // number of rows written below; both come from this count.
    const int count = std::clamp(design.nbSections, 0, kMaxSections);
    AppendReportText(report, "#define NBSECTIONS %d\n\n", count);
    AppendReportText(report, "typedef struct\n");
    AppendReportText(report, "{\n");
    AppendReportText(report, "    double a1;\n");
    AppendReportText(report, "    double a2;\n");
    AppendReportText(report, "    double b0;\n");
    AppendReportText(report, "    double b1;\n");
    AppendReportText(report, "    double b2;\n");
    AppendReportText(report, "} BIQUAD;\n\n");
    AppendReportText(report, "double m_qBuf0[NBSECTIONS];\n");
    AppendReportText(report, "double m_qBuf1[NBSECTIONS];\n\n");
    AppendReportText(report, "//Coefficients\n\n");
    AppendReportText(report, "static BIQUAD m_biquad[NBSECTIONS] = {\n");
    for (int i = 0; i < count; ++i) {
        const BIQUAD& s = design.biquads[i];
        // The initialiser is positional and must follow the struct written above: a1, a2, b0, b1,
        // b2. The a values keep the report's signs, because the generated code subtracts their
        // terms.
        AppendReportText(report, " { % 17.16e,% 17.16e,\n", s.a1, s.a2);
        // The comma separates two rows, so the last row goes without it.
        if (i + 1 < count)
            AppendReportText(report, "   % 17.16e,% 17.16e,% 17.16e },\n", s.b0, s.b1, s.b2);
        else
            AppendReportText(report, "   % 17.16e,% 17.16e,% 17.16e }\n", s.b0, s.b1, s.b2);
    }
    AppendReportText(report, "};\n");
    // The line is passed as data for %s, so a percent sign in it would be printed and not taken
    // for a conversion.
    for (const char* line : kCodeLines)
        AppendReportText(report, "%s", line);
}

int WriteDesignReport(const ReportContext& context)
{
    const FilterSpec& spec = context.spec;
    const FilterDesign& design = context.design;
    ReportBuffer& report = context.report;
    if (!context.designMade) {
        context.messages.ShowMessage("No filter designed!");
        return 0;
    }
    // The root lists are read up to nbPoles as well, so a count beyond the arrays is refused
    // like the two others.
    if (design.nbCoefs > kMaxRoots || design.nbSections > kMaxSections
        || design.nbPoles > kMaxRoots) {
        context.messages.ShowMessage("Filter Design Error!");
        return 0;
    }
    // The buffer is emptied after the last refusal, so a refused request leaves the former report
    // in place.
    ResetReport(report);
    WriteHeader(report, context.clock.Now());

    AppendReportText(report, "PARAMETERS\n");
    AppendReportText(report, "----------\n");
    const std::string typeLine = TypeLine(spec);
    const std::string kindLine = KindLine(spec);
    AppendReportText(report, "%s", typeLine.c_str());
    AppendReportText(report, "%s", kindLine.c_str());

    AppendReportText(report, "\nSYNTHESIS\n");
    AppendReportText(report, "---------\n");
    WritePoles(report, design);
    WriteZeros(report, design);
    WritePolynomials(report, spec, design);

    AppendReportText(report, "\nBiquads\n");
    AppendReportText(report, "-------");
    WriteSectionBlocks(report, design);

    AppendReportText(
        report, "\n--------------------------------------------------------------\n\n");
    AppendReportText(report, "Implementation (C code for the Biquads)\n");
    AppendReportText(report, "---------------------------------------\n\n");
    // typeLine brings its own line break, so the next comment mark starts a new line. The break
    // added after kindLine's own leaves an empty line before the #define.
    AppendReportText(report, "//IIR %s", typeLine.c_str());
    AppendReportText(report, "//    %s\n", kindLine.c_str());
    WriteBiquadCode(report, design);
    return 1;
}
