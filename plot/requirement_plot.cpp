// SPDX-License-Identifier: MIT
// The requirement on the magnitude picture: the forbidden regions shaded (below the pass bands'
// floor, above the stop bands' ceiling) with their limit lines, and the columns of the curve
// that break them drawn again, thick, in red.
#include "plot/graphical.h"
#include "plot/pixel_math.h"
#include "workflow/requirement_mask.h"

#include <algorithm>
#include <cmath>

using namespace PlotColours;

namespace { } // namespace

// Shows a filter requirement on the magnitude picture, as shaded regions with limit lines and as a
// thick red overlay where the curve breaks them. Both drawing methods start from MaskShown, which
// gives null unless the magnitude view is on and the requirement has been measured, and then do
// nothing. They take their bands from the same RequirementBands call; the shading finds its
// columns through ColumnOf, while the overlay walks the curve's own columns.
const RequirementMaskState* CGraphical::MaskShown() const
{
    if (st.frequencyView != FrequencyView::kMagnitude)
        return nullptr;
    const RequirementMaskState* mask = ShownRequirement(st);
    return mask && mask->measured ? mask : nullptr;
}

// The picture column of f Hz, or the grid's ends beyond them.
int CGraphical::ColumnOf(double f) const
{
    const int right = kOriginX + freqGrid.gridWidth;
    double x = 0;
    if (!st.logScale) {
        if (!(hzPerPixel > 0))
            return kOriginX;
        x = kOriginX + (f - st.fMin) / hzPerPixel;
    } else {
        // The logarithmic axis spans three decades below fMax. With fMax = 20000 it starts at 20
        // Hz, so 200 Hz lies one third of the grid width from the left.
        const double f0 = st.fMax / 1000;
        if (!(f > f0))
            return kOriginX;
        x = kOriginX + freqGrid.gridWidth * std::log10(f / f0) / 3;
    }
    // The negated comparisons also catch NaN, which goes to the left end. Both limits are applied
    // before lround, so that only a value inside the grid is converted to int.
    if (!(x > kOriginX))
        return kOriginX;
    if (!(x < right))
        return right;
    return static_cast<int>(std::lround(x));
}

void CGraphical::DrawRequirementMask()
{
    const RequirementMaskState* mask = MaskShown();
    if (!mask)
        return;
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    const int top = H - kOriginUp - g.gridHeight;
    const int bottom = H - kOriginUp;
    const auto rowOf = [&](double db) { return std::clamp(H - LevelHeight(db), top, bottom); };
    const QRgb oldPen = s.SelectPen(kMaskLine);
    for (const RequirementBand& band : RequirementBands(mask->requirement)) {
        // The axis line stays as it is.
        const int x0 = std::max(ColumnOf(band.lo), kOriginX + 1);
        const int x1 = ColumnOf(band.hi);
        // ColumnOf holds both ends to the grid, so a band wholly outside it collapses: on the left
        // x1 is kOriginX and x0 one more, on the right both are the last column.
        if (x1 <= x0)
            continue;
        const int limit = rowOf(band.pass ? mask->passFloorDb : mask->stopCeilingDb);
        if (band.pass)
            s.Shade(x0, limit + 1, x1 + 1, bottom, kForbidden);
        else
            s.Shade(x0, top, x1 + 1, limit, kForbidden);
        s.MoveTo(x0, limit);
        s.LineTo(x1 + 1, limit);
    }
    s.SelectPen(oldPen);
}

void CGraphical::DrawRequirementViolations()
{
    const RequirementMaskState* mask = MaskShown();
    if (!mask)
        return;
    const ResponseTables& t = st.tables;
    CDrawSurface& s = freqSurface;
    const PlotGrid& g = freqGrid;
    const int H = g.height;
    const std::vector<RequirementBand> bands = RequirementBands(mask->requirement);
    const auto violates = [&](double f, double db) {
        for (const RequirementBand& b : bands) {
            if (!(f >= b.lo && f <= b.hi))
                continue;
            // The tolerance keeps a curve that merely touches its limit from being marked.
            if (b.pass ? db < mask->passFloorDb - kMarginToleranceDb
                       : db > mask->stopCeilingDb + kMarginToleranceDb)
                return true;
        }
        return false;
    };
    const QRgb oldPen = s.SelectPen(kCurve);
    // Starts at -2 because -1 would make column 0 look like the continuation of a run.
    int previous = -2; // the last violating column
    int previousY = 0;
    const auto visit = [&](int i, double f, double db) {
        if (!violates(f, db))
            return;
        const int y = ClampToInt(int64_t(H) - std::max(LevelHeight(db), kOriginUp));
        const int x = kOriginX + i;
        // Three strokes one row apart give the thickness. A column right after another violating
        // one starts at that one's level, so a run is joined up, which relies on columns arriving
        // in ascending order.
        for (int dy = -1; dy <= 1; ++dy) {
            s.MoveTo(previous == i - 1 ? x - 1 : x, (previous == i - 1 ? previousY : y) + dy);
            s.LineTo(x + 1, y + dy);
        }
        previous = i;
        previousY = y;
    };
    ForEachFrequencyColumn(Columns(), t, [&](int i, int level, int j, double f, double, double) {
        visit(i, f, t.respDb[level][j]);
    });
    s.SelectPen(oldPen);
}
