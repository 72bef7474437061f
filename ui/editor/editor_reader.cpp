// SPDX-License-Identifier: MIT
// The filter that an editor text holds.
#include "ui/editor/editor_reader.h"

#include "formats/report_reader.h"
#include "util/cformat.h"

#include <algorithm>

// Turns a copy of the editor's text into filter records. ReadFilterFromCopy checks the length,
// reads the sections and then the header into the edit records, and fills spec and design from
// those. A frequency that is negative, NaN or above 1e10 becomes 0, which is then treated as no
// frequency.
double UsableSamplingFrequency(double fs)
{
    return fs >= 0.0 && fs <= 1e10 ? fs : 0.0;
}

int ReadFilterFromCopy(const EditorCopy& copy, FilterSpec& editSpec, FilterDesign& editDesign,
    FilterSpec& spec, FilterDesign& design, std::string* reason)
{
    if (copy.length < kMinFilterText || copy.length >= kMaxFilterText) {
        if (reason)
            *reason = copy.length < kMinFilterText
                ? FormatC("the text has fewer than %d characters", kMinFilterText)
                : FormatC("the text has %d characters or more", kMaxFilterText);
        return 0;
    }
    double fs = 0.0;
    if (ReadBiquadSections(copy.text, editDesign, fs, reason) <= 0)
        return 0;
    fs = UsableSamplingFrequency(fs);

    ReadReportHeader(copy.text, editSpec);
    // Written as a negation so that NaN also fails; the header is then dropped whole and only the
    // sections' frequency is kept.
    if (!(editSpec.fs > 0.0)) {
        editSpec = FilterSpec {};
        editSpec.fs = fs;
    }

    // Cleared only now, so the earlier failures leave the caller's records untouched.
    spec = FilterSpec {};
    design = FilterDesign {};
    const bool fullSpec = editSpec.fs > 0.0 && editSpec.kind > 0 && editSpec.type > 0;
    if (fullSpec) {
        spec.kind = editSpec.kind;
        spec.type = editSpec.type;
        spec.order = editSpec.order;
        spec.ripple = editSpec.ripple;
        spec.fs = editSpec.fs;
        spec.fc1 = editSpec.fc1;
        spec.fc2 = editSpec.fc2;
        spec.attenuation = editSpec.attenuation;
        spec.coefCapacity = kMaxRoots;
    } else if (editSpec.fs > 0.0) {
        spec.fs = editSpec.fs;
    }

    const int count = editDesign.nbSections;
    // The upper bound keeps the copy within the biquads array.
    if (count >= 1 && count <= kMaxSections) {
        design.nbSections = count;
        std::copy_n(editDesign.biquads, count, design.biquads);
        return 1;
    }
    return fullSpec ? 1 : 0;
}
