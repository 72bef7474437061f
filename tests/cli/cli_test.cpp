// SPDX-License-Identifier: MIT
// orvane-cli end to end: a design written to a file, analysed and turned into a response, the
// reports compared with the library's own, and the error paths with their messages and exit
// statuses.
#include "analysis/response.h"
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"
#include "tests/support/comma_locale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

// Fixture shared by the tests here: a scratch folder of its own for the files of a test, and Run
// to start the real program. The tests judge the tool from outside, by exit status, standard
// output, standard error and the files it leaves, and take the expected text from the library
// linked into the test.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // folder that was not made.
        ASSERT_TRUE(scratch.Created());
        folder = scratch.Path();
    }
    std::string Path(const char* name) const { return folder + "/" + name; }

    // Runs orvane-cli with the arguments; standard output and error go through files.
    CliResult Run(
        const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        // The scratch folder is passed along because the captured output is kept there, which is
        // why a test that lists the folder also finds those files.
        return RunProgram(ORVANE_CLI_PATH, arguments, folder, environment);
    }

    testfiles::ScratchFolder scratch { "orvane-cli" };
    std::string folder;
};

// The report the library writes for a request, with the date line left out.
std::string ReportAfterDate(const std::string& report)
{
    // The text returned starts with the line break that ends the date line, not after it. A report
    // without a line break gives an empty string. The date has to go because two reports of the
    // same filter can be written in different minutes.
    const size_t firstLineEnd = report.find("\r\n");
    return firstLineEnd == std::string::npos ? std::string() : report.substr(firstLineEnd);
}

// The expected text is made as the tool should make it: validate, design, then write the report.
// The spec is taken by value, so constants such as kLowPassSpec can be passed and the copy that
// was validated is the one designed and reported. The checks are EXPECT because the ASSERT macros
// need a function that returns void.
std::string LibraryDesignReport(FilterSpec spec)
{
    ReportBench bench;
    EXPECT_TRUE(ValidateFilterSpec(spec).valid);
    EXPECT_EQ(DesignFilter(spec, bench.design), 0);
    // The spec must be in the bench before Context() is called, since the header of the report
    // states the request as well as the sections.
    bench.spec = spec;
    EXPECT_EQ(WriteDesignReport(bench.Context()), 1);
    return bench.Text();
}

// The date line has a fixed width: one-digit days, hours and minutes are padded with a space, and
// "may " fills the four places of "jan.". With its line break it takes 50 characters. The closing
// ".*" takes up whatever the caller passes beyond that, as regex_match must match the whole
// string.
const std::regex kDateLine("Orvane Filter Designed  :  [ 1-3][0-9] "
                           "(jan\\.|feb\\.|mar\\.|apr\\.|may |jun\\.|jul\\.|aug\\.|sep\\.|oct\\."
                           "|nov\\.|dec\\.) [0-9]{4} at [ 12][0-9]:[ 1-5][0-9]\r\n.*",
    std::regex::extended);

// The command stands at index 0 and options with their values follow in pairs, which LowPassWith
// relies on. The table kErrors calls LowPassWith while it is being initialised, so this vector
// must stay defined above it: objects of one source file are initialised from top to bottom.
const std::vector<std::string> kLowPassArguments = { "design", "--type", "low-pass", "--kind",
    "butterworth", "--fs", "48000", "--fc1", "1000", "--order", "4" };
// The same request as kLowPassArguments in the library's terms; a change to one needs the same
// change in the other. The order of the fields is the one KindSpec shows, and the fields without
// an option in the arguments must hold what the tool uses when the option is left out.
const FilterSpec kLowPassSpec = { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 };

// Takes option and value pairs and applies them to the low-pass command. An option already there
// gets the new value, an empty value removes the option together with its value, and an option not
// found is appended. So { "--fs", "" } gives a command without --fs, and { "--type", "band-pass",
// "--fc2", "30000" } changes the type and adds the second edge.
std::vector<std::string> LowPassWith(std::vector<std::string> changes)
{
    std::vector<std::string> arguments = kLowPassArguments;
    // Written as i + 1 < size so that an empty list makes no pass; size - 1 would wrap round to a
    // huge number.
    for (size_t i = 0; i + 1 < changes.size(); i += 2) {
        bool replaced = false;
        // The search starts behind the command and stops one short of the end, so arguments[k + 1]
        // exists whenever a match is found.
        for (size_t k = 1; k + 1 < arguments.size(); ++k)
            if (arguments[k] == changes[i]) {
                if (changes[i + 1].empty())
                    arguments.erase(arguments.begin() + k, arguments.begin() + k + 2);
                else
                    arguments[k + 1] = changes[i + 1];
                replaced = true;
                // Leaving at the first match also matters after an erase, which has moved the
                // later arguments two places down under the index k.
                break;
            }
        if (!replaced)
            arguments.insert(arguments.end(), { changes[i], changes[i + 1] });
    }
    return arguments;
}

