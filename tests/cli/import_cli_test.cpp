// SPDX-License-Identifier: MIT
// orvane-cli import and check end to end: foreign files read by every command that reads a
// filter, the sampling frequency from the file or --fs, and the margins of check against
// scipy's dense computation (data/check/, written by make_check_data.py), including
// requirements missed or met by 3e-6 dB, and check of each order that order finds.
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testfiles::WriteFile;

// Each test gets its own fixture object and with it a fresh scratch folder, so input files,
// reports and plots of one test can't reach another. A test writes its input under Path(), starts
// the program with Run() and judges the exit status, standard output and standard error that come
// back.
class ImportCli : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a folder
    // to write to.
    void SetUp() override { ASSERT_TRUE(scratch.Created()); }
    std::string Path(const std::string& name) const { return scratch.Path() + "/" + name; }
    // The program runs as a separate process, so the tests see just what a shell user would:
    // status, out and err. The first argument is the command, the rest its files and options.
    CliResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(ORVANE_CLI_PATH, arguments, scratch.Path());
    }
    testfiles::ScratchFolder scratch { "orvane-import-cli" };
};

// The separator is dropped, and a separator at the very end opens no further cell: "a\nb\n" gives
// two lines and "bessel,," gives "bessel" and one empty cell. Empty text gives no cells. The line
// and cell counts asserted in the tests below rest on this.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, separator))
        cells.push_back(cell);
    return cells;
}

// Two rows of six numbers with a 1 in fourth place, one row for each biquad section. There is no
// sampling frequency in them, so a test can put its own line in front or leave it out.
const char kRows[] = "0.1 0.2 0.1 1 -0.9 0.3\n1 2 1 1 -1.2 0.5\n";

TEST_F(ImportCli, SamplingFrequencyFromTheFileOrFsElseUsageError)
{
    WriteFile(Path("rows.txt"), kRows);
    // Neither the file nor the command line gives a rate. That counts as a usage error, status 2,
    // and standard output stays empty.
    const CliResult missing = Run({ "import", Path("rows.txt") });
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("holds no sampling frequency: give it with --fs"), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.out, "");

    const CliResult given = Run({ "import", Path("rows.txt"), "--fs", "1000" });
    EXPECT_EQ(given.status, 0) << given.err;
    // The line end belongs to the searched text: without it, "fs = 1000" would also be found in
    // "fs = 10000".
    EXPECT_NE(given.out.find("fs = 1000\r\n"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find(" Biquad section  2 :"), std::string::npos) << given.out;

    // The file says 16000 and the option 1000. The file's own value wins, and the contradicting
    // option is no error.
    WriteFile(Path("rows_fs.txt"), std::string("# fs = 16000\n") + kRows);
    const CliResult own = Run({ "import", Path("rows_fs.txt"), "--fs", "1000" });
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_NE(own.out.find("fs = 16000\r\n"), std::string::npos) << own.out;

    // The file is the readable one from above, so status 2 can come only from the negative rate.
    const CliResult bad = Run({ "import", Path("rows.txt"), "--fs", "-3" });
    EXPECT_EQ(bad.status, 2);
}

TEST_F(ImportCli, EveryCommandThatReadsAFilterTakesTheForms)
{
    WriteFile(Path("ba.m"), "b = [0.2 0.4 0.2];\na = [1 -0.5 0.3];\n");
    // The file holds coefficients but no rate, so every command line carries --fs. Each inner list
    // is a complete command with the options that command needs.
    const std::vector<std::vector<std::string>> commands = {
        { "analyze", Path("ba.m"), "--fs", "8000" },
        { "response", Path("ba.m"), "--fs", "8000", "--points", "3" },
        { "quantize", Path("ba.m"), "--fs", "8000", "--precision", "q15" },
        { "implement", Path("ba.m"), "--fs", "8000", "--precision", "q15", "--scale", "l2" },
        { "export", Path("ba.m"), "--fs", "8000", "--format", "sos" },
        { "plot", Path("ba.m"), "--fs", "8000", "-o", Path("ba.png") },
        { "check", Path("ba.m"), "--fs", "8000", "--type", "low-pass", "--fc1", "500", "--stop1",
            "3000", "--ripple", "3", "--attenuation", "3" },
    };
    for (const std::vector<std::string>& arguments : commands) {
        const CliResult r = Run(arguments);
        // Status 1 is let through because a command may read the filter well and still report a
        // negative result, as check does for a missed requirement. A file that can't be read also
        // ends with 1, so the next line looks for the reader's message to tell the two apart.
        EXPECT_LE(r.status, 1) << arguments[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("Not a valid"), std::string::npos) << arguments[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("sampling frequency"), std::string::npos) << r.err;
    }
}

