// SPDX-License-Identifier: MIT
// orvane-cli implement end to end: the JSON object's keys exactly as documented and its values
// against the designed sections (the scale factors' product, the numerators scaled, the words
// rounded here from the scaled values), the table, a filter whose quantised section is marginal
// (figures that do not apply, exit 0), and the usage errors with exit status 2.
#include "engine/design.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"
#include "tests/support/requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs orvane-cli as a separate process on files in a scratch folder and judges it by exit status,
// standard output and standard error. Most tests start from one elliptic filter that the program
// itself designs and saves, then pass that file to implement or export. The JSON test also designs
// the same filter in this process, so that the printed sections can be compared with independently
// held coefficients. The free helpers turn the JSON text into an object, compare its key sets and
// round coefficients to words the way the test expects them.
class ImplementCli : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(scratch.Created()); }
    std::string Path(const std::string& name) const { return scratch.Path() + "/" + name; }
    // The arguments go through as given, so the first one must be the subcommand (design,
    // implement, export or quantize).
    CliResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(ORVANE_CLI_PATH, arguments, scratch.Path());
    }
    // The elliptic low pass of order 7 at 3 kHz (48 kHz, 0.5 dB, 60 dB), designed by orvane-cli.
    std::string CauerFile()
    {
        const std::string path = Path("cauer.txt");
        // These values must agree with the MakeSpec call in the JSON test, which compares this
        // file's sections with its own design. Order 7 gives four sections: three pole pairs and
        // one real pole.
        const CliResult designed
            = Run({ "design", "--type", "low-pass", "--kind", "elliptic", "--fs", "48000", "--fc1",
                "3000", "--order", "7", "--ripple", "0.5", "--attenuation", "60", "-o", path });
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed design is
        // recorded here and the caller still goes on with the path.
        EXPECT_EQ(designed.status, 0) << designed.err;
        return path;
    }
    testfiles::ScratchFolder scratch { "orvane-cli-implement" };
};

