// SPDX-License-Identifier: MIT
// The export workflow on the shared state: which filter is exported in each mode, the refusals
// and their messages, the suggested names, the warnings message and the safe save.
#include "formats/report_writer.h"
#include "tests/formats/export_readers.h"
#include "tests/formats/scratch_folder.h"
#include "tests/support/recorded_session.h"
#include "tests/support/recording_sink.h"
#include "tests/support/requests.h"
#include "util/safe_save.h"
#include "workflow/filter_export.h"
#include "workflow/filter_workflow.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using exportread::Json;
using testsupport::MakeSpec;
using testsupport::RecordingSink;

// A state with the workflow over it, as orvane-cli makes one.
struct Session : testsupport::RecordedSession
{
    // Every Session gets the same constant local time, so a test's outcome can't hang on the
    // moment it runs.
    Session()
        : RecordedSession(LocalDateTime { 14, 12, 2026, 16, 5 })
    { }
};

// Reads the exported text back through a JSON parser, so the tests check values and not layout.
// Text that doesn't parse gives an empty optional, and callers assert on that before they
// dereference it.
std::optional<Json> JsonOf(const FilterExport& e)
{
    return exportread::JsonReader(e.text).Read();
}

TEST(StateExport, SynthesizerExportsTheDesignWithItsRequest)
{
    Session s;
    ASSERT_EQ(s.workflow.DesignRequest(MakeSpec(kChebyshev, kBandPass, 3, 44100, 500, 2000, 0.5)),
        DesignOutcome::kDesigned);
    FilterExport e;
    ASSERT_TRUE(ExportStateFilter(*s.state, ExportFormat::kJson, s.sink, e));
    EXPECT_TRUE(s.sink.messages.empty());
    const std::optional<Json> json = JsonOf(e);
    ASSERT_TRUE(json);
    // A tolerance of 0.0 asks for the exact number: the sampling frequency must survive being
    // written as text and read back.
    EXPECT_NEAR(json->Find("fs")->number, 44100, 0.0);
    // The step from low pass to band pass doubles the order: order 3 becomes 6, which fills three
    // second-order sections.
    EXPECT_EQ(json->Find("sections")->items.size(), 3u);
    // This reference points into json, so the parsed value has to stay alive until the last check
    // below.
    const Json& design = *json->Find("design");
    ASSERT_EQ(design.kind, Json::Kind::kObject);
    EXPECT_EQ(design.Find("type")->text, "band-pass");
    EXPECT_NEAR(design.Find("fc2")->number, 2000, 0.0);
}

TEST(StateExport, AnalyzerExportsTheSectionsWithoutARequest)
{
    Session s;
    // The sections are designed at 8000 Hz but handed over with a sampling frequency of 0. As 8000
    // differs from the 48000 expected below, the test can tell which rate the export took.
    const FilterDesign sections = testsupport::Designed(kButterworth, kHighPass, 2, 8000, 100);
    s.state->analyzerMode = 1;
    ASSERT_TRUE(s.workflow.TakeSections(sections, 0));
    FilterExport e;
    ASSERT_TRUE(ExportStateFilter(*s.state, ExportFormat::kJson, s.sink, e));
    const std::optional<Json> json = JsonOf(e);
    ASSERT_TRUE(json);
    // Sections without a sampling frequency are analysed at 48000 Hz, and exported so.
    EXPECT_NEAR(json->Find("fs")->number, 48000, 0.0);
    // The key is written with a null value and not left out, so a reader can look it up in either
    // mode.
    EXPECT_EQ(json->Find("design")->kind, Json::Kind::kNull);
    EXPECT_EQ(StateExportFileName(*s.state, ExportFormat::kJson), "Orvane_sections.json");
}

