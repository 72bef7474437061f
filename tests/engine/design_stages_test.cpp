// SPDX-License-Identifier: MIT
// The intermediate values of a design: working band edges and pre-warping, the analog prototype
// root lists, and the per-type mapping counts, read from the engine's working state.
#include "engine/design.h"
#include "engine/internal/design_driver.h"
#include "engine/internal/design_parameters.h"
#include "engine/internal/prototype.h"
#include "tests/engine/engine_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace enginetest;

namespace {

constexpr double pi = std::numbers::pi;

// Runs the first design stage alone on a zeroed state. The check is an EXPECT because a gtest
// ASSERT returns without a value and so cannot be used in a function that returns one; after a
// failure the caller goes on with whatever the stage left behind.
EngineState Parameters(const FilterSpec& spec)
{
    EngineState state {};
    EXPECT_EQ(DeriveDesignParameters(state, spec), 0);
    return state;
}

// Adds the prototype stage to the parameter stage. PrototypeRoots receives only the state, so
// kind, type, order and ripple must have reached it through Parameters first.
EngineState Prototype(const FilterSpec& spec)
{
    EngineState state = Parameters(spec);
    PrototypeRoots(state);
    return state;
}

TEST(DesignParameters, LowPassNearNyquistClampsTheEdgesButPrewarpsTheRequestedCorner)
{
    // The requested corner is 23988 Hz and the clamp lies at 23976 Hz, so the two can be told
    // apart in the checks below.
    const double fs = 48000, nyq = 24000, fc = 0.9995 * nyq;
    const EngineState s = Parameters(MakeSpec(kButterworth, kLowPass, 4, fs, fc));
    EXPECT_NEAR(s.f1, 0.999 * nyq, 1e-9);
    EXPECT_NEAR(s.f2, 0.999 * nyq, 1e-9);
    EXPECT_NEAR(s.W, fc, 1e-9);
    // So close to Nyquist the tangent is steep: about 1273 for the requested corner against about
    // 637 for the clamped one. The tolerance is therefore relative to the value.
    EXPECT_NEAR(s.c, std::tan(pi * fc / fs), 1e-9 * s.c);
}

TEST(DesignParameters, HighPassNearNyquistPrewarpsTheClampedCorner)
{
    const double fs = 48000, nyq = 24000, fc = 0.9995 * nyq;
    const EngineState s = Parameters(MakeSpec(kButterworth, kHighPass, 4, fs, fc));
    EXPECT_NEAR(s.f2, 0.999 * nyq, 1e-9);
    // The opposite choice to Low Pass: the tangent is taken at 23976 Hz and comes to about 637.
    EXPECT_NEAR(s.c, std::tan(pi * 0.999 * nyq / fs), 1e-9 * s.c);
}

// Both band types take the width from the clamped edges, so that the width and the band centre
// describe the same band; the lower edge is not moved.
TEST(DesignParameters, BandAboveTheClampPrewarpsTheClampedWidth)
{
    // The upper edge is requested at Nyquist itself and is cut to 23976 Hz, which makes the
    // expected width 18976 Hz instead of 19000 Hz.
    const double fs = 48000, nyq = 24000, f1 = 5000, limit = 0.999 * nyq;
    for (int type : { kBandPass, kBandStop }) {
        SCOPED_TRACE(TypeName(type));
        const EngineState s = Parameters(MakeSpec(kChebyshev, type, 6, fs, f1, nyq, 0.5));
        EXPECT_NEAR(s.f1, f1, 1e-12);
        EXPECT_NEAR(s.f2, limit, 1e-9);
        EXPECT_NEAR(s.W, limit - f1, 1e-9);
        EXPECT_NEAR(s.c, std::tan(pi * (limit - f1) / fs), 1e-9 * s.c);
        // The band-centre constant of the bilinear band transform: cosine of half the sum of the
        // edge angles over cosine of half their difference, where an edge angle is 2 pi f / fs.
        // Both cosines must use the clamped edge.
        EXPECT_NEAR(
            s.cgam, std::cos(pi * (f1 + limit) / fs) / std::cos(pi * (limit - f1) / fs), 1e-12);
    }
}

TEST(DesignParameters, BandConstantsFollowTheBandEdges)
{
    // Worked values: the width of 2000 Hz gives tan(pi / 24), about 0.1317, and the centre
    // constant is cos(pi / 12) / cos(pi / 24), about 0.9743.
    const double fs = 48000, f1 = 1000, f2 = 3000;
    const EngineState s = Parameters(MakeSpec(kChebyshev, kBandPass, 4, fs, f1, f2, 1.0));
    EXPECT_NEAR(s.W, f2 - f1, 1e-12);
    EXPECT_NEAR(s.c, std::tan(pi * (f2 - f1) / fs), 1e-14);
    EXPECT_NEAR(s.cbp, std::tan(pi * (f2 - f1) / fs), 1e-14);
    EXPECT_NEAR(s.cgam, std::cos(pi * (f1 + f2) / fs) / std::cos(pi * (f2 - f1) / fs), 1e-14);
    EXPECT_NEAR(s.phi, std::pow(10.0, 1.0 / 20), 1e-14);
    // Equal to the ripple factor, about 1.122 for 1 dB, because the order is even; ReferenceScale
    // covers the odd orders, where it is 1.
    EXPECT_NEAR(s.scale, s.phi, 1e-15);
}

TEST(DesignParameters, BandWithUpperEdgeZeroPutsTheCentreAtZeroHertz)
{
    // The edges 1000 and 0 come back in rising order as 0 and 1000. Sum and difference are then
    // equal, so the two cosines cancel and the centre constant is 1.
    const EngineState s = Parameters(MakeSpec(kButterworth, kBandPass, 2, 48000, 1000, 0));
    EXPECT_NEAR(s.f1, 0.0, 1e-15);
    EXPECT_NEAR(s.f2, 1000.0, 1e-12);
    EXPECT_NEAR(s.cgam, 1.0, 1e-15);
}

struct ScaleCase
{
    int kind;
    int order;
    double rippleDb;
    double scale;
};

class ReferenceScale : public ::testing::TestWithParam<ScaleCase>
{
};

// At 0 Hz a low pass with pass-band ripple starts at the bottom of the ripple for even orders and
// at the top for odd ones, so only even orders need the factor 10^(ripple / 20). The Butterworth
// row with 3 dB shows that a ripple given to a kind without one is ignored.
TEST_P(ReferenceScale, IsTheRippleFactorForEvenOrdersOfRippleKinds)
{
    const ScaleCase c = GetParam();
    const EngineState s
        = Parameters(MakeSpec(c.kind, kLowPass, c.order, 48000, 1000, 0, c.rippleDb));
    EXPECT_NEAR(s.scale, c.scale, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReferenceScale,
    ::testing::Values(ScaleCase { kButterworth, 4, 0.0, 1.0 },
        ScaleCase { kButterworth, 4, 3.0, 1.0 },
        ScaleCase { kChebyshev, 4, 1.0, std::pow(10.0, 1.0 / 20) },
        ScaleCase { kChebyshev, 5, 1.0, 1.0 },
        ScaleCase { kCauer, 6, 2.0, std::pow(10.0, 2.0 / 20) }, ScaleCase { kCauer, 3, 2.0, 1.0 }),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        // gtest requires test names to be unique within the suite. The ripple is cut to whole dB,
        // so rows of the same kind and order must differ by more than the fraction.
        return std::string(KindName(info.param.kind)) + "Order" + std::to_string(info.param.order)
            + "Ripple" + std::to_string(static_cast<int>(info.param.rippleDb));
    });

TEST(ButterworthPrototype, PlacesOnePoleEntryPerPairOnTheUnitCircle)
{
    const EngineState one = Prototype(MakeSpec(kButterworth, kLowPass, 1, 48000, 1000));
    ASSERT_EQ(one.np, 1);
    EXPECT_NEAR(one.sRoots[0].re, -1.0, 1e-15);
    EXPECT_NEAR(one.sRoots[0].im, 0.0, 1e-15);

    // One entry with a positive imaginary part stands for a conjugate pair, so order 2 still has a
    // single entry.
    const EngineState two = Prototype(MakeSpec(kButterworth, kLowPass, 2, 48000, 1000));
    ASSERT_EQ(two.np, 1);
    EXPECT_NEAR(two.sRoots[0].re, -std::cos(pi / 4), 1e-15);
    EXPECT_NEAR(two.sRoots[0].im, std::sin(pi / 4), 1e-15);

    // For an odd order the real pole comes first, followed by the pairs: order 3 gives -1 and then
    // the pole 60 degrees off the negative real axis, (-0.5, 0.866).
    const EngineState three = Prototype(MakeSpec(kButterworth, kLowPass, 3, 48000, 1000));
    ASSERT_EQ(three.np, 2);
    EXPECT_EQ(three.nz, 0);
    EXPECT_NEAR(three.sRoots[0].re, -1.0, 1e-15);
    EXPECT_NEAR(three.sRoots[0].im, 0.0, 1e-15);
    EXPECT_NEAR(three.sRoots[1].re, -0.5, 1e-15);
    EXPECT_NEAR(three.sRoots[1].im, std::sqrt(3.0) / 2, 1e-15);
}

TEST(ChebyshevPrototype, PutsTheOrderTwoPoleOnTheRippleEllipse)
{
    const EngineState s = Prototype(MakeSpec(kChebyshev, kLowPass, 2, 48000, 1000, 0, 1.0));
    ASSERT_EQ(s.np, 1);
    // sqrt(10^(1 / 10) - 1) for 1 dB of ripple, written to ten decimals, which limits the
    // tolerances below. The pole comes out near (-0.549, 0.895).
    const double eps = 0.5088471399;
    const double v = std::asinh(1.0 / eps) / 2;
    EXPECT_NEAR(s.eps, eps, 1e-10);
    EXPECT_NEAR(s.sRoots[0].re, -std::sinh(v) * std::cos(pi / 4), 1e-9);
    EXPECT_NEAR(s.sRoots[0].im, std::cosh(v) * std::sin(pi / 4), 1e-9);
}

struct RootListCase
{
    int kind;
    int type;
    int order;
    int np;
    int nz;
};

class PrototypeRootList : public ::testing::TestWithParam<RootListCase>
{
};

// High Pass and Band Stop invert the poles and add zero entries at the origin.
TEST_P(PrototypeRootList, HoldsThePoleAndZeroEntriesOfTheType)
{
    const RootListCase c = GetParam();
    const FilterSpec spec = MakeSpec(c.kind, c.type, c.order, 48000, 1000, 3000, 0.5);
    // The low pass of the same kind, order and ripple serves as the baseline; its different edges
    // do not matter, as the prototype is expected not to depend on them.
    const EngineState lowPass = Prototype(MakeSpec(c.kind, kLowPass, c.order, 48000, 1000, 0, 0.5));
    const EngineState s = Prototype(spec);
    // The counts must match before the loops use them as bounds and offsets into the root list.
    ASSERT_EQ(s.np, c.np);
    ASSERT_EQ(s.nz, c.nz);
    const bool inverted = c.type == kHighPass || c.type == kBandStop;
    for (int i = 0; i < s.np; ++i) {
        const Complex p = lowPass.sRoots[i];
        // Dividing by the squared magnitude gives the conjugate of 1 / p, which keeps the entry in
        // the upper half plane. Butterworth poles have magnitude 1 and do not change, so only the
        // Chebyshev rows can reveal a missing inversion.
        const double norm = inverted ? p.re * p.re + p.im * p.im : 1.0;
        EXPECT_NEAR(s.sRoots[i].re, p.re / norm, 1e-14) << i;
        EXPECT_NEAR(s.sRoots[i].im, p.im / norm, 1e-14) << i;
    }
    for (int i = 0; i < s.nz; ++i) {
        // Zero entries follow directly after the pole entries in the same array.
        EXPECT_EQ(s.sRoots[s.np + i].re, 0.0) << i;
        EXPECT_EQ(s.sRoots[s.np + i].im, 0.0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PrototypeRootList,
    ::testing::Values(RootListCase { kButterworth, kLowPass, 3, 2, 0 },
        RootListCase { kButterworth, kBandPass, 3, 2, 0 },
        RootListCase { kButterworth, kHighPass, 3, 2, 2 },
        RootListCase { kButterworth, kBandStop, 3, 2, 3 },
        RootListCase { kChebyshev, kHighPass, 4, 2, 2 },
        RootListCase { kChebyshev, kBandStop, 5, 3, 5 }),
    [](const ::testing::TestParamInfo<RootListCase>& info) {
        return std::string(KindName(info.param.kind)) + TypeName(info.param.type) + "Order"
            + std::to_string(info.param.order);
    });

struct MappingCase
{
    int type;
    int order;
    int nbPoles;
};

class ZPlaneMapping : public ::testing::TestWithParam<MappingCase>
{
};

// The digital filter has n poles for one-edge types and 2n for band types, each complex pole
// followed by its exact conjugate, and as many zeros as poles.
TEST_P(ZPlaneMapping, KeepsConjugatesTogetherAndCountsRootsByType)
{
    const MappingCase c = GetParam();
    EngineState state;
    FilterDesign design {};
    ASSERT_EQ(
        DesignFilter(MakeSpec(kButterworth, c.type, c.order, 48000, 1000, 3000), design, state), 0);
    EXPECT_EQ(state.nbPoles, c.nbPoles);
    EXPECT_EQ(state.nbRoots, 2 * c.nbPoles);
    // The root array holds the poles first and the zeros from index nbPoles on; each block is
    // checked separately.
    for (int start : { 0, c.nbPoles }) {
        for (int i = start; i < start + c.nbPoles; ++i) {
            const Complex r = state.zRoots[i];
            if (r.im == 0.0)
                continue;
            // A complex root in the last slot of a block would have its partner outside the block,
            // so this stops before the next entry is read.
            ASSERT_LT(i + 1, start + c.nbPoles);
            EXPECT_EQ(state.zRoots[i + 1].re, r.re);
            EXPECT_EQ(state.zRoots[i + 1].im, -r.im);
            // Steps over the conjugate just checked; otherwise it would be taken for the first
            // root of a new pair.
            ++i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ZPlaneMapping,
    ::testing::Values(MappingCase { kLowPass, 5, 5 }, MappingCase { kHighPass, 4, 4 },
        MappingCase { kBandPass, 3, 6 }, MappingCase { kBandStop, 5, 10 },
        MappingCase { kBandStop, 16, 32 }),
    [](const ::testing::TestParamInfo<MappingCase>& info) {
        // Only type and order form the name, so a second row with the same two values would clash.
        return std::string(TypeName(info.param.type)) + "Order" + std::to_string(info.param.order);
    });

// Reuses one state for a large design and then a small one. The first fills 64 roots (32 poles and
// 32 zeros), the second needs only 4, so anything left over would show in the higher slots.
TEST(WorkingState, IsClearedAtEveryDesign)
{
    EngineState state;
    FilterDesign big {};
    ASSERT_EQ(
        DesignFilter(MakeSpec(kChebyshev, kBandStop, 16, 48000, 1000, 3000, 1), big, state), 0);
    FilterDesign small {};
    ASSERT_EQ(DesignFilter(MakeSpec(kButterworth, kLowPass, 2, 48000, 1000), small, state), 0);
    FilterDesign fresh {};
    EngineState freshState;
    ASSERT_EQ(DesignFilter(MakeSpec(kButterworth, kLowPass, 2, 48000, 1000), fresh, freshState), 0);
    EXPECT_EQ(state.nbRoots, 4);
    // Both indices lie beyond what the order 2 low pass uses but within the range the order 16
    // band stop filled.
    EXPECT_EQ(state.sRoots[5].re, 0.0);
    EXPECT_EQ(state.zRoots[10].re, 0.0);
    // The numerator must also match a design made with a state that was never used before; order 2
    // has three coefficients.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(small.numCoefs[k], fresh.numCoefs[k], 1e-15);
}

} // namespace