QJsonObject ParseObject(const std::string& text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// QJsonObject::keys answers the keys in sorted order, whatever their order in the text, so the
// expected list has to be sorted as well before the two are compared.
std::vector<std::string> Keys(const QJsonObject& o)
{
    std::vector<std::string> keys;
    for (const QString& k : o.keys())
        keys.push_back(k.toStdString());
    return keys;
}

// Takes its argument by value, so that a braced list of keys can be passed and sorted in place.
// Comparing whole lists catches an extra key as well as a missing one.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The fixed-point word of c: c times 2^fractionBits, rounded to the nearest integer with halves
// away from zero. With 14 fraction bits 0.3 becomes 4915.2 and so 4915. Nothing is clamped to the
// word length.
int64_t Word(double c, int fractionBits)
{
    return static_cast<int64_t>(std::round(std::ldexp(c, fractionBits)));
}

struct JsonCase
{
    const char* precision;
    const char* order;
    const char* scale;
    // Total word length with the sign bit; 24 also marks the qW.F case, which the test treats
    // differently.
    int wordBits;
};

TEST_F(ImplementCli, JsonHasExactlyTheKeysAndTheScaledSections)
{
    const std::string file = CauerFile();
    FilterDesign design {};
    // Must describe the filter of CauerFile: order 7, 48000 Hz, 3000 Hz, 0.5 dB and 60 dB. The
    // assertion is fatal because everything below reads this design.
    ASSERT_EQ(
        DesignFilter(testsupport::MakeSpec(kCauer, kLowPass, 7, 48000, 3000, 0, 0.5, 60), design),
        kDesigned);
    // Each order and each scaling occurs at least once, over three number formats; the full set of
    // combinations is not run.
    const JsonCase cases[] = { { "q15", "designed", "none", 16 }, { "q15", "up", "l1", 16 },
        { "q31", "down", "linf", 32 }, { "q24.20", "up", "l2", 24 } };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(std::string(c.precision) + " " + c.order + " " + c.scale);
        const CliResult r = Run({ "implement", file, "--precision", c.precision, "--order", c.order,
            "--scale", c.scale, "--json" });
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject o = ParseObject(r.out);
        EXPECT_EQ(Keys(o),
            Sorted({ "precision", "order", "scale", "shift", "overallGain", "outputNoiseDbfs",
                "sections", "limitCycle" }));
        EXPECT_EQ(o["precision"].toString().toStdString(), c.precision);
        EXPECT_EQ(o["order"].toString().toStdString(), c.order);
        EXPECT_EQ(o["scale"].toString().toStdString(), c.scale);
        // A null shift reads as 0 here, which does no harm because the 24-bit case does not use
        // it.
        const int shift = o["shift"].toInt();
        EXPECT_EQ(o["shift"].isNull(), c.wordBits == 24); // qW.F has no shift
        // One bit is the sign and the shift takes more from the fraction: q15 with a shift of 1
        // leaves 16 - 1 - 1 = 14 bits, so 0.5 is stored as 8192. For q24.20 the format itself
        // states 20.
        const int fractionBits = c.wordBits == 24 ? 20 : c.wordBits - 1 - shift;
        const QJsonArray sections = o["sections"].toArray();
        ASSERT_EQ(sections.size(), design.nbSections);
        double product = 1;
        std::vector<int> seen;
        // No radius is negative, so -1 means that no section has been seen yet.
        double lastRadius = -1;
        for (const QJsonValue& value : sections) {
            const QJsonObject s = value.toObject();
            EXPECT_EQ(Keys(s),
                Sorted({ "source", "b", "a", "bInt", "aInt", "scale", "peakGainDb", "noiseDbfs" }));
            // Sources count from 1. The two fatal range checks must come before the index below; a
            // missing key reads as 0 and stops at the first.
            const int source = s["source"].toInt();
            ASSERT_GE(source, 1);
            ASSERT_LE(source, design.nbSections);
            seen.push_back(source);
            // Looked up by source and not by position, since the order option may have moved the
            // section.
            const BIQUAD& d = design.biquads[source - 1];
            const double g = s["scale"].toDouble();
            product *= g;
            if (std::string(c.scale) == "none") {
                EXPECT_EQ(g, 1.0);
            }
            const QJsonArray b = s["b"].toArray();
            const QJsonArray a = s["a"].toArray();
            ASSERT_EQ(b.size(), 3);
            ASSERT_EQ(a.size(), 3);
            EXPECT_EQ(a[0].toDouble(), 1.0);
            // The scale factor belongs to the numerator alone, so the denominator must still be
            // the designed one, up to a few units in the last place.
            EXPECT_NEAR(a[1].toDouble(), d.a1, 1e-15);
            EXPECT_NEAR(a[2].toDouble(), d.a2, 1e-15);
            const double designedB[] = { d.b0, d.b1, d.b2 };
            const QJsonArray bInt = s["bInt"].toArray();
            const QJsonArray aInt = s["aInt"].toArray();
            ASSERT_EQ(bInt.size(), 3);
            ASSERT_EQ(aInt.size(), 2);
            for (int i = 0; i < 3; ++i) {
                // The tolerance grows with the factor: a scale of 4 allows 4e-14.
                EXPECT_NEAR(b[i].toDouble(), g * designedB[i], 1e-14 * std::fabs(g) + 1e-300);
                // The word is rounded from the printed coefficient, not from g times the design:
                // the two may differ in the last bit, which could tip a value near a half to the
                // next word. Words of up to 32 bits are exact in a double, so equality is fair.
                EXPECT_EQ(bInt[i].toDouble(), Word(b[i].toDouble(), fractionBits));
            }
            // aInt leaves out the leading 1, so its index 0 is a1 and its index 1 is a2.
            EXPECT_EQ(aInt[0].toDouble(), Word(d.a1, fractionBits));
            EXPECT_EQ(aInt[1].toDouble(), Word(d.a2, fractionBits));
            // A figure that does not apply is null, so being a number shows that this stable
            // filter got one.
            EXPECT_TRUE(s["peakGainDb"].isDouble());
            EXPECT_TRUE(s["noiseDbfs"].isDouble());
            // up: the pole radius (sqrt(a2) for these complex pairs, |a1| for the real pole)
            // never falls; down: never rises.
            const double radius = d.a2 != 0 ? std::sqrt(d.a2) : std::fabs(d.a1);
            // The first section has no predecessor to compare with, and the designed order
            // promises nothing about radii.
            if (std::string(c.order) == "up" && lastRadius >= 0) {
                EXPECT_GE(radius, lastRadius);
            } else if (std::string(c.order) == "down" && lastRadius >= 0) {
                EXPECT_LE(radius, lastRadius);
            }
            lastRadius = radius;
        }
        // Sorted, the sources must read 1, 2, 3, 4: every designed section used once. A repeat
        // such as 1, 2, 2, 4 fails at the third place.
        std::sort(seen.begin(), seen.end());
        for (int k = 0; k < design.nbSections; ++k)
            EXPECT_EQ(seen[k], k + 1);
        EXPECT_NEAR(o["overallGain"].toDouble(), product, 1e-12 * product);
        EXPECT_TRUE(o["outputNoiseDbfs"].isDouble());
        const QJsonObject cycle = o["limitCycle"].toObject();
        EXPECT_EQ(Keys(cycle), Sorted({ "found", "period", "amplitudeLsb", "initialState" }));
        // Either outcome is accepted, but the other three keys must agree with it: real values
        // when a cycle was found, explicit nulls when not.
        if (cycle["found"].toBool()) {
            EXPECT_GE(cycle["period"].toInt(), 1);
            EXPECT_GE(cycle["amplitudeLsb"].toDouble(), 1);
            const QJsonArray state = cycle["initialState"].toArray();
            // One entry per section, each holding four numbers.
            ASSERT_EQ(state.size(), design.nbSections);
            for (const QJsonValue& s : state)
                EXPECT_EQ(s.toArray().size(), 4);
        } else {
            // isNull is false for an absent key, so this asks for a null that was really written.
            EXPECT_TRUE(cycle["period"].isNull());
            EXPECT_TRUE(cycle["amplitudeLsb"].isNull());
            EXPECT_TRUE(cycle["initialState"].isNull());
        }
    }
}

