// SPDX-License-Identifier: MIT
// What the plotter reads of the application's shared state, and what it asks of the window
// that shows its pictures.
#pragma once

#include "analysis/response_tables.h"
#include "engine/filter_types.h"

#include <cstdint>

// References to the shared state owned by the application object.
struct PlotState
{
    ResponseTables& tables;
    FilterSpec& spec;
    FilterDesign& design;
    double& fMin; // Hz, left end of the frequency axis
    double& fMax; // Hz, right end of the frequency axis
    double& markerFrequency; // Hz, marker and burst frequency
    int32_t& logScale; // 0 linear, 1 logarithmic frequency axis
    int32_t& analyzerMode; // 0 Filter Synthesizer, 1 Filter Analyzer
};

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
    // A design or analysed cascade is present.
    virtual bool DesignValid() const = 0;
    // Limit, store, show and remember f. min / f. max (Hz).
    virtual void SetFmin(double hz) = 0;
    virtual void SetFmax(double hz) = 0;
    // Store the marker frequency into markerFrequency and the plotter's markerFreq, show it.
    virtual void ShowFrequency(double hz) = 0;
    // Post a repaint of both pictures.
    virtual void RequestRepaint() = 0;
};