TEST(StateExport, RefusalsShowTheirMessage)
{
    // The filter the refusals start from. Each row below departs from an exportable state
    // (designed, one section, a2 of 0.25, 48000 Hz) in exactly one value, so its message can come
    // from that value alone.
    FilterDesign one {};
    one.nbSections = 1;
    one.biquads[0] = { -0.5, 0.25, 1, 0, 0 };
    struct Refusal
    {
        const char* name;
        int designMade;
        int sections;
        double a2;
        double fs;
        const char* message;
    };
    const Refusal refusals[] = {
        { "nothing designed yet", 0, 1, 0.25, 48000, "No filter designed!" },
        { "no section", 1, 0, 0.25, 48000, "No filter present!" },
        { "more sections than a text holds", 1, kMaxSections + 1, 0.25, 48000,
            "No coherent filter present!" },
        { "a coefficient read as nan", 1, 1, std::nan(""), 48000,
            "Nothing exported: a2 of section 1 is not a finite number" },
        { "no sampling frequency", 1, 1, 0.25, 0,
            "Nothing exported: the sampling frequency 0 Hz is not above 0" },
    };
    for (const Refusal& r : refusals) {
        // A new session for each row keeps the state and messages of one refusal out of the next.
        Session s;
        // The state is written directly and not through a workflow request, so the export's own
        // checks have to catch these values.
        s.state->designMade = r.designMade;
        s.state->analyzerMode = 1;
        s.state->design = one;
        // Only the count changes; no further section is filled in. The row with kMaxSections + 1
        // must therefore be refused on its count.
        s.state->design.nbSections = r.sections;
        // Index 0 here is what the message calls section 1.
        s.state->design.biquads[0].a2 = r.a2;
        s.state->spec.fs = r.fs;
        FilterExport e;
        EXPECT_FALSE(ExportStateFilter(*s.state, ExportFormat::kSos, s.sink, e)) << r.name;
        // Comparing the whole list also fails on a second message, not just on a wrong one.
        EXPECT_EQ(s.sink.messages, std::vector<std::string> { r.message }) << r.name;
        EXPECT_TRUE(e.text.empty()) << r.name;
    }
}

TEST(TextExport, HeaderGivesTheRequestOtherwiseOnlyTheRate)
{
    // All the cases export these same sections. Only the spec differs, so any difference in rate,
    // design or name comes from it.
    const FilterDesign sections = testsupport::Designed(kCauer, kLowPass, 3, 16000, 1000, 0, 1, 40);
    struct Case
    {
        const char* name;
        FilterSpec spec;
        double fs;
        // Whether the spec amounts to a request: true expects a JSON object under "design", false
        // expects anything else there.
        bool design;
        const char* fileName;
    };
    FilterSpec fsOnly {};
    fsOnly.fs = 22050;
    const Case cases[] = {
        { "a design report", MakeSpec(kCauer, kLowPass, 3, 16000, 1000, 0, 1, 40), 16000, true,
            "Orvane_LP_Ell_O3_Fc1000@Fs16000,Rip=1,Att=40_sections.csv" },
        { "sections with fs =", fsOnly, 22050, false, "Orvane_sections.csv" },
        { "sections alone", FilterSpec {}, kExportDefaultFs, false, "Orvane_sections.csv" },
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        FilterExport e;
        ASSERT_TRUE(ExportTextFilter(c.spec, sections, ExportFormat::kJson, sink, e)) << c.name;
        const std::optional<Json> json = JsonOf(e);
        ASSERT_TRUE(json) << c.name;
        EXPECT_NEAR(json->Find("fs")->number, c.fs, 0.0) << c.name;
        EXPECT_EQ(json->Find("design")->kind == Json::Kind::kObject, c.design) << c.name;
        // The name is asked for as CSV although the text was exported as JSON: it follows from the
        // spec and the format passed here, not from the export made above.
        EXPECT_EQ(TextExportFileName(c.spec, ExportFormat::kCsv), c.fileName) << c.name;
    }
}

