// SPDX-License-Identifier: MIT
// Minimum orders against scipy.signal.buttord, cheb1ord and ellipord (data/order_reference.txt,
// made by gen_order_reference.py), and against cheb2ord and scipy's Bessel designs, with corners
// next to 0 Hz and Nyquist for every kind (data/order_families_reference.txt, made by
// gen_order_families_reference.py), each confirmed by designing: the reported order meets the
// requirement and the order below does not.
#include "engine/min_order.h"
#include "tests/engine/min_order_test_support.h"
#include "util/cformat.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace order_test;

// The reported attenuation at the stop edge agrees with the independent measurement to this.
constexpr double kAttenuationAgreementDb = 1e-6;

struct ReferenceRow
{
    std::string name;
    int kind;
    OrderRequirement requirement;
    int scipyOrder; // the *ord function's order (Bessel: the order found by design)
    // Band Stop: the order with the pass-band edges kept; Chebyshev II: the order found by design
    // with the corners at the stop edges; otherwise scipyOrder
    int keptOrder;
};

// The kinds whose orders the tables find by design write this for "none up to 16".
constexpr int kNoneUpTo16 = 17;

// Rows where the confirmation by design and scipy's closed form disagree, with our order and why.
struct ExpectedDifference
{
    const char* name;
    int order;
    const char* reason;
};

// Stop edges where scipy's elliptic design of order N reaches A dB: the exact order of the
// closed form is N to within 1e-7, and scipy's rounding up gives N + 1. Our order-N design has A dB
// there within the equiripple tolerance (1e-6 dB), so the search keeps N.
constexpr const char* kOnCauerEdge = "stop edge of the order-N design; scipy rounds up to N + 1";
// A is 4e-8 dB more than the order-N design gives at the stop edge. buttord's gpass of 3.0103 dB
// lies 4.3e-8 dB above the corner's 10 log10(2) dB, which lets its formula take a shortfall of up
// to 8.7e-8 dB at the stop edge and answer N; the order-N design misses A, so ours is N + 1.
constexpr const char* kButtordSlack = "buttord's gpass 3.0103 dB accepts 4e-8 dB short at N";

const ExpectedDifference kExpectedDifferences[] = {
    { "EdgeCauerO7_CauerLowPass_Fs44100_F1000_S1651p45_R0p1_A80", 7, kOnCauerEdge },
    { "EdgeCauerO5_CauerHighPass_Fs48000_F6000_S4373p76_R1_A50", 5, kOnCauerEdge },
    { "EdgeCauerO12_CauerHighPass_Fs1000_F20_S18p2985_R2_A100", 12, kOnCauerEdge },
    { "EdgeCauerO3_CauerBandPass_Fs48000_F2000_4000_S659p103_10468p6_R0p5_A60", 3, kOnCauerEdge },
    { "EdgeCauerO6_CauerBandPass_Fs96000_F10000_11000_S9744p76_11282p4_R1_A70", 6, kOnCauerEdge },
    { "EdgeCauerO4_CauerBandStop_Fs48000_F1000_8000_S1626p25_5200p87_R0p5_A50", 4, kOnCauerEdge },
    { "EdgeCauerO5_CauerBandStop_Fs8000_F900_1100_S904p395_1094p87_R3_A30", 5, kOnCauerEdge },
    { "EdgeButterworthSlackO5_ButterworthLowPass_Fs48000_F1000_S1800_A25p6785", 6, kButtordSlack },
    { "EdgeButterworthSlackO4_ButterworthBandPass_Fs8000_F1000_2000_S700_2600_A24p5423", 5,
        kButtordSlack },
};

const ExpectedDifference* FindDifference(const std::string& name)
{
    for (const ExpectedDifference& d : kExpectedDifferences)
        if (name == d.name)
            return &d;
    return nullptr;
}

void ParseRows(const char* path, std::vector<ReferenceRow>& rows)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string fields[12];
        for (std::string& field : fields)
            in >> field;
        const auto number = [&](int i) { return StrtodC(fields[i].c_str(), nullptr); };
        ReferenceRow row;
        row.name = fields[0];
        row.kind = static_cast<int>(number(1));
        row.requirement = Requirement(static_cast<int>(number(2)), number(3), number(4), number(5),
            number(6), number(7), number(8), number(9));
        row.scipyOrder = static_cast<int>(number(10));
        row.keptOrder = static_cast<int>(number(11));
        rows.push_back(row);
    }
}

const std::vector<ReferenceRow>& Rows()
{
    static const std::vector<ReferenceRow> rows = [] {
        std::vector<ReferenceRow> all;
        ParseRows(ORVANE_ENGINE_TEST_DATA "/order_reference.txt", all);
        ParseRows(ORVANE_ENGINE_TEST_DATA "/order_families_reference.txt", all);
        return all;
    }();
    return rows;
}

