// SPDX-License-Identifier: MIT
// The export texts read back by the tests' own readers: rows, CSV and JSON give the cascade's
// coefficients exactly, every format stores its a1 and a2 with the sign its comment states, and
// saturation, negations that do not fit and unstable sections are counted and told.
#include "engine/design.h"
#include "formats/export.h"
#include "tests/formats/export_readers.h"
#include "tests/support/comma_locale.h"
#include "tests/support/requests.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using exportread::Json;
using exportread::Row;
using testsupport::MakeSpec;

// Exact equality of two doubles, sign of zero included: a text written with 17 significant
// digits must give each double back bit for bit (tolerance 0).
::testing::AssertionResult SameDouble(double read, double expected)
{
    // The bit patterns are compared because == calls 0.0 and -0.0 equal and calls a NaN unequal to
    // itself. A lost minus sign on a zero therefore fails here.
    if (std::bit_cast<uint64_t>(read) == std::bit_cast<uint64_t>(expected))
        return ::testing::AssertionSuccess();
    // The bits are printed beside the values because a stream shows six significant digits by
    // default, so two neighbouring doubles would look the same in the message.
    return ::testing::AssertionFailure()
        << "read " << read << " (bits " << std::bit_cast<uint64_t>(read) << "), expected "
        << expected << " (bits " << std::bit_cast<uint64_t>(expected) << ")";
}

// A filter to export: a design of a request, or sections given as they would be read from a
// text (no request).
struct ExportCase
{
    // Also becomes the suffix of the test's name, so it must be unique within its table and hold
    // letters, digits and underscores alone.
    const char* name;
    // Left empty for a case of plain sections: its order is then 0, which CascadeOf and Exported
    // take as "no request".
    FilterSpec request;
    std::vector<BIQUAD> sections; // used when request.order is 0
    double fs;
};

// Test names and failure messages show a case by its name.
void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.name;
}

// Gives the cascade of a case: designed from the request when its order is above 0, otherwise
// copied from the listed sections. Callers keep the result in a local of their own, since Exported
// passes its address on.
FilterDesign CascadeOf(const ExportCase& c)
{
    // The braces zero the design, so a cascade of plain sections leaves no unset member behind.
    FilterDesign design {};
    if (c.request.order > 0) {
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function with a result
        // cannot do. A failed design is reported and the test goes on with whatever the design
        // holds.
        EXPECT_EQ(DesignFilter(c.request, design), kDesigned);
        return design;
    }
    // The number of sections is not checked against the room in the design, so a case may list at
    // most kMaxSections of them.
    design.nbSections = static_cast<int32_t>(c.sections.size());
    for (size_t k = 0; k < c.sections.size(); ++k)
        design.biquads[k] = c.sections[k];
    return design;
}

// Exports the cascade with the fs of the case, and with its request when there is one. The
// sections in the case are not read here: what is written comes from the cascade argument alone,
// so a test may pass a cascade it built itself.
FilterExport Exported(const ExportCase& c, const FilterDesign& cascade, ExportFormat format)
{
    ExportSource source;
    // The source keeps plain pointers to the cascade and the request. Both belong to the caller
    // and outlive this call.
    source.cascade = &cascade;
    source.fs = c.fs;
    // A null request tells the export that the sections come from no design;
    // JsonHoldsFsSectionsAndDesign then expects "design" to be null.
    source.request = c.request.order > 0 ? &c.request : nullptr;
    FilterExport out;
    EXPECT_EQ(MakeFilterExport(source, format, out), kExportMade);
    return out;
}

// The smallest positive double, 2^-1074, about 4.94e-324. It is subnormal, so a writer or reader
// that flushes such values to zero fails the exact comparison.
const double kTiny = std::numeric_limits<double>::denorm_min();
// The largest finite double, about 1.797e308. Rounding its text upwards too early would give a
// number out of range, which the readers refuse.
const double kHuge = std::numeric_limits<double>::max();

// Designs of each kind and type, and sections whose values need all 17 digits, sit at the ends
// of the double range or are a negative zero.
const ExportCase kCases[] = {
    { "ButterworthLowPass4", MakeSpec(kButterworth, kLowPass, 4, 48000, 1000), {}, 48000 },
    { "ChebyshevBandPass6", MakeSpec(kChebyshev, kBandPass, 6, 48000, 500, 2000, 1.0), {}, 48000 },
    { "EllipticBandStop5", MakeSpec(kCauer, kBandStop, 5, 44100, 1000, 3000, 0.5, 60), {}, 44100 },
    { "EllipticHighPass7", MakeSpec(kCauer, kHighPass, 7, 96000, 20000, 0, 0.1, 80), {}, 96000 },
    { "AwkwardValues", {},
        { { 1.0 / 3.0, -0.1, kTiny, -0.0, kHuge }, { -kHuge, 2.0 / 3.0, -kTiny, 0.1, 0.0 } },
        12345.678901234567 },
};

// Holds no state. It ties the tests below to the cases of kCases, so that each TEST_P runs once
// per case.
class RowsReadBack : public ::testing::TestWithParam<ExportCase>
{
};

// Compares rows in the order b0 b1 b2 a0 a1 a2 with the cascade, bit for bit. It returns void
// because it uses ASSERT_EQ; a failure there leaves this helper but not the test that called it.
void ExpectRowsAreCascade(const std::vector<Row>& rows, const FilterDesign& cascade)
{
    // Must come before the loop, which indexes rows by the cascade's section count and would run
    // past the end of a shorter vector.
    ASSERT_EQ(static_cast<int>(rows.size()), cascade.nbSections);
    for (int k = 0; k < cascade.nbSections; ++k) {
        const BIQUAD& b = cascade.biquads[k];
        // The sections carry no a0 of their own, so the fourth item of a row must be exactly 1.
        // The a values are expected in the report's sign, not negated.
        const double expected[6] = { b.b0, b.b1, b.b2, 1.0, b.a1, b.a2 };
        for (int i = 0; i < 6; ++i) {
            // EXPECT lets the loop go on, so one run names each differing coefficient. Sections
            // are counted from 1 in the message, items from 0.
            EXPECT_TRUE(SameDouble(rows[k][i], expected[i]))
                << "section " << k + 1 << " item " << i;
        }
    }
}

