// SPDX-License-Identifier: MIT
// A plotter host without a window: fixed picture sizes and the value rules of the window's
// f. min, f. max and frequency displays, for tools and tests.
#pragma once

#include "plot/graphical.h"
#include "plot/plot_host.h"

#include <cstdint>
#include <memory>

class CHeadlessPlotHost : public IPlotHost
{
public:
    // Both pictures default to the window's 1060 x 333 pixels.
    CHeadlessPlotHost(const PlotState& state, CGraphical& plotter);

    void SetPictureSize(PlotPicture picture, int width, int height);
    void SetDesignValid(bool valid) { designValid = valid; }
    int RepaintRequests() const { return repaints; }

    bool PictureSize(PlotPicture picture, int& width, int& height) const override;
    bool DesignValid() const override { return designValid; }
    // Below 0.99 Hz the value becomes 0; above f. max it becomes f. max.
    void SetFmin(double hz) override;
    // Below f. min the value becomes f. min, then below 0.99 Hz it becomes 0.
    void SetFmax(double hz) override;
    // Limited below by 0 and by f. min; stored in both marker frequencies.
    void ShowFrequency(double hz) override;
    void RequestRepaint() override { ++repaints; }

private:
    PlotState st;
    CGraphical& plotter;
    int freqWidth = 1060;
    int freqHeight = 333;
    int timeWidth = 1060;
    int timeHeight = 333;
    bool designValid = false;
    int repaints = 0;
};

// The state a window keeps for the pictures, with a plotter and a window-free host over it: for
// tools, benchmarks and tests. The response tables (1.5 MiB) are on the heap.
struct HeadlessPlotScene
{
    explicit HeadlessPlotScene(double initialFmax = 0)
        : fMax(initialFmax)
    { }
    HeadlessPlotScene(const HeadlessPlotScene&) = delete;
    HeadlessPlotScene& operator=(const HeadlessPlotScene&) = delete;

    std::unique_ptr<ResponseTables> tables = std::make_unique<ResponseTables>();
    FilterSpec spec {};
    FilterDesign design {};
    double fMin = 0;
    double fMax = 0;
    double markerFrequency = 0;
    int32_t logScale = 0;
    int32_t analyzerMode = 0;
    PlotState state { *tables, spec, design, fMin, fMax, markerFrequency, logScale, analyzerMode };
    CGraphical plot { state };
    CHeadlessPlotHost host { state, plot };
};
