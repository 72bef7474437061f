// SPDX-License-Identifier: MIT
// One full paint of both pictures, as every marker drag step costs it.
#include "analysis/burst_simulation.h"
#include "analysis/response.h"
#include "cli/png_writer.h"
#include "engine/design.h"
#include "plot/graphical.h"
#include "plot/headless_host.h"
#include "workflow/views.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Fonts and painting need a GUI application; without a display the offscreen platform serves.
void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "bench_plot";
    static char* argv[] = { name, nullptr };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

struct Scene : HeadlessPlotScene
{
    Scene()
        : HeadlessPlotScene(30000)
    { }

    // A Chebyshev band pass of order 16 (16 sections), marker in its pass band, a 2 ms span
    // so that the output is drawn from the x32 signal.
    bool Build(int log)
    {
        spec.kind = kChebyshev;
        spec.type = kBandPass;
        spec.order = 16;
        spec.fs = 48000;
        spec.fc1 = 1000;
        spec.fc2 = 4000;
        spec.ripple = 1;
        spec.attenuation = 60;
        spec.coefCapacity = 36;
        logScale = log;
        if (DesignFilter(spec, design) != 0 || design.nbSections != 16)
            return false;
        CResponse response;
        if (response.ComputeFrequencyResponse(*tables, design, 48000, fMax, 48000, 20, 0) != 1)
            return false;
        plot.SetHost(&host);
        host.SetDesignValid(true);
        plot.SetTMax(0.002);
        host.ShowFrequency(2500);
        plot.MarkerFromFrequency(2500);
        plot.Paint();
        return plot.Burst().result().status == 0 && plot.Burst().result().pps > 1;
    }
};

// The scene built (in a GUI application), or null after marking the benchmark as failed.
std::unique_ptr<Scene> BuiltScene(benchmark::State& state, int log)
{
    EnsureGuiApplication();
    auto scene = std::make_unique<Scene>();
    if (!scene->Build(log)) {
        state.SkipWithError("the scene could not be built");
        return nullptr;
    }
    return scene;
}

void BM_PaintBothPictures(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = BuiltScene(state, static_cast<int>(state.range(0)));
    if (!scene)
        return;
    for (auto _ : state) {
        scene->plot.Paint();
        benchmark::DoNotOptimize(scene->plot.FrequencySurface().Pixel(100, 100));
    }
}
BENCHMARK(BM_PaintBothPictures)->Arg(0)->Arg(1)->ArgName("log")->Unit(benchmark::kMillisecond);

// What a choice of the phase (0) or group-delay (1) view costs the window before it repaints:
// the view's table on the full three-level grid of the 16 sections, its extremes and gaps.
void BM_SwitchFrequencyView(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = BuiltScene(state, 0);
    if (!scene)
        return;
    const FrequencyView view
        = state.range(0) == 0 ? FrequencyView::kPhase : FrequencyView::kGroupDelay;
    for (auto _ : state) {
        scene->state->frequencyView = FrequencyView::kMagnitude;
        UpdateViewData(*scene->state);
        scene->state->frequencyView = view;
        UpdateViewData(*scene->state);
        benchmark::DoNotOptimize(CurrentFrequencyViewTable(*scene->state));
    }
}
BENCHMARK(BM_SwitchFrequencyView)->Arg(0)->Arg(1)->ArgName("delay")->Unit(benchmark::kMillisecond);

// One paint of both pictures in the group-delay view with the impulse response: each marker
// drag step in those views.
void BM_PaintBothPicturesInViews(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = BuiltScene(state, static_cast<int>(state.range(0)));
    if (!scene)
        return;
    scene->state->frequencyView = FrequencyView::kGroupDelay;
    ChooseTimeView(*scene->state, TimeView::kImpulse);
    UpdateViewData(*scene->state);
    for (auto _ : state) {
        scene->plot.Paint();
        benchmark::DoNotOptimize(scene->plot.FrequencySurface().Pixel(100, 100));
    }
}
BENCHMARK(BM_PaintBothPicturesInViews)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("log")
    ->Unit(benchmark::kMillisecond);

// The PNG of both pictures as orvane-cli plot writes it (a 4-bit palette, Up filter, zlib level
// 1), beside Qt's PNG writer at quality 80, which picks zlib's fastest level but lets libpng
// try every row filter on 8-bit RGB rows; the bytes of each file are reported.
void BM_WritePng(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = BuiltScene(state, 0);
    if (!scene)
        return;
    const QImage top = scene->plot.FrequencyImage();
    const QImage bottom = scene->plot.TimeImage();
    const bool ours = state.range(0) == 0;
    QImage stacked;
    if (!ours) {
        // The former way: both pictures drawn into one image first.
        stacked = QImage(top.width(), top.height() + bottom.height(), QImage::Format_RGB32);
        for (int y = 0; y < stacked.height(); ++y) {
            const QImage& source = y < top.height() ? top : bottom;
            const int row = y < top.height() ? y : y - top.height();
            std::copy_n(source.constScanLine(row), top.width() * 4, stacked.scanLine(y));
        }
    }
    QByteArray png;
    for (auto _ : state) {
        if (ours) {
            const QImage* pictures[] = { &top, &bottom };
            std::string reason;
            if (!WriteStackedPng(pictures, png, reason)) {
                state.SkipWithError(reason.c_str());
                return;
            }
        } else {
            png.clear();
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            stacked.save(&buffer, "PNG", 80);
        }
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_WritePng)->Arg(0)->Arg(1)->ArgName("qt")->Unit(benchmark::kMillisecond);

} // namespace