TEST_P(RowsReadBack, SosRowsAreTheCascadeExactly)
{
    const FilterDesign cascade = CascadeOf(GetParam());
    // The export is a temporary that lives to the end of this statement. That is long enough,
    // because the reader returns numbers of its own and no views into the text.
    const std::optional<std::vector<Row>> rows
        = exportread::ReadSos(Exported(GetParam(), cascade, ExportFormat::kSos).text);
    // The reader gives nothing when a line is neither a comment nor six numbers. An empty text is
    // no error to it: it gives zero rows, and the count check in ExpectRowsAreCascade catches
    // that.
    ASSERT_TRUE(rows);
    ExpectRowsAreCascade(*rows, cascade);
}

TEST_P(RowsReadBack, MatlabRowsAreTheCascadeExactlyWithUnitGain)
{
    const FilterDesign cascade = CascadeOf(GetParam());
    const std::optional<exportread::MatlabScript> script
        = exportread::ReadMatlab(Exported(GetParam(), cascade, ExportFormat::kMatlab).text);
    // Fails when the matrix is missing or not closed, and also on any statement the reader does
    // not know. A new line in the MATLAB export therefore needs a change in ReadMatlab first.
    ASSERT_TRUE(script);
    // The rows are compared with the cascade as they stand, so the script's separate gain has to
    // be 1 for both to describe the same filter.
    EXPECT_TRUE(script->unitGain);
    ExpectRowsAreCascade(script->rows, cascade);
}

// The CSV file states the sampling frequency and the signs in comment lines before its header.
TEST_P(RowsReadBack, CsvStatesItsSignsAndSamplingFrequency)
{
    const ExportCase& c = GetParam();
    const FilterDesign cascade = CascadeOf(c);
    const std::string text = Exported(c, cascade, ExportFormat::kCsv).text;
    // rfind with position 0 can match only at the very start, so 0 means that the text begins with
    // these two lines; anything else gives npos.
    EXPECT_EQ(text.rfind("# Orvane IIR filter: biquad sections, a0 = 1, signs:\n"
                         "#     y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]\n",
                  0),
        0u)
        << text;
    // The shortest text that reads back as the frequency, as the other exports write it.
    std::string shortest;
    // Tries 0, 1, 2 ... 16 decimals and stops at the first text that reads back as fs. 48000 is
    // found at once with no decimals; 12345.678901234567 needs 12, because with 11 it becomes
    // 12345.67890123457, a different double.
    for (int digits = 1; digits <= 17 && shortest.empty(); ++digits) {
        char fs[64];
        snprintf(fs, sizeof fs, "%.*f", digits - 1, c.fs);
        // This text hides the export's text inside the loop. After the loop the name means the
        // export again.
        std::string text = fs;
        // Drops trailing zeros and then the point itself. The search for a point protects whole
        // numbers: "48000" has none and keeps its zeros, and "48000.0" would stop at "48000" once
        // its point is gone.
        while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
            text.pop_back();
        if (std::strtod(text.c_str(), nullptr) == c.fs)
            shortest = "fs = " + text + " Hz";
    }
    EXPECT_NE(text.find(shortest), std::string::npos) << text;
    // The newline in front asks for the header at the start of a line, after at least one other
    // line.
    EXPECT_NE(text.find("\nsection,b0,b1,b2,a0,a1,a2\n"), std::string::npos);
}

TEST_P(RowsReadBack, CsvRowsAreTheCascadeExactly)
{
    const FilterDesign cascade = CascadeOf(GetParam());
    const std::optional<std::vector<Row>> rows
        = exportread::ReadCsv(Exported(GetParam(), cascade, ExportFormat::kCsv).text);
    // ReadCsv also checks the header and that the section numbers run 1, 2, 3 ..., so a missing or
    // repeated number ends here and not in the comparison of values.
    ASSERT_TRUE(rows);
    ExpectRowsAreCascade(*rows, cascade);
}

