// SPDX-License-Identifier: MIT
// The limit-cycle search on sections whose behaviour on silence is known: each cycle it reports
// is replayed here by a loop of the test's own (floor of the accumulator over 2^F, saturated or
// wrapped), from the initial state it gives.
#include "analysis/limit_cycles.h"
#include "quant/section_scaling.h"
#include "tests/support/requests.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

QuantisedCascade QuantisedOf(const std::vector<BIQUAD>& sections, const PrecisionFormat& format)
{
    FilterDesign d {};
    d.nbSections = static_cast<int>(sections.size());
    std::copy(sections.begin(), sections.end(), d.biquads);
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(d, format, q), 0);
    return q;
}

int64_t FloorShift(__int128 acc, int bits)
{
    __int128 d = static_cast<__int128>(1) << bits;
    __int128 r = acc / d;
    if (acc % d != 0 && acc < 0)
        --r;
    return static_cast<int64_t>(r);
}

// One zero-input step of the cascade in the test's own arithmetic.
void Step(const QuantisedCascade& q, std::vector<SectionWords>& s)
{
    const int bits = q.format.wordBits;
    const int64_t hi = (int64_t { 1 } << (bits - 1)) - 1;
    const int64_t lo = -hi - 1;
    int64_t in = 0;
    for (int k = 0; k < q.nbSections; ++k) {
        const BiquadWords& w = q.sections[k].words;
        SectionWords& st = s[k];
        const __int128 acc = static_cast<__int128>(w.b0) * in + static_cast<__int128>(w.b1) * st.x1
            + static_cast<__int128>(w.b2) * st.x2 - static_cast<__int128>(w.a1) * st.y1
            - static_cast<__int128>(w.a2) * st.y2;
        int64_t y = FloorShift(acc, q.fractionBits);
        if (q.format.kind == PrecisionKind::kQ31) {
            y = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(y)));
        } else {
            y = std::clamp(y, lo, hi);
        }
        st.x2 = st.x1;
        st.x1 = in;
        st.y2 = st.y1;
        st.y1 = y;
        in = y;
    }
}

// Replays a reported cycle: the state comes back after exactly period steps, not before, and
// the largest output word along the way is the reported amplitude.
void ExpectReplays(const QuantisedCascade& q, const LimitCycle& c)
{
    ASSERT_TRUE(c.found);
    ASSERT_EQ(c.nbSections, q.nbSections);
    std::vector<SectionWords> start(c.initialState, c.initialState + c.nbSections);
    std::vector<SectionWords> s = start;
    int64_t amplitude = 0;
    for (int n = 1; n <= c.period; ++n) {
        Step(q, s);
        for (const SectionWords& w : s)
            amplitude = std::max<int64_t>(amplitude, std::llabs(w.y1));
        if (n < c.period) {
            ASSERT_NE(s, start) << "the state repeats after " << n << " samples already";
        }
    }
    EXPECT_EQ(s, start) << "no repeat after " << c.period << " samples";
    EXPECT_EQ(amplitude, c.amplitudeLsb);
}

struct CycleCase
{
    const char* name;
    std::vector<BIQUAD> sections;
    const char* format;
    int minimumAmplitude; // the reported cycle is at least this large
    int period; // 0: any
    bool overflow;
};

void PrintTo(const CycleCase& c, std::ostream* out)
{
    *out << c.name;
}

PrecisionFormat FormatOf(const char* text)
{
    PrecisionFormat f;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(text, f, error), 0) << error;
    return f;
}

const CycleCase kCycles[] = {
    // A first-order pole at 0.5: floor(0.5 * -1) = -1, the dead band's constant.
    { "FirstOrderDeadBand", { { -0.5, 0, 1, 0, 0 } }, "q15", 1, 1, false },
    // A double pole at 0.9: the truncation's mean of -1/2 LSB is amplified by the DC gain of
    // 1 / (1 - 0.9)^2 = 100, and the section holds a constant of about -100 LSB.
    { "DoublePoleDeadBand", { { -1.8, 0.81, 1, 0, 0 } }, "q15", 50, 1, false },
    // Poles of radius 0.995 at 0.3 rad: a granular oscillation of many LSB.
    { "ResonantGranular", { { -1.9, 0.99, 1, 0, 0 } }, "q15", 20, 0, false },
    { "NegativeAngleGranular", { { 1.6, 0.9, 1, 0, 0 } }, "q15", 2, 0, false },
    // In Q31 the same resonant sections wrap into overflow oscillations near full scale.
    { "ResonantOverflowQ31", { { -1.9, 0.99, 1, 0, 0 } }, "q31", 1 << 29, 0, true },
    { "QWordDeadBand", { { -1.8, 0.81, 1, 0, 0 } }, "q12.10", 10, 1, false },
    // A cascade: the dead band of the first section drives the second.
    { "CascadeOfTwo", { { -0.5, 0, 1, 0, 0 }, { -1.0, 0.5, 0.5, 0.5, 0 } }, "q15", 1, 0, false },
};

class KnownCycles : public ::testing::TestWithParam<CycleCase>
{
};

