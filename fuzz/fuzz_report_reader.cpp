// SPDX-License-Identifier: MIT
// Fuzz target of the report reader: any bytes, cut to what a Load hands over (65534 bytes and a
// NUL), must give the reader's result codes with cleared records, and never a read or write
// outside the text or the records.
#include "formats/report_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kLoadLimit = 65534;

bool IsCleared(const void* record, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kLoadLimit)
        size = kLoadLimit;
    // Exactly the text and its NUL, so that a read past the end is caught.
    const std::unique_ptr<char[]> text(new char[size + 1]);
    memcpy(text.get(), data, size);
    text[size] = '\0';

    FilterSpec spec;
    memset(static_cast<void*>(&spec), 0xa5, sizeof spec); // FilterSpec is trivially copyable
    const int header = ReadReportHeader(text.get(), spec);
    Check(header == 0 || header == 1);
    Check(header == 1 ? spec.order > 0 && spec.coefCapacity == kMaxRoots
                      : IsCleared(&spec, sizeof spec));
    // Every number of a header is finite: the window shows them and derives its range from them.
    if (header == 1)
        Check(std::isfinite(spec.fs) && std::isfinite(spec.fc1) && std::isfinite(spec.fc2)
            && std::isfinite(spec.ripple) && std::isfinite(spec.attenuation));

    FilterDesign design;
    memset(&design, 0xa5, sizeof design);
    double fs = -1.0;
    std::string reason = "left over";
    const int sections = ReadBiquadSections(text.get(), design, fs, &reason);
    Check(sections >= -1 && sections <= kMaxSections);
    // A refused or empty text always says why, in one line; a text that was read says nothing.
    Check(
        sections > 0 ? reason.empty() : !reason.empty() && reason.find('\n') == std::string::npos);
    Check(fs == 0.0 || (fs > 0.0 && fs < 1e10));
    Check(design.nbSections == (sections > 0 ? sections : 0));
    for (int i = design.nbSections; i < kMaxSections; ++i)
        Check(IsCleared(&design.biquads[i], sizeof(BIQUAD)));
    // Every coefficient read is finite: the response, the reports and their C code need it.
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& b = design.biquads[i];
        Check(std::isfinite(b.a1) && std::isfinite(b.a2) && std::isfinite(b.b0)
            && std::isfinite(b.b1) && std::isfinite(b.b2));
    }

    FilterTextKind kind = RecogniseFilterText(text.get(), spec, design, fs, &reason);
    Check(kind != FilterTextKind::kNone || !reason.empty());
    Check((size == 0) == (NotTextReason(text.get(), size) == "the File is empty"));
    Check(kind != FilterTextKind::kDesign || (header == 1 && spec.fs > 0.0));
    Check(kind != FilterTextKind::kSections || sections > 0);
    return 0;
}