// One filter is followed through three commands. The file from design, the same report on standard
// output and the report analyze makes from that file must all equal the library's text after the
// date line; then the response is checked point by point against the library's own evaluation.
TEST_F(CliTest, DesignAnalyzeAndResponseOfOneFilter)
{
    std::vector<std::string> design = kLowPassArguments;
    design.insert(design.end(), { "-o", Path("lp.txt") });
    const CliResult designed = Run(design);
    ASSERT_EQ(designed.status, 0) << designed.err;
    // With -o the report goes to the file alone, so that nothing is left on standard output.
    EXPECT_TRUE(designed.out.empty());
    const std::string file = ReadFile(Path("lp.txt"));
    // 52 characters cover the 50 of the date line with its line break and two of the next line.
    EXPECT_TRUE(std::regex_match(file.substr(0, 52), kDateLine)) << file.substr(0, 52);
    const std::string expected = ReportAfterDate(LibraryDesignReport(kLowPassSpec));
    EXPECT_EQ(ReportAfterDate(file), expected);

    // The same report on standard output.
    const CliResult printed = Run(kLowPassArguments);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(ReportAfterDate(printed.out), expected);

    // A design report is designed again from its header.
    const CliResult analysed = Run({ "analyze", Path("lp.txt") });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(ReportAfterDate(analysed.out), expected);

    // The response of the designed cascade, 0 .. Nyquist.
    const CliResult response = Run({ "response", Path("lp.txt") });
    ASSERT_EQ(response.status, 0) << response.err;
    std::istringstream lines(response.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "frequency_hz,magnitude_db");
    FilterSpec spec = kLowPassSpec;
    // The cascade is designed here a second time because LibraryDesignReport returns just the
    // text, while the response needs the coefficients.
    FilterDesign cascade {};
    ASSERT_TRUE(ValidateFilterSpec(spec).valid);
    ASSERT_EQ(DesignFilter(spec, cascade), 0);
    CResponse reference;
    int count = 0;
    // Declared outside the loop so that the last frequency read can still be compared with Nyquist
    // at the end.
    double f = 0;
    while (std::getline(lines, line)) {
        double dB = 0;
        // Both numbers must be read; a line such as "0,undefined" would give 1 and stop the test
        // with that line shown.
        ASSERT_EQ(sscanf(line.c_str(), "%lf,%lf", &f, &dB), 2) << line;
        // 1024 points have 1023 steps between them, so the spacing is 24000 / 1023, about 23.46
        // Hz, and the point with count 1023 falls on 24000 Hz.
        EXPECT_NEAR(f, 24000.0 * count / 1023, 1e-6);
        // The reference is evaluated at the frequency as printed, not at the ideal grid point, so
        // rounding in the first column does not show up as an error in the second.
        const double expectedDb = reference.ResponseFromBiquads(cascade, 48000, f).dB;
        // The tolerance is 1e-9 dB up to a magnitude of 1 dB and grows in proportion beyond it: at
        // -200 dB it is 2e-7 dB.
        EXPECT_NEAR(dB, expectedDb, 1e-9 * std::max(1.0, std::fabs(expectedDb))) << line;
        ++count;
    }
    // Without --points the command gives 1024 lines after the heading. The count also catches
    // output that stops early, which the loop alone would accept.
    EXPECT_EQ(count, 1024);
    EXPECT_NEAR(f, 24000.0, 1e-9);
}

// One request stated twice, as arguments for the tool and as a spec for the library, with the text
// expected in the report and in the JSON export.
struct KindCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> arguments;
    FilterSpec spec;
    // The whole line without its line breaks; the test adds one on both sides before searching.
    const char* kindLine;
    const char* jsonDesign; // part of the JSON export's "design" object
};

// Adds a parameter to the existing fixture. CliTest already derives from ::testing::Test, so
// WithParamInterface is mixed in instead of deriving from TestWithParam.
class CliKinds : public CliTest, public ::testing::WithParamInterface<KindCase>
{
};

