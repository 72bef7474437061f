// SPDX-License-Identifier: MIT
// Complex division, modulus and square root: the overflow value, the exponent scaling and the
// choice of root.
#include "engine/complex_math.h"

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks complex division, modulus and square root against hand-worked values, std::complex and a
// long double hypotenuse. Division and modulus are called through one const object shared by the
// tests, while the square root is a free function, so the tests can run in any order. Tables of
// named rows feed the parameterised tests, and a sweep over pairs of magnitudes covers the points
// where the modulus changes its scaling.
const Ccomplx cx;

TEST(ComplexDivide, GivesTheOverflowValueForAZeroOrTinyDenominator)
{
    const Complex byZero = cx.ComplexDivide({ 1, 0 }, { 0, 0 });
    EXPECT_EQ(byZero.re, kOverflowValue);
    EXPECT_EQ(byZero.im, kOverflowValue);
    // 1 / 1e-40 is 1e40, which a double holds easily, so the limit tested here is the division's
    // own and not the double range.
    const Complex byTiny = cx.ComplexDivide({ 1, 0 }, { 1e-40, 0 });
    EXPECT_EQ(byTiny.re, kOverflowValue);
    EXPECT_EQ(byTiny.im, kOverflowValue);
    // IEEE division would give NaN for 0 / 0; callers get the overflow value instead.
    const Complex zeroByZero = cx.ComplexDivide({ 0, 0 }, { 0, 0 });
    EXPECT_EQ(zeroByZero.re, kOverflowValue);
}

TEST(ComplexDivide, DividesWhenTheQuotientFits)
{
    // A quotient of 1e30 must still come through, which puts the cut-off for a numerator of 1
    // between 1e30 and 1e40. The tolerance of 1e15 is 1e-15 relative, about seven units in the
    // last place.
    const Complex small = cx.ComplexDivide({ 1, 0 }, { 1e-30, 0 });
    EXPECT_NEAR(small.re, 1e30, 1e15);
    EXPECT_EQ(small.im, 0.0);
    const Complex exact = cx.ComplexDivide({ 6, 8 }, { 3, 4 });
    EXPECT_NEAR(exact.re, 2.0, 1e-15);
    EXPECT_NEAR(exact.im, 0.0, 1e-15);
    // By hand: (1 + 2j)(3 + 4j) / 25 = (-5 + 10j) / 25 = -0.2 + 0.4j. The negative imaginary part
    // in the denominator shows up a sign error in the conjugate.
    const Complex general = cx.ComplexDivide({ 1, 2 }, { 3, -4 });
    const std::complex<double> expected = std::complex<double>(1, 2) / std::complex<double>(3, -4);
    EXPECT_NEAR(general.re, expected.real(), 1e-15);
    EXPECT_NEAR(general.im, expected.imag(), 1e-15);
}

struct ModulusCase
{
    const char* name;
    double x;
    double y;
    double expected;
    // Relative to the expected value; 0 asks for exact equality.
    double relativeTolerance;
};

class ComplexModulusTable : public ::testing::TestWithParam<ModulusCase>
{
};

TEST_P(ComplexModulusTable, MatchesTheEuclideanNorm)
{
    const ModulusCase c = GetParam();
    const double m = cx.ComplexModulus(c.x, c.y);
    // Exact rows are those where a part, or the overflow value, must come back unchanged. The
    // others scale the tolerance by the expected value, since one absolute tolerance cannot serve
    // both 1e300 and 1e-300.
    if (c.relativeTolerance == 0.0)
        EXPECT_EQ(m, c.expected);
    else
        EXPECT_NEAR(m, c.expected, c.relativeTolerance * c.expected);
}

// Squaring 1e300 would overflow and squaring 1e-300 would underflow to 0, so these rows fail for a
// plain sqrt(x * x + y * y). Beside 1, a part of 1e-20 changes the modulus by about 5e-41, far
// below half a unit in the last place. Row names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, ComplexModulusTable,
    ::testing::Values(ModulusCase { "ThreeFour", 3, 4, 5, 1e-15 },
        ModulusCase { "HugeWithoutOverflow", 1e300, 1e300, std::sqrt(2.0) * 1e300, 1e-15 },
        ModulusCase { "TinyWithoutUnderflow", 1e-300, 1e-300, std::sqrt(2.0) * 1e-300, 1e-15 },
        ModulusCase { "NegligibleSecondPartIsIgnored", 1, 1e-20, 1, 0 },
        ModulusCase { "NegligibleFirstPartIsIgnored", 1e-20, 1, 1, 0 },
        ModulusCase { "ZeroSecondPart", 7.5, 0, 7.5, 0 },
        ModulusCase { "ZeroFirstPart", 0, 2.5, 2.5, 0 },
        ModulusCase { "BeyondTheDoubleRange", DBL_MAX, DBL_MAX, kOverflowValue, 0 },
        ModulusCase { "MixedScales", 3e-5, 4e-5, 5e-5, 1e-15 }),
    [](const ::testing::TestParamInfo<ModulusCase>& info) { return std::string(info.param.name); });

