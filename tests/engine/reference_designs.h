// SPDX-License-Identifier: MIT
// The scipy reference tables of designs (data/design_reference.txt, data/families_reference.txt)
// and the loop that designs each row of one kind and type and hands it to a check: the common
// part of the reference tests of every kind.
#pragma once

#include "engine/design.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <cmath>
#include <complex>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

// One response point of a reference design.
struct ReferencePoint
{
    double f; // Hz
    double db; // magnitude, relative to the reference point
    double delay; // group delay in samples; NaN where the table has none or it is undefined
};

// One row of a table. The line "design kind type order fs fc1 fc2 ..." gives the request; its
// further numbers, which differ between the tables, are kept in extra for the table's test to
// name. "p re im" and "z re im" lines give the poles and zeros, "m f db [delay]" the response.
struct ReferenceDesign
{
    int kind = 0;
    int type = 0;
    int order = 0;
    double fs = 0;
    double fc1 = 0;
    double fc2 = 0;
    std::vector<double> extra;
    std::vector<std::complex<double>> poles;
    std::vector<std::complex<double>> zeros;
    std::vector<ReferencePoint> points;
};

inline double ReadReferenceNumber(std::istringstream& line)
{
    std::string word;
    line >> word;
    if (word.empty() || word == "nan")
        return NAN;
    return StrtodC(word.c_str(), nullptr);
}

// The rows of a table file; empty when the file cannot be read.
inline std::vector<ReferenceDesign> LoadReferenceDesigns(const char* path)
{
    std::vector<ReferenceDesign> designs;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string tag;
        line >> tag;
        if (tag == "design") {
            ReferenceDesign d;
            line >> d.kind >> d.type >> d.order;
            d.fs = ReadReferenceNumber(line);
            d.fc1 = ReadReferenceNumber(line);
            d.fc2 = ReadReferenceNumber(line);
            for (std::string word; line >> word;)
                d.extra.push_back(StrtodC(word.c_str(), nullptr));
            designs.push_back(d);
        } else if (designs.empty()) {
            continue;
        } else if (tag == "p" || tag == "z") {
            const double re = ReadReferenceNumber(line);
            const double im = ReadReferenceNumber(line);
            (tag == "p" ? designs.back().poles : designs.back().zeros).emplace_back(re, im);
        } else if (tag == "m") {
            ReferencePoint point;
            point.f = ReadReferenceNumber(line);
            point.db = ReadReferenceNumber(line);
            point.delay = ReadReferenceNumber(line);
            designs.back().points.push_back(point);
        }
    }
    return designs;
}

// Designs every row of the table that has the group's kind and type, with the request specOf
// makes of it, and runs check(row, design) on each design made; a row whose design fails fails
// the test, and so does a group without rows. name(row) names the row in a failure.
template <class SpecOf, class Name, class Check>
void ForEachReferenceDesign(const std::vector<ReferenceDesign>& table, KindAndType group,
    SpecOf specOf, Name name, Check check)
{
    int compared = 0;
    for (const ReferenceDesign& r : table) {
        if (r.kind != group.kind || r.type != group.type)
            continue;
        SCOPED_TRACE(name(r));
        FilterDesign design {};
        const int result = DesignFilter(specOf(r), design);
        EXPECT_EQ(result, 0);
        if (result == 0)
            check(r, design);
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no reference designs of this kind and type";
}

// The checks every table makes: poles and zeros within rootTolerance, and the cascade's
// magnitude in dB within tolerance(reference dB) wherever the reference lies at or above floorDb.
inline void ExpectRootsAgree(
    const ReferenceDesign& r, const FilterDesign& design, double rootTolerance)
{
    ASSERT_EQ(design.nbPoles, static_cast<int>(r.poles.size()));
    EXPECT_LE(RootMismatch(r.poles, design.poles, design.nbPoles), rootTolerance);
    EXPECT_LE(RootMismatch(r.zeros, design.zeros, design.nbPoles), rootTolerance);
}

template <class Tolerance>
void ExpectCascadeMagnitudeAgrees(
    const ReferenceDesign& r, const FilterDesign& design, double floorDb, Tolerance tolerance)
{
    for (const ReferencePoint& p : r.points) {
        if (!(p.db >= floorDb))
            continue;
        const double db = Db(std::abs(CascadeResponse(design, p.f, r.fs)));
        EXPECT_NEAR(db, p.db, tolerance(p.db)) << "at " << p.f << " Hz";
    }
}

} // namespace enginetest
