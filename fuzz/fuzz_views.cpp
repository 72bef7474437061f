// SPDX-License-Identifier: MIT
// Fuzz target of the views on any cascade a text can hold (every bit pattern of the
// coefficients: NaN, infinities, huge, tiny, roots on the unit circle) and of the view names a
// command line or a settings file can give: values are finite or undefined, tables and gaps keep
// their order, the axis holds what it is built on, and no text shows a number that is not one.
#include "analysis/frequency_views.h"
#include "analysis/pole_zero.h"
#include "fuzz/fuzz_check.h"
#include "plot/pole_zero_plot.h"
#include "plot/view_plot.h"
#include "workflow/views.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool ShowsNoNonNumber(const std::string& text)
{
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos
        && text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos;
}

void CheckNames(std::string_view text)
{
    const auto frequency = ParseFrequencyView(text);
    const bool frequencyName = text == "magnitude" || text == "phase" || text == "group-delay";
    FUZZ_CHECK(frequency.has_value() == frequencyName);
    if (frequency)
        FUZZ_CHECK(text == FrequencyViewName(*frequency));
    const auto time = ParseTimeView(text);
    FUZZ_CHECK(time.has_value() == (text == "burst" || text == "impulse" || text == "step"));
    if (time)
        FUZZ_CHECK(text == TimeViewName(*time));
}

// A small grid of a sweep up to fs / 2: 97 points on each level.
void SmallGrid(ResponseTables& grid, double fs)
{
    grid.nyquist = fs / 2;
    for (int level = 0; level < kRespLevels; ++level) {
        grid.respStep[level] = fs / 2 / 96 / std::pow(10.0, level);
        grid.respCount[level] = 97;
    }
}

void CheckTable(const ViewTable& t, FrequencyView view, double fs)
{
    for (int level = 0; level < kRespLevels; ++level) {
        FUZZ_CHECK(t.count[level] == 97);
        int undefined = 0;
        for (int i = 0; i < t.count[level]; ++i) {
            const double v = t.value[level][i];
            if (!IsDefined(v)) {
                ++undefined;
                continue;
            }
            FUZZ_CHECK(std::isfinite(v));
            FUZZ_CHECK(v >= t.lowest[level] && v <= t.highest[level]);
        }
        FUZZ_CHECK(undefined == t.undefinedCount[level]);
        if (undefined == t.count[level])
            continue;
        const ViewAxis axis = ChooseViewAxis(t.lowest[level], t.highest[level], 12, view);
        FUZZ_CHECK(axis.step > 0 && std::isfinite(axis.step));
        const double slack = 1e-9 * axis.step;
        FUZZ_CHECK(axis.Bottom() <= t.lowest[level] + slack);
        FUZZ_CHECK(axis.Top() >= t.highest[level] - slack);
        for (int k = 0; k <= axis.rows; ++k)
            FUZZ_CHECK(std::isfinite(axis.Label(k)));
        FUZZ_CHECK(ShowsNoNonNumber(ViewReadout(view, { true, t.lowest[level] }, fs)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckNames(std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16)));
    if (size < 1 + 5 * sizeof(double))
        return 0;

    // The first byte chooses the sampling frequency and the number of sections; the rest are the
    // coefficients, five doubles a section, bit for bit.
    static constexpr double kRates[] = { 48000.0, 8000.0, 1.0, 1e9 };
    const double fs = kRates[data[0] & 3];
    const int wanted = 1 + ((data[0] >> 2) & 3);
    FilterDesign design {};
    const uint8_t* p = data + 1;
    size_t left = size - 1;
    while (design.nbSections < wanted && left >= 5 * sizeof(double)) {
        double c[5];
        std::memcpy(c, p, sizeof c);
        design.biquads[design.nbSections++] = { c[0], c[1], c[2], c[3], c[4] };
        p += sizeof c;
        left -= sizeof c;
    }

    const CascadeViews views(design);
    const auto gaps = views.UndefinedIntervals(fs);
    for (size_t k = 0; k < gaps.size(); ++k) {
        FUZZ_CHECK(gaps[k].lo >= 0 && gaps[k].lo <= gaps[k].hi && gaps[k].hi <= fs / 2);
        if (k > 0)
            FUZZ_CHECK(gaps[k - 1].hi < gaps[k].lo);
    }
    for (const double f : { 0.0, fs / 8, fs / 4, fs / 3, fs / 2, fs }) {
        for (const ViewValue v : { views.Phase(f, fs), views.GroupDelay(f, fs) }) {
            FUZZ_CHECK(!v.defined || std::isfinite(v.value));
            FUZZ_CHECK(v.defined || v.value == 0.0);
        }
        FUZZ_CHECK(!views.GroupDelay(f, fs).defined == !views.Phase(f, fs).defined);
        FUZZ_CHECK(f <= fs / 2 || !views.Phase(f, fs).defined);
        FUZZ_CHECK(
            ShowsNoNonNumber(ViewReadout(FrequencyView::kGroupDelay, views.GroupDelay(f, fs), fs)));
        FUZZ_CHECK(ShowsNoNonNumber(ViewReadout(FrequencyView::kPhase, views.Phase(f, fs), fs)));
    }

    static const auto grid = std::make_unique<ResponseTables>();
    static const auto table = std::make_unique<ViewTable>();
    SmallGrid(*grid, fs);
    FUZZ_CHECK(views.PhaseTable(*table, *grid) == 1);
    CheckTable(*table, FrequencyView::kPhase, fs);
    FUZZ_CHECK(views.GroupDelayTable(*table, *grid) == 1);
    CheckTable(*table, FrequencyView::kGroupDelay, fs);

    PoleZeroView pz;
    pz.valid = true;
    pz.fs = fs;
    pz.ideal = PoleZeroPoints(design);
    const double extent = PoleZeroExtent(&pz);
    FUZZ_CHECK(extent >= 1.25 && extent <= 1.1 * kPoleZeroMaxRadius);
    FUZZ_CHECK(PointsBeyond(pz) >= 0);
    const PoleZeroLayout layout(480, 480, extent);
    for (const PoleZeroPoint& point : pz.ideal.poles) {
        if (std::hypot(point.z.re, point.z.im) > kPoleZeroMaxRadius)
            continue;
        FUZZ_CHECK(layout.X(point.z.re) >= 0 && layout.X(point.z.re) < 480);
        FUZZ_CHECK(layout.Y(point.z.im) >= 0 && layout.Y(point.z.im) < 480);
    }
    return 0;
}