// The response of an imported file is that of its analysis report read back: the importer's
// cascade is what every command sees.
TEST_F(ImportCli, ResponseOfTheFileEqualsTheResponseOfItsReport)
{
    // The rate stands in the file, here without a leading #, so none of the three runs below needs
    // --fs.
    WriteFile(Path("rows.txt"), std::string("fs = 8000\n") + kRows);
    // The report goes to a file because the second response run reads it back; without it that run
    // would have no input, hence the ASSERT on the status.
    const CliResult report = Run({ "import", Path("rows.txt"), "-o", Path("report.txt") });
    ASSERT_EQ(report.status, 0) << report.err;
    const CliResult direct = Run({ "response", Path("rows.txt"), "--points", "9" });
    const CliResult viaReport = Run({ "response", Path("report.txt"), "--points", "9" });
    EXPECT_EQ(direct.status, 0) << direct.err;
    // The outputs are compared as text, so the report must keep the coefficients precisely enough
    // for each printed digit to agree.
    EXPECT_EQ(direct.out, viaReport.out);
}

TEST_F(ImportCli, NotAFilterNamesTheLineAndFails)
{
    WriteFile(Path("notes.txt"), "1 2 1 1 -0.5 0.25\nsee the attached plot\n");
    const CliResult r = Run({ "analyze", Path("notes.txt"), "--fs", "1000" });
    EXPECT_EQ(r.status, 1);
    // Both reasons must appear: why it is no report of the program's own, and where the reading as
    // a foreign format stopped.
    EXPECT_NE(
        r.err.find("Not a valid Orvane filter File\nno \"Biquad section\" block was found; nor is "
                   "it a filter of another tool: line 2: 'see the attached plot'"),
        std::string::npos)
        << r.err;
    // Four coefficients can't be split into stages of five, so the header is recognised by its
    // name but refused for its count.
    WriteFile(Path("cmsis.h"),
        "/* arm_biquad_cascade_df1_f32 */\nstatic const float32_t c[] = { 1, 2, 1, 0.5 };\n");
    const CliResult c = Run({ "import", Path("cmsis.h"), "--fs", "1000" });
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.err.find("not a whole number of stages of 5"), std::string::npos) << c.err;
}

// Several files side by side: frequency_hz, then each file's column named with _1, _2, _3, each
// equal to the column of the file's own run.
TEST_F(ImportCli, ResponseOfThreeFilesIsThreeSingleRuns)
{
    // These files come from the test's source folder, not from the scratch folder, and are read
    // without --fs.
    const std::string data = std::string(ORVANE_CLI_TEST_DIR) + "/data/check/";
    const std::vector<std::string> files
        = { data + "ellip_lp5.txt", data + "cheby1_hp6.txt", data + "butter_bp4.txt" };
    for (const char* quantity : { "magnitude", "group-delay" }) {
        // single[k] holds the lines of file k's own run, its header at index 0, so line i there
        // matches line i of the joint run.
        std::vector<std::vector<std::string>> single;
        for (const std::string& file : files) {
            const CliResult r = Run({ "response", file, "--points", "17", "--quantity", quantity });
            ASSERT_EQ(r.status, 0) << r.err;
            single.push_back(Split(r.out, '\n'));
        }
        std::vector<std::string> arguments = { "response" };
        arguments.insert(arguments.end(), files.begin(), files.end());
        arguments.insert(arguments.end(), { "--points", "17", "--quantity", quantity });
        const CliResult all = Run(arguments);
        ASSERT_EQ(all.status, 0) << all.err;
        const std::vector<std::string> lines = Split(all.out, '\n');
        // 17 points and the header line make 18. The ASSERT also guards the indexing below.
        ASSERT_EQ(lines.size(), 18U);
        // The column name is taken from the single run's header, so the same check serves both
        // quantities.
        const std::string name = Split(single[0][0], ',')[1];
        EXPECT_EQ(lines[0], "frequency_hz," + name + "_1," + name + "_2," + name + "_3");
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> cells = Split(lines[i], ',');
            ASSERT_EQ(cells.size(), 4U);
            for (size_t k = 0; k < 3; ++k) {
                const std::vector<std::string> own = Split(single[k][i], ',');
                // The frequencies must agree with each file's own run as well, or the values in a
                // row would belong to different points.
                EXPECT_EQ(cells[0], own[0]);
                EXPECT_EQ(cells[k + 1], own[1]) << "file " << k + 1 << ", line " << i;
            }
        }
    }
}

