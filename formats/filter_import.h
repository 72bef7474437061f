// SPDX-License-Identifier: MIT
// Reading a filter written by other tools, recognised by its content: Orvane's own exports (C
// headers, the Cortex-M arrays, section rows, MATLAB, CSV, JSON), numpy/scipy and MATLAB
// second-order section arrays, and transfer functions b / a, each turned into a biquad cascade.
#pragma once

#include "engine/filter_types.h"

#include <string>
#include <string_view>

// The forms the importer tells apart.
enum class ImportForm
{
    kCHeader, // an Orvane C header: {b0, b1, b2, a1, a2} rows in double or float
    kCmsisF32, // Cortex-M float arrays {b0, b1, b2, -a1, -a2} per stage
    kCmsisF64, // the same layout in double
    kCmsisQ15, // Cortex-M Q15 words {b0, 0, b1, b2, -a1, -a2} per stage, with the post shift
    kCmsisQ31, // Cortex-M Q31 words {b0, b1, b2, -a1, -a2} per stage, with the post shift
    kCsv, // a header naming b0 b1 b2 a0 a1 a2, then one row a section
    kJson, // {"sections": [{"b": [...], "a": [...]}]}, {"sos": [[...]]} or {"b": [], "a": []}
    kSosRows, // rows of six numbers b0 b1 b2 a0 a1 a2: numpy print, savetxt, MATLAB
    kTransferFunction // b = [...] and a = [...], factored into sections
};

// The name of a form as the messages and the help use it ("numpy/scipy sections").
const char* ImportFormName(ImportForm form);

struct ImportedFilter
{
    FilterDesign design {}; // nbSections (1 .. 18) and biquads; the rest cleared
    double fs = 0; // Hz, as the text states it ("fs = 48000", "fs": 48000); 0 when it has none
    ImportForm form = ImportForm::kSosRows;
};

enum class ImportStatus
{
    kImported, // filter holds the cascade
    kNotAFilter, // none of the forms: reason names the line where reading stopped
    kRefused // one of the forms, with a fault: reason says which (and its line where it has one)
};

// Recognises text and reads its cascade. Coefficients are read with the C library's strtod in
// the "C" locale, so a decimal text gives back each double it was written from; float forms
// (an 'f' suffix, float and float32_t arrays) are rounded to float, fixed-point words become
// word * 2^-(W - 1 - postShift), and the a1, a2 of the Cortex-M arrays have their sign turned
// back. A row or a section with a0 other than 1 is divided by its a0. A NaN or infinite
// coefficient, a row of the wrong length, an array length that is not a whole number of stages,
// a0 = 0 or more than 18 sections are refused. reason is one line ("line 4: a section row has
// six numbers b0 b1 b2 a0 a1 a2, this one has 5"); filter is cleared unless kImported.
ImportStatus ImportFilterText(std::string_view text, ImportedFilter& filter, std::string& reason);