TEST_P(KnownCycles, AreFoundAndReplay)
{
    const CycleCase& c = GetParam();
    const QuantisedCascade q = QuantisedOf(c.sections, FormatOf(c.format));
    LimitCycleOptions options;
    options.seconds = 10; // the trial counts bound the search here
    const LimitCycleSearch r = SearchLimitCycles(q, options);
    ASSERT_TRUE(r.applies);
    EXPECT_TRUE(r.complete);
    ASSERT_TRUE(r.cascade.found);
    ExpectReplays(q, r.cascade);
    EXPECT_GE(r.cascade.amplitudeLsb, c.minimumAmplitude);
    if (c.period > 0) {
        EXPECT_EQ(r.cascade.period, c.period);
    }
    EXPECT_EQ(r.cascade.overflow, c.overflow);
    for (int k = 0; k < q.nbSections; ++k) {
        if (!r.section[k].found)
            continue;
        QuantisedCascade alone = q;
        alone.nbSections = 1;
        alone.sections[0] = q.sections[k];
        ExpectReplays(alone, r.section[k]);
        EXPECT_EQ(r.section[k].initialState[0].x1, 0);
        EXPECT_EQ(r.section[k].initialState[0].x2, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, KnownCycles, ::testing::ValuesIn(kCycles),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// Halving every state: a1 = 0 and 0 < a2 < 1 give y = floor(-a2 y2), whose magnitude falls
// below |y2| unless y2 = 1, and -1 then leads to floor(a2) = 0. A half-band Butterworth low pass
// (a1 = 0, a2 = 0.17) scaled for l1 has therefore no cycle: every state dies out. Checked here
// from every small state by the test's own loop as well.
TEST(NoCycle, HalfBandButterworthDiesOut)
{
    const FilterDesign design = testsupport::Designed(kButterworth, kLowPass, 2, 48000, 12000);
    ScaledCascade scaled;
    ASSERT_EQ(ScaleCascade(design, SectionOrder::kDesigned, ScaleNorm::kL1, scaled), 0);
    for (const PrecisionFormat& format : { kQ15Format, kQ31Format }) {
        QuantisedCascade q;
        ASSERT_EQ(QuantiseCascade(scaled.design, format, q), 0);
        ASSERT_EQ(q.sections[0].words.a1, 0);
        const LimitCycleSearch r = SearchLimitCycles(q, {});
        ASSERT_TRUE(r.applies);
        EXPECT_TRUE(r.complete);
        EXPECT_FALSE(r.cascade.found);
        EXPECT_FALSE(r.section[0].found);
        for (int64_t y1 = -20; y1 <= 20; ++y1) {
            for (int64_t y2 = -20; y2 <= 20; ++y2) {
                std::vector<SectionWords> s { { 0, 0, y1, y2 } };
                for (int n = 0; n < 100; ++n)
                    Step(q, s);
                EXPECT_EQ(s[0], (SectionWords {})) << y1 << ", " << y2;
            }
        }
    }
}

TEST(Search, StopsWhenCancelledAndRefusesUnstableSections)
{
    const QuantisedCascade q = QuantisedOf({ { -1.9, 0.99, 1, 0, 0 } }, kQ31Format);
    std::atomic<bool> cancel { true };
    LimitCycleOptions options;
    options.cancel = &cancel;
    std::vector<double> progress;
    options.progress = [&](double f) { progress.push_back(f); };
    const LimitCycleSearch r = SearchLimitCycles(q, options);
    EXPECT_TRUE(r.applies);
    EXPECT_FALSE(r.complete);
    for (double f : progress) {
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }

    const QuantisedCascade marginal = QuantisedOf({ { -2.0, 1.0, 1, 0, 0 } }, kQ15Format);
    EXPECT_FALSE(SearchLimitCycles(marginal, {}).applies);
    const QuantisedCascade floating = QuantisedOf({ { -0.5, 0, 1, 0, 0 } }, kFloat32Format);
    EXPECT_FALSE(SearchLimitCycles(floating, {}).applies);
}

// A dead band of 1 LSB never hides a larger oscillation: the larger one is reported.
TEST(Search, ReportsTheLargestCycle)
{
    LimitCycle deadBand;
    deadBand.found = true;
    deadBand.period = 1;
    deadBand.amplitudeLsb = 1;
    LimitCycle oscillation = deadBand;
    oscillation.period = 12;
    oscillation.amplitudeLsb = 40;
    EXPECT_TRUE(LargerCycle(oscillation, deadBand));
    EXPECT_FALSE(LargerCycle(deadBand, oscillation));
    EXPECT_TRUE(LargerCycle(deadBand, LimitCycle {}));

    const QuantisedCascade q
        = QuantisedOf({ { -0.5, 0, 1, 0, 0 }, { -1.9, 0.99, 0.1, 0, 0 } }, kQ15Format);
    const LimitCycleSearch r = SearchLimitCycles(q, {});
    ASSERT_TRUE(r.section[0].found);
    ASSERT_TRUE(r.section[1].found);
    EXPECT_EQ(r.section[0].amplitudeLsb, 1);
    EXPECT_GE(r.cascade.amplitudeLsb, r.section[1].amplitudeLsb);
    ExpectReplays(q, r.cascade);
}

} // namespace