struct CheckCase
{
    std::string file;
    std::vector<std::string> options;
    double deviation;
    double attenuation;
    // The smaller of the two reserves in dB, negative when either limit is missed.
    double margin;
};

// The columns are file, type, fc1, fc2, stop1, stop2, ripple and attenuation, then the computed
// deviation and attenuation. A file that can't be opened gives an empty list, which the count
// asserted by the test turns into a failure.
std::vector<CheckCase> ReadCheckCases()
{
    std::ifstream in(std::string(ORVANE_CLI_TEST_DIR) + "/data/check/cases.csv");
    std::string line;
    // The first line holds the column names and is thrown away.
    std::getline(in, line);
    std::vector<CheckCase> cases;
    while (std::getline(in, line)) {
        const std::vector<std::string> c = Split(line, ',');
        // Lines without exactly ten cells are passed over; the test's count of 20 shows if a real
        // case was lost this way.
        if (c.size() != 10)
            continue;
        CheckCase k;
        k.file = std::string(ORVANE_CLI_TEST_DIR) + "/data/check/" + c[0];
        k.options = { "--type", c[1], "--fc1", c[2], "--stop1", c[4], "--ripple", c[6],
            "--attenuation", c[7] };
        // Only the band types have second edges. For the others the cells c[3] and c[5] are
        // ignored.
        if (c[1] == "band-pass" || c[1] == "band-stop")
            k.options.insert(k.options.end(), { "--fc2", c[3], "--stop2", c[5] });
        k.deviation = std::stod(c[8]);
        k.attenuation = std::stod(c[9]);
        // With ripple 1 and deviation 0.4, attenuation 20 and 22 reached, the reserves are 0.6 and
        // 2, so the margin is 0.6 dB.
        k.margin = std::min(std::stod(c[6]) - k.deviation, k.attenuation - std::stod(c[7]));
        cases.push_back(k);
    }
    return cases;
}

// Each figure within 1e-6 dB of scipy's (the output's six decimals round by 5e-7); the verdict
// and the exit status follow scipy's margin (met down to -1e-6 dB, the extremes' accuracy),
// also 3e-6 dB from the limit.
TEST_F(ImportCli, CheckMarginsAgreeWithScipysDenseComputation)
{
    const std::vector<CheckCase> cases = ReadCheckCases();
    ASSERT_EQ(cases.size(), 20U);
    for (const CheckCase& k : cases) {
        std::vector<std::string> arguments = { "check", k.file };
        arguments.insert(arguments.end(), k.options.begin(), k.options.end());
        const CliResult r = Run(arguments);
        // A margin of -3e-6 dB is a miss with status 1, while -5e-7 dB still counts as met.
        const bool meets = k.margin >= -1e-6;
        SCOPED_TRACE(k.file + " margin " + std::to_string(k.margin));
        EXPECT_EQ(r.status, meets ? 0 : 1) << r.err;
        const std::vector<std::string> lines = Split(r.out, '\n');
        ASSERT_EQ(lines.size(), 2U) << r.out;
        EXPECT_EQ(lines[0], "meets,passband_deviation_db,stopband_attenuation_db,margin_db");
        const std::vector<std::string> v = Split(lines[1], ',');
        ASSERT_EQ(v.size(), 4U);
        EXPECT_EQ(v[0], meets ? "true" : "false");
        EXPECT_NEAR(std::stod(v[1]), k.deviation, 1e-6);
        EXPECT_NEAR(std::stod(v[2]), k.attenuation, 1e-6);
        EXPECT_NEAR(std::stod(v[3]), k.margin, 1e-6);
    }
}

