// SPDX-License-Identifier: MIT
// What the plotter asks of the window that shows its pictures. The plotter draws from the shared
// state (FilterState) and changes none of it while drawing.
#pragma once

#include "workflow/filter_state.h"

enum class PlotPicture
{
    Frequency, // control 1000
    Time // control 1001
};

// The window side of the plotter. A plotter without a host draws nothing and asks for
// nothing; CHeadlessPlotHost serves tools and tests without a window.
class IPlotHost
{
public:
    virtual ~IPlotHost() = default;
    // Size of a picture's client area in logical pixels; false when the picture is missing.
    virtual bool PictureSize(PlotPicture picture, int& width, int& height) const = 0;
    // The marker follows the pointer to hz: apply the marker's rules and show it.
    virtual void ShowFrequency(double hz) = 0;
    // Post a repaint of both pictures.
    virtual void RequestRepaint() = 0;
};
