// SPDX-License-Identifier: MIT
// The main window as a user feels it, under the offscreen platform: one whole Create (the panel
// read, the design, the sweep, the burst, both pictures painted into the widgets' images and the
// window repainted) and one step of a marker drag (the burst at the new frequency and the
// repaint).
#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "ui/picture_frame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every box is answered OK or Yes, every file dialog is cancelled: nothing a benchmark does
// asks for one.
class SilentDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        ++shown;
        return request.yesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QString GetOpenFileName(const FileDialogRequest&) override { return QString(); }
    QString GetSaveFileName(const FileDialogRequest&) override { return QString(); }
    int shown = 0;
};

// The window as start-up builds it, on a settings store of its own, shown off-screen.
struct Window
{
    Window()
        : app(MakeLarge<COrvaneApp>())
    {
        app->OpenSettingsStore();
        app->ResetStartState();
        dialog = std::make_unique<COrvaneDlg>(*app, dialogs);
        dialog->show();
        Settle();
    }
    ~Window()
    {
        dialog.reset();
        app.reset();
    }
    // The events a click leaves behind: the queued repaint of the pictures and the widgets'
    // own repaint.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The request in the panel, as a user types it.
    void Request(int type, int kind, const char* fs, const char* fc1, const char* fc2,
        const char* order, const char* ripple, const char* attenuation)
    {
        dialog->Radio(type)->click();
        dialog->Radio(kind)->click();
        dialog->Field(Ctl::Fs)->setText(QString::fromLatin1(fs));
        dialog->Field(Ctl::Fc1)->setText(QString::fromLatin1(fc1));
        dialog->Field(Ctl::Fc2)->setText(QString::fromLatin1(fc2));
        dialog->Field(Ctl::Order)->setText(QString::fromLatin1(order));
        dialog->Field(Ctl::Ripple)->setText(QString::fromLatin1(ripple));
        dialog->Field(Ctl::Attenuation)->setText(QString::fromLatin1(attenuation));
    }
    void Mouse(QEvent::Type type, QPoint position)
    {
        CPictureFrame* frame = dialog->Picture(Ctl::FreqFrame);
        QMouseEvent event(type, position, frame->mapToGlobal(position), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &event);
    }

    SilentDialogs dialogs;
    LargePtr<COrvaneApp> app;
    std::unique_ptr<COrvaneDlg> dialog;
};

Window* window = nullptr;

// Create on an order-16 Cauer band pass (16 sections, the slowest design and the widest sweep),
// first with a request that changed (the range and the sweep grid are new), then the same
// request again (the grid is kept).
void BM_WindowCreate(benchmark::State& state)
{
    const bool changed = state.range(0) != 0;
    window->Request(Ctl::BandPass, Ctl::Cauer, "48000", "1000", "4000", "16", "1", "60");
    window->dialog->OnCreate();
    Window::Settle();
    bool other = false;
    for (auto _ : state) {
        if (changed) {
            other = !other;
            window->dialog->Field(Ctl::Fs)->setText(
                other ? QStringLiteral("44100") : QStringLiteral("48000"));
        }
        window->dialog->OnCreate();
        Window::Settle();
    }
    state.counters["messages"] = window->dialogs.shown;
}
BENCHMARK(BM_WindowCreate)->ArgName("new_fs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of a marker drag across the frequency picture of the same design: the pointer moves
// between two columns, so every step moves the marker.
void BM_WindowMarkerDragStep(benchmark::State& state)
{
    window->Request(Ctl::BandPass, Ctl::Cauer, "48000", "1000", "4000", "16", "1", "60");
    window->dialog->OnCreate();
    Window::Settle();
    const int y = window->dialog->Picture(Ctl::FreqFrame)->height() / 2;
    window->Mouse(QEvent::MouseButtonPress, QPoint(300, y));
    Window::Settle();
    int x = 300;
    for (auto _ : state) {
        x = x == 300 ? 301 : 300;
        window->Mouse(QEvent::MouseMove, QPoint(x, y));
        Window::Settle();
    }
    window->Mouse(QEvent::MouseButtonRelease, QPoint(x, y));
    Window::Settle();
    if (!window->dialog->Dragging() && window->dialog->MarkerColumn() != x)
        state.SkipWithError("the marker did not follow the pointer");
}
BENCHMARK(BM_WindowMarkerDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its preferences in a folder of its own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Window shown;
        window = &shown;
        benchmark::RunSpecifiedBenchmarks();
        window = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