TEST_F(ImportCli, CheckJsonAndUsageErrors)
{
    const std::string file = std::string(ORVANE_CLI_TEST_DIR) + "/data/check/ellip_lp5.txt";
    const CliResult json = Run({ "check", file, "--type", "low-pass", "--fc1", "1000", "--stop1",
        "1400", "--ripple", "1", "--attenuation", "20", "--json" });
    EXPECT_EQ(json.status, 0) << json.err;
    // rfind with position 0 tests for a prefix, so the fields after the deviation are left open.
    EXPECT_EQ(json.out.rfind("{\"meets\": true, \"passband_deviation_db\": 0.500000, ", 0), 0U)
        << json.out;
    // In turn: no --type, a low pass whose stop edge lies below its corner, an unknown precision,
    // and a band pass without its second edges.
    const std::vector<std::vector<std::string>> wrong = {
        { "check", file, "--fc1", "1000", "--stop1", "1400", "--ripple", "1", "--attenuation",
            "20" },
        { "check", file, "--type", "low-pass", "--fc1", "1000", "--stop1", "900", "--ripple", "1",
            "--attenuation", "20" },
        { "check", file, "--type", "low-pass", "--fc1", "1000", "--stop1", "1400", "--ripple", "1",
            "--attenuation", "20", "--precision", "q99" },
        { "check", file, "--type", "band-pass", "--fc1", "1000", "--stop1", "500", "--ripple", "1",
            "--attenuation", "20" },
    };
    for (const std::vector<std::string>& arguments : wrong) {
        const CliResult r = Run(arguments);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Every order that the order command finds gives a design that check finds meeting the same
// requirement (a Butterworth or Bessel design's fc being its 3 dB point, its pass band allows
// 3.0103 dB). The design is that of design --order auto, which puts a Chebyshev II design's
// corners at the stop edges.
TEST_F(ImportCli, CheckOfEachOrderFoundByOrderMeets)
{
    struct Requirement
    {
        // Options and values alternate in one flat list. It goes unchanged to order and design and
        // is walked in pairs for check.
        std::vector<std::string> edges;
        const char* ripple;
        const char* attenuation;
    };
    const Requirement requirements[] = {
        { { "--type", "low-pass", "--fs", "48000", "--fc1", "2000", "--stop1", "3000" }, "0.5",
            "60" },
        { { "--type", "band-pass", "--fs", "48000", "--fc1", "4000", "--fc2", "6000", "--stop1",
              "3000", "--stop2", "7500" },
            "1", "40" },
        { { "--type", "high-pass", "--fs", "44100", "--fc1", "5000", "--stop1", "4000" }, "0.1",
            "50" },
    };
    for (const Requirement& q : requirements) {
        std::vector<std::string> order
            = { "order", "--kind", "all", "--ripple", q.ripple, "--attenuation", q.attenuation };
        order.insert(order.end(), q.edges.begin(), q.edges.end());
        // A kind that needs more than 16 has an empty order (and exit status 1): skipped.
        const CliResult found = Run(order);
        ASSERT_LE(found.status, 1) << found.err;
        std::vector<std::string> lines = Split(found.out, '\n');
        // A header and one line for each of the five kinds, including kinds without an order.
        ASSERT_EQ(lines.size(), 6U) << found.out;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> cells = Split(lines[i], ',');
            // A line such as "bessel,," splits into two cells with the second empty, which marks a
            // kind without an order.
            if (cells.size() < 2 || cells[1].empty())
                continue;
            // The name depends on the kind alone, so a later requirement overwrites the report.
            // Each is checked before the next is written.
            const std::string path = Path(cells[0] + ".txt");
            std::vector<std::string> design = { "design", "--kind", cells[0], "--order", "auto",
                "--ripple", q.ripple, "--attenuation", q.attenuation, "-o", path };
            design.insert(design.end(), q.edges.begin(), q.edges.end());
            const CliResult designed = Run(design);
            ASSERT_EQ(designed.status, 0) << lines[i] << designed.err;
            const std::string report = testfiles::ReadFile(path);
            const std::string orderText = ", Order " + cells[1];
            const size_t at = report.find(orderText);
            ASSERT_NE(at, std::string::npos) << lines[i];
            // Without this, ", Order 1" would be found in ", Order 12". The cast is needed because
            // isdigit is undefined for negative char values.
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(report[at + orderText.size()])))
                << lines[i];
            // Half power is 10 log10(2) = 3.01029996 dB, just under the 3.0103 allowed here.
            const bool corner3Db = cells[0] == "butterworth" || cells[0] == "bessel";
            std::vector<std::string> check = { "check", path, "--ripple",
                corner3Db ? "3.0103" : q.ripple, "--attenuation", q.attenuation };
            // Steps over option and value together. --fs is left out because the report already
            // carries the rate.
            for (size_t e = 0; e < q.edges.size(); e += 2)
                if (q.edges[e] != "--fs")
                    check.insert(check.end(), { q.edges[e], q.edges[e + 1] });
            const CliResult checked = Run(check);
            EXPECT_EQ(checked.status, 0) << lines[i] << "\n" << checked.out << checked.err;
        }
    }
}

} // namespace