// Unscaled, the second section's node of this filter peaks at 7.5 (17.5 dB): its headroom is
// negative in the table; l1 scaling leaves every node at or below 0 dB.
TEST_F(ImplementCli, TheTableShowsEachSectionsGainAndHeadroom)
{
    const std::string file = CauerFile();
    const CliResult none = Run({ "implement", file, "--precision", "q15" });
    ASSERT_EQ(none.status, 0) << none.err;
    // One search string over three lines, so they must follow each other directly. It also fixes
    // the defaults used when --order and --scale are not given.
    EXPECT_NE(none.out.find("precision: q15\norder: designed\nscale: none\n"), std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("section  source  pole radius  scale"), std::string::npos);
    EXPECT_NE(none.out.find("output noise: "), std::string::npos);
    EXPECT_NE(none.out.find("signal-to-noise ratio: "), std::string::npos);
    EXPECT_NE(none.out.find("limit cycle: "), std::string::npos);
    EXPECT_NE(none.out.find("status: stable\n"), std::string::npos);
    const QJsonObject o
        = ParseObject(Run({ "implement", file, "--precision", "q15", "--json" }).out);
    const QJsonArray sections = o["sections"].toArray();
    // Lies below any real gain, so an empty section list would fail the comparison after the loop.
    double largest = -1e9;
    for (const QJsonValue& s : sections)
        largest = std::max(largest, s.toObject()["peakGainDb"].toDouble());
    // 20 log10(7.5) is 17.5 dB; the 0.2 dB allowance accepts peaks from about 7.33 to 7.67.
    EXPECT_NEAR(largest, 20 * std::log10(7.5), 0.2);
    const QJsonObject scaled = ParseObject(
        Run({ "implement", file, "--precision", "q15", "--scale", "l1", "--json" }).out);
    // An l1 bound covers every bounded input, sines included, so no peak gain may pass 0 dB; 0.01
    // dB (a factor of about 1.001) is left for rounding.
    for (const QJsonValue& s : scaled["sections"].toArray())
        EXPECT_LE(s.toObject()["peakGainDb"].toDouble(), 0.01);
}

