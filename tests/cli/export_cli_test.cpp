// SPDX-License-Identifier: MIT
// orvane-cli export run end to end: each format of a design file on standard output and with
// -o, an analysed text, usage errors with exit 2, saturating and unstable filters exported with
// their warnings on standard error, and a failed write that leaves the old file whole.
#include "engine/design.h"
#include "formats/export.h"
#include "tests/formats/export_readers.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"
#include "tests/support/requests.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

// Fixture for the export tests: a scratch folder, Run to start the tool in it, and LowPassFile for
// a design report made by the tool itself. The tests then compare what export writes with the
// library's own export or with fixed text.
class ExportCli : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Created()); }
    std::string Path(const std::string& name) const { return scratch.Path() + "/" + name; }

    // Runs orvane-cli with the arguments; standard output and error go through files.
    CliResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(ORVANE_CLI_PATH, arguments, scratch.Path());
    }

    // A design report written by orvane-cli design.
    std::string LowPassFile()
    {
        // Writes the report under a fixed name and returns its path. The name matters to the test
        // that lists the folder, and the filter must stay the one the format test designs for
        // comparison. A failed run is recorded with EXPECT, as a function that returns a value
        // cannot use ASSERT.
        const std::string path = Path("low-pass.txt");
        const CliResult designed = Run({ "design", "--type", "low-pass", "--kind", "butterworth",
            "--fs", "48000", "--fc1", "1000", "--order", "4", "-o", path });
        EXPECT_EQ(designed.status, 0) << designed.err;
        return path;
    }

    testfiles::ScratchFolder scratch { "orvane-cli-export" };
};

// A text of sections as the Filter Analyzer reads it.
std::string SectionsText(const std::vector<BIQUAD>& sections, double fs)
{
    // std::to_string writes six decimals, which is exact for the coefficients used here; a value
    // such as 0.0000001 would become 0.
    std::string text = "SAMPLING FREQUENCY\nfs = " + std::to_string(fs) + "\n";
    // Sections are counted from 1 in the text and from 0 in the vector.
    for (size_t k = 0; k < sections.size(); ++k) {
        const BIQUAD& b = sections[k];
        text += " Biquad section " + std::to_string(k + 1)
            + " :\n a0 = 1, b0 = " + std::to_string(b.b0) + "\n a1 = " + std::to_string(b.a1)
            + ", b1 = " + std::to_string(b.b1) + "\n a2 = " + std::to_string(b.a2)
            + ", b2 = " + std::to_string(b.b2) + "\n";
    }
    return text;
}

// For each format the library knows, the tool's output must equal the library's text, once on
// standard output and once in a file. The loop takes the formats from ExportFormats, so a format
// added there is tested without a change here.
TEST_F(ExportCli, EveryFormatOfADesignGoesToStandardOutputAndToAFile)
{
    const std::string file = LowPassFile();
    // Must state the same filter as the arguments in LowPassFile.
    const FilterSpec request = testsupport::MakeSpec(kButterworth, kLowPass, 4, 48000, 1000);
    FilterDesign design {};
    ASSERT_EQ(DesignFilter(request, design), kDesigned);
    // The source holds pointers to the design and the request, so both must live as long as it is
    // used. The request is set because the tool finds one in the header of the report.
    ExportSource source;
    source.cascade = &design;
    source.fs = 48000;
    source.request = &request;
    for (const ExportFormatInfo& info : ExportFormats()) {
        FilterExport expected;
        ASSERT_EQ(MakeFilterExport(source, info.format, expected), kExportMade);
        const CliResult toStdout = Run({ "export", file, "--format", info.name });
        EXPECT_EQ(toStdout.status, 0) << info.name << ": " << toStdout.err;
        // Nothing on standard error means that this filter gives no warnings in any of the
        // formats.
        EXPECT_EQ(toStdout.err, "") << info.name;
        EXPECT_EQ(toStdout.out, expected.text) << info.name;

        // The extension comes without its dot.
        const std::string out = Path(std::string("out.") + info.extension);
        // The C name is given: without it the file's name ("out") names the symbols.
        const CliResult toFile
            = Run({ "export", file, "-f", info.name, "-o", out, "--name", "orvane_filter" });
        EXPECT_EQ(toFile.status, 0) << info.name << ": " << toFile.err;
        EXPECT_EQ(toFile.out, "") << info.name;
        EXPECT_EQ(ReadFile(out), expected.text) << info.name;
    }
}

