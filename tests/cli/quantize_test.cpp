// SPDX-License-Identifier: MIT
// orvane-cli quantize, response --format and plot --format end to end: the text and the JSON
// object (read back by the tests' JSON reader) against the library's quantiser and figures, the
// quantised_db column against the library's evaluation of the quantised sections, the overlay in
// the PNG, and the wrong options with exit status 2 and a message naming the value.
#include "analysis/precision_response.h"
#include "analysis/response.h"
#include "engine/design.h"
#include "formats/report_reader.h"
#include "plot/graphical.h"
#include "tests/support/cli_process.h"
#include "tests/support/json_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testjson::Json;
using testjson::ReadJsonDocument;

// The later tests judge the tool's JSON through this reader, so its strictness is tested too: a
// lenient reader would let malformed output pass.
TEST(JsonReaderTest, ReadsWhatItMustAndRefusesTheRest)
{
    const Json v = ReadJsonDocument(R"({"a": [1, -2.5e-3, null], "b": {"c": "x\"y"}, "t": true})");
    ASSERT_EQ(v.kind, Json::Kind::kObject);
    // Exact equality is intended: the reader has to give the same double as the compiler's
    // literal, because the coefficients are later compared without a tolerance.
    EXPECT_EQ(v["a"][1].number, -2.5e-3);
    EXPECT_EQ(v["a"][2].kind, Json::Kind::kNull);
    EXPECT_EQ(v["b"]["c"].text, "x\"y");
    EXPECT_TRUE(v["t"].flag);
    // In order: an unclosed object, a trailing comma, a missing colon, a malformed number, text
    // after the document, a bare nan, a decimal point without digits, and a duplicate key.
    for (const char* bad :
        { "{", "[1,]", "{\"a\" 1}", "01x", "{\"a\": 1} 2", "nan", "1.e5", "{\"a\": 1, \"a\": 2}" })
        EXPECT_EQ(ReadJsonDocument(bad).kind, Json::Kind::kError) << bad;
}

// --- Running the tool ------------------------------------------------------------------------

struct CliRun
{
    // No finished process exits with -1, so a CliRun that was never filled in cannot pass for a
    // success.
    int status = -1;
    std::string out;
    std::string err;
};

// The tests share one pattern: put a filter text into dir, run the real program on it with Cli,
// then compare its output with what the library computes from the same file through ReadBack.
class QuantizeCommand : public ::testing::Test
{
protected:
    // orvane-cli through the tests' one runner of child processes.
    CliRun Cli(const QStringList& arguments)
    {
        std::vector<std::string> list;
        for (const QString& a : arguments)
            list.push_back(a.toStdString());
        // The child works in the temporary folder, so a relative output name such as x.png in
        // kBadOptions refers to that folder and not to the source or build tree.
        const CliResult r = RunProgram(ORVANE_CLI_PATH, list, dir.path().toStdString());
        return { r.status, r.out, r.err };
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Replaces a file of the same name. As in the other void helpers, a failed assertion returns
    // from the helper only, and the test carries on.
    void Write(const char* name, const std::string& text)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The data reaches the disk when file is destroyed at the end of this function, before a
        // test starts the tool on it.
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // A design report written by the tool itself.
    void DesignFile(const char* name, const QStringList& request)
    {
        QStringList arguments { QStringLiteral("design") };
        arguments << request << QStringLiteral("-o") << Path(name);
        const CliRun run = Cli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // What the library reads from a file: the design of a design report, or the sections.
    void ReadBack(const char* name, FilterSpec& spec, FilterDesign& design, double& fs)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // All three results are cleared first, so nothing from the caller's variables survives; fs
        // = 0 then means that the text named no sampling rate.
        spec = FilterSpec {};
        design = FilterDesign {};
        fs = 0;
        const FilterTextKind kind = RecogniseFilterText(text.constData(), spec, design, fs);
        ASSERT_NE(kind, FilterTextKind::kNone);
        if (kind == FilterTextKind::kDesign) {
            // Redesigned from its request, as Load does.
            if (spec.ripple == 0)
                spec.ripple = 0.1;
            // A zero here means that the request read back without the value. It becomes 60, as a
            // zero ripple becomes 0.1, while values that were given, such as the 0.5 and 60 of
            // kBandPassCauer, stay.
            if (spec.attenuation == 0)
                spec.attenuation = 60;
            ASSERT_EQ(DesignFilter(spec, design), kDesigned);
            fs = spec.fs;
        } else {
            // Bare sections carry no design request, so the spec is emptied again. The rate falls
            // back to 48000 only if the text has none: "fs = 16000" in QuantizeJson is kept.
            spec = FilterSpec {};
            if (fs == 0)
                fs = 48000;
        }
    }

    // The folder and its files go when the fixture is destroyed. Its constructor does not throw
    // when creation fails, so the tests that use files check isValid first.
    QTemporaryDir dir;
};

// Order 2 makes a single section, which the line-by-line reading of the text output relies on.
const QStringList kLowPass2 = { "--type", "low-pass", "--kind", "butterworth", "--fs", "48000",
    "--fc1", "2400", "--order", "2" };
// An elliptic band-pass has several sections and stop-band zeros, whose depth is sensitive to
// coefficient rounding; this suits the comparisons of sections and of the quantised column.
const QStringList kBandPassCauer = { "--type", "band-pass", "--kind", "elliptic", "--fs", "48000",
    "--fc1", "4000", "--fc2", "8000", "--order", "4", "--ripple", "0.5", "--attenuation", "60" };

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value; after a
// failure the caller still gets a format, though not the one named.
PrecisionFormat Parsed(const char* name)
{
    PrecisionFormat format;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(name, format, error), 0) << error;
    return format;
}

