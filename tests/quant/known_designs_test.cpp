// SPDX-License-Identifier: MIT
// Known answers of Orvane's own designs in Q15: the shift a 1, 2, 1 numerator beside |a1| > 1
// needs, a narrow Butterworth low pass whose pole lands on the unit circle, and a narrow
// Chebyshev low pass whose section numerators fall below one LSB.
#include "engine/design.h"
#include "quant/quantiser.h"
#include "tests/quant/reference_data.inc"
#include "tests/support/requests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr double kFs = 48000.0;
constexpr double kNyquist = kFs / 2.0;

FilterDesign LowPass(int kind, int order, double fc, double ripple = 1.0)
{
    return testsupport::Designed(kind, kLowPass, order, kFs, fc, 0.0, ripple, 60.0);
}

QuantisedCascade Q15(const FilterDesign& design)
{
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(design, kQ15Format, q), 0);
    return q;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines) {
        if (l == line)
            return true;
    }
    return false;
}

// a1 of about -1.56 does not fit Q0.15 (-1 .. 1) but fits at s = 1.
TEST(KnownDesigns, ButterworthLowPass2At0p1NyquistNeedsShift1)
{
    const QuantisedCascade q = Q15(LowPass(kButterworth, 2, 0.1 * kNyquist));
    EXPECT_EQ(q.shift, 1);
    EXPECT_EQ(q.fractionBits, 14);
    EXPECT_EQ(q.saturated, 0);
    EXPECT_FALSE(q.shiftSaturates);
    EXPECT_EQ(q.worstStatus, SectionStatus::kStable);
}

// Our sections are normalised one by one, so their numerators are tiny where scipy's last
// sections hold 1, 2, 1: Q15 needs s = 1 here (scipy's sections need 2), and the denominators
// land on the same words as those of scipy's poles (gen_reference.py). At 0.0005 Nyquist the
// second pole pair (section 2 of our root order) quantises to |A1| = 2^14 + A2, a pole exactly
// at z = 1.
TEST(KnownDesigns, ButterworthLowPass4At0p0005NyquistPutsAPoleOnTheCircle)
{
    const FilterDesign design = LowPass(kButterworth, 4, 0.0005 * kNyquist);
    const QuantisedCascade q = Q15(design);
    ASSERT_EQ(q.nbSections, 2);
    EXPECT_EQ(q.shift, 1);
    EXPECT_EQ(q.worstStatus, SectionStatus::kMarginal);

    int marginal = -1;
    for (const quantref::Denominator& expected : quantref::kButter4At0p0005Denominators) {
        int found = -1;
        for (int k = 0; k < q.nbSections; ++k) {
            if (q.sections[k].words.a1 == expected.a1 && q.sections[k].words.a2 == expected.a2)
                found = k;
        }
        ASSERT_GE(found, 0) << "no section with A1 = " << expected.a1 << ", A2 = " << expected.a2;
        EXPECT_EQ(static_cast<int>(q.sections[found].status), expected.status);
        if (expected.status == static_cast<int>(SectionStatus::kMarginal))
            marginal = found;
    }
    ASSERT_EQ(marginal, 1) << "the marginal pole pair is expected in section 2";
    const BiquadWords& w = q.sections[marginal].words;
    EXPECT_EQ(-w.a1, (1 << 14) + w.a2);
    EXPECT_NEAR(q.sections[marginal].poleRadius, 1.0, 1e-9);
    EXPECT_TRUE(HasLine(
        QuantisationWarnings(q), "Section 2: marginal, a pole on the unit circle (radius 1)"));
    // Both numerators, about 6e-7, lie below half an LSB (2^-15).
    for (int k = 0; k < q.nbSections; ++k)
        EXPECT_TRUE(q.sections[k].numeratorZero) << "section " << k + 1;
}

// The corner of scipy's worked example, butter(4, 0.001), in our sections: the first pole pair
// lands on the circle there.
TEST(KnownDesigns, ButterworthLowPass4At0p001NyquistIsMarginalToo)
{
    const QuantisedCascade q = Q15(LowPass(kButterworth, 4, 0.001 * kNyquist));
    EXPECT_EQ(q.shift, 1);
    EXPECT_EQ(q.worstStatus, SectionStatus::kMarginal);
    const BiquadWords& w = q.sections[0].words;
    EXPECT_EQ(q.sections[0].status, SectionStatus::kMarginal);
    EXPECT_EQ(-w.a1, (1 << 14) + w.a2);
}

// Each section is normalised to unit gain at 0 Hz, so its numerator is about (1 + a1 + a2) / 4:
// far below one LSB for poles this close to z = 1. Every such section is named.
TEST(KnownDesigns, ChebyshevLowPass8At0p001NyquistWarnsOfZeroNumerators)
{
    const FilterDesign design = LowPass(kChebyshev, 8, 0.001 * kNyquist, 1.0);
    const QuantisedCascade q = Q15(design);
    ASSERT_EQ(q.nbSections, 4);
    const std::vector<std::string> warnings = QuantisationWarnings(q);
    const double halfLsb = std::ldexp(0.5, -q.fractionBits);
    int flagged = 0;
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& b = design.biquads[k];
        const bool belowHalfLsb
            = std::fabs(b.b0) < halfLsb && std::fabs(b.b1) < halfLsb && std::fabs(b.b2) < halfLsb;
        EXPECT_EQ(q.sections[k].numeratorZero, belowHalfLsb) << "section " << k + 1;
        const std::string line
            = "Section " + std::to_string(k + 1) + ": the numerator quantises to all zeros in q15";
        EXPECT_EQ(HasLine(warnings, line), belowHalfLsb) << line;
        flagged += belowHalfLsb;
    }
    EXPECT_GT(flagged, 0);
}

} // namespace