TEST_P(RowsReadBack, JsonHoldsFsSectionsAndDesign)
{
    const ExportCase& c = GetParam();
    const FilterDesign cascade = CascadeOf(c);
    const std::optional<Json> json
        = exportread::JsonReader(Exported(c, cascade, ExportFormat::kJson).text).Read();
    ASSERT_TRUE(json);
    ASSERT_EQ(json->kind, Json::Kind::kObject);
    // Compares the names and their order together, so a key that is added, dropped or moved fails
    // even when the values are right.
    EXPECT_EQ(json->Keys(), (std::vector<std::string> { "fs", "signs", "sections", "design" }));
    // Find gives a pointer, and the lines below dereference it. This has to be an ASSERT so that
    // the test stops before a null one is used.
    ASSERT_TRUE(json->Find("fs") && json->Find("sections") && json->Find("design"));
    EXPECT_TRUE(SameDouble(json->Find("fs")->number, c.fs));
    // The sign convention, as the other exports state it.
    ASSERT_TRUE(json->Find("signs"));
    EXPECT_EQ(json->Find("signs")->text,
        "y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]");

    const Json& sections = *json->Find("sections");
    // Guards the indexing of items in the loop below, which runs over the cascade's count.
    ASSERT_EQ(static_cast<int>(sections.items.size()), cascade.nbSections);
    for (int k = 0; k < cascade.nbSections; ++k) {
        const Json& s = sections.items[k];
        EXPECT_EQ(s.Keys(), (std::vector<std::string> { "b", "a" }));
        const Json* b = s.Find("b");
        const Json* a = s.Find("a");
        // Both arrays must be there with three items each before they are indexed. The a array
        // includes a0, unlike the five-value C arrays.
        ASSERT_TRUE(b && a && b->items.size() == 3 && a->items.size() == 3) << "section " << k + 1;
        const BIQUAD& q = cascade.biquads[k];
        const double bs[3] = { q.b0, q.b1, q.b2 };
        const double as[3] = { 1.0, q.a1, q.a2 };
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(SameDouble(b->items[i].number, bs[i])) << "section " << k + 1;
            EXPECT_TRUE(SameDouble(a->items[i].number, as[i])) << "section " << k + 1;
        }
    }

    const Json& design = *json->Find("design");
    // Sections without a request have no design to describe. The key stays and holds null, so the
    // list of top-level keys is the same in both cases.
    if (c.request.order == 0) {
        EXPECT_EQ(design.kind, Json::Kind::kNull);
        return;
    }
    ASSERT_EQ(design.kind, Json::Kind::kObject);
    // The seven keys are expected for each designed filter. What a kind or type does not use shows
    // up as a null value and not as a missing key.
    EXPECT_EQ(design.Keys(),
        (std::vector<std::string> {
            "kind", "type", "order", "fc1", "fc2", "ripple", "attenuation" }));
    const FilterSpec& r = c.request;
    // Indexed by the value of the request's kind, as the next table is by its type. Index 0 is
    // filled with an empty text, and the order has to follow the enumerators.
    const char* kinds[] = { "", "butterworth", "chebyshev", "elliptic" };
    const char* types[] = { "", "low-pass", "band-pass", "high-pass", "band-stop" };
    EXPECT_EQ(design.Find("kind")->text, kinds[r.kind]);
    EXPECT_EQ(design.Find("type")->text, types[r.type]);
    // A tolerance of 0 asks for the exact order.
    EXPECT_NEAR(design.Find("order")->number, r.order, 0.0);
    EXPECT_TRUE(SameDouble(design.Find("fc1")->number, r.fc1));
    // What the design does not use is null.
    const bool band = r.type == kBandPass || r.type == kBandStop;
    // The second frequency belongs to the two band types. A low-pass or high-pass request must
    // give null and not the 0 it may hold, as in EllipticHighPass7.
    EXPECT_EQ(design.Find("fc2")->kind, band ? Json::Kind::kNumber : Json::Kind::kNull);
    if (band) {
        EXPECT_TRUE(SameDouble(design.Find("fc2")->number, r.fc2));
    }
    // Ripple applies to Chebyshev and elliptic designs; a Butterworth design has none.
    EXPECT_EQ(design.Find("ripple")->kind,
        r.kind == kButterworth ? Json::Kind::kNull : Json::Kind::kNumber);
    if (r.kind != kButterworth) {
        EXPECT_TRUE(SameDouble(design.Find("ripple")->number, r.ripple));
    }
    // Of the three kinds only the elliptic one, kCauer here, has a stopband attenuation to state.
    EXPECT_EQ(design.Find("attenuation")->kind,
        r.kind == kCauer ? Json::Kind::kNumber : Json::Kind::kNull);
    if (r.kind == kCauer) {
        EXPECT_TRUE(SameDouble(design.Find("attenuation")->number, r.attenuation));
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RowsReadBack, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

// Under a locale whose decimal point is a comma the numbers keep their points.
TEST(ExportLocale, NumbersKeepTheirPointsUnderACommaLocale)
{
    const std::string name = CommaLocaleName();
    if (name.empty())
        GTEST_SKIP() << "no locale with a decimal comma";
    // Picked by position: AwkwardValues, whose coefficients and sampling frequency have fractional
    // digits. Adding a case before it in kCases would silently change what this test covers.
    const ExportCase& c = kCases[4];
    const FilterDesign cascade = CascadeOf(c);
    ScopedProcessLocale locale(name);
    // Without this check a locale that could not be set would let the test pass with ordinary
    // points.
    ASSERT_TRUE(locale.Active());
    for (ExportFormat format : { ExportFormat::kSos, ExportFormat::kCsv }) {
        const std::string text = Exported(c, cascade, format).text;
        const auto rows
            = format == ExportFormat::kSos ? exportread::ReadSos(text) : exportread::ReadCsv(text);
        // With "0,5" in place of "0.5" the sos reader stops at the comma and refuses the line,
        // while in CSV the comma adds a field and the row no longer has seven.
        ASSERT_TRUE(rows) << text;
        ExpectRowsAreCascade(*rows, cascade);
    }
    // Here the JSON has only to parse. Its values are compared in JsonHoldsFsSectionsAndDesign.
    const std::string json = Exported(c, cascade, ExportFormat::kJson).text;
    EXPECT_TRUE(exportread::JsonReader(json).Read()) << json;
    // The two formats name their arrays differently. The common prefix is enough, because
    // ReadInitialiser takes the first "= {" after the first place where the prefix occurs.
    for (ExportFormat format : { ExportFormat::kCDouble, ExportFormat::kCmsisDf1F32 }) {
        EXPECT_TRUE(
            exportread::ReadInitialiser(Exported(c, cascade, format).text, "orvane_filter_"))
            << ExportFormatDetails(format).name;
    }
}

// Where a format keeps its coefficients and how its a1 and a2 relate to the report's.
struct StoredForm
{
    ExportFormat format;
    const char* array; // the C initialiser, or null for the row formats
    int perSection; // values per section in the initialiser
    int order[5]; // the positions of b0, b1, b2, a1, a2 in a section
    double aSign; // +1 report sign, -1 negated
    const char* convention; // a sentence of the file's comment that states the signs
};

// Positions count from 0 within a section. Q15 puts a padding word after b0, hence 0, 2, 3, 4, 5;
// the row formats and JSON carry a0 at position 3, so a1 and a2 are at 4 and 5. The open bracket
// in an array name picks the declaration and not the init call, where a comma follows the name.
// CSV and JSON have no sentence to look for here, as RowsReadBack checks their signs.
const StoredForm kStoredForms[] = {
    { ExportFormat::kCDouble, "orvane_filter_sections[", 5, { 0, 1, 2, 3, 4 }, 1,
        "- a1 y[n-1] - a2 y[n-2]" },
    { ExportFormat::kCFloat, "orvane_filter_sections[", 5, { 0, 1, 2, 3, 4 }, 1,
        "- a1 y[n-1] - a2 y[n-2]" },
    { ExportFormat::kCmsisDf1F32, "orvane_filter_coeffs[", 5, { 0, 1, 2, 3, 4 }, -1,
        "with a1 and a2 NEGATED relative" },
    { ExportFormat::kCmsisDf2tF32, "orvane_filter_coeffs[", 5, { 0, 1, 2, 3, 4 }, -1,
        "with a1 and a2 NEGATED relative" },
    { ExportFormat::kCmsisQ15, "orvane_filter_coeffs[", 6, { 0, 2, 3, 4, 5 }, -1,
        "with a1 and a2 NEGATED relative" },
    { ExportFormat::kCmsisQ31, "orvane_filter_coeffs[", 5, { 0, 1, 2, 3, 4 }, -1,
        "with a1 and a2 NEGATED relative" },
    { ExportFormat::kSos, nullptr, 6, { 0, 1, 2, 4, 5 }, 1, "- a1 y[n-1] - a2 y[n-2]" },
    { ExportFormat::kMatlab, nullptr, 6, { 0, 1, 2, 4, 5 }, 1, "- a1 y[n-1] - a2 y[n-2]" },
    { ExportFormat::kCsv, nullptr, 6, { 0, 1, 2, 4, 5 }, 1, nullptr },
    { ExportFormat::kJson, nullptr, 6, { 0, 1, 2, 4, 5 }, 1, nullptr },
};

// The values a format stores for the cascade, per section in the order b0 b1 b2 a1 a2 and in the
// report's sign: quantised with the format's own number format.
std::vector<std::array<double, 5>> ExpectedStored(ExportFormat format, const FilterDesign& design)
{
    // Stays in force for the C double array and for sos, MATLAB, CSV and JSON, which store the
    // doubles unrounded.
    PrecisionFormat precision = kDoubleFormat;
    if (format == ExportFormat::kCFloat || format == ExportFormat::kCmsisDf1F32
        || format == ExportFormat::kCmsisDf2tF32)
        precision = kFloat32Format;
    if (format == ExportFormat::kCmsisQ15)
        precision = kQ15Format;
    if (format == ExportFormat::kCmsisQ31)
        precision = kQ31Format;
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(design, precision, q), 0);
    std::vector<std::array<double, 5>> values;
    for (int k = 0; k < q.nbSections; ++k) {
        const BiquadWords& w = q.sections[k].words;
        const BIQUAD& v = q.sections[k].values;
        // The fixed-point files hold integers, so the words are compared, and an integer of up to
        // 32 bits fits a double exactly. The other formats are compared by their rounded values.
        if (IsFixedPoint(precision))
            values.push_back(
                { double(w.b0), double(w.b1), double(w.b2), double(w.a1), double(w.a2) });
        else
            values.push_back({ v.b0, v.b1, v.b2, v.a1, v.a2 });
    }
    return values;
}