TEST(ExportNames, AreSavesNameWithTheFormatAndItsExtension)
{
    const FilterSpec lowPass = MakeSpec(kButterworth, kLowPass, 4, 48000, 1000);
    const FilterSpec bandPass = MakeSpec(kCauer, kBandPass, 3, 48000, 500, 2000, 0.5, 60);
    const FilterSpec highPass = MakeSpec(kChebyshev, kHighPass, 5, 44100, 3000, 0, 1);
    // Values with more digits than a name keeps: 1234.5678 becomes 1234_57 and 0.123456789 becomes
    // 0_123457. With the ripple and "_matlab" the MATLAB name is exactly 63 characters before its
    // extension, so the attenuation is dropped whole and not cut in the middle.
    const FilterSpec longest
        = MakeSpec(kCauer, kBandStop, 16, 96000, 1234.5678, 4567.891, 0.123456789, 87.654321);
    struct Name
    {
        // Null stands for sections without a request, whose names carry only the format.
        const FilterSpec* request;
        ExportFormat format;
        const char* expected;
    };
    const Name names[] = {
        { &lowPass, ExportFormat::kCmsisQ15, "Orvane_LP_But_O4_Fc1000@Fs48000_cmsis-q15.h" },
        { &lowPass, ExportFormat::kCDouble, "Orvane_LP_But_O4_Fc1000@Fs48000_c-double.h" },
        // The extension names the CSV and JSON formats: their names are not repeated.
        { &bandPass, ExportFormat::kJson,
            "Orvane_BP_Ell_O3_Fc500-2000@Fs48000,Rip=0.5,Att=60_sections.json" },
        // A MATLAB script is run by its name: an identifier of at most 63 characters.
        { &highPass, ExportFormat::kMatlab, "Orvane_HP_Che_O5_Fc3000_Fs44100_Rip_1_matlab.m" },
        { &bandPass, ExportFormat::kMatlab,
            "Orvane_BP_Ell_O3_Fc500_2000_Fs48000_Rip_0_5_Att_60_matlab.m" },
        { &longest, ExportFormat::kMatlab,
            "Orvane_BS_Ell_O16_Fc1234_57_4567_89_Fs96000_Rip_0_123457_matlab.m" },
        { &highPass, ExportFormat::kSos, "Orvane_HP_Che_O5_Fc3000@Fs44100,Rip=1_sos.txt" },
        { nullptr, ExportFormat::kCmsisDf2tF32, "Orvane_cmsis-df2t-f32.h" },
        { nullptr, ExportFormat::kCsv, "Orvane_sections.csv" },
        { nullptr, ExportFormat::kMatlab, "Orvane_matlab.m" },
    };
    for (const Name& n : names)
        EXPECT_EQ(ExportFileName(n.request, n.format), n.expected);
}

TEST(ExportWarnings, OneMessageNamingTheFormat)
{
    FilterExport e;
    e.format = ExportFormat::kCmsisQ15;
    RecordingSink sink;
    // Without warnings no message is shown at all, not even the heading line.
    ShowExportWarnings(e, sink);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ExportWarningMessage(e), "");

    e.warnings = { "Section 1: 1 coefficient saturated",
        "No shift up to s = 7 holds every coefficient in q15" };
    ShowExportWarnings(e, sink);
    EXPECT_EQ(sink.messages,
        std::vector<std::string> { "The cmsis-q15 export has warnings:\n"
                                   "Section 1: 1 coefficient saturated\n"
                                   "No shift up to s = 7 holds every coefficient in q15" });
}

// A write that fails as a full disk does after its first block.
ssize_t DiskFull(int, const void*, size_t)
{
    // The saved message quotes the text of errno, so it's set as a failing system write would set
    // it. Each call fails, the first included.
    errno = ENOSPC;
    return -1;
}

TEST(ExportSave, WritesTheTextOrLeavesTheOldFileWhole)
{
    testfiles::ScratchFolder folder("orvane-export-save");
    ASSERT_TRUE(folder.Created());
    const std::string path = folder.Path() + "/filter.h";
    FilterExport e;
    e.text = "the new export\n";
    RecordingSink sink;

    ASSERT_TRUE(SaveFilterExport(e, path.c_str(), sink));
    EXPECT_EQ(testfiles::ReadFile(path), e.text);
    EXPECT_TRUE(sink.messages.empty());

    // The old text differs from the new one, so a file that was replaced or partly written would
    // show.
    testfiles::WriteFile(path, "the old export\n");
    {
        // The inner block limits the failing write to this one save; the later save into a missing
        // folder must fail for its own reason.
        ScopedSaveWrite failing(&DiskFull);
        EXPECT_FALSE(SaveFilterExport(e, path.c_str(), sink));
    }
    EXPECT_EQ(testfiles::ReadFile(path), "the old export\n");
    EXPECT_EQ(sink.messages,
        std::vector<std::string> {
            std::string(kCouldNotCreateFile) + "\n" + std::strerror(ENOSPC) + ": " + path });
    // Nothing else may remain in the folder, such as a partly written temporary file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string> { "filter.h" });

    // Emptied so that the count below covers the next save alone.
    sink.messages.clear();
    const std::string missing = folder.Path() + "/no such folder/filter.h";
    EXPECT_FALSE(SaveFilterExport(e, missing.c_str(), sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // message's first line.
    EXPECT_EQ(sink.messages[0].rfind(std::string(kCouldNotCreateFile) + "\n", 0), 0u)
        << sink.messages[0];
    // The folder that is missing is named, not the file that would have been made in it.
    EXPECT_NE(
        sink.messages[0].find(": folder " + folder.Path() + "/no such folder"), std::string::npos)
        << sink.messages[0];
}

} // namespace
