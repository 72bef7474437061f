// SPDX-License-Identifier: MIT
// orvane-cli order and design --order auto end to end: the orders of the five kinds against
// scipy's, the attenuation column against the library's search, exit statuses and messages, and
// the report of --order auto equal to the report of the order it found.
#include "engine/min_order.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/cli_process.h"
#include "util/cformat.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Base of the plain tests and of the three parameterised suites below, which all start the program
// through Run() and compare status, out and err. As every test has its own fixture object, each
// one works in its own scratch folder.
class OrderCli : public ::testing::Test
{
protected:
    // Runs orvane-cli with the arguments; standard output and error go through files.
    CliResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(ORVANE_CLI_PATH, arguments, scratch.Path());
    }

    testfiles::ScratchFolder scratch { "orvane-order" };
};

// The line ends are removed, and a final newline adds no empty line: "a\nb\n" gives two entries. A
// carriage return would stay in the line, so the exact comparisons below also require the order
// table to end its lines with a bare newline.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The report without its first line, the date of the design.
std::string AfterDate(const std::string& report)
{
    // The kept part starts with the line end itself. Text without any line end gives an empty
    // string, so two broken reports would compare equal; the caller therefore also checks that the
    // result is not empty.
    const size_t end = report.find("\r\n");
    return end == std::string::npos ? std::string() : report.substr(end);
}

// ---------------------------------------------------------------- the five kinds side by side

struct Requirement
{
    // Spelled as the --type option takes it. The rows below are positional: type, fs, fc1, fc2,
    // stop1, stop2, ripple, attenuation, with {} for an edge that a low pass or high pass doesn't
    // have.
    const char* type;
    double fs;
    double fc1;
    std::optional<double> fc2;
    double stop1;
    std::optional<double> stop2;
    double ripple;
    double attenuation;

    // Gives the options alone, without the command and without --order, so the same list serves
    // order and, with --order auto added, design.
    std::vector<std::string> Arguments(const char* kind) const
    {
        // 17 significant digits carry a double through text unchanged, so the program works on the
        // same numbers that Library() hands to the search.
        std::vector<std::string> a = { "--type", type, "--kind", kind, "--fs", FormatC("%.17g", fs),
            "--fc1", FormatC("%.17g", fc1), "--stop1", FormatC("%.17g", stop1), "--ripple",
            FormatC("%.17g", ripple), "--attenuation", FormatC("%.17g", attenuation) };
        if (fc2)
            a.insert(a.end(), { "--fc2", FormatC("%.17g", *fc2) });
        if (stop2)
            a.insert(a.end(), { "--stop2", FormatC("%.17g", *stop2) });
        return a;
    }

    // The same requirement as a structure for FindMinimumOrder, so a test can set the program's
    // printed output against a direct call of the library.
    OrderRequirement Library() const
    {
        OrderRequirement r {};
        const std::string t = type;
        // Held as a string so that == compares the text and not the pointers. Whatever is not one
        // of the first three spellings becomes a band stop, so type must be one of the four option
        // values.
        r.type = t == "low-pass" ? kLowPass
            : t == "high-pass"   ? kHighPass
            : t == "band-pass"   ? kBandPass
                                 : kBandStop;
        r.fs = fs;
        r.fc1 = fc1;
        r.fc2 = fc2;
        r.stop1 = stop1;
        r.stop2 = stop2;
        r.ripple = ripple;
        r.attenuation = attenuation;
        return r;
    }
};

// The list is taken by value, so putting the command in front leaves the caller's list as it was.
std::vector<std::string> Command(const char* command, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), command);
    return arguments;
}

// One requirement with the orders expected for all five kinds. The entries of orders follow the
// sequence butterworth, chebyshev, elliptic, chebyshev2, bessel, which the arrays in
// OneLinePerKind must keep too.
struct KindsCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other rows.
    const char* name;
    Requirement requirement;
    // scipy.signal.buttord (gpass 3.0103 dB), cheb1ord, ellipord and cheb2ord with wp = fc,
    // ws = stop, gpass = ripple, gstop = attenuation; Bessel: the smallest order of
    // scipy.signal.bessel(norm='mag') at least attenuation dB down at the stop edges (sosfreqz);
    // 0 for more than 16.
    int orders[5];
};