// The values of each section as the file stores them.
std::vector<std::vector<double>> ReadStored(const StoredForm& form, const std::string& text)
{
    // Each format is first read into one flat list in file order and then cut into sections, so
    // the test can use one set of positions for arrays, rows and JSON.
    std::vector<double> flat;
    if (form.array) {
        // An unreadable initialiser gives an empty list and so no sections. The size check in the
        // test then fails and prints the text.
        flat = exportread::ReadInitialiser(text, form.array).value_or(std::vector<double> {});
    } else if (form.format == ExportFormat::kJson) {
        const std::optional<Json> json = exportread::JsonReader(text).Read();
        if (json && json->Find("sections")) {
            for (const Json& s : json->Find("sections")->items) {
                // Reading b before a gives b0 b1 b2 a0 a1 a2, the same order as a row. This is why
                // JSON shares the positions of the row formats.
                for (const char* key : { "b", "a" })
                    for (const Json& item : s.Find(key)->items)
                        flat.push_back(item.number);
            }
        }
    } else {
        // The branches must agree on one type, an optional vector of rows, so the rows of a MATLAB
        // script are wrapped to match. A text that cannot be read gives nothing, and from that no
        // sections.
        const auto rows = form.format == ExportFormat::kSos ? exportread::ReadSos(text)
            : form.format == ExportFormat::kCsv             ? exportread::ReadCsv(text)
            : exportread::ReadMatlab(text) ? std::optional(exportread::ReadMatlab(text)->rows)
                                           : std::nullopt;
        for (const Row& row : rows.value_or(std::vector<Row> {}))
            flat.insert(flat.end(), row.begin(), row.end());
    }
    std::vector<std::vector<double>> sections;
    // Takes full groups only, which keeps the second iterator inside the list. Ten values at five
    // per section give two sections, from 0 and from 5.
    for (size_t i = 0; i + form.perSection <= flat.size(); i += form.perSection)
        sections.emplace_back(flat.begin() + i, flat.begin() + i + form.perSection);
    return sections;
}

