// SPDX-License-Identifier: MIT
// Reading the design records under data/ (written by formats_dump_design, C99 hex floats) and
// the golden reports under golden/.
#pragma once

#include "engine/filter_types.h"
#include "util/cformat.h"

#include <fstream>
#include <sstream>
#include <string>

// Where the data and golden files live (the source folder of these tests).
inline std::string TestDataPath(const std::string& relative)
{
    return std::string(ORVANE_FORMATS_TEST_DIR) + "/" + relative;
}

// Binary mode keeps CR LF pairs as they are in the file. A file that cannot be opened gives an
// empty string, the same as an empty file.
inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads data/<name>.design; false when the file is missing or malformed.
inline bool LoadDesignRecord(const std::string& name, FilterSpec& spec, FilterDesign& design)
{
    // Both records are reset before the file is opened, so nothing from an earlier load remains,
    // even when the load fails.
    spec = FilterSpec {};
    design = FilterDesign {};
    std::ifstream in(TestDataPath("data/" + name + ".design"));
    if (!in)
        return false;
    // Stream extraction into a double cannot be relied on to read hex floats, so the word is taken
    // as text and converted by StrtodC.
    auto number = [](std::istringstream& words) {
        std::string word;
        words >> word;
        return StrtodC(word.c_str(), nullptr);
    };
    int poles = 0;
    int zeros = 0;
    int coefs = 0;
    int sections = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "spec") {
            // The codes are read as plain integers, because an enum has no stream extraction of
            // its own.
            int kind = 0;
            int type = 0;
            words >> kind >> type >> spec.order;
            spec.kind = static_cast<FilterKind>(kind);
            spec.type = static_cast<FilterType>(type);
            // The capacity is not in the file; it is set to the size that also bounds the root and
            // coefficient rows below.
            spec.coefCapacity = kMaxRoots;
            spec.ripple = number(words);
            spec.fs = number(words);
            spec.fc1 = number(words);
            spec.fc2 = number(words);
            spec.attenuation = number(words);
        } else if (key == "counts") {
            words >> design.nbPoles >> design.nbCoefs >> design.nbSections;
        } else if (key == "pole" && poles < kMaxRoots) {
            design.poles[poles].re = number(words);
            // The index moves on only after the imaginary part, so both parts land in the same
            // element.
            design.poles[poles++].im = number(words);
        } else if (key == "zero" && zeros < kMaxRoots) {
            design.zeros[zeros].re = number(words);
            design.zeros[zeros++].im = number(words);
        } else if (key == "coef" && coefs < kMaxRoots) {
            // A coef line holds the denominator's coefficient first, then the numerator's.
            design.denCoefs[coefs] = number(words);
            design.numCoefs[coefs++] = number(words);
        } else if (key == "biquad" && sections < kMaxSections) {
            BIQUAD& s = design.biquads[sections++];
            s.a1 = number(words);
            s.a2 = number(words);
            s.b0 = number(words);
            s.b1 = number(words);
            s.b2 = number(words);
        }
    }
    // The rows read must match the counts line, which catches a truncated file. There are as many
    // zeros as poles, so both are held against nbPoles: counts of 4 5 2 need four pole, four zero,
    // five coef and two biquad lines.
    return spec.kind > 0 && poles == design.nbPoles && zeros == design.nbPoles
        && coefs == design.nbCoefs && sections == design.nbSections;
}