// The modulus against the long double hypotenuse of the same parts (64-bit significand, so
// independent of the double steps): within one unit in the last place of the double result, the
// overflow value where the modulus is 2^1024 or more. Every pair of parts from subnormal to the
// largest double, across the exponents where the modulus changes the way it scales (2^+-500, a
// difference of 27); then non-finite parts.
TEST(ComplexModulus, IsTheHypotenuseWithinOneUlpAcrossTheExponentRange)
{
    const int exponents[] = { -1074, -1060, -1022, -1000, -600, -522, -501, -500, -499, -60, -28,
        -27, -1, 0, 1, 26, 27, 28, 100, 498, 499, 500, 501, 523, 1000, 1023 };
    // The last mantissa is 2 - 2^-52, the largest below 2; with exponent 1023 it gives DBL_MAX.
    const double mantissas[] = { 1.0, 1.5, 1.9999999999999998 };
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 26 exponents times 3 mantissas give 78 values and 6084 ordered pairs, so each unequal pair
    // is tried both ways round.
    std::vector<double> values;
    for (int e : exponents)
        for (double m : mantissas)
            if (std::isfinite(std::ldexp(m, e)))
                values.push_back(std::ldexp(m, e));
    const long double beyond = std::ldexp(1.0L, 1024);
    for (double x : values) {
        for (double y : values) {
            const double m = cx.ComplexModulus(x, y);
            // The cast on x selects the long double overload; with two doubles the reference would
            // be computed in double.
            const long double exact = std::hypot(static_cast<long double>(x), y);
            if (exact >= beyond) {
                EXPECT_EQ(m, kOverflowValue) << "x = " << x << ", y = " << y;
                continue;
            }
            // A modulus between DBL_MAX and 2^1024 can round to infinity when narrowed, so it is
            // held at DBL_MAX.
            const double nearest = exact > DBL_MAX ? DBL_MAX : static_cast<double>(exact);
            const double ulp = std::nextafter(nearest, infinity) - nearest;
            ASSERT_LE(std::fabs(static_cast<long double>(m) - exact), ulp)
                << "x = " << x << ", y = " << y << ": " << m << " instead of " << nearest;
        }
    }
    // Non-finite parts: frexp gives them the exponent 0, so beside a part within 27 binary orders
    // of 1 they propagate, and a part more than 27 orders above them is returned as it is.
    const struct
    {
        double x;
        double y;
        double expected;
    } nonFinite[] = {
        { 1.0, nan, nan },
        { 0.0, nan, nan },
        { nan, 1.5, nan },
        { infinity, nan, nan },
        { 1.0, infinity, infinity },
        { infinity, 0.0, infinity },
        { std::ldexp(1.0, -1074), infinity, infinity },
        { 1e300, nan, 1e300 },
        { DBL_MAX, infinity, DBL_MAX },
    };
    for (const auto& c : nonFinite) {
        const double m = cx.ComplexModulus(c.x, c.y);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(m)) << c.x << ", " << c.y << ": " << m;
        else
            EXPECT_EQ(m, c.expected) << c.x << ", " << c.y;
    }
}

TEST(ComplexSqrt, TakesTheRootsOfRealAndImaginaryNumbers)
{
    const Complex minusFour = ComplexSqrt({ -4, 0 });
    EXPECT_NEAR(minusFour.re, 0.0, 1e-15);
    EXPECT_NEAR(minusFour.im, 2.0, 1e-15);
    // (-1 + j)^2 = -2j, and so is (1 - j)^2. The root with the positive imaginary part is wanted,
    // not the principal one std::sqrt would give.
    const Complex minusTwoJ = ComplexSqrt({ 0, -2 });
    EXPECT_NEAR(minusTwoJ.re, -1.0, 1e-15);
    EXPECT_NEAR(minusTwoJ.im, 1.0, 1e-15);
    const Complex twoJ = ComplexSqrt({ 0, 2 });
    EXPECT_NEAR(twoJ.re, 1.0, 1e-15);
    EXPECT_NEAR(twoJ.im, 1.0, 1e-15);
    const Complex nine = ComplexSqrt({ 9, 0 });
    EXPECT_NEAR(nine.re, 3.0, 1e-15);
    EXPECT_EQ(nine.im, 0.0);
}

struct SqrtCase
{
    const char* name;
    double re;
    double im;
};

class ComplexSqrtTable : public ::testing::TestWithParam<SqrtCase>
{
};

// The root squares back to z and lies in the upper half-plane.
TEST_P(ComplexSqrtTable, SquaresBackToTheArgumentInTheUpperHalfPlane)
{
    const SqrtCase c = GetParam();
    const Complex r = ComplexSqrt({ c.re, c.im });
    const std::complex<double> root(r.re, r.im);
    const std::complex<double> z(c.re, c.im);
    // The bound is relative, slightly under two double epsilons, because |z| runs from about 1 to
    // 1e150.
    EXPECT_LE(std::abs(root * root - z), 4e-16 * std::abs(z));
    EXPECT_GT(r.im, 0.0);
}

// Each row has a non-zero imaginary part, as the strict check above needs. For 1 - 1e-200j the
// square of the small part underflows to 0, yet the root must be near -1 + 5e-201j and not
// collapse onto the real axis.
INSTANTIATE_TEST_SUITE_P(Cases, ComplexSqrtTable,
    ::testing::Values(SqrtCase { "FirstQuadrant", 3, 4 }, SqrtCase { "FourthQuadrant", 3, -4 },
        SqrtCase { "SecondQuadrant", -3, 4 }, SqrtCase { "ThirdQuadrant", -3, -4 },
        SqrtCase { "NearlyPositiveRealAbove", 2, 1e-7 },
        SqrtCase { "NearlyPositiveRealBelow", 2, -1e-7 },
        SqrtCase { "NearlyNegativeReal", -2, 1e-7 },
        SqrtCase { "UnderflowingSquareAbove", 1, 1e-200 },
        SqrtCase { "UnderflowingSquareBelow", 1, -1e-200 }, SqrtCase { "Large", 1e150, -1e150 }),
    [](const ::testing::TestParamInfo<SqrtCase>& info) { return std::string(info.param.name); });

} // namespace
