// SPDX-License-Identifier: MIT
// The window-free plotter host.
#include "plot/headless_host.h"

#include "plot/graphical.h"

CHeadlessPlotHost::CHeadlessPlotHost(const PlotState& state, CGraphical& p)
    : st(state)
    , plotter(p)
{ }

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
    return width > 0 && height > 0;
}

void CHeadlessPlotHost::SetFmin(double hz)
{
    if (hz < 0.99)
        hz = 0;
    if (hz > st.fMax)
        hz = st.fMax;
    st.fMin = hz;
}

void CHeadlessPlotHost::SetFmax(double hz)
{
    if (hz < st.fMin)
        hz = st.fMin;
    if (hz < 0.99)
        hz = 0;
    st.fMax = hz;
}

void CHeadlessPlotHost::ShowFrequency(double hz)
{
    if (hz < 0)
        hz = 0;
    if (hz < st.fMin)
        hz = st.fMin;
    st.markerFrequency = hz;
    plotter.SetMarkerFreq(hz);
    RequestRepaint();
}