// GoogleTest finds this overload through the namespace of its argument and prints the name;
// otherwise it would show the bytes of the structure.
void PrintTo(const KindsCase& c, std::ostream* out)
{
    *out << c.name;
}

// In the first row Chebyshev needs 11, elliptic 7 and Chebyshev II 11, while Butterworth and
// Bessel have no order up to 16. Only BandStop and LowPassWide have an order for every kind, so
// only these two expect exit status 0.
const KindsCase kKindsCases[] = {
    // Butterworth would need 24.
    { "LowPass3kTo4k", { "low-pass", 48000, 3000, {}, 4000, {}, 0.5, 60 }, { 0, 11, 7, 11, 0 } },
    { "HighPass", { "high-pass", 48000, 4000, {}, 2000, {}, 0.1, 60 }, { 10, 8, 6, 8, 0 } },
    { "BandPass", { "band-pass", 48000, 2000, 4000, 1000, 8000, 0.5, 60 }, { 6, 5, 4, 5, 0 } },
    { "BandStop", { "band-stop", 48000, 1000, 8000, 2500, 3500, 0.5, 60 }, { 4, 4, 3, 4, 5 } },
    { "LowPassWide", { "low-pass", 48000, 1000, {}, 5000, {}, 0.1, 40 }, { 3, 4, 3, 4, 4 } },
};

// OrderCli brings the fixture and Run(), the interface brings GetParam().
class OrderOfAllKinds : public OrderCli, public ::testing::WithParamInterface<KindsCase>
{
};

TEST_P(OrderOfAllKinds, OneLinePerKind)
{
    const KindsCase& c = GetParam();
    const CliResult result = Run(Command("order", c.requirement.Arguments("all")));
    // One kind without an order is enough for status 1, although the lines of the other kinds are
    // still printed and checked below.
    const bool allFound = std::all_of(
        std::begin(c.orders), std::end(c.orders), [](int order) { return order > 0; });
    EXPECT_EQ(result.status, allFound ? 0 : 1) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // The header and five lines. A kind without an order keeps its line, so lines[i + 1] always
    // belongs to kind i.
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[0], "kind,order,attenuation_at_stop_db");
    // Both arrays run in step with the orders of the case: the option's word for a kind and the
    // library's constant for it. What the command line calls elliptic is kCauer in the library.
    const char* names[] = { "butterworth", "chebyshev", "elliptic", "chebyshev2", "bessel" };
    const FilterKind kinds[] = { kButterworth, kChebyshev, kCauer, kChebyshev2, kBessel };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        // No order leaves both cells empty, as in "butterworth,,", and the reason goes to standard
        // error.
        if (c.orders[i] == 0) {
            EXPECT_EQ(lines[i + 1], std::string(names[i]) + ",,");
            // The reason, with the order the closed form needs.
            const MinimumOrder m = FindMinimumOrder(c.requirement.Library(), kinds[i]);
            // With --kind all several kinds may fail, so each message carries the name of its
            // kind. The text itself must be the library's, word for word.
            EXPECT_NE(result.err.find(std::string("orvane-cli: ") + names[i] + ": " + m.message),
                std::string::npos)
                << result.err;
            continue;
        }
        // The order is compared with scipy's figure, but the attenuation only with the library's
        // own search, rounded to two decimals as the program prints it.
        const MinimumOrder m = FindMinimumOrder(c.requirement.Library(), kinds[i]);
        EXPECT_EQ(
            lines[i + 1], FormatC("%s,%d,%.2f", names[i], c.orders[i], m.attenuationAtStopDb));
        // The tolerance lets a design through that meets the requirement exactly but for rounding.
        EXPECT_GE(m.attenuationAtStopDb, c.requirement.attenuation - 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Requirements, OrderOfAllKinds, ::testing::ValuesIn(kKindsCases),
    [](const ::testing::TestParamInfo<KindsCase>& info) { return std::string(info.param.name); });

// The same requirement as the first row of kKindsCases, hence order 11 for Chebyshev and none for
// Butterworth below.
const Requirement kLowPass3k4k { "low-pass", 48000, 3000, {}, 4000, {}, 0.5, 60 };