// gtest prints a failing parameter with this instead of its bytes.
void PrintTo(const ReferenceRow& row, std::ostream* out)
{
    *out << row.name;
}

class MinimumOrderReference : public testing::TestWithParam<ReferenceRow>
{
};

TEST(MinimumOrderReferenceData, IsRead)
{
    bool kinds[7] = {};
    for (const ReferenceRow& row : Rows())
        kinds[row.kind] = true;
    for (int kind : { kButterworth, kChebyshev, kCauer, kChebyshev2, kBessel })
        EXPECT_TRUE(kinds[kind]) << "no row of kind " << kind << " in data/order*_reference.txt";
}

// Every listed difference names a row of the table, so that none outlives its case.
TEST(MinimumOrderReferenceData, ExpectedDifferencesNameRows)
{
    for (const ExpectedDifference& d : kExpectedDifferences) {
        bool found = false;
        for (const ReferenceRow& row : Rows())
            found = found || row.name == d.name;
        EXPECT_TRUE(found) << d.name;
    }
}

TEST_P(MinimumOrderReference, EqualsScipyAndIsConfirmedByDesign)
{
    const ReferenceRow& row = GetParam();
    const OrderRequirement& r = row.requirement;
    const MinimumOrder result = FindMinimumOrder(r, static_cast<FilterKind>(row.kind));
    ASSERT_EQ(result.check.error, RequirementError::kNone) << result.check.message;

    // Band Stop: scipy's order is for pass-band edges it moves; ours keeps them, and its
    // formula at the kept edges gives keptOrder (see gen_order_reference.py).
    int expected = row.keptOrder;
    const ExpectedDifference* difference = FindDifference(row.name);
    if (difference) {
        EXPECT_NE(difference->order, row.keptOrder) << "no longer a difference: " << row.name;
        expected = difference->order;
    }
    const char* why = difference ? difference->reason : "scipy's order";
    const bool byDesign = row.kind == kChebyshev2 || row.kind == kBessel;
    if (expected > kMaxSearchOrder && byDesign) {
        // Chebyshev II's band designs may need more than 16 where its closed form, on the
        // pass-band edges, gives 16 or fewer.
        EXPECT_NE(result.outcome, OrderOutcome::kFound) << result.message;
        EXPECT_EQ(expected, kNoneUpTo16);
        EXPECT_EQ(result.order, 0);
        EXPECT_FALSE(result.message.empty());
    } else if (expected > kMaxSearchOrder) {
        EXPECT_EQ(result.outcome, OrderOutcome::kAboveMaximum) << result.message;
        EXPECT_EQ(result.estimatedOrder, expected) << why;
        EXPECT_EQ(result.order, 0);
        EXPECT_FALSE(result.message.empty());
    } else {
        EXPECT_EQ(result.outcome, OrderOutcome::kFound) << result.message;
        EXPECT_EQ(result.order, expected) << why;
    }

    // The confirmation, measured here independently of the search.
    const int reported = result.outcome == OrderOutcome::kFound ? result.order : kMaxSearchOrder;
    FilterDesign design;
    ASSERT_TRUE(DesignOrder(r, row.kind, reported, design)) << "order " << reported;
    const Measure atOrder = MeasureDesign(design, r, row.kind);
    if (result.outcome == OrderOutcome::kFound)
        EXPECT_TRUE(atOrder.met) << "order " << reported << ": " << atOrder.why;
    else
        EXPECT_FALSE(atOrder.met) << "order 16 meets the requirement";
    EXPECT_NEAR(result.attenuationAtStopDb, atOrder.attenuationAtStopDb, kAttenuationAgreementDb);

    if (result.outcome == OrderOutcome::kFound && result.order > 1) {
        FilterDesign below;
        if (DesignOrder(r, row.kind, result.order - 1, below)) {
            const Measure m = MeasureDesign(below, r, row.kind);
            EXPECT_FALSE(m.met) << "order " << result.order - 1 << " meets the requirement too";
        }
    }

    // Band Stop rows where scipy's moved edges give a lower order, and Chebyshev II band rows
    // where cheb2ord's formula on the pass-band edges does: that order, designed with the edges
    // kept (Chebyshev II: the corners at the stop edges), falls short of the requirement.
    if ((r.type == kBandStop || row.kind == kChebyshev2) && row.scipyOrder < row.keptOrder
        && !difference) {
        FilterDesign scipys;
        if (DesignOrder(r, row.kind, row.scipyOrder, scipys)) {
            EXPECT_FALSE(MeasureDesign(scipys, r, row.kind).met)
                << "scipy's order " << row.scipyOrder << " meets the requirement with kept edges";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scipy, MinimumOrderReference, testing::ValuesIn(Rows()),
    [](const testing::TestParamInfo<ReferenceRow>& info) { return info.param.name; });

} // namespace