// The two later kinds from the command line: the library's report, read back and designed again
// by analyze to the same text, and exported with their own values.
TEST_P(CliKinds, DesignAnalyzeAndExport)
{
    std::vector<std::string> design = GetParam().arguments;
    design.insert(design.end(), { "-o", Path("kind.txt") });
    const CliResult designed = Run(design);
    ASSERT_EQ(designed.status, 0) << designed.err;
    const std::string file = ReadFile(Path("kind.txt"));
    const std::string expected = ReportAfterDate(LibraryDesignReport(GetParam().spec));
    EXPECT_EQ(ReportAfterDate(file), expected);
    // The line breaks on both sides make this a match of the complete line, so extra text after
    // the order or the normalisation would fail.
    EXPECT_NE(file.find(std::string("\r\n") + GetParam().kindLine + "\r\n"), std::string::npos);

    // Analysing the file gives the same report only if the header holds all that is needed to
    // design the filter again, including the normalisation of a Bessel filter.
    const CliResult analysed = Run({ "analyze", Path("kind.txt") });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(ReportAfterDate(analysed.out), expected);

    // The export starts from the report file too, so the values in its "design" object have passed
    // through the text of the header.
    const CliResult exported = Run({ "export", Path("kind.txt"), "--format", "json" });
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find(GetParam().jsonDesign), std::string::npos) << exported.out;
}

// The sampling frequency is fixed at 48000 here, so arguments paired with such a spec must give
// --fs 48000.
FilterSpec KindSpec(FilterKind kind, FilterType type, int order, double fc1, double fc2,
    double attenuation, BesselNorm norm)
{
    // besselNorm is not among the values in braces and is set by name afterwards.
    FilterSpec spec = { kind, type, order, 36, 0.1, 48000, fc1, fc2, attenuation };
    spec.besselNorm = norm;
    return spec;
}

// The band-stop case gives --attenuation -70 and expects 70 in the spec, the report and the JSON:
// the sign is dropped. The Bessel specs carry an attenuation of 60, yet their export shows null
// because that value has no part in the kind. The last case leaves out --bessel-norm and so fixes
// "mag" as the default.
const KindCase kKinds[] = {
    { "chebyshev2_band_stop",
        { "design", "--type", "band-stop", "--kind", "chebyshev2", "--fs", "48000", "--fc1", "1000",
            "--fc2", "3000", "--order", "5", "--attenuation", "-70" },
        KindSpec(kChebyshev2, kBandStop, 5, 1000, 3000, 70, kBesselMag),
        "Kind : Chebychev II, Order 5, attenuation 70 dB",
        "{\"kind\": \"chebyshev2\", \"type\": \"band-stop\", \"order\": 5, \"fc1\": 1000, "
        "\"fc2\": 3000, \"ripple\": null, \"attenuation\": 70}" },
    { "bessel_high_pass_phase",
        { "design", "--type", "high-pass", "--kind", "bessel", "--fs", "48000", "--fc1", "2000",
            "--order", "7", "--bessel-norm", "phase" },
        KindSpec(kBessel, kHighPass, 7, 2000, 0, 60, kBesselPhase),
        "Kind : Bessel, Order 7, normalisation phase",
        "\"ripple\": null, \"attenuation\": null, \"bessel_norm\": \"phase\"}" },
    { "bessel_low_pass_default_mag",
        { "design", "--type", "low-pass", "--kind", "bessel", "--fs", "48000", "--fc1", "1000",
            "--order", "4" },
        KindSpec(kBessel, kLowPass, 4, 1000, 0, 60, kBesselMag),
        "Kind : Bessel, Order 4, normalisation mag", "\"bessel_norm\": \"mag\"}" },
};

