// SPDX-License-Identifier: MIT
// The marker rule and the frequency picture's axis.
#include "workflow/marker_rule.h"

#include "util/saturate.h"
#include "util/util.h"
#include "workflow/time_response.h"
#include "workflow/views.h"

#include <algorithm>
#include <cmath>

namespace {

// The logarithmic scale shows three decades below f. max.
constexpr double kDecades = 1000;

} // namespace

double LimitedMarker(const FilterState& st, double hz)
{
    // The negated comparison also catches a NaN. With f. min at 100, a NaN becomes 0 here and then
    // 100 below.
    if (!(hz >= 0))
        hz = 0;
    if (hz < st.fMin)
        hz = st.fMin;
    return hz;
}

bool FrequencyCurveDrawable(const FilterState& st, int gridWidth)
{
    const ResponseTables& t = st.tables;
    // These tests are phrased as negated positives so that a NaN in the range or the tables
    // refuses the curve.
    if (!(st.designValid && t.nyquist > 0 && st.fMax > 0))
        return false;
    if (!(st.fMin <= t.nyquist && st.fMax > st.fMin && t.respStep[0] > 0))
        return false;
    const bool view = st.frequencyView != FrequencyView::kMagnitude;
    if (view && !CurrentFrequencyViewTable(st))
        return false;
    if (st.logScale) {
        for (int k = 0; k < kRespLevels; ++k) {
            if (!(t.respCount[k] > 0 && t.respStep[k] > 0))
                return false;
        }
        // A tiny positive f. max can underflow to 0 when divided, which would leave the
        // logarithmic scale without a lower end.
        if (!(st.fMax / kDecades > 0))
            return false;
    }
    return gridWidth >= (st.logScale || view ? 3 : 1);
}

double HzPerColumn(const FilterState& st, int gridWidth)
{
    // There is no guard against a width of 0; UpdateFrequencyAxis calls this only after
    // FrequencyCurveDrawable has required at least one column.
    return (st.fMax - st.fMin) / gridWidth;
}

void UpdateFrequencyAxis(FilterState& st)
{
    FrequencyAxis& axis = st.frequencyAxis;
    if (FrequencyCurveDrawable(st, axis.gridWidth))
        axis.hzPerPixel = HzPerColumn(st, axis.gridWidth);
}

void SetPictureLayout(
    FilterState& st, int frequencyWidth, int gridLeft, int frequencyGridWidth, int timeColumns)
{
    FrequencyAxis& axis = st.frequencyAxis;
    // An unchanged layout returns early, which saves running the time simulation again.
    if (axis.pictureWidth == frequencyWidth && axis.gridLeft == gridLeft
        && axis.gridWidth == frequencyGridWidth && st.timeColumns == timeColumns)
        return;
    axis.pictureWidth = frequencyWidth;
    axis.gridLeft = gridLeft;
    axis.gridWidth = frequencyGridWidth;
    st.timeColumns = timeColumns;
    UpdateFrequencyAxis(st);
    UpdateTimeResponse(st);
}

MarkerMove MarkerFromColumn(FilterState& st, int x)
{
    // Brings hzPerPixel up to date before the linear branch reads it.
    UpdateFrequencyAxis(st);
    FrequencyAxis& axis = st.frequencyAxis;
    const int rightmost = axis.pictureWidth - kPointerRightMargin;
    if (axis.gridWidth <= 0 || x <= kPointerLeftLimit || x > rightmost)
        return { 0, false };
    if (x == axis.markerColumn || x == rightmost)
        return { 1, false };
    double f = 0;
    if (!st.logScale) {
        // The column counted from 0 Hz: the pointer's column shifted by f. min in columns.
        const double hz = axis.hzPerPixel;
        // With f. min 1004, 10 Hz per column and gridLeft 20 the shift is 100. Column 70 then
        // gives (70 + 100 - 20) * 10 = 1500 Hz, and column 20 gives 1000 Hz, which is raised to
        // 1004 below.
        const int shift = hz > 0 ? RoundToInt(st.fMin / hz) : 0;
        f = static_cast<double>(int64_t(x) + shift - axis.gridLeft) * hz;
    } else {
        // With f. max 20000 the scale starts at 20 Hz, and the middle of the grid gives 20 *
        // 1000^0.5, about 632 Hz.
        const double f0 = st.fMax / kDecades;
        f = f0 * std::pow(kDecades, double(x - axis.gridLeft) / axis.gridWidth);
    }
    MarkerMove move { 1, false };
    if (!(f >= st.fMin)) {
        f = st.fMin;
        move.result = 0;
    }
    if (st.logScale)
        f = CUtil::RoundTo3Digits(f);
    // The same frequency from another column leaves the stored column alone and starts no
    // simulation.
    if (f == st.markerFrequency)
        return move;
    axis.markerColumn = x;
    // Rounding may have taken f just below f. min again, as 100.4 becomes 100, so the limit is
    // applied once more.
    st.markerFrequency = LimitedMarker(st, f);
    // The burst follows the marker.
    UpdateTimeResponse(st);
    move.moved = true;
    return move;
}

int MarkerAtFrequency(FilterState& st, double f)
{
    int result = 1;
    if (!(f >= st.fMin)) {
        f = st.fMin;
        result = 0;
    }
    st.markerFrequency = f;
    UpdateFrequencyAxis(st);
    FrequencyAxis& axis = st.frequencyAxis;
    const int gw = axis.gridWidth;
    int c = 0;
    if (!st.logScale) {
        c = RoundToInt((f - st.fMin) / axis.hzPerPixel);
    } else {
        const double f0 = st.fMax / kDecades;
        // The divisor is three decades: with a grid of 300 columns and f. max 20000, 200 Hz lies
        // one decade above 20 Hz and gets column 100.
        c = RoundToInt(std::log10(f / f0) * gw / std::log10(st.fMax / f0));
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    axis.markerColumn = std::clamp(c, 0, std::max(gw, 0)) + axis.gridLeft;
    // The burst follows the marker.
    UpdateTimeResponse(st);
    return result;
}

int DrawnMarkerColumn(const FilterState& st, int gridLeft, int gridWidth, double hzPerPixel)
{
    const int right = gridWidth + gridLeft;
    const int stored = st.frequencyAxis.markerColumn;
    if (st.logScale)
        return std::clamp(stored, gridLeft, right);
    const bool storedInside = stored >= gridLeft && stored <= right;
    // The sum is formed in 64 bits and then clamped, so a marker far outside the range cannot
    // overflow the column.
    int x = ClampToInt(int64_t(gridLeft) + RoundToInt((st.markerFrequency - st.fMin) / hzPerPixel));
    if (x < gridLeft)
        x = storedInside ? stored : gridLeft;
    // On a grid from 20 to 420, a computed column of 520 becomes the stored column if that lies
    // within the grid, else 419.
    if (x > right)
        x = storedInside ? stored : right - 1;
    return x;
}
