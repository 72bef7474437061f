// SPDX-License-Identifier: MIT
// Elliptic integrals, Jacobi functions and the modulus of a nome: closed forms, the limits of the
// parameter, scipy.special reference values (data/elliptic_reference.txt) and hostile arguments.
#include "engine/filter_types.h"
#include "engine/internal/elliptic.h"
#include "util/cformat.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Relative difference, absolute below 1.
double Deviation(double actual, double expected)
{
    return std::fabs(actual - expected) / std::fmax(1.0, std::fabs(expected));
}

// One line of the reference file: its tag and its numbers.
struct ReferenceRow
{
    std::string tag;
    std::vector<double> values;
};

std::vector<ReferenceRow> ReadReference(const std::string& tag)
{
    std::vector<ReferenceRow> rows;
    std::ifstream in(ORVANE_ENGINE_TEST_DATA "/elliptic_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ReferenceRow row;
        fields >> row.tag;
        if (row.tag != tag)
            continue;
        std::string field;
        while (fields >> field)
            row.values.push_back(StrtodC(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

TEST(EllipticK, ClosedFormsAndLimits)
{
    EXPECT_NEAR(EllipticK(1.0), kPi / 2.0, 1e-15); // m = 0
    EXPECT_DOUBLE_EQ(EllipticK(0.0), kOverflowValue); // the singularity m = 1
    EXPECT_NEAR(EllipticK(1e-20), std::log(4.0) - 0.5 * std::log(1e-20), 1e-13);
    // Just above MACHEP the polynomial reduces to the same logarithm.
    EXPECT_NEAR(EllipticK(1.2e-16), std::log(4.0) - 0.5 * std::log(1.2e-16), 1e-14);
}

TEST(EllipticK, ParameterOutsideTheUnitIntervalGivesZero)
{
    EXPECT_EQ(EllipticK(-0.1), 0.0);
    EXPECT_EQ(EllipticK(1.0000001), 0.0);
    EXPECT_EQ(EllipticK(-kInf), 0.0);
    EXPECT_EQ(EllipticK(kInf), 0.0);
}

TEST(EllipticF, ZeroParameterIsTheAngle)
{
    for (double phi : { -4.0, -0.5, 0.0, 0.3, 1.5, 2.0, 9.0 })
        EXPECT_EQ(EllipticF(phi, 0.0), phi) << "phi " << phi;
}

TEST(EllipticF, QuarterPeriodIsTheCompleteIntegral)
{
    for (double m : { 1e-9, 0.1, 0.5, 0.9, 0.999999, 1.0 - 1e-12 }) {
        const double K = EllipticK(1.0 - m);
        // The rounding of pi/2 (below 1e-16) is amplified by dF/dphi = 1 / sqrt(1 - m) there.
        const double tolerance = 1e-14 * K + 2e-16 / std::sqrt(1.0 - m);
        EXPECT_NEAR(EllipticF(kPi / 2.0, m), K, tolerance) << "m " << m;
        EXPECT_NEAR(EllipticF(-kPi / 2.0, m), -K, tolerance) << "m " << m;
        EXPECT_NEAR(EllipticF(3.0 * kPi / 2.0, m), 3.0 * K, 3.0 * tolerance) << "m " << m;
    }
}

TEST(EllipticF, UnitParameterBeyondTheQuarterPeriodIsUnbounded)
{
    EXPECT_DOUBLE_EQ(EllipticF(kPi / 2.0, 1.0), kOverflowValue);
    EXPECT_DOUBLE_EQ(EllipticF(-2.0, 1.0), kOverflowValue);
}

TEST(EllipticF, NonFiniteArgumentsGiveNaN)
{
    EXPECT_TRUE(std::isnan(EllipticF(kNaN, 0.5)));
    EXPECT_TRUE(std::isnan(EllipticF(kInf, 0.5)));
    EXPECT_TRUE(std::isnan(EllipticF(-kInf, 0.5)));
    EXPECT_TRUE(std::isnan(EllipticF(0.5, kNaN)));
    EXPECT_TRUE(std::isnan(EllipticF(0.5, kInf)));
}

TEST(EllipticF, HugeAngleStaysFinite)
{
    EXPECT_TRUE(std::isfinite(EllipticF(1e300, 0.5)));
    EXPECT_TRUE(std::isfinite(EllipticF(-1e300, 0.99)));
}

TEST(JacobiElliptic, ZeroParameterIsCircular)
{
    for (double u : { -3.0, -0.2, 0.0, 0.7, 1.9, 12.0 }) {
        const JacobiValues v = JacobiElliptic(u, 0.0);
        EXPECT_NEAR(v.sn, std::sin(u), 1e-15) << "u " << u;
        EXPECT_NEAR(v.cn, std::cos(u), 1e-15) << "u " << u;
        EXPECT_NEAR(v.dn, 1.0, 1e-15) << "u " << u;
        EXPECT_NEAR(v.phi, u, 1e-15) << "u " << u;
    }
}

TEST(JacobiElliptic, UnitParameterIsHyperbolic)
{
    for (double u : { -3.0, -0.2, 0.0, 0.7, 1.9, 12.0 }) {
        const JacobiValues v = JacobiElliptic(u, 1.0);
        EXPECT_NEAR(v.sn, std::tanh(u), 1e-15) << "u " << u;
        EXPECT_NEAR(v.cn, 1.0 / std::cosh(u), 1e-15) << "u " << u;
        EXPECT_NEAR(v.dn, 1.0 / std::cosh(u), 1e-15) << "u " << u;
    }
}

TEST(JacobiElliptic, IdentitiesHoldOnEveryBranch)
{
    for (double m : { 5e-10, 1e-9, 0.2, 0.8, 0.9999999999 - 1e-12, 0.9999999999 }) {
        for (double u : { -2.0, 0.3, 1.4 }) {
            const JacobiValues v = JacobiElliptic(u, m);
            EXPECT_NEAR(v.sn * v.sn + v.cn * v.cn, 1.0, 1e-14) << "m " << m << " u " << u;
            EXPECT_NEAR(v.dn * v.dn + m * v.sn * v.sn, 1.0, 1e-14) << "m " << m << " u " << u;
            EXPECT_NEAR(v.sn, std::sin(v.phi), 1e-14) << "m " << m << " u " << u;
        }
    }
}

TEST(JacobiElliptic, ParameterOutsideTheUnitIntervalGivesZeros)
{
    for (double m : { -0.5, 1.5, kInf, -kInf }) {
        const JacobiValues v = JacobiElliptic(0.4, m);
        EXPECT_EQ(v.sn, 0.0);
        EXPECT_EQ(v.cn, 0.0);
        EXPECT_EQ(v.dn, 0.0);
        EXPECT_EQ(v.phi, 0.0);
    }
}

TEST(JacobiElliptic, NaNParameterGivesNaN)
{
    const JacobiValues v = JacobiElliptic(0.4, kNaN);
    EXPECT_TRUE(std::isnan(v.sn));
    EXPECT_TRUE(std::isnan(v.cn));
    EXPECT_TRUE(std::isnan(v.dn));
}

TEST(ModulusFromNome, SmallNomes)
{
    EXPECT_EQ(ModulusFromNome(0.0), 0.0);
    // k = 4 sqrt(q) (1 - 4 q + O(q^2)).
    for (double q : { 1e-300, 1e-20, 1e-12, 1e-6 })
        EXPECT_NEAR(ModulusFromNome(q) / (4.0 * std::sqrt(q)), 1.0 - 4.0 * q, 20.0 * q * q + 1e-15)
            << "q " << q;
}

TEST(ModulusFromNome, NomeNearOneGivesModulusOne)
{
    // The complementary modulus is about 4 exp(-pi^2 / (2 |ln q|)), below rounding here.
    for (double q : { 0.8, 0.99, 0.999999 })
        EXPECT_NEAR(ModulusFromNome(q), 1.0, 5e-14) << "q " << q;
}

// A nome of 1 (a Cauer low pass at the Nyquist frequency, an attenuation equal to the ripple) or
// NaN (an attenuation below the ripple) would keep the theta series running for ever.
TEST(ModulusFromNome, NomeWithoutModulusGivesNaNPromptly)
{
    for (double q : { 1.0, 1.0 + 1e-16, 2.0, -1e-300, -0.5, kNaN, kInf, -kInf, 1.0 - 1e-15 })
        EXPECT_TRUE(std::isnan(ModulusFromNome(q))) << "q " << q;
}

// Each routine against its rows of the scipy.special data, one trace per row.
TEST(EllipticReference, CompleteIntegralMatchesScipy)
{
    for (const ReferenceRow& row : ReadReference("K")) {
        const double mc = row.values[0];
        const double expected = row.values[1];
        EXPECT_LE(std::fabs(EllipticK(mc) - expected), 4e-16 * expected) << "mc " << mc;
    }
}

TEST(EllipticReference, IncompleteIntegralMatchesScipy)
{
    for (const ReferenceRow& row : ReadReference("F")) {
        const double phi = row.values[0];
        const double m = row.values[1];
        EXPECT_LE(Deviation(EllipticF(phi, m), row.values[2]), 5e-15)
            << "phi " << phi << " m " << m;
    }
}

TEST(EllipticReference, JacobiFunctionsMatchScipy)
{
    for (const ReferenceRow& row : ReadReference("J")) {
        const double u = row.values[0];
        const double m = row.values[1];
        const JacobiValues v = JacobiElliptic(u, m);
        EXPECT_NEAR(v.sn, row.values[2], 1e-13) << "u " << u << " m " << m;
        EXPECT_NEAR(v.cn, row.values[3], 1e-13) << "u " << u << " m " << m;
        EXPECT_NEAR(v.dn, row.values[4], 1e-13) << "u " << u << " m " << m;
        EXPECT_LE(Deviation(v.phi, row.values[5]), 1e-13) << "u " << u << " m " << m;
    }
}

TEST(EllipticReference, ModulusFromNomeMatchesScipy)
{
    for (const ReferenceRow& row : ReadReference("Q")) {
        const double q = row.values[0];
        const double k = row.values[1];
        EXPECT_LE(std::fabs(ModulusFromNome(q) - k), 1e-14 * k) << "q " << q;
    }
}

TEST(EllipticReferenceData, EveryRoutineHasRows)
{
    for (const char* tag : { "K", "F", "J", "Q" })
        EXPECT_FALSE(ReadReference(tag).empty()) << "no rows tagged " << tag;
}

TEST(CauerParameters, DegreeEquationOfOrderOneGivesBackTheSelectivity)
{
    // For n = 1 the discrimination equals the selectivity modulus, and the pole offset nu is
    // F(atan(1 / eps) | 1 - m).
    CauerParameters p {};
    ASSERT_EQ(ComputeCauerParameters(2.0, 1, 0.5, p), 0);
    EXPECT_NEAR(p.k, 0.5, 1e-15);
    EXPECT_NEAR(p.k1, 0.5, 1e-14);
    EXPECT_NEAR(p.nu, EllipticF(std::atan(2.0), 0.75), 1e-13);
}

TEST(CauerParameters, SelectivityWithoutNomeIsRejected)
{
    // wr = 1 gives the nome 1, wr below 1 a parameter m above 1 and a NaN nome.
    for (double wr : { 1.0, 0.999, 0.0, -2.0, kNaN, kInf, -kInf }) {
        CauerParameters p {};
        p.nu = 42.0;
        EXPECT_EQ(ComputeCauerParameters(wr, 5, 0.3, p), -1) << "wr " << wr;
        EXPECT_EQ(p.nu, 42.0) << "wr " << wr;
    }
}

} // namespace
