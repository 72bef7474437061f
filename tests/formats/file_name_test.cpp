// SPDX-License-Identifier: MIT
// The suggested file names of designs.
#include "formats/file_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks BuildDefaultFileName against a table that pairs a FilterSpec with either the exact file
// name or null. A null row must yield an empty optional; the others must match the whole string,
// so the order of the parts and the number format are pinned as well. The name column only labels
// the test instance.
struct NameCase
{
    const char* name;
    FilterSpec spec;
    const char* expected; // null: no name
};

class DefaultFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DefaultFileName, FollowsTypeAndKind)
{
    const std::optional<std::string> name = BuildDefaultFileName(GetParam().spec);
    // The message dereferences name only when the expectation fails, which is exactly when the
    // optional holds a value.
    if (!GetParam().expected) {
        EXPECT_FALSE(name.has_value()) << *name;
        return;
    }
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, GetParam().expected);
}

// Values run kind, type, order, coefficient capacity, ripple, sampling frequency, two edges,
// attenuation. So the elliptic row's 0.5 and 60 become Rip=0.5 and Att=60, while the first
// Butterworth row's 0.1 and 60 leave no trace in the name.
const NameCase kNames[] = {
    { "butterworth_low_pass", { kButterworth, kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 },
        "Orvane_LP_But_O4_Fc1000@Fs48000" },
    { "elliptic_band_pass", { kCauer, kBandPass, 3, 36, 0.5, 48000, 500, 2000, 60 },
        "Orvane_BP_Ell_O3_Fc500-2000@Fs48000,Rip=0.5,Att=60" },
    { "chebyshev_high_pass", { kChebyshev, kHighPass, 7, 36, 1, 44100, 2205.5, 0, 60 },
        "Orvane_HP_Che_O7_Fc2205.5@Fs44100,Rip=1" },
    { "papoulis_band_stop_in_exponent_form",
        { kPapoulis, kBandStop, 16, 36, 1, 1e6, 1e3, 1.5e5, 60 },
        "Orvane_BS_Pap_O16_Fc1000-150000@Fs1e+006" },
    { "chebyshev_ii_band_pass", { kChebyshev2, kBandPass, 6, 36, 1, 48000, 500, 2000, 70.5 },
        "Orvane_BP_Ch2_O6_Fc500-2000@Fs48000,Att=70.5" },
    { "bessel_low_pass", { kBessel, kLowPass, 4, 36, 1, 48000, 1000, 0, 60 },
        "Orvane_LP_Bes_O4_Fc1000@Fs48000,Norm=mag" },
    { "bessel_high_pass_delay", { kBessel, kHighPass, 5, 36, 1, 48000, 1000, 0, 60, kBesselDelay },
        "Orvane_HP_Bes_O5_Fc1000@Fs48000,Norm=delay" },
    { "one_edge_ignores_fc2", { kButterworth, kHighPass, 2, 36, 0, 8000, 100, -1, 0 },
        "Orvane_HP_But_O2_Fc100@Fs8000" },
    { "no_sampling_frequency", { kButterworth, kLowPass, 4, 36, 0.1, 0, 1000, 0, 60 }, nullptr },
    { "no_kind", { FilterKind(0), kLowPass, 4, 36, 0.1, 48000, 1000, 0, 60 }, nullptr },
    { "no_type", { kButterworth, FilterType(0), 4, 36, 0.1, 48000, 1000, 0, 60 }, nullptr },
    { "cleared_record", {}, nullptr },
};

INSTANTIATE_TEST_SUITE_P(Names, DefaultFileName, ::testing::ValuesIn(kNames),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