// The generator replaces GoogleTest's running numbers by the names of the cases, as in
// Kinds/CliKinds.DesignAnalyzeAndExport/bessel_high_pass_phase.
INSTANTIATE_TEST_SUITE_P(Kinds, CliKinds, ::testing::ValuesIn(kKinds),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Both ends of the grid belong to it: 5 points up to 1000 Hz leave 4 steps of 250 Hz. The limit
// replaces the Nyquist frequency, which is 4000 Hz for this filter.
TEST_F(CliTest, ResponseWithItsOwnPointsAndLimit)
{
    ASSERT_EQ(
        Run({ "design", "--type", "band-pass", "--kind", "chebyshev", "--fs", "8000", "--fc1",
                "500", "--fc2", "1500", "--order", "3", "--ripple", "0.5", "-o", Path("bp.txt") })
            .status,
        0);
    const CliResult response
        = Run({ "response", Path("bp.txt"), "--points", "5", "--fmax", "1000" });
    ASSERT_EQ(response.status, 0) << response.err;
    std::istringstream lines(response.out);
    std::string line;
    std::getline(lines, line);
    const double frequencies[] = { 0, 250, 500, 750, 1000 };
    for (double expected : frequencies) {
        ASSERT_TRUE(std::getline(lines, line));
        // strtod stops at the comma, so it reads the frequency column alone.
        EXPECT_NEAR(strtod(line.c_str(), nullptr), expected, 1e-9) << line;
    }
    // A sixth line would mean that --points was taken as the number of steps.
    EXPECT_FALSE(std::getline(lines, line));
}

// A numerator of zeros has a magnitude of 0, which has no dB: "undefined" in the CSV, and the
// quantised figures undefined (null in JSON), never the evaluation's floor of some -6153 dB.
TEST_F(CliTest, MagnitudeOfZeroIsUndefined)
{
    // At fs = 8000 the range ends at 4000 Hz, so three points fall on 0, 2000 and 4000. The
    // denominator is an ordinary one; the zero magnitude comes from the numerator alone.
    WriteFile(Path("zero.txt"),
        "fs = 8000\nBiquad section 1\na0 = 1 a1 = -0.5 a2 = 0.25 b0 = 0 b1 = 0 b2 = 0\n");
    const CliResult response = Run({ "response", Path("zero.txt"), "--points", "3" });
    ASSERT_EQ(response.status, 0) << response.err;
    // The whole output is compared, which also fixes the plain "\n" line ends of the CSV; the
    // reports use "\r\n".
    EXPECT_EQ(
        response.out, "frequency_hz,magnitude_db\n0,undefined\n2000,undefined\n4000,undefined\n");
    const CliResult text = Run({ "quantize", Path("zero.txt"), "--precision", "q15" });
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("passband deviation: undefined\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("stopband attenuation: undefined\n"), std::string::npos) << text.out;
    // The same run with --json: text output has a word for a missing figure, JSON has null, and
    // both must come with status 0.
    const CliResult json = Run({ "quantize", Path("zero.txt"), "--precision", "q15", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"passbandDeviationDb\": null"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"stopbandAttenuationDb\": null"), std::string::npos) << json.out;
}

// An analysis report starts with the sampling frequency and has no date line, so the texts can be
// compared whole, without ReportAfterDate.
TEST_F(CliTest, AnalysisReportComesBackByteForByte)
{
    ReportBench bench;
    bench.design.nbSections = 2;
    // The values stand in the order a1, a2, b0, b1, b2; a0 is not stored. nbSections must agree
    // with the number of entries filled in.
    bench.design.biquads[0] = { -1.2, 0.5, 0.3, 0.6, 0.3 };
    // A section with a2 and b2 of zero, so a first-order section has to come through the text
    // unchanged as well.
    bench.design.biquads[1] = { -0.4, 0, 0.7, -0.7, 0 };
    // Half of 44100 Hz, chosen apart from the 48000 Hz used for a text without fs, so a rate lost
    // on the way would change the report.
    bench.nyquist = 22050;
    ASSERT_EQ(WriteAnalysisReport(bench.Context()), 1);
    WriteFile(Path("sections.txt"), bench.Text());

    const CliResult analysed = Run({ "analyze", Path("sections.txt"), "-o", Path("again.txt") });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(ReadFile(Path("again.txt")), bench.Text());
}

// The rate used is seen in two places: analyze prints it as its first value, and the response ends
// at half of it.
TEST_F(CliTest, SectionsWithoutFsAreAnalysedAt48000)
{
    WriteFile(
        Path("hand.txt"), "Biquad section 1\na0 = 1 a1 = 0 a2 = 0 b0 = 0.5 b1 = 0.5 b2 = 0\n");
    const CliResult analysed = Run({ "analyze", Path("hand.txt") });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    // rfind with position 0 tests for a beginning: it can match at the start of the text or not at
    // all.
    EXPECT_EQ(
        analysed.out.rfind("SAMPLING FREQUENCY\r\n------------------\r\nfs = 48000\r\n", 0), 0u);
    // Two points are just the ends of the range, 0 and Nyquist, so the second line must be at
    // 24000 Hz.
    const CliResult response = Run({ "response", Path("hand.txt"), "--points", "2" });
    ASSERT_EQ(response.status, 0) << response.err;
    EXPECT_NE(response.out.find("\n24000,"), std::string::npos) << response.out;
}

// The second section starts right behind the last byte that is read. It is complete and valid, so
// if the limit were even a little higher, the result would no longer be a clean single section.
TEST_F(CliTest, OnlyTheFirst65534BytesOfAFileAreRead)
{
    std::string text = "fs = 8000\nBiquad section 1\na0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0\n";
    // Spaces fill the text to exactly 65534 bytes, which puts the "B" of the second section at
    // offset 65534, the first one not read.
    text += std::string(65534 - text.size(), ' ');
    text += "Biquad section 2\na0 = 1 a1 = 0 a2 = 0 b0 = 1 b1 = 0 b2 = 0\n";
    WriteFile(Path("long.txt"), text);
    const CliResult analysed = Run({ "analyze", Path("long.txt") });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_NE(analysed.out.find("#define NBSECTIONS 1\r\n"), std::string::npos);
}

// The tool runs with the user's locale in the process; its numbers keep the point.
TEST_F(CliTest, DecimalCommaLocaleChangesNothing)
{
    const std::string comma = CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma could be found or generated";
    // LC_ALL overrides the other locale variables, so the comma locale applies whatever the
    // environment of the test run holds.
    const std::vector<std::string> locale = { "LC_ALL=" + comma, "LANG=" + comma };
    // The corner needs a fraction for this test: a reader following the locale would stop at the
    // point and take 1000, and a writer would print 1000,5.
    std::vector<std::string> design = LowPassWith({ "--fc1", "1000.5", "-o", Path("lp.txt") });
    ASSERT_EQ(Run(design, locale).status, 0);
    FilterSpec spec = kLowPassSpec;
    spec.fc1 = 1000.5;
    EXPECT_EQ(
        ReportAfterDate(ReadFile(Path("lp.txt"))), ReportAfterDate(LibraryDesignReport(spec)));
    const CliResult response = Run({ "response", Path("lp.txt"), "--points", "3" }, locale);
    ASSERT_EQ(response.status, 0) << response.err;
    EXPECT_NE(response.out.find("\n12000,"), std::string::npos) << response.out;
    // The refusal holds under the comma locale too: "48000,5" is a usage error there and not a
    // number with a fraction.
    EXPECT_EQ(Run(LowPassWith({ "--fs", "48000,5" }), locale).status, 2);
}

// The general help must name the command, and the command's own help must begin with its usage
// line; both end with status 0, not the 2 of a usage error.
TEST_F(CliTest, HelpOfTheToolAndOfEachCommand)
{
    const CliResult tool = Run({ "--help" });
    EXPECT_EQ(tool.status, 0);
    for (const char* command : { "design", "analyze", "response" }) {
        EXPECT_NE(tool.out.find(command), std::string::npos);
        const CliResult help = Run({ command, "--help" });
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("Usage: orvane-cli ") + command, 0), 0u) << help.out;
    }
    EXPECT_NE(Run({ "design", "--help" }).out.find("--attenuation"), std::string::npos);
}

