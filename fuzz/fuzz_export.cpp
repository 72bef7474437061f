// SPDX-License-Identifier: MIT
// Fuzz target of the exports on any sections a hand-edited text can give (any doubles, any
// count, any sampling frequency): an export is refused exactly when the input cannot be
// written, and what is written reads back: the rows, CSV and JSON to the same doubles, the
// C arrays to one value per coefficient with the fixed words in range and negated.
#include "formats/export.h"
#include "fuzz/fuzz_check.h"
#include "tests/formats/export_readers.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Consumes up to eight bytes and moves data and size past them, so successive calls walk the
// input. With fewer than eight left, the remaining bits stay 0: an exhausted input yields 0.0 from
// then on, and short inputs still fill a whole design.
double NextDouble(const uint8_t*& data, size_t& size)
{
    uint64_t bits = 0;
    const size_t n = size < 8 ? size : 8;
    std::memcpy(&bits, data, n);
    data += n;
    size -= n;
    return std::bit_cast<double>(bits);
}

// Compares bit patterns because == would let 0.0 match -0.0 and would fail a NaN against itself.
bool Same(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// A row holds b0, b1, b2, 1, a1, a2, so the fourth value must be exactly 1.0. The count is checked
// first, which keeps rows[k] in range.
void CheckRows(const std::vector<exportread::Row>& rows, const FilterDesign& design)
{
    FUZZ_CHECK(static_cast<int>(rows.size()) == design.nbSections);
    for (int k = 0; k < design.nbSections; ++k) {
        const BIQUAD& b = design.biquads[k];
        const double expected[6] = { b.b0, b.b1, b.b2, 1.0, b.a1, b.a2 };
        for (int i = 0; i < 6; ++i)
            FUZZ_CHECK(Same(rows[k][i], expected[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // One byte picks both format and section count: 57 gives 5 sections, 195 gives 19, and from
    // 200 on the count wraps to 0 again.
    const uint8_t head = *data++;
    --size;
    const auto& formats = ExportFormats();
    const ExportFormat format = formats[head % formats.size()].format;
    // Counts up to 19 reach the refusal of more sections than a design holds.
    const int count = (head / 10) % 20;
    const double fs = NextDouble(data, size);
    FilterDesign design {};
    design.nbSections = count;
    bool finite = true;
    // Stops at kMaxSections so that a larger count never writes past the sections, while
    // nbSections keeps the excessive value for the export to refuse.
    for (int k = 0; k < count && k < kMaxSections; ++k) {
        BIQUAD& b = design.biquads[k];
        for (double* c : { &b.a1, &b.a2, &b.b0, &b.b1, &b.b2 }) {
            *c = NextDouble(data, size);
            finite = finite && std::isfinite(*c);
        }
    }

    ExportSource source;
    source.cascade = &design;
    source.fs = fs;
    FilterExport e;
    const int result = MakeFilterExport(source, format, e);
    const bool writable = count >= 1 && count <= kMaxSections && finite && std::isfinite(fs)
        && fs > 0;
    // Comparing the two outcomes catches both errors: accepting unwritable input and refusing
    // writable input.
    FUZZ_CHECK((result == kExportMade) == writable);
    if (result != kExportMade)
        return 0;
    // At most five coefficients per section can saturate; the extra Q15 word is a constant 0.
    FUZZ_CHECK(e.saturated >= 0 && e.saturated <= 5 * count);

    switch (format) {
    case ExportFormat::kSos:
        // value() throws when the reader returns nothing, so unreadable text ends the run too.
        CheckRows(exportread::ReadSos(e.text).value(), design);
        break;
    case ExportFormat::kMatlab:
        CheckRows(exportread::ReadMatlab(e.text).value().rows, design);
        break;
    case ExportFormat::kCsv:
        CheckRows(exportread::ReadCsv(e.text).value(), design);
        break;
    case ExportFormat::kJson: {
        const std::optional<exportread::Json> json = exportread::JsonReader(e.text).Read();
        FUZZ_CHECK(json && json->Find("fs") && Same(json->Find("fs")->number, fs));
        std::vector<exportread::Row> rows;
        for (const exportread::Json& s : json->Find("sections")->items) {
            const auto& b = s.Find("b")->items;
            const auto& a = s.Find("a")->items;
            // Both sizes must hold before the fixed indices below are used.
            FUZZ_CHECK(b.size() == 3 && a.size() == 3);
            rows.push_back({ b[0].number, b[1].number, b[2].number, a[0].number, a[1].number,
                a[2].number });
        }
        CheckRows(rows, design);
        break;
    }
    default: {
        const bool q15 = format == ExportFormat::kCmsisQ15;
        const bool q31 = format == ExportFormat::kCmsisQ31;
        const char* array = format == ExportFormat::kCDouble || format == ExportFormat::kCFloat
            ? "orvane_filter_sections["
            : "orvane_filter_coeffs[";
        const std::optional<std::vector<double>> values
            = exportread::ReadInitialiser(e.text, array);
        // Three sections give 18 values in Q15 and 15 in the other arrays.
        FUZZ_CHECK(values && values->size() == static_cast<size_t>((q15 ? 6 : 5) * count));
        if (q15 || q31) {
            const double lowest = q15 ? -32768.0 : -2147483648.0;
            const int stride = q15 ? 6 : 5;
            for (int k = 0; k < count; ++k) {
                for (int i = 0; i < stride; ++i) {
                    const double w = (*values)[k * stride + i];
                    // The upper bound is one below the magnitude of the lowest, 32767 for Q15; a
                    // NaN fails these comparisons.
                    FUZZ_CHECK(w >= lowest && w <= -lowest - 1 && w == std::floor(w));
                }
                // The second word of each Q15 section is padding between b0 and b1.
                if (q15)
                    FUZZ_CHECK((*values)[k * stride + 1] == 0.0);
            }
        }
        break;
    }
    }
    return 0;
}
