// SPDX-License-Identifier: MIT
// The frequency picture's legends.
#include "plot/legend.h"

#include <algorithm>

using namespace PlotColours;

namespace {

// The legend line's baseline below the picture's top edge and its right end left of the
// picture's right edge.
constexpr int kLegendBaseline = 12;
constexpr int kLegendRightMargin = 24;
// The legend box: its inset from the grid's corner, its padding and the length of a sample.
constexpr int kLegendInset = 4;
constexpr int kLegendPadding = 4;
constexpr int kSampleLength = 14;

} // namespace

// With right alignment the tail has to go first: it ends at the margin, and the text is then
// placed to end where the tail begins. The tail's width is taken as one font cell per char of the
// string, so a 5-char tail in 6-pixel cells on a 1060-pixel picture moves the text's right end
// from 1036 to 1006.
void DrawLegendLine(CDrawSurface& s, const PlotGrid& g, const CPlotFont& font,
    const std::string& text, QRgb colour, const std::string& tail, QRgb tailColour)
{
    // Alignment and text colour are put back at the end; the font stays selected.
    s.SelectFont(&font);
    const TextAlign oldAlign = s.SetTextAlign(TextAlign::RightBaseline);
    int right = g.width - kLegendRightMargin;
    const QRgb oldColour = s.SetTextColor(tailColour);
    if (!tail.empty()) {
        s.TextOut(right, kLegendBaseline, tail);
        right -= static_cast<int>(tail.size()) * font.CellWidth();
    }
    s.SetTextColor(colour);
    s.TextOut(right, kLegendBaseline, text);
    s.SetTextAlign(oldAlign);
    s.SetTextColor(oldColour);
}

// The box is measured from the rows first, then painted over what is already there, so it belongs
// after the curves it should cover. With no rows it is still drawn, as an empty frame 8 pixels
// high.
QRect DrawLegendBox(
    CDrawSurface& s, const PlotGrid& g, const CPlotFont& font, const std::vector<LegendRow>& rows)
{
    s.SelectFont(&font);
    size_t longest = 0;
    for (const LegendRow& row : rows)
        longest = std::max(longest, row.text.size());
    const int rowHeight = font.CellHeight();
    // Padding, sample, padding, text, padding: 26 pixels plus the longest text, so 86 for ten
    // 6-pixel cells.
    const int width = 2 * kLegendPadding + kSampleLength + kLegendPadding
        + font.CellWidth() * static_cast<int>(longest);
    const int height = 2 * kLegendPadding + rowHeight * static_cast<int>(rows.size());
    const int right = kOriginX + g.gridWidth - kLegendInset;
    const int top = g.height - kOriginUp - g.gridHeight + kLegendInset;
    // A box wider than the grid keeps its right edge and is cut to start just right of the
    // vertical axis.
    const int left = std::max(right - width, kOriginX + 1);

    const QRgb oldPen = s.SelectPen(kBorder);
    const QRgb oldBrush = s.SelectBrush(kBackground);
    s.Rectangle(left, top, right, top + height);
    const QRgb oldColour = s.SetTextColor(kBlack);
    const TextAlign oldAlign = s.SetTextAlign(TextAlign::LeftBaseline);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int rowTop = top + kLegendPadding + rowHeight * static_cast<int>(r);
        const int middle = rowTop + rowHeight / 2;
        const int x = left + kLegendPadding;
        // A patch row shows the requirement's fixed colours; its own colour reaches only the text.
        if (rows[r].patch) {
            s.Shade(x, rowTop + 3, x + kSampleLength, rowTop + rowHeight - 3, kForbidden);
            s.SelectPen(kMaskLine);
            s.MoveTo(x, rowTop + 3);
            s.LineTo(x + kSampleLength, rowTop + 3);
        } else {
            s.SelectPen(rows[r].colour);
            // Two lines, one below the other, make the sample two pixels thick.
            for (int dy = 0; dy < 2; ++dy) {
                s.MoveTo(x, middle + dy);
                s.LineTo(x + kSampleLength, middle + dy);
            }
        }
        s.SetTextColor(rows[r].colour);
        s.TextOut(x + kSampleLength + kLegendPadding, rowTop + rowHeight - 3, rows[r].text);
    }
    s.SetTextAlign(oldAlign);
    s.SetTextColor(oldColour);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
    // Rectangle was given right and bottom edges one past the box, while QRect's corner points are
    // inclusive, hence the minus one.
    return QRect(QPoint(left, top), QPoint(right - 1, top + height - 1));
}
