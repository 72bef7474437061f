// SPDX-License-Identifier: MIT
// The window-free plotter host.
#include "plot/headless_host.h"

// Keeps one size per picture for the plotter to query, without a window, and forwards marker
// frequencies to the display rules.
CHeadlessPlotHost::CHeadlessPlotHost(FilterState& state, DisplayRules& rules)
    : st(state)
    , display(rules)
{ }

// Takes effect only until the plotter has made that picture's surface, which keeps its first size.
void CHeadlessPlotHost::SetPictureSize(PlotPicture picture, int width, int height)
{
    if (picture == PlotPicture::Frequency) {
        freqWidth = width;
        freqHeight = height;
    } else {
        timeWidth = width;
        timeHeight = height;
    }
}

bool CHeadlessPlotHost::PictureSize(PlotPicture picture, int& width, int& height) const
{
    width = picture == PlotPicture::Frequency ? freqWidth : timeWidth;
    height = picture == PlotPicture::Frequency ? freqHeight : timeHeight;
    // The outputs are written even on failure: 640 by 0 returns false with width already 640.
    return width > 0 && height > 0;
}

void CHeadlessPlotHost::ShowFrequency(double hz)
{
    display.ShowFrequency(hz);
    // CGraphical::MarkerFromMouse also requests a repaint after this call, so one marker move asks
    // twice.
    RequestRepaint();
}