// The text holds sections but no request, so the JSON must show "design" as null. The rate of 8000
// differs from the 48000 used for a text without one, which shows that it was read from the file.
TEST_F(ExportCli, AnalysedTextHasNoDesignAndItsOwnRate)
{
    const std::string file = Path("sections.txt");
    WriteFile(file, SectionsText({ { -0.5, 0.25, 0.75, 0.5, 0.25 } }, 8000));
    const CliResult r = Run({ "export", file, "--format", "json" });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::optional<exportread::Json> json = exportread::JsonReader(r.out).Read();
    ASSERT_TRUE(json) << r.out;
    // A tolerance of 0 asks for the exact number; 8000 and -0.5 have exact binary values, so
    // nothing is lost between text and number.
    EXPECT_NEAR(json->Find("fs")->number, 8000, 0.0);
    EXPECT_EQ(json->Find("design")->kind, exportread::Json::Kind::kNull);
    ASSERT_EQ(json->Find("sections")->items.size(), 1u);
    // Index 1 is a1, because the list "a" starts with a0.
    EXPECT_NEAR(json->Find("sections")->items[0].Find("a")->items[1].number, -0.5, 0.0);
}

// A usage error must end with status 2, write nothing to standard output and name its cause. The
// cases include a format name in capitals, which is not accepted for "sos".
TEST_F(ExportCli, UsageErrorsExitWithTwo)
{
    const std::string file = LowPassFile();
    struct Usage
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Usage usages[] = {
        { { "export", file, "--format", "cmsis-q7" },
            "orvane-cli export: --format: 'cmsis-q7' is not one of c-double, c-float, "
            "cmsis-df1-f32, cmsis-df2t-f32, cmsis-q15, cmsis-q31, sos, matlab, csv, json\n" },
        { { "export", file, "--format", "SOS" }, "--format: 'SOS' is not one of" },
        { { "export", file }, "orvane-cli export: missing --format\n" },
        { { "export", "--format", "sos" }, "orvane-cli export: missing FILE\n" },
        { { "export", file, file, "--format", "sos" }, "unexpected argument" },
        { { "export", file, "--format" }, "Missing value after '--format'" },
    };
    for (const Usage& u : usages) {
        const CliResult r = Run(u.arguments);
        EXPECT_EQ(r.status, 2) << u.message;
        EXPECT_EQ(r.out, "") << u.message;
        EXPECT_NE(r.err.find(u.message), std::string::npos) << r.err;
    }
}

// Two failures of loading with status 1: a file that does not exist, and one that is read but
// holds no filter. The second message is compared whole because it gives both reasons, no section
// block and no filter of another tool.
TEST_F(ExportCli, UnreadableFileFailsWithLoadsMessage)
{
    const std::string missing = Path("missing.txt");
    const CliResult r = Run({ "export", missing, "--format", "sos" });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("orvane-cli: Could not open File " + missing, 0), 0u) << r.err;

    const std::string notAFilter = Path("notes.txt");
    WriteFile(notAFilter, "nothing of a filter here\n");
    const CliResult n = Run({ "export", notAFilter, "--format", "sos" });
    EXPECT_EQ(n.status, 1);
    EXPECT_EQ(n.err,
        "orvane-cli: Not a valid Orvane filter File\nno \"Biquad section\" block was found; nor is "
        "it a filter of another tool: line 1: 'nothing of a filter here' is neither a row of "
        "numbers, a list in brackets nor an assignment of one\n");
}

// A warning does not stop an export: the status stays 0 and the file is written, while standard
// error must hold exactly the warning.
TEST_F(ExportCli, TroubledFiltersAreExportedWithWarnings)
{
    struct Trouble
    {
        const char* name;
        std::vector<BIQUAD> sections;
        const char* format;
        std::string inFile;
        std::string warning;
    };
    // In the first case b0 = 300 is too large even after division by 2^7 = 128, so it is held at
    // 32767. The others fit: 0.5 / 128 * 32768 = 128 and 0.25 gives 64. The feedback values are
    // stored with the sign changed, so a1 = -0.5 becomes 128 and a2 = 0.25 becomes -64. In the
    // second case a1 = 0 and a2 = 1.5 put the poles at a radius of sqrt(1.5) = 1.22474487.
    const Trouble troubles[] = {
        { "saturated", { { -0.5, 0.25, 300, 0.5, 0.25 } }, "cmsis-q15",
            "    32767, 0, 128, 64, 128, -64\n",
            "orvane-cli: The cmsis-q15 export has warnings:\n"
            "Section 1: 1 coefficient saturated\n"
            "No shift up to s = 7 holds every coefficient in q15\n" },
        { "unstable", { { 0.0, 1.5, 1, 0, 0 } }, "c-double", "Stability: unstable",
            "orvane-cli: The c-double export has warnings:\n"
            "Section 1: unstable, a pole outside the unit circle (radius 1.22474487)\n" },
    };
    for (const Trouble& t : troubles) {
        const std::string file = Path(std::string(t.name) + ".txt");
        WriteFile(file, SectionsText(t.sections, 48000));
        const std::string out = Path(std::string(t.name) + ".h");
        const CliResult r = Run({ "export", file, "--format", t.format, "-o", out });
        EXPECT_EQ(r.status, 0) << t.name;
        EXPECT_EQ(r.err, t.warning) << t.name;
        EXPECT_NE(ReadFile(out).find(t.inFile), std::string::npos) << t.name << "\n"
                                                                   << ReadFile(out);
    }
}

