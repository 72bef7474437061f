// SPDX-License-Identifier: MIT
// Chebyshev II and Bessel designs compared with scipy.signal.cheby2 and scipy.signal.bessel
// (data/families_reference.txt, written by gen_families_reference.py): poles, zeros and gain;
// the magnitude of the roots and of the biquad cascade relative to the response at the
// reference point; Bessel's group delay.
#include "tests/engine/reference_designs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Below this the reference response is compared in dB with a tolerance that grows with the depth
// (digits are lost to cancellation in the sections far down the stop band); below kFloorDb not
// at all (the depth of a zero's notch depends on the last digit of the frequency).
constexpr double kFloorDb = -160.0;
constexpr double kRootTolerance = 1e-9;
constexpr double kGainRelativeTolerance = 1e-8;
constexpr double kDelayRelativeTolerance = 1e-6;
// Near a Band Stop's notch the delay turns on the last digits of the zeros; compared above this.
constexpr double kDelayFloorDb = -60.0;

// The numbers after the edges on a row's design line: attenuation, normalisation, the counts
// of roots and frequencies, scipy's gain.
double Attenuation(const ReferenceDesign& r)
{
    return r.extra.at(0);
}

int Norm(const ReferenceDesign& r)
{
    return static_cast<int>(r.extra.at(1));
}

double Gain(const ReferenceDesign& r)
{
    return r.extra.at(4);
}

const std::vector<ReferenceDesign>& Reference()
{
    static const std::vector<ReferenceDesign> designs
        = LoadReferenceDesigns(ORVANE_ENGINE_TEST_DATA "/families_reference.txt");
    return designs;
}

// The point where the analog prototype is at 0 rad/s: 0 Hz (Low Pass, Band Stop), Nyquist (High
// Pass), the band centre acos(cgam) (Band Pass).
double ReferenceFrequency(const ReferenceDesign& r)
{
    switch (r.type) {
    case kLowPass:
    case kBandStop:
        return 0.0;
    case kHighPass:
        return 0.5 * r.fs;
    default: {
        constexpr double pi = std::numbers::pi;
        const double cgam
            = std::cos(pi * (r.fc1 + r.fc2) / r.fs) / std::cos(pi * (r.fc2 - r.fc1) / r.fs);
        return std::acos(cgam) * r.fs / (2.0 * pi);
    }
    }
}

// Tolerance in dB of the roots' response at a reference level: a relative error near 1e-6 in the
// pass band and the transition (the poles of a one-section band near 0 Hz lie 1e-5 inside the
// unit circle, where scipy's and our last digits move the response by that much), wider deep in
// the stop band.
double DbTolerance(double referenceDb)
{
    if (referenceDb > -60.0)
        return 1e-5;
    if (referenceDb > -100.0)
        return 1e-4;
    return 1e-2;
}

// The cascade's sections lose digits for corners far below Nyquist, as those of the other kinds.
double CascadeDbTolerance(double referenceDb)
{
    return referenceDb > -100.0 ? 1e-3 : 1e-2;
}

// Group delay in samples of the cascade from its coefficients: for each polynomial
// P = sum c_k e^{-j k w}, -d(arg P)/dw = Re(sum k c_k e^{-j k w} / P); the delay is the
// numerators' sum minus the denominators'.
double CascadeDelay(const FilterDesign& design, double f, double fs)
{
    const std::complex<double> zi = InverseZ(f, fs);
    auto delayOf = [&](double c0, double c1, double c2) {
        const std::complex<double> p = c0 + zi * (c1 + zi * c2);
        const std::complex<double> weighted = zi * (c1 + 2.0 * zi * c2);
        return std::real(weighted / p);
    };
    double delay = 0.0;
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& s = design.biquads[i];
        delay += delayOf(s.b0, s.b1, s.b2) - delayOf(1.0, s.a1, s.a2);
    }
    return delay;
}

std::string CaseName(const ReferenceDesign& r)
{
    std::string name = FormatC(
        "%s %s order %d fs %g fc1 %g", KindName(r.kind), TypeName(r.type), r.order, r.fs, r.fc1);
    if (r.type == kBandPass || r.type == kBandStop)
        name += FormatC(" fc2 %g", r.fc2);
    if (r.kind == kChebyshev2)
        name += FormatC(" attenuation %g", Attenuation(r));
    else
        name += FormatC(" norm %s", BesselNormName(Norm(r)));
    return name;
}

FilterSpec SpecOf(const ReferenceDesign& r)
{
    FilterSpec spec = MakeSpec(r.kind, r.type, r.order, r.fs, r.fc1, r.fc2, 1.0, Attenuation(r));
    spec.besselNorm = static_cast<BesselNorm>(Norm(r));
    return spec;
}