// The panel's corrections are made as in the window and each one is told on standard error with
// the value used; a request that needs none gives no note.
TEST_F(CliTest, DesignNotesEveryCorrectionWithTheValueUsed)
{
    // The options changed from the low-pass command, with the notes and the exit status they lead
    // to.
    struct Correction
    {
        std::vector<std::string> changes;
        const char* note; // the whole of standard error after the corrections
        // 1 where the corrected value still gives no filter: a corner of -5 is corrected to 0, and
        // the design then fails.
        int status;
    };
    // The loop puts "orvane-cli design: note: " in front of the first note only, so a case with
    // two notes writes the prefix of the second one itself. The empty first case stands for a
    // request that needs no correction.
    const Correction cases[] = {
        { {}, "", 0 },
        { { "--order", "20" }, "--order 20 corrected to 16 (the order is held to 1..16)\n", 0 },
        { { "--order", "0" }, "--order 0 corrected to 1 (the order is held to 1..16)\n", 0 },
        { { "--kind", "chebyshev", "--ripple", "-0.5" },
            "--ripple -0.5 corrected to 0.5 (the ripple is |ripple|, at most 3 dB)\n", 0 },
        { { "--kind", "chebyshev", "--ripple", "4" },
            "--ripple 4 corrected to 3 (the ripple is |ripple|, at most 3 dB)\n", 0 },
        { { "--kind", "elliptic", "--attenuation", "200" },
            "--attenuation 200 corrected to 120 (the attenuation is held to -120..120 dB)\n", 0 },
        { { "--fc1", "-5" }, "--fc1 -5 corrected to 0 (corner frequencies are held to 0..fs/2)\n",
            1 },
        { { "--type", "band-pass", "--fc2", "30000", "--order", "17" },
            "--order 17 corrected to 16 (the order is held to 1..16)\n"
            "orvane-cli design: note: --fc2 30000 corrected to 24000 (corner frequencies are held "
            "to 0..fs/2)\n",
            0 },
    };
    for (const Correction& c : cases) {
        const CliResult result = Run(LowPassWith(c.changes));
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string expected
            = *c.note ? std::string("orvane-cli design: note: ") + c.note : std::string();
        // A design that fails after the correction adds its own message after the notes.
        EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
        // After a success standard error must hold the notes and nothing more. For the case
        // without corrections this is the check that counts, since comparing an empty beginning
        // above passes with any text.
        if (c.status == 0) {
            EXPECT_EQ(result.err, expected);
        }
    }
}