// A text whose quantised second section has a double pole on the unit circle: the figures
// that depend on stability are null or "n/a", the status says why, and the exit status is 0.
TEST_F(ImplementCli, AMarginalSectionGivesNoFiguresThatPretend)
{
    const std::string path = Path("marginal.txt");
    // The second denominator is 1 - 2z^-1 + z^-2 = (1 - z^-1)^2, a double pole at z = 1. Its
    // whole-number coefficients need no rounding, so quantising does not move the pole. The first
    // section, with its pole at 0.5, is stable.
    testfiles::WriteFile(path,
        "SAMPLING FREQUENCY\nfs = 48000\n"
        " Biquad section 1 :\n a0 = 1, b0 = 0.5\n a1 = -0.5, b1 = 0\n a2 = 0, b2 = 0\n"
        " Biquad section 2 :\n a0 = 1, b0 = 0.25\n a1 = -2, b1 = 0\n a2 = 1, b2 = 0\n");
    const CliResult json = Run({ "implement", path, "--precision", "q15", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject o = ParseObject(json.out);
    EXPECT_TRUE(o["outputNoiseDbfs"].isNull());
    EXPECT_TRUE(o["limitCycle"].isNull());
    // Null for both sections, including the stable first one.
    for (const QJsonValue& s : o["sections"].toArray())
        EXPECT_TRUE(s.toObject()["noiseDbfs"].isNull());
    EXPECT_TRUE(o["sections"].toArray()[1].toObject()["peakGainDb"].isNull());
    // With --json the reason goes to standard error, which leaves standard output a parsable
    // object; the table run below states it in its own text.
    EXPECT_NE(json.err.find("Section 2 (source 2) is marginal"), std::string::npos) << json.err;

    const CliResult text = Run({ "implement", path, "--precision", "q31", "--scale", "l2" });
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("output noise: n/a\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("limit cycle: does not apply\n"), std::string::npos);
    EXPECT_NE(text.out.find("status: marginal\n"), std::string::npos);
    EXPECT_NE(text.out.find("note: The scaling does not apply"), std::string::npos);
}

struct UsageCase
{
    // Appended after the subcommand and the file; an empty list tests the absent --precision.
    std::vector<std::string> options;
    const char* message;
};

TEST_F(ImplementCli, WrongOptionsExitWithTwoAndSayWhy)
{
    const std::string file = CauerFile();
    // The two rows that expect only the option's name leave the wording open; for q40.3 it is
    // compared with quantize further down.
    const UsageCase cases[] = {
        { { "--precision", "q15", "--scale", "linfinity" },
            "--scale: 'linfinity' is not one of none, linf, l2, l1" },
        { { "--precision", "q15", "--order", "sideways" },
            "--order: 'sideways' is not one of designed, up, down" },
        { { "--precision", "q40.3" }, "--precision: " },
        { { "--precision", "q16.16" }, "--precision: " },
        { { "--precision", "double" }, "is not a fixed-point format" },
        { { "--precision", "float32" }, "is not a fixed-point format" },
        { {}, "--precision: the number format is missing" },
    };
    for (const UsageCase& c : cases) {
        std::vector<std::string> arguments { "implement", file };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliResult r = Run(arguments);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refused command prints nothing on standard output, so a redirected result never holds
        // an error text.
        EXPECT_EQ(r.out, "");
    }
    // The qW.F limits are those of quantize, word for word.
    const CliResult quantize = Run({ "quantize", file, "--precision", "q40.3" });
    const CliResult implement = Run({ "implement", file, "--precision", "q40.3" });
    // The reason after the option's name: "Word length W = 40 in \"q40.3\" is outside ...".
    const auto reason = [](const std::string& err) {
        // Only the first line counts; without a line break substr takes the whole text.
        const std::string line = err.substr(0, err.find('\n'));
        const size_t option = line.find(": --");
        // The search starts two characters on, past the ": " in front of the option, and so finds
        // the one behind its name: "x: --precision: Word" gives ": Word". If either mark is
        // absent, the whole line is compared.
        const size_t after = option == std::string::npos ? 0 : line.find(": ", option + 2);
        return after == std::string::npos ? line : line.substr(after);
    };
    EXPECT_EQ(reason(implement.err), reason(quantize.err));
    // Two empty messages would also be equal, so the reason must name the word length as well.
    EXPECT_NE(reason(implement.err).find("W = 40"), std::string::npos) << implement.err;
    // The options are valid here and only the file is absent, which is exit status 1 and not the 2
    // of a usage error.
    const CliResult missing = Run({ "implement", Path("absent.txt"), "--precision", "q15" });
    EXPECT_EQ(missing.status, 1);
}

// Sections of another tool's form without a sampling frequency: --fs gives it, as to the other
// commands that read a filter; the implementation is the one of the same rows stating it.
TEST_F(ImplementCli, ForeignSectionsTakeTheSamplingFrequencyFromFs)
{
    // Six numbers a row, numerator first, with the leading 1 of the denominator in fourth place.
    const std::string rows = "0.1 0.2 0.1 1 -0.9 0.3\n1 2 1 1 -1.2 0.5\n";
    testfiles::WriteFile(Path("rows.txt"), rows);
    testfiles::WriteFile(Path("rows_fs.txt"), "# fs = 8000\n" + rows);
    const CliResult missing = Run({ "implement", Path("rows.txt"), "--precision", "q15" });
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("give it with --fs"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");

    const CliResult given
        = Run({ "implement", Path("rows.txt"), "--fs", "8000", "--precision", "q15", "--json" });
    const CliResult stated
        = Run({ "implement", Path("rows_fs.txt"), "--precision", "q15", "--json" });
    ASSERT_EQ(given.status, 0) << given.err;
    ASSERT_EQ(stated.status, 0) << stated.err;
    // Byte for byte, although the two input files have different names and one has an extra line.
    EXPECT_EQ(given.out, stated.out);
    EXPECT_EQ(ParseObject(given.out)["sections"].toArray().size(), 2);

    // A negative number, zero and a word that is no number are all usage errors that name the
    // option.
    for (const char* bad : { "-3", "0", "many" }) {
        const CliResult r
            = Run({ "implement", Path("rows.txt"), "--fs", bad, "--precision", "q15" });
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--fs"), std::string::npos) << r.err;
    }
}

// export --order and --scale: the comment states the implementation and the computed headroom;
// without them the file is the one made without an implementation; the formats without a
// comment of that kind refuse the options.
TEST_F(ImplementCli, ExportStatesTheImplementationInItsComment)
{
    const std::string file = CauerFile();
    const CliResult plain = Run({ "export", file, "--format", "cmsis-q15" });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("Implementation:"), std::string::npos);
    EXPECT_NE(plain.out.find("Input headroom: arm_biquad_cascade_df1_q15"), std::string::npos);

    // Naming --scale is enough to bring in the implementation comment, even with none, which
    // changes no coefficient.
    const CliResult unscaled = Run({ "export", file, "--format", "cmsis-q15", "--scale", "none" });
    ASSERT_EQ(unscaled.status, 0) << unscaled.err;
    // Each fragment is searched for on its own, so their order is not checked. With no factors
    // overallGain is 1, and stage 2 is the node with the 17.5 dB peak.
    for (const char* line : { "Implementation: sections in designed order (the report's sections "
                              "1, 2, 3, 4),",
             "scaling none: no factor.",
             "overallGain = 1:", "Round-off noise at the output: ", "Zero-input limit cycles: ",
             "Input headroom, computed for this filter and scaling:", " for sines (stage 2)," }) {
        EXPECT_NE(unscaled.out.find(line), std::string::npos) << line << "\n" << unscaled.out;
    }
    // The computed headroom replaces the kernel's general note; the two must not stand together.
    EXPECT_EQ(unscaled.out.find("Input headroom: arm_biquad"), std::string::npos);

    const CliResult scaled
        = Run({ "export", file, "--format", "cmsis-q31", "--order", "up", "--scale", "l1" });
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_NE(scaled.out.find("Implementation: sections in up order"), std::string::npos);
    EXPECT_NE(
        scaled.out.find("scaling l1: each stage's numerator holds a factor"), std::string::npos);
    EXPECT_NE(scaled.out.find(" bits of headroom)."), std::string::npos) << scaled.out;

    // A floating-point format takes the scaling, but the comment says that noise and limit cycles
    // are not modelled for it.
    const CliResult floating = Run({ "export", file, "--format", "c-float", "--scale", "linf" });
    ASSERT_EQ(floating.status, 0) << floating.err;
    EXPECT_NE(floating.out.find("Round-off noise and limit cycles: modelled for the fixed-point "
                                "kernels only."),
        std::string::npos);

    // The options are refused outright instead of being dropped silently, and the message names
    // the format.
    const CliResult sos = Run({ "export", file, "--format", "sos", "--scale", "l2" });
    EXPECT_EQ(sos.status, 2);
    EXPECT_NE(sos.err.find("not to sos"), std::string::npos) << sos.err;
    const CliResult bad = Run({ "export", file, "--format", "c-double", "--order", "random" });
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(
        bad.err.find("--order: 'random' is not one of designed, up, down"), std::string::npos);
}

} // namespace