TEST_F(OrderCli, OneKindOneLine)
{
    const CliResult result = Run(Command("order", kLowPass3k4k.Arguments("chebyshev")));
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    // Only the start of the line is fixed; the attenuation after the second comma is left to
    // OneLinePerKind.
    EXPECT_EQ(lines[1].rfind("chebyshev,11,", 0), 0u) << lines[1];
    EXPECT_TRUE(result.err.empty()) << result.err;

    // A kind alone that needs more than 16: its empty line, the reason without the kind's name.
    const CliResult beyond = Run(Command("order", kLowPass3k4k.Arguments("butterworth")));
    // Status 1 means that the request was valid but no order was found; wrong options give 2.
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.out, "kind,order,attenuation_at_stop_db\nbutterworth,,\n");
    // Compared from the first character, so a kind's name between "orvane-cli: " and the reason
    // would fail. The text stops inside the bracket, which leaves the attenuation reached with
    // order 16 open.
    EXPECT_EQ(beyond.err.rfind("orvane-cli: no order up to 16 meets the requirement: the closed "
                               "form needs order 24 (order 16 gives ",
                  0),
        0u)
        << beyond.err;
}

// ---------------------------------------------------------------- wrong options

struct UsageCase
{
    const char* name;
    // The complete command line, starting with order or design.
    std::vector<std::string> arguments;
    const char* message; // part of standard error
};

void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// The low pass's options with extra ones; an extra option that is there already replaces its
// value (a repeated option with another value is a usage error of its own).
std::vector<std::string> LowPass(std::vector<std::string> extra)
{
    // This base has neither --stop1 nor --ripple. LowPass({}) is therefore the case of the missing
    // stop edge, and rows without --ripple run with the program's default.
    std::vector<std::string> a = { "order", "--type", "low-pass", "--kind", "all", "--fs", "48000",
        "--fc1", "3000", "--attenuation", "60" };
    for (size_t i = 0; i < extra.size(); ++i) {
        const auto at = std::find(a.begin(), a.end(), extra[i]);
        // An option is replaced when a value follows it, it starts with "--" and it is already in
        // the list. For "--attenuation", "150" the 60 after the found option is overwritten, and
        // ++i uses up the value so that the next pass starts at the next option.
        if (i + 1 < extra.size() && extra[i].rfind("--", 0) == 0 && at != a.end()) {
            *(at + 1) = extra[++i];
            continue;
        }
        // Reached by a new option and then, one pass later, by its value, so the two end up side
        // by side.
        a.push_back(extra[i]);
    }
    return a;
}