// orvane-cli corrected values must design the same filter as the values the notes name.
TEST_F(CliTest, CorrectedRequestDesignsAsTheValueUsed)
{
    // The order is corrected to 16, so both runs must give the same report, header included. The
    // date line is left out as the runs may fall in different minutes.
    const CliResult corrected = Run(LowPassWith({ "--order", "20" }));
    const CliResult used = Run(LowPassWith({ "--order", "16" }));
    ASSERT_EQ(corrected.status, 0) << corrected.err;
    ASSERT_EQ(used.status, 0) << used.err;
    EXPECT_EQ(ReportAfterDate(corrected.out), ReportAfterDate(used.out));
}

// One call that must fail, with its exit status and a part of its message.
struct ErrorCase
{
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the test folder
    // 2 for a request refused as it was given, 1 for a file or a design that fails.
    int status;
    const char* message; // part of standard error
};

class CliErrors : public CliTest, public ::testing::WithParamInterface<ErrorCase>
{
};

// All input files are written for each case, since a case has a folder of its own; the table can
// then name them freely behind "@". Whatever the error, standard output must stay empty.
TEST_P(CliErrors, ExitStatusAndMessage)
{
    WriteFile(Path("hello.txt"), "hello, no filter here\n");
    // A report header alone, which analyze takes as a design to be made again. Its attenuation of
    // 0 dB makes the elliptic design fail, so the error comes from the design and not from reading
    // the file.
    WriteFile(Path("cauer.txt"),
        "Orvane Filter Designed  :   5 may  2026 at  9: 7\nType : Low Pass, fc = 1000 @ fs = "
        "48000\n"
        "Kind : Cauer (Elliptic), Order 4, ripple 0.5 dB, attenuation 0 dB\n");
    // Coefficients that are not finite numbers are not a filter.
    WriteFile(Path("nonfinite.txt"),
        "fs = 48000\n Biquad section 1 :\n a0 = 1, b0 = 1\n a1 = nan, b1 = inf\n"
        " a2 = 0.5, b2 = 1e400\n");
    // More sections than a filter holds, a gap in the sections, an impossible sampling
    // frequency: refused with the reason, never read in part.
    const std::string unit = " a0 = 1\n a1 = 0\n a2 = 0\n b0 = 1\n b1 = 0\n b2 = 0\n";
    std::string nineteen = "fs = 8000\n";
    // Copied while nineteen holds just the line with fs, so both texts start with the same rate.
    std::string thousand = nineteen;
    std::string gap;
    for (int k = 1; k <= 1000; ++k) {
        const std::string block = " Biquad section " + std::to_string(k) + " :\n";
        // Each section takes one short line here so that all 1000 fit in the bytes that are read:
        // about 49900 bytes in all. In the longer form of block and unit they would take about
        // 69900, and the message would be about the 65534-byte limit instead of the count.
        thousand += " Biquad section " + std::to_string(k) + " a0=1 a1=0 a2=0 b0=1 b1=0 b2=0\n";
        if (k <= 19)
            nineteen += block + unit;
        // Five sections of which the third is cut before its b2 line; the complete ones after it
        // show that a gap is not passed over.
        if (k <= 5)
            gap += block + (k == 3 ? unit.substr(0, unit.find(" b2")) : unit);
    }
    WriteFile(Path("nineteen.txt"), nineteen);
    WriteFile(Path("thousand.txt"), thousand);
    WriteFile(Path("gap.txt"), gap);
    WriteFile(Path("fs-nan.txt"), "fs = nan\n Biquad section 1 :\n" + unit);
    // A valid single section at 48000 Hz, for the cases where the limit depends on the sampling
    // frequency of the file.
    WriteFile(Path("one.txt"), "fs = 48000\n Biquad section 1 :\n" + unit);
    // Beyond the 65534 bytes that are read, the message says the File was read in part.
    std::string longText = "fs = 8000\n";
    // The expected message follows from the lengths: 937 sections and the fs line take 65492
    // bytes, the heading of section 938 ends at 65514 and its a1 line at 65530. The four bytes
    // left are " a2 ", so a2 has a name but no value. A change to unit or to the heading moves
    // this place.
    for (int k = 1; longText.size() < 70000; ++k)
        longText += " Biquad section " + std::to_string(k) + " :\n" + unit;
    WriteFile(Path("long.txt"), longText);
    std::vector<std::string> arguments;
    // "@" becomes the folder and the rest is kept: "@/none.txt" names a file in it and "@" alone
    // the folder itself.
    for (const std::string& a : GetParam().arguments)
        arguments.push_back(a[0] == '@' ? folder + a.substr(1) : a);
    const CliResult result = Run(arguments);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
}

