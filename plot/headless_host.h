// SPDX-License-Identifier: MIT
// A plotter host without a window: fixed picture sizes and the display rules of the workflow,
// for tools, benchmarks and tests.
#pragma once

#include "plot/graphical.h"
#include "plot/plot_host.h"
#include "plot/plot_session.h"
#include "workflow/display_rules.h"
#include "workflow/filter_state.h"

#include <cstdint>

class CHeadlessPlotHost : public IPlotHost
{
public:
    // Both pictures default to the window's 1060 x 333 pixels.
    CHeadlessPlotHost(FilterState& state, DisplayRules& display);

    void SetPictureSize(PlotPicture picture, int width, int height);
    void SetDesignValid(bool valid) { st.designValid = valid; }
    int RepaintRequests() const { return repaints; }

    bool PictureSize(PlotPicture picture, int& width, int& height) const override;
    // The marker's rules: never below 0 nor below f. min.
    void ShowFrequency(double hz) override;
    void RequestRepaint() override { ++repaints; }

private:
    FilterState& st;
    DisplayRules& display;
    int freqWidth = 1060;
    int freqHeight = 333;
    int timeWidth = 1060;
    int timeHeight = 333;
    int repaints = 0;
};

// The session of a state with its workflow and plotter, and a window-free host over it: for
// tools, benchmarks and tests. The state (1.6 MiB) is the session's own; the names below refer
// into it, and the display rules are the workflow's.
struct HeadlessPlotScene : PlotSession
{
    explicit HeadlessPlotScene(double initialFmax = 0) { state->fMax = initialFmax; }

    ResponseTables* tables = &state->tables;
    FilterSpec& spec = state->spec;
    FilterDesign& design = state->design;
    double& fMin = state->fMin;
    double& fMax = state->fMax;
    double& markerFrequency = state->markerFrequency;
    int32_t& logScale = state->logScale;
    int32_t& analyzerMode = state->analyzerMode;
    DisplayRules& display = workflow.Display();
    CGraphical& plot = plotter;
    CHeadlessPlotHost host { *state, display };
};