// Extras are only appended here, so they must not repeat an option of the base. That is why
// BandEdgesReversed, which needs other corners, writes out its whole command line.
std::vector<std::string> Band(const char* type, std::vector<std::string> extra)
{
    std::vector<std::string> a = { "order", "--type", type, "--kind", "all", "--fs", "48000",
        "--fc1", "1000", "--fc2", "8000", "--attenuation", "60" };
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// Each row breaks one rule and names the part of the message that states it, with the offending
// numbers: a stop edge of 30000 Hz, for example, is set against 48000/2 = 24000 Hz. The first rows
// go through order, the Auto rows and the last ones through design, which must refuse the same
// edges in the same words.
const UsageCase kUsageCases[] = {
    { "LowPassStopBelowCorner", LowPass({ "--stop1", "2000" }),
        "orvane-cli order: stop1 = 2000 Hz must be above fc1 = 3000 Hz for a Low Pass\n" },
    { "HighPassStopAboveCorner",
        { "order", "--type", "high-pass", "--kind", "elliptic", "--fs", "48000", "--fc1", "4000",
            "--stop1", "5000", "--attenuation", "60" },
        "stop1 = 5000 Hz must be below fc1 = 4000 Hz for a High Pass" },
    { "BandPassStopInsideBand", Band("band-pass", { "--stop1", "500", "--stop2", "7000" }),
        "stop2 = 7000 Hz must be above fc2 = 8000 Hz for a Band Pass" },
    { "BandStopStopOutsideBand", Band("band-stop", { "--stop1", "500", "--stop2", "3000" }),
        "stop1 = 500 Hz must lie between fc1 = 1000 Hz and fc2 = 8000 Hz for a Band Stop" },
    { "BandStopStopsReversed", Band("band-stop", { "--stop1", "4000", "--stop2", "3000" }),
        "stop2 = 3000 Hz must be above stop1 = 4000 Hz" },
    { "BandEdgesReversed",
        { "order", "--type", "band-pass", "--kind", "all", "--fs", "48000", "--fc1", "4000",
            "--fc2", "1000", "--stop1", "500", "--stop2", "8000", "--attenuation", "60" },
        "fc2 = 1000 Hz must be above fc1 = 4000 Hz" },
    { "StopAboveNyquist", LowPass({ "--stop1", "30000" }),
        "stop1 = 30000 Hz must be below fs/2 = 24000 Hz" },
    { "StopNegative",
        { "order", "--type", "high-pass", "--kind", "all", "--fs", "48000", "--fc1", "4000",
            "--stop1", "-5", "--attenuation", "60" },
        "stop1 = -5 Hz is negative" },
    { "AttenuationNotAboveRipple",
        LowPass({ "--stop1", "4000", "--ripple", "1", "--attenuation", "0.5" }),
        "attenuation = 0.5 dB must be above the ripple = 1 dB" },
    { "CauerAbove120dB", LowPass({ "--stop1", "4000", "--attenuation", "150" }),
        "attenuation = 150 dB must be at most 120 dB for a Cauer design" },
    { "RippleAbove3dB", LowPass({ "--stop1", "4000", "--ripple", "5" }),
        "ripple = 5 dB must lie above 0 dB and at most 3 dB" },
    { "StopInfinite", LowPass({ "--stop1", "inf" }), "--stop1: 'inf' is not a number" },
    { "StopNotANumber", LowPass({ "--stop1", "nan" }), "--stop1: 'nan' is not a number" },
    { "StopWithUnit", LowPass({ "--stop1", "4 kHz" }), "--stop1: '4 kHz' is not a number" },
    { "StopMissing", LowPass({}), "missing --stop1" },
    { "FsNoDesignTakes", LowPass({ "--fs", "1e11", "--stop1", "4000" }), "must be below 1e10 Hz" },
    { "SecondStopMissing", Band("band-pass", { "--stop1", "500" }),
        "missing --stop2 (band-pass and band-stop)" },
    { "AttenuationMissing",
        { "order", "--type", "low-pass", "--kind", "all", "--fs", "48000", "--fc1", "3000",
            "--stop1", "4000" },
        "missing --attenuation" },
    { "UnknownKind",
        { "order", "--type", "low-pass", "--kind", "papoulis", "--fs", "48000", "--fc1", "3000",
            "--stop1", "4000", "--attenuation", "60" },
        "--kind: 'papoulis' is not one of butterworth, chebyshev, elliptic, chebyshev2, bessel, "
        "all" },
    { "ChebyshevIIAbove120dB",
        { "order", "--type", "low-pass", "--kind", "chebyshev2", "--fs", "48000", "--fc1", "3000",
            "--stop1", "4000", "--attenuation", "150" },
        "attenuation = 150 dB must be at most 120 dB for a Chebyshev II design" },
    // Values as given, not as "%g" rounds them.
    { "RippleShownAsGiven", LowPass({ "--stop1", "4000", "--ripple", "3.0000001" }),
        "ripple = 3.0000001 dB must lie above 0 dB and at most 3 dB" },
    { "StopShownAsGiven", LowPass({ "--stop1", "2999.99999" }),
        "stop1 = 2999.99999 Hz must be above fc1 = 3000 Hz" },
    { "AutoStopShownAsGiven",
        { "design", "--type", "low-pass", "--kind", "chebyshev2", "--fs", "48000", "--fc1",
            "3000.0000001", "--order", "auto", "--stop1", "3000" },
        "stop1 = 3000 Hz must be above fc1 = 3000.0000001 Hz" },
    { "AutoBesselOtherNormalisation",
        { "design", "--type", "low-pass", "--kind", "bessel", "--bessel-norm", "delay", "--fs",
            "48000", "--fc1", "1000", "--order", "auto", "--stop1", "5000" },
        "--order auto with --kind bessel finds the order of the mag normalisation" },
    { "AutoWithoutStop",
        { "design", "--type", "low-pass", "--kind", "elliptic", "--fs", "48000", "--fc1", "3000",
            "--order", "auto" },
        "missing --stop1" },
    { "StopWithoutAuto",
        { "design", "--type", "low-pass", "--kind", "elliptic", "--fs", "48000", "--fc1", "3000",
            "--order", "5", "--stop1", "4000" },
        "--stop1 and --stop2 go with --order auto" },
    { "AutoStopBelowCorner",
        { "design", "--type", "low-pass", "--kind", "elliptic", "--fs", "48000", "--fc1", "3000",
            "--order", "auto", "--stop1", "2000" },
        "orvane-cli design: stop1 = 2000 Hz must be above fc1 = 3000 Hz for a Low Pass\n" },
    { "OrderNeitherNumberNorAuto",
        { "design", "--type", "low-pass", "--kind", "elliptic", "--fs", "48000", "--fc1", "3000",
            "--order", "automatic" },
        "--order: 'automatic' is not a whole number" },
};

class OrderUsage : public OrderCli, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P(OrderUsage, ExitTwoWithTheReason)
{
    const CliResult result = Run(GetParam().arguments);
    // Status 2 sets a wrong request apart from a valid one that finds no order, which gives 1.
    EXPECT_EQ(result.status, 2) << result.err;
    // A search for a part of the text, because most rows leave out the program's prefix. A row
    // that includes the prefix or the line end checks these as well.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // A refused request must print nothing, not even the header of the table.
    EXPECT_TRUE(result.out.empty()) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Errors, OrderUsage, ::testing::ValuesIn(kUsageCases),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- design --order auto

struct AutoCase
{
    const char* name;
    // Passed to --kind as it stands, and compared with "chebyshev2" to decide where the corners
    // are expected.
    const char* kind;
    Requirement requirement;
    int order; // scipy's, as above (Chebyshev II band pass: scipy's cheby2 designs, see below)
};

void PrintTo(const AutoCase& c, std::ostream* out)
{
    *out << c.name;
}

// Wide enough for four of the kinds, with 60 dB from 1000 to 2500 Hz; the Bessel row uses the
// milder kLowPassWide.
const Requirement kLowPass1k { "low-pass", 48000, 1000, {}, 2500, {}, 0.1, 60 };
// The same requirement as the BandPass row of kKindsCases, so the orders 6, 5 and 4 must agree
// with that row.
const Requirement kBandPass { "band-pass", 48000, 2000, 4000, 1000, 8000, 0.5, 60 };

const Requirement kLowPassWide { "low-pass", 48000, 1000, {}, 5000, {}, 0.1, 40 };
// Stop edges not geometrically symmetric about the pass band: cheb2ord's formula on the pass-band
// edges gives 2, but scipy.signal.cheby2 of order 2 with its corners at the stop edges loses more
// than 0.5 dB at a pass-band edge; order 3 is the smallest that does not.
const Requirement kBandPassWide { "band-pass", 48000, 2000, 4000, 200, 16000, 0.5, 40 };

// The Bessel band pass can't use kBandPass, for which no Bessel order up to 16 exists, so it takes
// the wider stop edges with 40 dB.
const AutoCase kAutoCases[] = {
    { "LowPassButterworth", "butterworth", kLowPass1k, 8 },
    { "LowPassChebyshev", "chebyshev", kLowPass1k, 7 },
    { "LowPassElliptic", "elliptic", kLowPass1k, 5 },
    { "LowPassChebyshevII", "chebyshev2", kLowPass1k, 7 },
    { "LowPassBessel", "bessel", kLowPassWide, 4 },
    { "BandPassButterworth", "butterworth", kBandPass, 6 },
    { "BandPassChebyshev", "chebyshev", kBandPass, 5 },
    { "BandPassElliptic", "elliptic", kBandPass, 4 },
    { "BandPassChebyshevII", "chebyshev2", kBandPassWide, 3 },
    { "BandPassBessel", "bessel", kBandPassWide, 3 },
};

class DesignAutoOrder : public OrderCli, public ::testing::WithParamInterface<AutoCase>
{
};

// Designs twice, once with --order auto and once with the expected order given, and requires the
// same report. This shows that the automatic way differs only in how the order and, for Chebyshev
// II, the corners are chosen.
TEST_P(DesignAutoOrder, SameReportAsTheOrderFound)
{
    const AutoCase& c = GetParam();
    std::vector<std::string> automatic = Command("design", c.requirement.Arguments(c.kind));
    automatic.insert(automatic.end(), { "--order", "auto" });
    const CliResult designed = Run(automatic);
    ASSERT_EQ(designed.status, 0) << designed.err;
    // A quick look for the order; the comparison of the whole reports further down settles the
    // rest.
    EXPECT_NE(designed.out.find(FormatC("Order %d", c.order)), std::string::npos);

    // Chebyshev II is designed with its corners at the stop edges, and says so; the other kinds
    // keep the pass-band edges and say nothing.
    const Requirement& r = c.requirement;
    // This flag decides both the expected note and the corners of the second run. For kLowPass1k
    // the note names 2500 Hz, for kBandPassWide 200 and 16000 Hz.
    const bool atStop = std::string(c.kind) == "chebyshev2";
    if (!atStop)
        EXPECT_TRUE(designed.err.empty()) << designed.err;
    else if (r.stop2)
        EXPECT_EQ(designed.err,
            FormatC("orvane-cli design: note: Chebyshev II: the corners are placed at the stop "
                    "edges, fc1 = %g Hz and fc2 = %g Hz\n",
                r.stop1, *r.stop2));
    else
        EXPECT_EQ(designed.err,
            FormatC("orvane-cli design: note: Chebyshev II: the corner is placed at the stop edge, "
                    "fc1 = %g Hz\n",
                r.stop1));

    // The same request with the order given and without the stop edges.
    std::vector<std::string> given = { "design", "--type", r.type, "--kind", c.kind, "--fs",
        FormatC("%.17g", r.fs), "--fc1", FormatC("%.17g", atStop ? r.stop1 : r.fc1), "--ripple",
        FormatC("%.17g", r.ripple), "--attenuation", FormatC("%.17g", r.attenuation), "--order",
        std::to_string(c.order) };
    // For Chebyshev II the second run must be given the stop edges as its corners, 200 and 16000
    // Hz for kBandPassWide instead of 2000 and 4000. Reading stop2 relies on each row that has fc2
    // having stop2 as well.
    if (r.fc2)
        given.insert(given.end(), { "--fc2", FormatC("%.17g", atStop ? *r.stop2 : *r.fc2) });
    const CliResult expected = Run(given);
    ASSERT_EQ(expected.status, 0) << expected.err;
    // The date is left out because the two runs may fall on different times; everything after it
    // must agree to the character.
    EXPECT_EQ(AfterDate(designed.out), AfterDate(expected.out));
    // Two reports without a line end would both shrink to nothing and pass the comparison above.
    EXPECT_FALSE(AfterDate(designed.out).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesignAutoOrder, ::testing::ValuesIn(kAutoCases),
    [](const ::testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

// Without --attenuation the order is found for the default 60 dB, and the tool says so; the
// report is that of the order the 60 dB requirement gives.
TEST_F(OrderCli, DesignAutoWithoutAttenuationNamesTheDefault)
{
    const Requirement& r = kLowPass1k;
    // Written out because Requirement::Arguments() always adds --attenuation, the very option that
    // has to be absent here.
    std::vector<std::string> automatic = { "design", "--type", r.type, "--kind", "elliptic", "--fs",
        FormatC("%.17g", r.fs), "--fc1", FormatC("%.17g", r.fc1), "--stop1",
        FormatC("%.17g", r.stop1), "--ripple", FormatC("%.17g", r.ripple), "--order", "auto" };
    const CliResult designed = Run(automatic);
    ASSERT_EQ(designed.status, 0) << designed.err;
    // The note must be all of standard error, and it is no failure: the status stays 0 and the
    // report is written.
    EXPECT_EQ(designed.err,
        "orvane-cli design: note: --order auto without --attenuation: the order is found for the "
        "default stop-band attenuation of 60 dB\n");
    // The elliptic row of kAutoCases has order 5 for the same edges with 60 dB given explicitly,
    // so the default must lead to the same order.
    EXPECT_NE(designed.out.find("Order 5"), std::string::npos) << designed.out;
}

TEST_F(OrderCli, DesignAutoBeyond16WritesNoReport)
{
    // The requirement for which order finds no Butterworth order either, so both commands are held
    // to the same limit of 16 and the same reason.
    std::vector<std::string> automatic = Command("design", kLowPass3k4k.Arguments("butterworth"));
    automatic.insert(automatic.end(), { "--order", "auto" });
    const CliResult result = Run(automatic);
    EXPECT_EQ(result.status, 1);
    // Without an order there is nothing to design, so not even the head of a report may appear.
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("orvane-cli: no order up to 16 meets the requirement: the closed "
                              "form needs order 24"),
        std::string::npos)
        << result.err;
}

} // namespace