TEST_F(ExportCli, FailedWriteLeavesTheOldFileWhole)
{
    // Made before the limit is set, as the report has to be written in full.
    const std::string file = LowPassFile();
    const std::string out = Path("filter.h");
    // A file size limit below the export's size makes the write of the new text fail, as a full
    // disk would; the limit and the signal's disposition pass to the program. With the signal
    // ignored and with its default action (as a shell with "ulimit -f" runs the program) the
    // save fails with its message, never ended half-way by the signal, and leaves no hidden
    // temporary file beside the target.
    for (void (*disposition)(int) : { SIG_IGN, SIG_DFL }) {
        // Written anew for both rounds, so the second does not depend on what the first left
        // behind.
        WriteFile(out, "the old export\n");
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise it again afterwards.
        small.rlim_cur = 1000;
        // An ignored signal stays ignored in a program that is started, and the default action
        // stays the default, so the tool begins with the disposition set here.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, disposition);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const CliResult r = Run({ "export", file, "--format", "c-double", "-o", out });
        // Limit and signal are put back before the checks, since they apply to the test process as
        // well and would hinder its own writing.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(r.status, 1) << "-1: a signal ended the program";
        EXPECT_EQ(r.err,
            "orvane-cli: Could not create File!\n" + std::string(strerror(EFBIG)) + ": " + out
                + "\n");
        EXPECT_EQ(ReadFile(out), "the old export\n");
        // The complete list of the folder: the two files that capture the output, the target and
        // the design report. A temporary file left behind, hidden or not, would show up as a fifth
        // entry.
        EXPECT_EQ(scratch.Entries(),
            (std::vector<std::string> { ".stderr", ".stdout", "filter.h", "low-pass.txt" }));
    }

    const std::string noFolder = Path("no such folder/filter.h");
    const CliResult m = Run({ "export", file, "--format", "sos", "-o", noFolder });
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err.rfind("orvane-cli: Could not create File!\n", 0), 0u) << m.err;
}

// The C name: --name as given, else the output file's name, else orvane_filter; a name that is
// no C identifier is a usage error.
TEST_F(ExportCli, NameSetsTheGuardAndEverySymbol)
{
    const std::string file = LowPassFile();
    const CliResult named = Run({ "export", file, "--format", "c-double", "--name", "mic_lp" });
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("#ifndef MIC_LP_H"), std::string::npos);
    EXPECT_NE(named.out.find("mic_lp_process("), std::string::npos);
    // The default name must be gone from the whole text, which catches a symbol that does not
    // follow --name.
    EXPECT_EQ(named.out.find("orvane_filter"), std::string::npos);

    // The hyphen in a file name becomes an underscore, giving SPEAKER_EQ_H and speaker_eq_coeffs.
    // A name given with --name is not altered in this way: "low-pass" is refused below.
    const std::string out = Path("speaker-eq.h");
    const CliResult fromFile = Run({ "export", file, "--format", "cmsis-q31", "-o", out });
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const std::string text = ReadFile(out);
    EXPECT_NE(text.find("#ifndef SPEAKER_EQ_H"), std::string::npos) << text;
    EXPECT_NE(text.find("speaker_eq_coeffs["), std::string::npos) << text;

    // With neither --name nor -o there is no name to take over, so the default orvane_filter is
    // used.
    const CliResult plain = Run({ "export", file, "--format", "c-float" });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("#ifndef ORVANE_FILTER_H"), std::string::npos);

    const CliResult bad = Run({ "export", file, "--format", "c-double", "--name", "low-pass" });
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("orvane-cli export: --name: 'low-pass' holds a character other than "
                            "letters, digits and underscores\n",
                  0),
        0u)
        << bad.err;
    EXPECT_EQ(bad.out, "");
}

} // namespace