// The text form: a line per value, the shift, integers beside the values, the radius, the
// status and the figures. A second-order Butterworth at 0.1 Nyquist needs s = 1 in Q15.
TEST_F(QuantizeCommand, TextGivesTheWordsValuesStatusAndFigures)
{
    ASSERT_TRUE(dir.isValid());
    DesignFile("lp.txt", kLowPass2);
    const CliRun run = Cli({ "quantize", Path("lp.txt"), "--precision", "q15" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    FilterSpec spec;
    FilterDesign design;
    double fs = 0;
    ReadBack("lp.txt", spec, design, fs);
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(design, kQ15Format, q), 0);
    // The low-pass has a1 near -1.561, outside Q15's range of -1 to just below 1. Halved to about
    // -0.78 it fits, which leaves 15 - 1 = 14 fractional bits, the scale used for the words below.
    ASSERT_EQ(q.shift, 1);
    PrecisionFigures figures;
    ASSERT_EQ(ComputePrecisionFigures(CResponse(), design, q, &spec, fs, figures), 0);

    std::istringstream lines(run.out);
    std::string line;
    // Every call consumes one line, so the checks below also fix the order of the output. The text
    // stays in line, which lets a failed check print what was read.
    auto next = [&] {
        std::getline(lines, line);
        return line;
    };
    EXPECT_EQ(next(), "format: q15");
    EXPECT_EQ(next(), "shift: 1");
    EXPECT_EQ(next(), "fractional bits: 14");
    EXPECT_EQ(next(), "section 1:");
    const QuantisedSection& s = q.sections[0];
    // Listed in the order of printing. a0 is left out because it is always 1 and has no word of
    // its own.
    const std::pair<const char*, std::pair<int32_t, double>> coefficients[]
        = { { "b0", { s.words.b0, s.values.b0 } }, { "b1", { s.words.b1, s.values.b1 } },
              { "b2", { s.words.b2, s.values.b2 } }, { "a1", { s.words.a1, s.values.a1 } },
              { "a2", { s.words.a2, s.values.a2 } } };
    for (const auto& [name, expected] : coefficients) {
        int word = 0;
        double value = 0;
        char read[8] = {};
        // The name is limited to 7 characters, which with the terminator fills read exactly. A
        // count of 3 means that name, integer and value were all found.
        ASSERT_EQ(std::sscanf(next().c_str(), " %7[ab012]: %d = %lf", read, &word, &value), 3)
            << line;
        EXPECT_STREQ(read, name);
        EXPECT_EQ(word, expected.first) << name;
        EXPECT_EQ(value, expected.second) << name; // printed with 17 digits: the same double
        // The integer and the value have to agree with each other as well as with the library: an
        // a1 near -1.561 gives the word -25576, and -25576 / 16384 is exactly -1.56103515625.
        EXPECT_EQ(value, word * std::ldexp(1.0, -14)) << name;
    }
    double radius = 0;
    ASSERT_EQ(std::sscanf(next().c_str(), "  pole radius: %lf", &radius), 1) << line;
    EXPECT_NEAR(radius, s.poleRadius, 1e-15);
    EXPECT_EQ(next(), "  status: stable");
    EXPECT_EQ(next(), "cascade status: stable");
    EXPECT_EQ(next(), "saturated: 0");
    double deviation = 0;
    double attenuation = 0;
    ASSERT_EQ(std::sscanf(next().c_str(), "passband deviation: %lf dB", &deviation), 1) << line;
    ASSERT_EQ(std::sscanf(next().c_str(), "stopband attenuation: %lf dB", &attenuation), 1) << line;
    // The text is held to a relative 1e-5 only, as it shows the figures with fewer digits than the
    // JSON, which is compared to 1e-12.
    EXPECT_NEAR(deviation, figures.passbandDeviationDb, 1e-5 * figures.passbandDeviationDb);
    EXPECT_NEAR(attenuation, figures.stopbandAttenuationDb, 1e-5 * figures.stopbandAttenuationDb);
    // Nothing may follow the figures, so an unexpected warning for this well-behaved filter fails
    // here.
    EXPECT_FALSE(std::getline(lines, line)) << "more: " << line;
}

// Warnings follow the figures: here every numerator of a narrow Chebyshev falls below half an
// LSB, and one pole pair lands on the unit circle.
TEST_F(QuantizeCommand, TextWarnsOfZeroNumeratorsAndMarginalSections)
{
    ASSERT_TRUE(dir.isValid());
    // 24 Hz is 0.001 of the Nyquist frequency. The poles crowd towards z = 1 and the numerators
    // are of the order of 1e-6, while half a Q15 step is about 1.5e-5 even before a shift coarsens
    // it.
    DesignFile("narrow.txt",
        { "--type", "low-pass", "--kind", "chebyshev", "--fs", "48000", "--fc1", "24", "--order",
            "8", "--ripple", "1" });
    const CliRun run = Cli({ "quantize", Path("narrow.txt"), "--precision", "q15" });
    // Warnings do not change the exit status: the quantisation itself succeeded.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("warning: Section 1: the numerator quantises to all zeros in q15\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  status: marginal\n"), std::string::npos) << run.out;
    // JSON keeps the object clean; the warnings go to standard error.
    const CliRun json = Cli({ "quantize", Path("narrow.txt"), "--precision", "q15", "--json" });
    ASSERT_EQ(json.status, 0);
    // The reader refuses anything after the object, so a warning that strayed onto standard output
    // would fail here.
    EXPECT_EQ(ReadJsonDocument(json.out).kind, Json::Kind::kObject);
    EXPECT_NE(json.err.find("warning: Section 1: the numerator quantises to all zeros in q15"),
        std::string::npos)
        << json.err;
}

// A hand-edited a2 = 1.05 puts the poles outside the unit circle: the cascade is unstable in
// double as in every other format, and the summary says so in text and JSON.
TEST_F(QuantizeCommand, UnstableCascadeIsNamedInEveryFormat)
{
    ASSERT_TRUE(dir.isValid());
    // The poles are a complex pair, since 1.75 squared is less than 4 * 1.05, so their radius is
    // the square root of a2, about 1.025. Q15 with shift 1 rounds a2 to 17203 / 16384, about
    // 1.04999, which is still outside.
    Write("unstable.txt",
        " Biquad section 1 :\n a0 = 1\n a1 = -1.75\n a2 = 1.05\n b0 = 0.03\n b1 = 0.06\n"
        " b2 = 0.03\n");
    for (const char* format : { "double", "float32", "q15" }) {
        const CliRun run = Cli({ "quantize", Path("unstable.txt"), "--precision", format });
        ASSERT_EQ(run.status, 0) << format << run.err;
        // The leading line break ties the match to the summary line; the sections have status
        // lines of their own.
        EXPECT_NE(run.out.find("\ncascade status: unstable\n"), std::string::npos)
            << format << run.out;
        EXPECT_NE(run.out.find("warning: Section 1: unstable, a pole outside the unit circle"),
            std::string::npos)
            << format << run.out;
        const CliRun json
            = Cli({ "quantize", Path("unstable.txt"), "--precision", format, "--json" });
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(ReadJsonDocument(json.out)["cascadeStatus"].text, "unstable") << format;
    }
}

struct JsonCase
{
    // Becomes part of the test's name, where GoogleTest allows no dot; hence the "p" in
    // DesignQ16p14.
    const char* name;
    const char* format;
    bool sectionsText; // a hand-written text of sections rather than a design report
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it a case would be shown as raw bytes.
void PrintTo(const JsonCase& c, std::ostream* os)
{
    *os << c.name;
}

// The upper-case "Q15" checks that the spelling given is accepted, while the output is still
// expected to carry the library's own name for the format.
const JsonCase kJsonCases[] = {
    { "DesignQ15", "q15", false },
    { "DesignQ31", "q31", false },
    { "DesignQ16p14", "q16.14", false },
    { "DesignFloat32", "float32", false },
    { "DesignDouble", "double", false },
    { "SectionsQ15", "Q15", true },
    { "SectionsQ8p6", "q8.6", true },
};

// WithParamInterface adds GetParam to a fixture that is itself not parameterised, so the helpers
// of QuantizeCommand serve here too.
class QuantizeJson : public QuantizeCommand, public ::testing::WithParamInterface<JsonCase>
{
};

// The JSON object read back holds exactly the library's quantisation and figures.
TEST_P(QuantizeJson, ObjectHoldsTheLibrarysResult)
{
    const JsonCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    // The second section is chosen to be awkward. Its a2 = 1.2 puts the poles at a radius of about
    // 1.095, so the cascade's status differs from that of the first section, and b1 = -2.9 lies
    // outside the range of q8.6, which runs from -128 / 64 = -2 to 127 / 64.
    if (c.sectionsText)
        Write("filter.txt",
            "fs = 16000\nBiquad section 1\na0 = 1 a1 = -1.6 a2 = 0.7 b0 = 0.025 b1 = 0.05 b2 = "
            "0.025\nBiquad section 2\na0 = 1 a1 = 0.3 a2 = 1.2 b0 = 1.5 b1 = -2.9 b2 = 1.5\n");
    else
        DesignFile("filter.txt", kBandPassCauer);
    const CliRun run = Cli({ "quantize", Path("filter.txt"), "--precision", c.format, "--json" });
    ASSERT_EQ(run.status, 0) << run.err;
    const Json v = ReadJsonDocument(run.out);
    ASSERT_EQ(v.kind, Json::Kind::kObject) << run.out;

    FilterSpec spec;
    FilterDesign design;
    double fs = 0;
    ReadBack("filter.txt", spec, design, fs);
    const PrecisionFormat format = Parsed(c.format);
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(design, format, q), 0);
    PrecisionFigures figures;
    // Hand-written sections have no request that names the band edges, so the library gets a null
    // spec, and the figures have to come from the response alone.
    ASSERT_EQ(ComputePrecisionFigures(
                  CResponse(), design, q, c.sectionsText ? nullptr : &spec, fs, figures),
        0);

    const bool fixed = IsFixedPoint(format);
    const std::vector<std::string> keys = { "format", "shift", "sections", "cascadeStatus",
        "saturated", "passbandDeviationDb", "stopbandAttenuationDb" };
    // Comparing vectors checks the order of the keys and that there are no others; a key added to
    // the tool's output has to be added here.
    EXPECT_EQ(v.keys, keys);
    EXPECT_EQ(v["cascadeStatus"].text, SectionStatusName(q.worstStatus));
    EXPECT_EQ(v["format"].text, PrecisionFormatName(format));
    // Q15 and Q31 share a shift; qW.F words have none.
    if (format.kind == PrecisionKind::kQ15 || format.kind == PrecisionKind::kQ31) {
        // The kind is asserted before the number is read, so that a null cannot be taken for a
        // shift of 0.
        ASSERT_EQ(v["shift"].kind, Json::Kind::kNumber);
        EXPECT_EQ(v["shift"].number, q.shift);
    } else {
        EXPECT_EQ(v["shift"].kind, Json::Kind::kNull);
    }
    // An assertion rather than an expectation, because the loop indexes both lists up to
    // nbSections.
    ASSERT_EQ(v["sections"].items.size(), size_t(q.nbSections));
    for (int k = 0; k < q.nbSections; ++k) {
        const Json& js = v["sections"][k];
        const QuantisedSection& s = q.sections[k];
        const double b[3] = { s.values.b0, s.values.b1, s.values.b2 };
        const double a[2] = { s.values.a1, s.values.a2 };
        ASSERT_EQ(js["b"].items.size(), 3u);
        // [1, a1, a2]: a0 leads, in the report's sign, as the export's JSON writes it.
        ASSERT_EQ(js["a"].items.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(js["b"][i].number, b[i]) << k << " b" << i;
        EXPECT_EQ(js["a"][0].number, 1.0) << k;
        // a1 and a2 sit one place further on in "a" than in the library's pair, because of the
        // leading 1.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(js["a"][i + 1].number, a[i]) << k << " a" << i + 1;
        // For the floating-point formats the integer lists have to be absent altogether, not null
        // or empty.
        EXPECT_EQ(js.Has("bInt"), fixed);
        EXPECT_EQ(js.Has("aInt"), fixed);
        if (fixed) {
            EXPECT_EQ(js["bInt"][0].number, s.words.b0);
            EXPECT_EQ(js["bInt"][1].number, s.words.b1);
            EXPECT_EQ(js["bInt"][2].number, s.words.b2);
            // Unlike "a", "aInt" has no entry for a0, so a1 is at index 0.
            EXPECT_EQ(js["aInt"][0].number, s.words.a1);
            EXPECT_EQ(js["aInt"][1].number, s.words.a2);
        }
        EXPECT_EQ(js["poleRadius"].number, s.poleRadius);
        EXPECT_EQ(js["status"].text, SectionStatusName(s.status));
    }
    EXPECT_EQ(v["saturated"].number, q.saturated);
    // An undefined figure keeps its key and has the value null; the key list above already
    // requires it to be present.
    ASSERT_EQ(v["passbandDeviationDb"].kind,
        figures.passbandDefined ? Json::Kind::kNumber : Json::Kind::kNull);
    ASSERT_EQ(v["stopbandAttenuationDb"].kind,
        figures.stopbandDefined ? Json::Kind::kNumber : Json::Kind::kNull);
    if (figures.passbandDefined) {
        EXPECT_NEAR(v["passbandDeviationDb"].number, figures.passbandDeviationDb,
            1e-12 * std::max(1.0, figures.passbandDeviationDb));
    }
    if (figures.stopbandDefined) {
        // The tolerance is absolute up to 1 dB and relative beyond: 60 dB allows 6e-11. The
        // magnitude is taken because a negative figure would otherwise lose its relative part.
        EXPECT_NEAR(v["stopbandAttenuationDb"].number, figures.stopbandAttenuationDb,
            1e-12 * std::max(1.0, std::fabs(figures.stopbandAttenuationDb)));
    }
}

// The generator ends each test's name with the case name, as in
// Formats/QuantizeJson.ObjectHoldsTheLibrarysResult/DesignQ15, instead of an index.
INSTANTIATE_TEST_SUITE_P(Formats, QuantizeJson, ::testing::ValuesIn(kJsonCases),
    [](const ::testing::TestParamInfo<JsonCase>& info) { return info.param.name; });

// A flat section has no point 40 dB below its peak: the stop-band figure is undefined.
TEST_F(QuantizeCommand, UndefinedFigureIsNull)
{
    ASSERT_TRUE(dir.isValid());
    // The gain is 0.5 at every frequency, and Q15 holds 0.5 exactly, so the deviation has to be 0
    // while the stop band does not exist.
    Write("flat.txt", "Biquad section 1\na0 = 1 a1 = 0 a2 = 0 b0 = 0.5 b1 = 0 b2 = 0\n");
    const CliRun json = Cli({ "quantize", Path("flat.txt"), "--precision", "q15", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    const Json v = ReadJsonDocument(json.out);
    ASSERT_EQ(v.kind, Json::Kind::kObject);
    EXPECT_EQ(v["stopbandAttenuationDb"].kind, Json::Kind::kNull);
    ASSERT_EQ(v["passbandDeviationDb"].kind, Json::Kind::kNumber);
    EXPECT_NEAR(v["passbandDeviationDb"].number, 0.0, 1e-12);
    const CliRun text = Cli({ "quantize", Path("flat.txt"), "--precision", "q15" });
    EXPECT_NE(text.out.find("stopband attenuation: undefined\n"), std::string::npos) << text.out;
}

// Split a CSV line into its fields.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    // A trailing empty field is dropped: "1,2," gives two fields. A row without its quantised
    // value therefore fails the size check of the caller.
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    return fields;
}

// Runs the same request with and without --precision and walks both outputs in step, so that the
// option is shown to add a column without disturbing the others.
TEST_F(QuantizeCommand, ResponseAddsTheQuantisedColumn)
{
    ASSERT_TRUE(dir.isValid());
    DesignFile("bp.txt", kBandPassCauer);
    const CliRun plain = Cli({ "response", Path("bp.txt"), "--points", "101" });
    const CliRun with
        = Cli({ "response", Path("bp.txt"), "--points", "101", "--precision", "q16.12" });
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(with.status, 0) << with.err;

    FilterSpec spec;
    FilterDesign design;
    double fs = 0;
    ReadBack("bp.txt", spec, design, fs);
    QuantisedCascade q;
    ASSERT_EQ(QuantiseCascade(design, Parsed("q16.12"), q), 0);
    // Putting the quantised coefficients back into a FilterDesign lets the ordinary evaluation of
    // the response supply the expected values.
    const FilterDesign quantised = QuantisedDesign(q);
    const CResponse response;

    std::istringstream plainLines(plain.out);
    std::istringstream withLines(with.out);
    std::string a;
    std::string b;
    ASSERT_TRUE(std::getline(plainLines, a));
    ASSERT_TRUE(std::getline(withLines, b));
    EXPECT_EQ(a, "frequency_hz,magnitude_db");
    EXPECT_EQ(b, "frequency_hz,magnitude_db,quantised_db");
    int rows = 0;
    double largestDifference = 0;
    // The loop follows the output with the extra column. A shorter plain output fails inside it,
    // and a longer one at the check after it.
    while (std::getline(withLines, b)) {
        ASSERT_TRUE(std::getline(plainLines, a));
        const std::vector<std::string> fields = Fields(b);
        ASSERT_EQ(fields.size(), 3u) << b;
        // The first two columns are those of the plain output.
        EXPECT_EQ(fields[0] + "," + fields[1], a);
        const double f = std::strtod(fields[0].c_str(), nullptr);
        // Evaluated at the frequency as printed, so both sides refer to the same number that a
        // reader of the CSV would use.
        const double expected = response.ResponseFromBiquads(quantised, fs, f).dB;
        const double got = std::strtod(fields[2].c_str(), nullptr);
        // Relative above 1 dB, because values deep in the stop band are large: at -100 dB a
        // difference of 1e-9 is allowed.
        EXPECT_NEAR(got, expected, 1e-11 * std::max(1.0, std::fabs(expected))) << b;
        largestDifference
            = std::max(largestDifference, std::fabs(got - std::strtod(fields[1].c_str(), nullptr)));
        ++rows;
    }
    EXPECT_EQ(rows, 101);
    EXPECT_FALSE(std::getline(plainLines, a));
    // q16.12 moves the Cauer stop band visibly.
    EXPECT_GT(largestDifference, 0.01);
}

TEST_F(QuantizeCommand, PlotDrawsTheOverlay)
{
    ASSERT_TRUE(dir.isValid());
    // At 200 Hz, about 0.008 of the Nyquist frequency, the poles lie close to z = 1, where Q15
    // rounding shifts the response enough for the overlay to part from the original curve.
    DesignFile("lp.txt",
        { "--type", "low-pass", "--kind", "chebyshev", "--fs", "48000", "--fc1", "200", "--order",
            "6", "--ripple", "1" });
    // Counts the pixels of exactly the overlay's colour in the upper half. Setting the alpha bits
    // first makes the comparison independent of whether the PNG keeps transparency.
    auto quantisedPixels = [](const QImage& image) {
        int n = 0;
        // The frequency picture is the top one.
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) | 0xff000000u) == PlotColours::kQuantised;
        return n;
    };
    CliRun run = Cli({ "plot", Path("lp.txt"), "-o", Path("plain.png") });
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli({ "plot", Path("lp.txt"), "--precision", "q15", "-o", Path("q15.png") });
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage plain(Path("plain.png"));
    const QImage overlay(Path("q15.png"));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(overlay.isNull());
    // The zero shows that nothing else in the upper picture uses this colour, so the pixels
    // counted in the other image belong to the overlay.
    EXPECT_EQ(quantisedPixels(plain), 0);
    EXPECT_GT(quantisedPixels(overlay), 100);
}

TEST_F(QuantizeCommand, TextWithoutAFilterEndsWithStatus1)
{
    ASSERT_TRUE(dir.isValid());
    Write("note.txt", "just a note\n");
    const CliRun run = Cli({ "quantize", Path("note.txt"), "--precision", "q15" });
    // A readable file without a filter in it gives 1; status 2 is kept for wrong options, as
    // QuantizeBadOptions checks.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Not a valid Orvane filter File"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(QuantizeCommand, HelpNamesTheOptions)
{
    const CliRun run = Cli({ "quantize", "--help" });
    ASSERT_EQ(run.status, 0);
    // A reverse search from position 0 can match only at the very start, so this tests what the
    // help begins with.
    EXPECT_EQ(run.out.rfind("Usage: orvane-cli quantize [options] FILE", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--precision <fmt>"), std::string::npos);
    // The old name is read but no longer offered.
    EXPECT_EQ(run.out.find("--format"), std::string::npos);
    EXPECT_NE(run.out.find("--json"), std::string::npos);
    const CliRun usage = Cli({ "--help" });
    // The spaces around the name match its entry in the list of commands rather than a mention in
    // running text.
    EXPECT_NE(usage.out.find("  quantize "), std::string::npos) << usage.out;
}

// --format, the old name of the number format in quantize, response and plot, still gives the
// same output, with a note on standard error naming --precision.
TEST_F(QuantizeCommand, OldOptionNameGivesTheSameOutputWithANote)
{
    ASSERT_TRUE(dir.isValid());
    DesignFile("lp.txt", kLowPass2);
    // Each pair holds the current spelling first and the old one second, with all other arguments
    // equal. The table is built inside the test because Path needs the fixture's folder.
    const QStringList commands[][2] = {
        { { "quantize", Path("lp.txt"), "--precision", "q31" },
            { "quantize", Path("lp.txt"), "--format", "q31" } },
        { { "response", Path("lp.txt"), "--points", "9", "--precision", "float32" },
            { "response", Path("lp.txt"), "--points", "9", "--format", "float32" } },
    };
    for (const auto& pair : commands) {
        const CliRun current = Cli(pair[0]);
        const CliRun old = Cli(pair[1]);
        ASSERT_EQ(current.status, 0) << current.err;
        ASSERT_EQ(old.status, 0) << old.err;
        EXPECT_EQ(current.err, "");
        // Standard output has to match byte for byte, so that a script using the old name is not
        // disturbed; the note may appear on standard error only.
        EXPECT_EQ(old.out, current.out);
        // The note starts with the command that was run, for example "orvane-cli quantize: note:",
        // so the expected text takes it from the arguments.
        const std::string command = pair[0].at(0).toStdString();
        EXPECT_EQ(old.err,
            "orvane-cli " + command
                + ": note: --format names the number format under its old name; its name is "
                  "--precision\n");
    }
}

// qW.F words have a fixed point and no shift: the text has no shift line, the JSON null.
TEST_F(QuantizeCommand, PlainQFormatHasNoShift)
{
    ASSERT_TRUE(dir.isValid());
    DesignFile("lp.txt", kLowPass2);
    const CliRun text = Cli({ "quantize", Path("lp.txt"), "--precision", "q16.14" });
    ASSERT_EQ(text.status, 0) << text.err;
    // Matching the first three lines as one piece shows that nothing stands between the fractional
    // bits and the first section.
    EXPECT_EQ(text.out.rfind("format: q16.14\nfractional bits: 14\nsection 1:\n", 0), 0u)
        << text.out;
    EXPECT_EQ(text.out.find("shift"), std::string::npos) << text.out;
    const CliRun json = Cli({ "quantize", Path("lp.txt"), "--precision", "q16.14", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(ReadJsonDocument(json.out)["shift"].kind, Json::Kind::kNull) << json.out;
}

struct BadOption
{
    const char* name;
    std::vector<std::string> arguments; // "FILE" stands for a valid filter text
    const char* message; // a part of the error text
};

void PrintTo(const BadOption& c, std::ostream* os)
{
    *os << c.name;
}

// Cases with --format show that the old name is checked as strictly as the new one. The fraction
// has to be smaller than the word, so q16.16 is refused with 15 as the largest F. MissingFile is
// the one case without a "FILE" entry.
const BadOption kBadOptions[] = {
    { "WordAbove32", { "quantize", "FILE", "--format", "q40.3" },
        "Word length W = 40 in \"q40.3\" is outside 8 to 32 bits" },
    { "WordBelow8", { "quantize", "FILE", "--format", "q7.3" },
        "Word length W = 7 in \"q7.3\" is outside 8 to 32 bits" },
    { "FractionNotBelowWord", { "quantize", "FILE", "--format", "q16.16" },
        "Fractional bits F = 16 in \"q16.16\" are outside 0 to 15" },
    { "UnknownFormat", { "quantize", "FILE", "--format", "int8" },
        "Unknown number format \"int8\"" },
    { "PrecisionWordAbove32", { "quantize", "FILE", "--precision", "q40.3" },
        "orvane-cli quantize: --precision: Word length W = 40 in \"q40.3\" is outside 8 to 32 "
        "bits" },
    { "MissingFormat", { "quantize", "FILE" }, "--precision: the number format is missing" },
    { "MissingFile", { "quantize", "--precision", "q15" }, "missing FILE" },
    { "UnknownOption", { "quantize", "FILE", "--precision", "q15", "--yaml" }, "yaml" },
    { "BothNames", { "quantize", "FILE", "--precision", "q15", "--format", "q31" },
        "--format is the old name of --precision" },
    { "ResponseBadPrecision", { "response", "FILE", "--precision", "q33.1" },
        "--precision: Word length W = 33" },
    { "PlotBadPrecision", { "plot", "FILE", "-o", "x.png", "--precision", "float64" },
        "--precision: Unknown number format \"float64\"" },
    { "ResponseBadFormat", { "response", "FILE", "--format", "q33.1" },
        "Word length W = 33 in \"q33.1\" is outside 8 to 32 bits" },
    { "PlotBadFormat", { "plot", "FILE", "-o", "x.png", "--format", "float64" },
        "Unknown number format \"float64\"" },
};

class QuantizeBadOptions : public QuantizeCommand, public ::testing::WithParamInterface<BadOption>
{
};

// Every case runs on a valid design, so the option or the missing argument is the only thing that
// can be refused.
TEST_P(QuantizeBadOptions, ExitWith2AndNameTheValue)
{
    const BadOption& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    DesignFile("lp.txt", kLowPass2);
    QStringList arguments;
    // "FILE" is replaced here because the table is built before any fixture, and so before the
    // temporary folder has a name.
    for (const std::string& a : c.arguments)
        arguments << (a == "FILE" ? Path("lp.txt") : QString::fromStdString(a));
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refused command line leaves standard output empty, so nothing partial reaches a pipe.
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Options, QuantizeBadOptions, ::testing::ValuesIn(kBadOptions),
    [](const ::testing::TestParamInfo<BadOption>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    // Lives on the stack of main so that it exists before the first test and outlasts the last. It
    // keeps a reference to argc, which therefore has to stay valid just as long.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
