// SPDX-License-Identifier: MIT
// Cauer designs against scipy.signal.iirfilter(ftype='ellip') (data/cauer_reference.txt, made by
// gen_cauer_reference.py): poles and zeros of every type, and for the band types the magnitude.
#include "tests/engine/cauer_test_support.h"
#include "util/cformat.h"

#include <cmath>
#include <complex>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace cauer_test;
using Roots = std::vector<std::complex<double>>;

// Low Pass and High Pass: the reference's own elliptic functions are good to a few 1e-8 at
// extreme selectivity. Band types in the well-conditioned region: much closer.
constexpr double kOneEdgeRootTolerance = 1e-7;
constexpr double kBandRootTolerance = 1e-9;
constexpr double kBandMagnitudeToleranceDb = 1e-4;
constexpr double kMagnitudeFloorDb = -100.0;

struct ReferenceCase
{
    FilterSpec spec;
    Roots poles;
    Roots zeros;
    std::vector<double> frequencies;
    std::vector<double> magnitudesDb;
};

double ReadNumber(std::istringstream& in)
{
    std::string field;
    in >> field;
    return StrtodC(field.c_str(), nullptr);
}

Roots ReadRoots(std::istringstream& in, const char* tag)
{
    std::string field;
    in >> field;
    Roots roots;
    if (field != tag)
        return roots;
    const int count = static_cast<int>(ReadNumber(in));
    for (int i = 0; i < count; ++i) {
        const double re = ReadNumber(in);
        const double im = ReadNumber(in);
        roots.emplace_back(re, im);
    }
    return roots;
}

std::vector<ReferenceCase> ParseCases()
{
    std::vector<ReferenceCase> cases;
    std::ifstream file(ORVANE_ENGINE_TEST_DATA "/cauer_reference.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        ReferenceCase c;
        const int type = static_cast<int>(ReadNumber(in));
        const int order = static_cast<int>(ReadNumber(in));
        const double fs = ReadNumber(in);
        const double fc1 = ReadNumber(in);
        const double fc2 = ReadNumber(in);
        const double ripple = ReadNumber(in);
        const double attenuation = ReadNumber(in);
        c.spec = CauerSpec(type, order, fs, fc1, fc2, ripple, attenuation);
        c.poles = ReadRoots(in, "P");
        c.zeros = ReadRoots(in, "Z");
        std::string tag;
        if (in >> tag && tag == "M") {
            const int count = static_cast<int>(ReadNumber(in));
            for (int i = 0; i < count; ++i) {
                c.frequencies.push_back(ReadNumber(in));
                c.magnitudesDb.push_back(ReadNumber(in));
            }
        }
        cases.push_back(c);
    }
    return cases;
}

// The reference file, read once.
const std::vector<ReferenceCase>& ReadCases()
{
    static const std::vector<ReferenceCase> cases = ParseCases();
    return cases;
}

Roots DesignRoots(const Complex* roots, int count)
{
    Roots out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(roots[i].re, roots[i].im);
    return out;
}

// Largest distance between the two root sets when each root of actual takes the nearest unused
// root of expected; infinity when the counts differ.
double RootSetDistance(const Roots& actual, const Roots& expected)
{
    if (actual.size() != expected.size())
        return INFINITY;
    std::vector<bool> used(expected.size(), false);
    double worst = 0.0;
    for (const auto& root : actual) {
        size_t best = expected.size();
        double bestDistance = INFINITY;
        for (size_t j = 0; j < expected.size(); ++j) {
            const double distance = std::abs(root - expected[j]);
            if (!used[j] && distance < bestDistance) {
                bestDistance = distance;
                best = j;
            }
        }
        if (best == expected.size())
            return INFINITY;
        used[best] = true;
        worst = std::max(worst, bestDistance);
    }
    return worst;
}

// The type's reference level: band centre for Band Pass, the larger of 0 Hz and Nyquist for Band
// Stop.
double ReferenceLevelDb(const Roots& poles, const Roots& zeros, const FilterSpec& spec)
{
    if (spec.type == kBandPass)
        return RootsDb(poles, zeros, spec.fs, (spec.fc1 + spec.fc2) / 2.0);
    return std::max(
        RootsDb(poles, zeros, spec.fs, 0.0), RootsDb(poles, zeros, spec.fs, spec.fs / 2.0));
}

// One test per type and order, over every reference case of that type and order.
class CauerReference : public testing::TestWithParam<TypeAndOrder>
{
protected:
    std::vector<ReferenceCase> Cases() const
    {
        std::vector<ReferenceCase> cases;
        for (const ReferenceCase& c : ReadCases()) {
            if (c.spec.type == GetParam().type && c.spec.order == GetParam().order)
                cases.push_back(c);
        }
        return cases;
    }
};

TEST_P(CauerReference, PolesAndZerosMatchScipy)
{
    const std::vector<ReferenceCase> cases = Cases();
    ASSERT_FALSE(cases.empty()) << "no reference data";
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(SpecName(c.spec));
        const DesignRun run = RunDesign(c.spec);
        ASSERT_EQ(run.result, 0);
        const int n = run.design.nbPoles;
        const bool band = c.spec.type == kBandPass || c.spec.type == kBandStop;
        const double tolerance = band ? kBandRootTolerance : kOneEdgeRootTolerance;
        EXPECT_LE(RootSetDistance(DesignRoots(run.design.poles, n), c.poles), tolerance);
        EXPECT_LE(RootSetDistance(DesignRoots(run.design.zeros, n), c.zeros), tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scipy, CauerReference, testing::ValuesIn(TypesAndOrders(16, 8)), TypeAndOrderName);

// The band types carry magnitudes too; the one-edge types are compared by their roots alone.
class CauerBandReference : public CauerReference
{
};

TEST_P(CauerBandReference, MagnitudeMatchesScipy)
{
    const std::vector<ReferenceCase> cases = Cases();
    ASSERT_FALSE(cases.empty()) << "no reference data";
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(SpecName(c.spec));
        ASSERT_FALSE(c.frequencies.empty());
        const DesignRun run = RunDesign(c.spec);
        ASSERT_EQ(run.result, 0);
        const int n = run.design.nbPoles;
        const Roots poles = DesignRoots(run.design.poles, n);
        const Roots zeros = DesignRoots(run.design.zeros, n);
        const double reference = ReferenceLevelDb(poles, zeros, c.spec);
        for (size_t i = 0; i < c.frequencies.size(); ++i) {
            if (c.magnitudesDb[i] < kMagnitudeFloorDb)
                continue;
            const double db = RootsDb(poles, zeros, c.spec.fs, c.frequencies[i]) - reference;
            EXPECT_NEAR(db, c.magnitudesDb[i], kBandMagnitudeToleranceDb)
                << "at " << c.frequencies[i] << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scipy, CauerBandReference, testing::ValuesIn(TypesAndOrders(0, 8)), TypeAndOrderName);

} // namespace