class FamiliesReference : public ::testing::TestWithParam<KindAndType>
{
protected:
    template <typename Check> void ForEachDesign(Check check)
    {
        ForEachReferenceDesign(Reference(), GetParam(), SpecOf, CaseName, check);
    }
};

TEST_P(FamiliesReference, PolesZerosAndGainAgree)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        ExpectRootsAgree(r, design, kRootTolerance);
        EXPECT_NEAR(design.gain, Gain(r), kGainRelativeTolerance * std::fabs(Gain(r)));
    });
}

TEST_P(FamiliesReference, MagnitudeOfPolynomialsAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        const double reference = std::abs(RootResponse(design, ReferenceFrequency(r), r.fs));
        EXPECT_NEAR(reference, 1.0, 1e-9) << "the response at the reference point";
        for (const ReferencePoint& p : r.points) {
            if (p.db < kFloorDb)
                continue;
            const double db = Db(std::abs(RootResponse(design, p.f, r.fs)) / reference);
            EXPECT_NEAR(db, p.db, DbTolerance(p.db)) << "at " << p.f << " Hz";
        }
    });
}

TEST_P(FamiliesReference, MagnitudeOfCascadeAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        EXPECT_NEAR(std::abs(CascadeResponse(design, ReferenceFrequency(r), r.fs)), 1.0, 1e-8)
            << "the cascade at the reference point";
        ExpectCascadeMagnitudeAgrees(r, design, kFloorDb, CascadeDbTolerance);
    });
}

INSTANTIATE_TEST_SUITE_P(ChebyshevIIAndBessel, FamiliesReference,
    ::testing::Values(KindAndType { kChebyshev2, kLowPass }, KindAndType { kChebyshev2, kHighPass },
        KindAndType { kChebyshev2, kBandPass }, KindAndType { kChebyshev2, kBandStop },
        KindAndType { kBessel, kLowPass }, KindAndType { kBessel, kHighPass },
        KindAndType { kBessel, kBandPass }, KindAndType { kBessel, kBandStop }),
    KindAndTypeName);

// Bessel's group delay measured on the cascade (a difference of its phase, independent of the
// roots) against scipy's design, wherever the magnitude is above kDelayFloorDb.
class BesselDelayReference : public FamiliesReference
{
};

TEST_P(BesselDelayReference, GroupDelayAgrees)
{
    ForEachDesign([](const ReferenceDesign& r, const FilterDesign& design) {
        for (const ReferencePoint& p : r.points) {
            if (!std::isfinite(p.delay) || p.db < kDelayFloorDb)
                continue;
            const double delay = CascadeDelay(design, p.f, r.fs);
            EXPECT_NEAR(delay, p.delay, kDelayRelativeTolerance * std::max(1.0, std::fabs(p.delay)))
                << "at " << p.f << " Hz";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Bessel, BesselDelayReference,
    ::testing::Values(KindAndType { kBessel, kLowPass }, KindAndType { kBessel, kHighPass },
        KindAndType { kBessel, kBandPass }, KindAndType { kBessel, kBandStop }),
    KindAndTypeName);

// The delay normalisation: the analog prototype's group delay at 0 rad/s is 1 s, so the digital
// Low Pass's delay near 0 Hz is fs / (2 pi fc) samples times the pre-warping's slope, and it is
// flat: within 1 % up to a tenth of the corner for order 4 and above.
TEST(BesselDelay, DelayNormalisationIsFlatNearZero)
{
    for (int order = 4; order <= 16; ++order) {
        SCOPED_TRACE(order);
        FilterSpec spec = MakeSpec(kBessel, kLowPass, order, 48000.0, 1000.0);
        spec.besselNorm = kBesselDelay;
        FilterDesign design {};
        ASSERT_EQ(DesignFilter(spec, design), kDesigned);
        constexpr double pi = std::numbers::pi;
        const double c = std::tan(pi * 1000.0 / 48000.0);
        const double expected = 1.0 / c; // d/dw of tan(w / 2) / c at 0, times 1 s
        const double atZero = CascadeDelay(design, 0.0, 48000.0);
        EXPECT_NEAR(atZero, 0.5 * expected, 1e-6 * expected);
        EXPECT_NEAR(CascadeDelay(design, 100.0, 48000.0), atZero, 0.01 * atZero);
    }
}

TEST(FamiliesReferenceData, IsReadable)
{
    ASSERT_FALSE(Reference().empty()) << "data/families_reference.txt missing or empty";
    for (const ReferenceDesign& r : Reference()) {
        EXPECT_EQ(r.poles.size(), r.zeros.size());
        EXPECT_FALSE(r.points.empty());
    }
}

} // namespace