// Several cases also fix the order of the checks: --points 1 on hello.txt ends with 2, so options
// are judged before the file is found to be no filter. The conflicting --fs is written out in full
// because LowPassWith would replace the first value instead of repeating the option. A repeated -o
// with the same value is accepted, so that case goes on to the error in gap.txt. For the plot
// limit at 48 kHz, 1.5 times 24000 is 36000, cut to 30000.
const ErrorCase kErrors[] = {
    { "no_command", {}, 2, "Usage: orvane-cli <command>" },
    { "unknown_command", { "plotter" }, 2, "unknown command 'plotter'" },
    { "unknown_option", LowPassWith({ "--colour", "red" }), 2, "Unknown option" },
    { "missing_sampling_frequency", LowPassWith({ "--fs", "" }), 2, "missing --fs" },
    { "unit_after_a_number", LowPassWith({ "--fs", "48kHz" }), 2, "--fs: '48kHz' is not a number" },
    { "decimal_comma", LowPassWith({ "--fc1", "1000,5" }), 2, "--fc1: '1000,5' is not a number" },
    { "infinite_number", LowPassWith({ "--fs", "inf" }), 2, "--fs: 'inf' is not a number" },
    { "fractional_order", LowPassWith({ "--order", "4.5" }), 2,
        "--order: '4.5' is not a whole number" },
    { "unknown_type", LowPassWith({ "--type", "lowpass" }), 2, "--type: 'lowpass'" },
    // A design's reason shows the value as given, where "%g" would show 1000 twice.
    { "band_edges_equal_shown_as_given",
        { "design", "--type", "band-pass", "--kind", "butterworth", "--fs", "48000", "--fc1",
            "1000.0000001", "--fc2", "1000.0000001", "--order", "2" },
        1, "the two band edges are equal (1000.0000001 Hz)" },
    { "unknown_kind", LowPassWith({ "--kind", "gaussian" }), 2,
        "--kind: 'gaussian' is not one of butterworth, chebyshev, elliptic, chebyshev2, bessel" },
    { "unknown_bessel_normalisation", LowPassWith({ "--kind", "bessel", "--bessel-norm", "step" }),
        2, "--bessel-norm: 'step' is not one of mag, phase, delay" },
    { "bessel_normalisation_of_another_kind", LowPassWith({ "--bessel-norm", "phase" }), 2,
        "--bessel-norm goes with --kind bessel" },
    { "chebyshev2_without_attenuation",
        LowPassWith({ "--kind", "chebyshev2", "--attenuation", "0" }), 2,
        "--attenuation: '0' is outside the range of chebyshev2: the attenuation reached at the "
        "corner must satisfy 0 < |attenuation| <= 120 dB" },
    { "chebyshev2_attenuation_above_120",
        LowPassWith({ "--kind", "chebyshev2", "--attenuation", "-130" }), 2,
        "--attenuation: '-130' is outside the range of chebyshev2" },
    { "chebyshev2_attenuation_not_a_number",
        LowPassWith({ "--kind", "chebyshev2", "--attenuation", "nan" }), 2,
        "--attenuation: 'nan' is not a number" },
    { "band_without_second_edge", LowPassWith({ "--type", "band-pass" }), 2, "missing --fc2" },
    { "extra_argument", { "design", "extra" }, 2, "unexpected argument 'extra'" },
    { "invalid_parameters", LowPassWith({ "--fs", "0" }), 1,
        "Parameters not valid for this type of filter: error -1" },
    { "design_fails", LowPassWith({ "--kind", "elliptic", "--attenuation", "0" }), 1,
        "Could not design the filter: error -2" },
    { "unwritable_output", LowPassWith({ "-o", "@/missing/lp.txt" }), 1, "Could not create File!" },
    { "analyze_without_file", { "analyze" }, 2, "missing FILE" },
    { "analyze_two_files", { "analyze", "a", "b" }, 2, "unexpected argument 'b'" },
    { "analyze_missing_file", { "analyze", "@/none.txt" }, 1, "Could not open File " },
    { "analyze_a_folder", { "analyze", "@" }, 1, "Could not read the File" },
    { "analyze_not_a_filter", { "analyze", "@/hello.txt" }, 1, "Not a valid Orvane filter File" },
    { "analyze_design_that_fails", { "analyze", "@/cauer.txt" }, 1,
        "Could not design the filter: error -2" },
    { "response_not_a_filter", { "response", "@/hello.txt" }, 1, "Not a valid Orvane filter File" },
    { "response_one_point", { "response", "@/hello.txt", "--points", "1" }, 2,
        "--points: 1 is not between 2" },
    { "response_points_not_a_number", { "response", "@/hello.txt", "--points", "many" }, 2,
        "--points: 'many' is not a whole number" },
    { "response_negative_limit", { "response", "@/hello.txt", "--fmax", "-1" }, 2,
        "--fmax: -1 is not above 0" },
    // A grid whose last frequency overflows is refused rather than printed as inf.
    { "response_limit_too_large", { "response", "@/hello.txt", "--fmax", "1e306" }, 2,
        "--fmax: 1e306 is too large for 1024 points" },
    { "analyze_non_finite_sections", { "analyze", "@/nonfinite.txt" }, 1,
        "Not a valid Orvane filter File" },
    // The system's message, then the reason on the next line.
    { "corner_at_nyquist_says_why", LowPassWith({ "--fc1", "24000" }), 1,
        "Could not design the filter: error -2\na Low Pass corner must lie below half the "
        "sampling frequency (24000 Hz)" },
    { "invalid_sampling_frequency_says_why", LowPassWith({ "--fs", "0" }), 1,
        "error -1\nthe sampling frequency (0 Hz) is not above 0 Hz" },
    { "missing_file_says_why", { "analyze", "@/none.txt" }, 1,
        "error 2\nNo such file or directory" },
    { "unwritable_output_says_why", LowPassWith({ "-o", "@/missing/lp.txt" }), 1,
        "Could not create File!\nNo such file or directory: folder " },
    // Repeated options that disagree, hexadecimal numbers, values shown as given, ranges.
    { "conflicting_repeated_option",
        { "design", "--type", "low-pass", "--kind", "butterworth", "--fs", "48000", "--fc1", "1000",
            "--order", "4", "--fs", "8000" },
        2, "--fs: given twice, as '48000' and '8000'" },
    { "hexadecimal_is_no_number",
        { "design", "--type", "low-pass", "--kind", "butterworth", "--fs", "0x1p10", "--fc1", "100",
            "--order", "2" },
        2, "--fs: '0x1p10' is not a number" },
    { "plot_range_upside_down",
        { "plot", "@/nineteen.txt", "--fmin", "30000", "--fmax", "1000", "-o", "@/never.png" }, 2,
        "--fmin: 30000 is not below --fmax (1000)" },
    // The f. max spin stops at 1.5 times the Nyquist frequency cut to its leading digit (30000 Hz
    // at 48 kHz): a range beyond it is refused with that limit, the value as given.
    { "plot_range_beyond_the_display",
        { "plot", "@/one.txt", "--fmax", "1e9", "-o", "@/never.png" }, 2,
        "--fmax: 1e9 is above 30000 Hz, the highest f. max the frequency picture shows at fs = "
        "48000 Hz" },
    { "plot_range_just_beyond_the_display",
        { "plot", "@/one.txt", "--fmin", "20000", "--fmax", "30000.0000001", "-o", "@/never.png" },
        2, "--fmax: 30000.0000001 is above 30000 Hz" },
    { "plot_value_as_given",
        { "plot", "@/nineteen.txt", "--tmax", "10.0000001", "-o", "@/never.png" }, 2,
        "--tmax: 10.0000001 is not between 0.001 and 10" },
    { "same_value_repeated_is_taken",
        { "analyze", "@/gap.txt", "-o", "@/a.txt", "--output", "@/a.txt" }, 1,
        "Biquad section 3: no value for b2" },
    { "export_nineteen_sections", { "export", "@/nineteen.txt", "--format", "sos" }, 1,
        "Not a valid Orvane filter File\nthe text holds 19 biquad sections; a filter has at most "
        "18\n" },
    { "quantize_nineteen_sections", { "quantize", "@/nineteen.txt", "--format", "q15" }, 1,
        "Not a valid Orvane filter File\nthe text holds 19 biquad sections; a filter has at most "
        "18\n" },
    { "response_a_thousand_sections", { "response", "@/thousand.txt" }, 1,
        "Not a valid Orvane filter File\nthe text holds 1000 biquad sections; a filter has at most "
        "18\n" },
    { "plot_nineteen_sections", { "plot", "@/nineteen.txt", "-o", "@/never.png" }, 1,
        "Not a valid Orvane filter File\nthe text holds 19 biquad sections; a filter has at most "
        "18\n" },
    { "analyze_longer_than_read", { "analyze", "@/long.txt" }, 1,
        "Not a valid Orvane filter File\nBiquad section 938: no value for a2 (expected \"a2 = "
        "number\") (only the first 65534 bytes of the File are read)\n" },
    { "analyze_gap_in_the_sections", { "analyze", "@/gap.txt" }, 1,
        "Not a valid Orvane filter File\nBiquad section 3: no value for b2 (expected \"b2 = "
        "number\")\n" },
    { "export_unusable_sampling_frequency", { "export", "@/fs-nan.txt", "--format", "json" }, 1,
        "Not a valid Orvane filter File\nfs = nan is no sampling frequency: it must lie above 0 "
        "Hz and below 1e10 Hz\n" },
};

// The name of a case ends the name of its test, so a single error can be run with a filter such as
// *unknown_kind.
INSTANTIATE_TEST_SUITE_P(Errors, CliErrors, ::testing::ValuesIn(kErrors),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

} // namespace
