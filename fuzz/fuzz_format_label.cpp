// SPDX-License-Identifier: MIT
// Fuzz target of the axis label and the rounding and stepping rules behind the axes and the
// spin controls: any double (raw bits, so NaN, infinities and subnormals come up) and any width.
#include "fuzz/fuzz_check.h"
#include "util/cformat.h"
#include "util/util.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// Below this magnitude relative checks mean nothing (subnormals, values rounding to zero).
constexpr double kTiny = 1e-300;

void CheckLabel(double x, int width)
{
    const std::string label = FormatLabel(x, width);
    if (!std::isfinite(x))
        return;
    const int w = width + (x < 0 ? 1 : 0);
    // Axes ask for 6 or 8; from 6 on there is always room for a digit and a short exponent.
    if (width >= 6)
        FUZZ_CHECK(static_cast<int>(label.size()) <= w);
    FUZZ_CHECK(!label.empty());

    // The label is one number that reads back near x.
    char* end = nullptr;
    const double shown = StrtodC(label.c_str(), &end);
    FUZZ_CHECK(end == label.c_str() + label.size());
    FUZZ_CHECK(std::isfinite(shown));
    if (width >= 6 && std::fabs(x) >= 1)
        FUZZ_CHECK(std::fabs(shown - x) <= 0.5 * std::fabs(x) + 0.5);
    if (shown != 0)
        FUZZ_CHECK((shown < 0) == (x < 0));
}

void CheckRounding(double x)
{
    const double r = CUtil::RoundTo3Digits(x);
    if (!std::isfinite(x)) {
        FUZZ_CHECK(std::isnan(x) ? std::isnan(r) : r == x);
        return;
    }
    FUZZ_CHECK(std::isfinite(r));
    if (std::fabs(x) < 0.01)
        FUZZ_CHECK(r == 0);
    else if (std::fabs(x) < 1e300)
        // Three digits, or tens from 10000 up: within half a unit of the kept digit.
        FUZZ_CHECK(std::fabs(r - x) <= 0.006 * std::fabs(x) + 5.0);
}

void CheckLeadingDigit(double x)
{
    const double floor = CUtil::FloorToLeadingDigit(x);
    if (!std::isfinite(x)) {
        FUZZ_CHECK(std::isnan(x) ? std::isnan(floor) : floor == x);
        return;
    }
    if (x == 0) {
        FUZZ_CHECK(std::fabs(floor) == 10);
        return;
    }
    FUZZ_CHECK(std::isfinite(floor));
    FUZZ_CHECK((floor < 0) == (x < 0));
    if (std::fabs(x) >= kTiny) {
        // One significant digit, not above |x| rounded to seven digits.
        FUZZ_CHECK(std::fabs(floor) <= std::fabs(x) * (1 + 1e-6));
        FUZZ_CHECK(std::fabs(floor) > std::fabs(x) / 10 * (1 - 1e-6));
        const std::string text = FormatC("%.6e", std::fabs(floor));
        FUZZ_CHECK(text.compare(1, 7, ".000000") == 0);
    }
}

void CheckSteps(double x)
{
    for (const bool up : { true, false }) {
        const double step = CUtil::Step125(up, x);
        const double lead = CUtil::StepLeadingDigit(up, x);
        if (!std::isfinite(x)) {
            FUZZ_CHECK(step == 0 && lead == 0);
            continue;
        }
        if (x == 0) {
            FUZZ_CHECK(step == 1 && lead == 0);
            continue;
        }
        if (std::fabs(x) < kTiny || std::fabs(x) > 1e300)
            continue;
        // Both move in the numeric direction asked for.
        FUZZ_CHECK(up ? step > x : step < x);
        FUZZ_CHECK(up ? lead > x : lead < x);
        FUZZ_CHECK((step < 0) == (x < 0) && (lead < 0) == (x < 0));
    }
    const double next = CUtil::NextStep125(x);
    if (std::isnan(x)) {
        FUZZ_CHECK(std::isnan(next));
    } else if (std::fabs(x) <= 1) {
        FUZZ_CHECK(std::fabs(next) == 1);
    } else {
        FUZZ_CHECK(std::fabs(next) >= std::fabs(x) * (1 - 1e-6));
        FUZZ_CHECK((next < 0) == (x < 0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange<int>(-2, 24);
    // Either raw bits or a plain decimal value, so that both ordinary axis values and odd
    // doubles are common.
    double x = 0;
    if (input.ConsumeBool()) {
        const uint64_t bits = input.ConsumeIntegral<uint64_t>();
        memcpy(&x, &bits, sizeof x);
    } else {
        const std::string text = input.ConsumeRemainingBytesAsString();
        x = StrtodC(text.c_str(), nullptr);
    }
    CheckLabel(x, width);
    CheckLabel(x, 6);
    CheckLabel(x, 8);
    CheckRounding(x);
    CheckLeadingDigit(x);
    CheckSteps(x);
    return 0;
}