// googletest finds this by the argument's namespace, so it has to stay beside StoredForm. Failure
// messages then show a name such as cmsis-q15 in place of raw bytes.
void PrintTo(const StoredForm& form, std::ostream* out)
{
    *out << ExportFormatDetails(form.format).name;
}

class StoredCoefficients : public ::testing::TestWithParam<StoredForm>
{
};

TEST_P(StoredCoefficients, AreTheCascadesWithTheStatedSign)
{
    const StoredForm& form = GetParam();
    // Sections with a1 and a2 of both signs and far from 0, so that a flipped sign shows.
    for (const ExportCase& c : { kCases[1], kCases[2] }) {
        const FilterDesign cascade = CascadeOf(c);
        const FilterExport exported = Exported(c, cascade, form.format);
        const auto stored = ReadStored(form, exported.text);
        const auto expected = ExpectedStored(form.format, cascade);
        // The sizes must agree before stored is used to index expected. The whole text is printed
        // because a mismatch usually means that it could not be read.
        ASSERT_EQ(stored.size(), expected.size()) << c.name << "\n" << exported.text;
        for (size_t k = 0; k < stored.size(); ++k) {
            for (int i = 0; i < 5; ++i) {
                // Index 3 is a1 and 4 is a2; the b values keep their sign in each format. With
                // aSign -1 an a1 of -1.5 is expected as 1.5. The comparison tells -0.0 from 0, and
                // an integer text gives 0, so the cases used here need a1 and a2 that do not round
                // to zero.
                const double sign = i >= 3 ? form.aSign : 1.0;
                EXPECT_TRUE(SameDouble(stored[k][form.order[i]], sign * expected[k][i]))
                    << c.name << " section " << k + 1 << " coefficient " << i;
            }
            if (form.format == ExportFormat::kCmsisQ15) {
                // Position 1 of the six words, between b0 and b1, which form.order skips.
                EXPECT_NEAR(stored[k][1], 0.0, 0.0) << "the padding word of the Q15 layout";
            }
        }
        if (form.convention) {
            EXPECT_NE(exported.text.find(form.convention), std::string::npos) << exported.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StoredCoefficients, ::testing::ValuesIn(kStoredForms),
    [](const ::testing::TestParamInfo<StoredForm>& info) {
        // googletest allows no hyphen in a test name, so cmsis-q15 becomes cmsis_q15.
        std::string name = ExportFormatDetails(info.param.format).name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

// The CMSIS forms name their kernel's sizes and the init call; Q15 and Q31 their shift and the
// input headroom.
TEST(KernelArrays, StateSizesShiftAndInitCall)
{
    // The order 4 low-pass gives two sections, which is where the stage count of 2 below comes
    // from.
    const ExportCase& c = kCases[0];
    const FilterDesign cascade = CascadeOf(c);
    // Quantised here to learn the shift the Q15 file must state, so the expected text follows the
    // quantiser and holds no fixed number.
    QuantisedCascade q15;
    ASSERT_EQ(QuantiseCascade(cascade, kQ15Format, q15), 0);
    struct Expected
    {
        ExportFormat format;
        std::vector<std::string> pieces;
    };
    // The line end is part of the piece; without it a count of 20 would match as well.
    const std::string stages = "#define ORVANE_FILTER_NUM_STAGES 2\n";
    // The direct form 1 kernels keep two past inputs and two past outputs per stage, hence a state
    // of 4; the transposed form 2 keeps 2. Q15 has six words per stage because of its padding, the
    // others five. The Q31 piece stops before the value of the shift, which the CortexArrays test
    // compares.
    const Expected table[] = {
        { ExportFormat::kCmsisDf1F32,
            { stages, "#define ORVANE_FILTER_STATE_SIZE (4 * ORVANE_FILTER_NUM_STAGES)",
                "arm_biquad_cascade_df1_init_f32(&S, ORVANE_FILTER_NUM_STAGES, "
                "orvane_filter_coeffs,",
                "static const float orvane_filter_coeffs[5 * ORVANE_FILTER_NUM_STAGES]" } },
        { ExportFormat::kCmsisDf2tF32,
            { stages, "#define ORVANE_FILTER_STATE_SIZE (2 * ORVANE_FILTER_NUM_STAGES)",
                "arm_biquad_cascade_df2T_init_f32(&S, ORVANE_FILTER_NUM_STAGES, "
                "orvane_filter_coeffs,",
                "arm_biquad_cascade_df2T_compute_coefs_f32" } },
        { ExportFormat::kCmsisQ15,
            { stages, "#define ORVANE_FILTER_STATE_SIZE (4 * ORVANE_FILTER_NUM_STAGES)",
                "#define ORVANE_FILTER_POST_SHIFT " + std::to_string(q15.shift) + "\n",
                "arm_biquad_cascade_df1_init_q15(&S, ORVANE_FILTER_NUM_STAGES, "
                "orvane_filter_coeffs,",
                "state, ORVANE_FILTER_POST_SHIFT);",
                "static const int16_t orvane_filter_coeffs[6 * ORVANE_FILTER_NUM_STAGES]",
                "keep the input within +-0.25" } },
        { ExportFormat::kCmsisQ31,
            { stages, "#define ORVANE_FILTER_STATE_SIZE (4 * ORVANE_FILTER_NUM_STAGES)",
                "#define ORVANE_FILTER_POST_SHIFT ",
                "arm_biquad_cascade_df1_init_q31(&S, ORVANE_FILTER_NUM_STAGES, "
                "orvane_filter_coeffs,",
                "static const int32_t orvane_filter_coeffs[5 * ORVANE_FILTER_NUM_STAGES]",
                "the Q31 kernel wraps without saturation: keep the input",
                "within +-0.25 of full scale." } },
    };
    for (const Expected& e : table) {
        const std::string text = Exported(c, cascade, e.format).text;
        for (const std::string& piece : e.pieces) {
            EXPECT_NE(text.find(piece), std::string::npos)
                << ExportFormatDetails(e.format).name << " lacks: " << piece;
        }
    }
}

struct TroubleCase
{
    const char* name;
    std::vector<BIQUAD> sections; // a1, a2, b0, b1, b2
    ExportFormat format;
    // The number of clamped coefficients expected over the whole cascade.
    int saturated;
    // The worst status among the sections: one unstable section makes the cascade unstable,
    // whatever the others are.
    SectionStatus status;
    std::vector<std::string> inText; // pieces the file must hold
    std::vector<std::string> warnings; // the warnings, in order
};

// At s = 7 a Q15 word counts in steps of 2^-8, so in the first case 300 would be 76800 and is
// clamped, while 0.5 gives 128 and 0.25 gives 64. In UnstableSections, a1 = 0 and a2 = 1.5 put the
// poles at +-i sqrt(1.5), radius 1.22474487. In the marginal case z^2 - 2 z + 1 has a double root
// at 1.
const TroubleCase kTroubles[] = {
    // b0 = 300 needs a shift of 9: s = 7 clamps it to 32767 (and the shift warning follows).
    { "Q15CoefficientBeyondEveryShift", { { -0.5, 0.25, 300, 0.5, 0.25 } }, ExportFormat::kCmsisQ15,
        1, SectionStatus::kStable,
        { "Saturated coefficients: 1", "#define ORVANE_FILTER_POST_SHIFT 7\n",
            "    32767, 0, 128, 64, 128, -64\n" },
        { "Section 1: 1 coefficient saturated",
            "No shift up to s = 7 holds every coefficient in q15" } },
    // a1 = -2 would be the word -32768 at s = 1, whose negation (what the array holds) needs 17
    // bits: the shift is chosen on the negated words, so s = 2 holds every coefficient exactly
    // (words of 2^13: -16384, 4096, 4096, 2048, 1024). The section is unstable as designed: the
    // roots of z^2 - 2 z + 0.5 are 1 +- sqrt(0.5) (numpy's roots: 1.70710678).
    { "Q15NegatedAWordTakesOneMoreShift", { { -2.0, 0.5, 0.5, 0.25, 0.125 } },
        ExportFormat::kCmsisQ15, 0, SectionStatus::kUnstable,
        { "Saturated coefficients: 0", "#define ORVANE_FILTER_POST_SHIFT 2\n",
            "    4096, 0, 2048, 1024, 16384, -4096\n", "Stability: unstable" },
        { "Section 1: unstable, a pole outside the unit circle (radius 1.70710678)" } },
    // The same in Q31 (words of 2^29).
    { "Q31NegatedAWordTakesOneMoreShift", { { -2.0, 0.5, 0.5, 0.25, 0.125 } },
        ExportFormat::kCmsisQ31, 0, SectionStatus::kUnstable,
        { "Saturated coefficients: 0", "#define ORVANE_FILTER_POST_SHIFT 2\n",
            "    268435456, 134217728, 67108864, 1073741824, -268435456\n" },
        { "Section 1: unstable, a pole outside the unit circle (radius 1.70710678)" } },
    // Both a words at -2: s = 2, both negations 2^30 (roots 1 +- sqrt(3)).
    { "Q31BothNegatedAWords", { { -2.0, -2.0, 0.5, 0.0, 0.0 } }, ExportFormat::kCmsisQ31, 0,
        SectionStatus::kUnstable,
        { "Saturated coefficients: 0", "    268435456, 0, 0, 1073741824, 1073741824\n" },
        { "Section 1: unstable, a pole outside the unit circle (radius 2.73205081)" } },
    // a1 = -1000 fits no shift: at s = 7 it is clamped to -(2^15 - 1), whose negation the array
    // holds: one saturated coefficient. (Radius of a1 = -32767 / 2^8, a2 = 0.5: numpy's roots.)
    { "Q15ClampedAWord", { { -1000.0, 0.5, 0.5, 0.0, 0.0 } }, ExportFormat::kCmsisQ15, 1,
        SectionStatus::kUnstable,
        { "Saturated coefficients: 1", "    128, 0, 0, 0, 32767, -128\n" },
        { "Section 1: 1 coefficient saturated",
            "Section 1: unstable, a pole outside the unit circle (radius 127.992187)",
            "No shift up to s = 7 holds every coefficient in q15" } },
    // Beyond the float range the value saturates to the largest float.
    { "FloatBeyondRange", { { -0.5, 0.25, 1e39, 0.0, 0.0 } }, ExportFormat::kCFloat, 1,
        SectionStatus::kStable, { "Saturated coefficients: 1", "3.40282347e+38f" },
        { "Section 1: 1 coefficient saturated" } },
    // An analysed section with a pole outside the unit circle is exported with the warning.
    { "UnstableSections", { { -0.5, 0.25, 1, 0, 0 }, { 0.0, 1.5, 1, 0, 0 } }, ExportFormat::kSos, 0,
        SectionStatus::kUnstable,
        { "# Stability: unstable\n",
            "# Warning: Section 2: unstable, a pole outside the unit circle (radius 1.22474487)" },
        { "Section 2: unstable, a pole outside the unit circle (radius 1.22474487)" } },
    { "MarginalSectionInJson", { { -2.0, 1.0, 1, 0, 0 } }, ExportFormat::kJson, 0,
        SectionStatus::kMarginal, {},
        { "Section 1: marginal, a pole on the unit circle (radius 1)" } },
};

void PrintTo(const TroubleCase& t, std::ostream* out)
{
    *out << t.name;
}

class ExportTrouble : public ::testing::TestWithParam<TroubleCase>
{
};

TEST_P(ExportTrouble, IsExportedCountedAndTold)
{
    const TroubleCase& t = GetParam();
    // The empty request has order 0, so CascadeOf copies the sections as they are given and no
    // design step alters them.
    const ExportCase c { t.name, {}, t.sections, 48000 };
    const FilterDesign cascade = CascadeOf(c);
    const FilterExport e = Exported(c, cascade, t.format);
    EXPECT_EQ(e.saturated, t.saturated);
    EXPECT_EQ(e.worstStatus, t.status);
    // Compares the full list, so an extra, missing or reordered warning fails, not just a changed
    // text.
    EXPECT_EQ(e.warnings, t.warnings);
    for (const std::string& piece : t.inText) {
        EXPECT_NE(e.text.find(piece), std::string::npos) << "lacks: " << piece << "\n" << e.text;
    }
    // Every warning is also in the file's comment, where the format has one.
    if (t.format != ExportFormat::kJson && t.format != ExportFormat::kCsv) {
        for (const std::string& w : t.warnings) {
            // The prefix matters: it shows that the message stands in the file as a warning and
            // does not merely occur in some other sentence.
            EXPECT_NE(e.text.find("Warning: " + w), std::string::npos) << w;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportTrouble, ::testing::ValuesIn(kTroubles),
    [](const ::testing::TestParamInfo<TroubleCase>& info) { return std::string(info.param.name); });

// The Cortex-M arrays hold exactly the negated a words and the b words of the cascade the
// window draws for that number format (QuantiseCascade), section by section.
TEST(CortexArrays, HoldTheQuantisedCascadeOfTheWindow)
{
    FilterDesign design {};
    design.nbSections = 2;
    // The members are a1, a2, b0, b1, b2. An a value of -1 is stored as +1, just beyond what 16
    // bits hold without a shift (at most 32767 / 32768). With s = 1 the words are in steps of
    // 2^-14, and this section reads 8192, 0, 4096, 2048, 16384, -8192 in Q15.
    design.biquads[0] = { -1.0, 0.5, 0.5, 0.25, 0.125 };
    design.biquads[1] = { 0.25, -1.0, -1.0, 0.0, 0.5 };
    // Supplies the sampling frequency and the absent request. Its section list stays empty because
    // the cascade is passed to Exported directly.
    const ExportCase c { "ArraysOfTheWindowsCascade", {}, {}, 48000 };
    for (const auto& [format, precision] : { std::pair { ExportFormat::kCmsisQ15, kQ15Format },
             std::pair { ExportFormat::kCmsisQ31, kQ31Format } }) {
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(design, precision, q), 0);
        const std::string text = Exported(c, design, format).text;
        const bool q15 = format == ExportFormat::kCmsisQ15;
        for (int k = 0; k < q.nbSections; ++k) {
            const BiquadWords& w = q.sections[k].words;
            // Builds the line as the file lays it out: four spaces, b0, the Q15 padding zero, b1,
            // b2 and the negated a words. The negation is done in 64 bits, since -2^31 has no
            // positive counterpart in 32.
            std::string row = "    " + std::to_string(w.b0) + (q15 ? ", 0, " : ", ")
                + std::to_string(w.b1) + ", " + std::to_string(w.b2) + ", "
                + std::to_string(-static_cast<int64_t>(w.a1)) + ", "
                + std::to_string(-static_cast<int64_t>(w.a2));
            EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
        }
        // One shift serves the whole cascade. The line end keeps a shift of 1 from matching 10 or
        // more.
        EXPECT_NE(text.find("POST_SHIFT " + std::to_string(q.shift) + "\n"), std::string::npos);
    }
}

TEST(ExportRefusals, NothingIsMadeOfWhatCannotBeWritten)
{
    FilterDesign good {};
    good.nbSections = 1;
    good.biquads[0] = { -0.5, 0.25, 1, 0, 0 };
    FilterDesign none {};
    FilterDesign tooMany = good;
    // The extra section exists in the count alone. The export has to refuse it before reading
    // sections, as the design has no element there.
    tooMany.nbSections = kMaxSections + 1;
    FilterDesign notFinite = good;
    notFinite.biquads[0].a2 = std::nan("");
    FilterDesign infinite = good;
    infinite.biquads[0].b1 = -HUGE_VAL;
    struct Refusal
    {
        const char* name;
        // Points at one of the designs above, or is null; they must outlive the table.
        const FilterDesign* cascade;
        double fs;
        int result;
    };
    // Each entry spoils one thing and keeps the rest valid, so the result can come from that one
    // cause. The order in which the checks run is not tested.
    const Refusal refusals[] = {
        { "no cascade", nullptr, 48000, kExportNoSections },
        { "no section", &none, 48000, kExportNoSections },
        { "more sections than a design holds", &tooMany, 48000, kExportNoSections },
        { "NaN coefficient", &notFinite, 48000, kExportNotFinite },
        { "infinite coefficient", &infinite, 48000, kExportNotFinite },
        { "sampling frequency 0", &good, 0, kExportBadRate },
        { "negative sampling frequency", &good, -48000, kExportBadRate },
        { "NaN sampling frequency", &good, std::nan(""), kExportBadRate },
        { "infinite sampling frequency", &good, HUGE_VAL, kExportBadRate },
    };
    for (const Refusal& r : refusals) {
        for (const ExportFormatInfo& info : ExportFormats()) {
            FilterExport out;
            // A marker that shows whether a refusal wrote to the result: the caller's earlier text
            // must survive.
            out.text = "untouched";
            ExportSource source;
            source.cascade = r.cascade;
            source.fs = r.fs;
            EXPECT_EQ(MakeFilterExport(source, info.format, out), r.result)
                << r.name << ", " << info.name;
            EXPECT_EQ(out.text, "untouched") << r.name << ", " << info.name;
        }
    }
}

// The C name of the exports: an identifier C keeps apart, or why not.
TEST(ExportName, IdentifiersOfCAreTakenOthersSayWhy)
{
    // The two long names have 63 and 64 characters, one on each side of the limit. "_lp2" is taken
    // because its underscore is followed by a small letter, whereas "_Filter" is not. "_Bool" is a
    // keyword as well, but must be refused for its beginning, which fixes the order of those two
    // checks.
    const struct
    {
        const char* name;
        const char* why; // empty: taken
    } cases[] = {
        { "orvane_filter", "" },
        { "lp", "" },
        { "_lp2", "" },
        { "LowPass_48k", "" },
        { "a23456789012345678901234567890123456789012345678901234567890123", "" },
        { "", "the name is empty" },
        { "a234567890123456789012345678901234567890123456789012345678901234",
            "'a234567890123456789012345678901234567890123456789012345678901234' is longer than 63 "
            "characters" },
        { "9lives", "'9lives' does not begin with a letter or an underscore" },
        { "low-pass", "'low-pass' holds a character other than letters, digits and underscores" },
        { "caf\xc3\xa9",
            "'caf\xc3\xa9' holds a character other than letters, digits and underscores" },
        { "_Filter", "'_Filter' begins as the names reserved to the compiler (_X, __)" },
        { "__f", "'__f' begins as the names reserved to the compiler (_X, __)" },
        { "double", "'double' is a keyword of C" },
        { "_Bool", "'_Bool' begins as the names reserved to the compiler (_X, __)" },
        { "restrict", "'restrict' is a keyword of C" },
    };
    for (const auto& c : cases) {
        std::string why = "untouched";
        EXPECT_EQ(IsExportName(c.name, &why), *c.why == '\0') << c.name;
        // On success the reason must be left as it was, which the marker shows; on refusal it must
        // be replaced by the full sentence.
        EXPECT_EQ(why, *c.why ? c.why : "untouched") << c.name;
    }
}

TEST(ExportName, DerivedFromTheFileName)
{
    // The directory and the extension go, and other characters become underscores: "lp-q15.h"
    // gives lp_q15. A name that would begin with a digit or as a reserved one gets "filter_" in
    // front, and a keyword or an empty path falls back to orvane_filter. The dot of ".h" begins
    // the name and so ends up as an underscore, a dot in a directory does not count, and a long
    // name is cut to 63 characters.
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        { "lp.h", "lp" },
        { "/home/me/project/lp-q15.h", "lp_q15" },
        { "out/Orvane_LP_But_O4_Fc1000@Fs48000_c-double.h",
            "Orvane_LP_But_O4_Fc1000_Fs48000_c_double" },
        { "2nd order.h", "filter_2nd_order" },
        { "_Private.h", "filter__Private" },
        { "double.h", "orvane_filter" },
        { ".h", "_h" },
        { "dir.v2/noext", "noext" },
        { "", "orvane_filter" },
        { "a23456789012345678901234567890123456789012345678901234567890123456789.h",
            "a23456789012345678901234567890123456789012345678901234567890123" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportNameOfFile(c.path), c.name) << c.path;
}

// Every symbol, macro and the guard carry the name: nothing of the default name is left.
TEST(ExportName, NamesEverySymbolOfTheCExports)
{
    const FilterDesign cascade = CascadeOf(kCases[0]);
    for (ExportFormat format :
        { ExportFormat::kCDouble, ExportFormat::kCFloat, ExportFormat::kCmsisDf1F32,
            ExportFormat::kCmsisDf2tF32, ExportFormat::kCmsisQ15, ExportFormat::kCmsisQ31 }) {
        ExportSource source;
        source.cascade = &cascade;
        source.fs = 48000;
        source.name = "mic_hp";
        FilterExport out;
        ASSERT_EQ(MakeFilterExport(source, format, out), kExportMade);
        const char* name = ExportFormatDetails(format).name;
        // Looks for both spellings, since the functions and arrays use the name as given and the
        // macros use it in capitals.
        EXPECT_EQ(out.text.find("orvane_filter"), std::string::npos) << name;
        EXPECT_EQ(out.text.find("ORVANE_FILTER"), std::string::npos) << name;
        // The guard is the name in capitals with _H added. Testing both lines together shows that
        // the #define matches its #ifndef.
        EXPECT_NE(out.text.find("#ifndef MIC_HP_H\n#define MIC_HP_H\n"), std::string::npos) << name;
        EXPECT_NE(out.text.find("mic_hp_"), std::string::npos) << name;
        // The same source with a bad name. It was accepted a moment ago, so the refusal can come
        // from the name alone.
        source.name = "9lives";
        EXPECT_EQ(MakeFilterExport(source, format, out), kExportBadName) << name;
    }
}

TEST(ExportFormatNames, ReadBackAndRefuseOthers)
{
    for (const ExportFormatInfo& info : ExportFormats()) {
        // A name that does not parse gives an empty result, which is unequal to any format, so
        // this also fails on a format the parser has not been taught.
        EXPECT_EQ(ParseExportFormat(info.name), info.format) << info.name;
    }
    // The match is exact: capitals, a missing prefix, a trailing space, an underscore for a hyphen
    // and a mere beginning of a name are each refused.
    for (const char* other : { "", "CMSIS-Q15", "q15", "c-double ", "cmsis_q15", "c" }) {
        EXPECT_FALSE(ParseExportFormat(other)) << "'" << other << "'";
    }
    // Fixes the order and the separators of the list too, so a new format has to be added here at
    // its place.
    EXPECT_EQ(ExportFormatNames(),
        "c-double, c-float, cmsis-df1-f32, cmsis-df2t-f32, cmsis-q15, cmsis-q31, sos, matlab, "
        "csv, json");
}

} // namespace
