// SPDX-License-Identifier: MIT
// Shared state, plotter and window-free host for the plot tests, with pixel helpers.
#pragma once

#include "analysis/burst_simulation.h"
#include "analysis/response.h"
#include "engine/design.h"
#include "plot/graphical.h"
#include "plot/headless_host.h"
#include "tests/support/requests.h"
#include "util/cformat.h"
#include "util/util.h"

#include <QRect>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class PlotFixture : public ::testing::Test, public HeadlessPlotScene
{
protected:
    PlotFixture()
        : HeadlessPlotScene(24000)
    {
        plot.SetHost(&host);
        plot.FrequencySurface().SetTextLog(&freqTexts);
        plot.TimeSurface().SetTextLog(&timeTexts);
    }

    // A design through the engine and its response through the sweep, as the window's design
    // sequence does; the display range is f. min 0 and f. max fmax.
    void Design(int kind, int type, int order, double fs, double fc1, double fc2, double fmax)
    {
        spec = testsupport::MakeSpec(kind, type, order, fs, fc1, fc2);
        design = FilterDesign {};
        ASSERT_EQ(DesignFilter(spec, design), 0);
        fMin = 0;
        fMax = fmax;
        ASSERT_EQ(
            response.ComputeFrequencyResponse(*tables, design, fs, fmax, fs, 20, analyzerMode), 1);
        host.SetDesignValid(true);
    }

    void PlaceMarker(double hz)
    {
        host.ShowFrequency(hz);
        plot.MarkerFromFrequency(hz);
    }

    // The display rules' range correction of the logarithmic scale, with the marker placed again
    // when the range moved, as the window does before it paints.
    void SettleRange()
    {
        if (display.SettleLogRange())
            plot.MarkerFromFrequency(markerFrequency);
    }

    // Clears the text logs and paints both pictures.
    void Paint()
    {
        freqTexts.clear();
        timeTexts.clear();
        plot.Paint();
    }

    QRgb FreqPixel(int x, int y) { return plot.FrequencySurface().Pixel(x, y); }
    QRgb TimePixel(int x, int y) { return plot.TimeSurface().Pixel(x, y); }

    static int CountColour(CDrawSurface& s, const QRect& r, QRgb colour)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += s.Pixel(x, y) == (colour | 0xff000000u);
        return n;
    }
    static QRect Whole(CDrawSurface& s) { return QRect(0, 0, s.Width(), s.Height()); }

    static std::vector<std::string> Texts(const std::vector<TextRecord>& log, QRgb colour)
    {
        std::vector<std::string> out;
        for (const TextRecord& t : log)
            if (t.colour == (colour | 0xff000000u))
                out.push_back(t.text);
        return out;
    }
    static const TextRecord* Find(const std::vector<TextRecord>& log, const std::string& text)
    {
        for (const TextRecord& t : log)
            if (t.text == text)
                return &t;
        return nullptr;
    }

    CResponse response;
    std::vector<TextRecord> freqTexts;
    std::vector<TextRecord> timeTexts;
};
