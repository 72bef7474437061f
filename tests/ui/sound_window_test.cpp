// SPDX-License-Identifier: MIT
// "Filter a sound file..." in the frequency picture's menu, with the dialogs answered by the
// test: the suggested output name, the progress, a cancel that writes nothing, a rate that
// differs, a file that cannot be read, and the Sound spectrum window with its curves.
#include "plot/sound_spectrum_plot.h"
#include "tests/ui/ui_test_support.h"
#include "ui/sound_window.h"
#include "ui/updown.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// The cast is unchecked, so the widget must be a button of some kind. QAbstractButton::click does
// nothing on a disabled button, so a control that is greyed out leaves the state as it was and
// shows up only in a later check.
void Click(QWidget* widget)
{
    static_cast<QAbstractButton*>(widget)->click();
}

// A mono PCM16 WAV of white noise (a linear congruential generator) at rate.
void WriteNoise(const QString& path, int rate, int frames)
{
    QByteArray data;
    // The seed is fixed, so each run filters the same noise and the levels read from the picture
    // can be compared with fixed limits.
    uint32_t state = 1;
    for (int n = 0; n < frames; ++n) {
        // The unsigned product wraps modulo 2^32, which is the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // The upper half of the state becomes a signed sample, and the division by 4 keeps it
        // within -8192 to 8191, which leaves headroom below full scale. The first state is
        // 1015568748, its upper half 15496, the sample 3874.
        const int16_t word = static_cast<int16_t>(state >> 16) / 4;
        // Low byte first, as WAV stores it: 3874 is 0x0f22 and goes out as 22 0f.
        data.append(static_cast<char>(word & 0xff));
        data.append(static_cast<char>((word >> 8) & 0xff));
    }
    // Writes the lowest bytes of v in little-endian order; 48000 is 0xbb80 and becomes 80 bb 00
    // 00.
    auto le = [](uint32_t v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xff));
        return b;
    };
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data header make 36, plus the samples. For 30000 frames the data is 60000 bytes,
    // the size field 60036 and the whole file 60044. The byte rate is rate * 2 because a frame is
    // one sample of two bytes.
    QByteArray wav = "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2)
        + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
    QFile file(path);
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// Fills the given menu as the dialog would for that picture and picks the entry by its exact text.
// A null result means that the picture does not offer the entry. The callers pass a new menu each
// time and keep it alive while they use the action.
QAction* Entry(COrvaneDlg& dialog, QMenu& menu, PlotPicture picture)
{
    dialog.FillPictureMenu(menu, picture);
    for (QAction* action : menu.actions())
        if (action->text() == QStringLiteral("Filter a sound file..."))
            return action;
    return nullptr;
}

// Finds the window by its type among the dialog's own children. It is null until a run has made
// one; a window that was closed can still be found, so tests of closing look at isVisible.
CSoundSpectrumWindow* SoundWindow(const COrvaneDlg& dialog)
{
    return dialog.findChild<CSoundSpectrumWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first row from the top of column x that has the colour; -1 when none has.
int RowOf(const QImage& image, int x, const QColor& colour)
{
    // The match is exact, so a pixel blended with its neighbours does not count. Row 0 is the top
    // of the picture, so a smaller result means a higher level.
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour)
            return y;
    return -1;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so every test starts with its own
// store, dialog and designed filter. The tests put paths and answers in the queues of w->dialogs
// first and then trigger the menu entry.
class SoundWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        store = std::make_unique<TestStore>();
        // The window is built on the store, so the store has to exist first.
        w = std::make_unique<TestWindow>(*store);
        w->dialog->show();
        // A Low Pass Butterworth of order 4 at 1000 Hz and 48000 Hz.
        Click(w->dialog->Radio(Ctl::LowPass));
        Click(w->dialog->Radio(Ctl::Butterworth));
        w->Type(Ctl::Fs, QStringLiteral("48000"));
        w->Type(Ctl::Fc1, QStringLiteral("1000"));
        w->Type(Ctl::Order, QStringLiteral("4"));
        // The typed values take effect as a design through Create; the check below stops a test
        // from running without a valid filter.
        Click(w->dialog->Control(Ctl::Create));
        QVERIFY(w->dialog->DesignValid());
        folder = store->Folder() + QStringLiteral("/sound");
        QVERIFY(QDir().mkpath(folder));
        input = folder + QStringLiteral("/noise.wav");
    }
    void cleanup()
    {
        // The reverse of init: the window goes before the store it was built on.
        w.reset();
        store.reset();
    }

    void entryInTheFrequencyPictureOnly()
    {
        QMenu frequency;
        QVERIFY(Entry(*w->dialog, frequency, PlotPicture::Frequency));
        QMenu time;
        QVERIFY(!Entry(*w->dialog, time, PlotPicture::Time));
    }

    void filteredFileAndSpectrumWindow()
    {
        WriteNoise(input, 48000, 30000);
        // Both paths are queued before the trigger, because the dialogs opened during the run take
        // their answers from these queues.
        w->dialogs.openPaths.enqueue(input);
        const QString output = folder + QStringLiteral("/filtered.wav");
        w->dialogs.savePaths.enqueue(output);
        QMenu menu;
        Entry(*w->dialog, menu, PlotPicture::Frequency)->trigger();

        QCOMPARE(w->dialogs.saveRequests.size(), 1);
        QCOMPARE(w->dialogs.saveRequests[0].initialName,
            folder + QStringLiteral("/noise_") + QString::fromLatin1(w->app->defaultFileName)
                + QStringLiteral(".wav"));
        QVERIFY(w->dialogs.saveRequests[0].promptOverwrite);
        // One fraction a block, rising to the whole file.
        const QVector<double>& p = w->dialogs.progress;
        QVERIFY(p.size() >= 3);
        for (int i = 1; i < p.size(); ++i)
            QVERIFY(p[i] > p[i - 1]);
        QCOMPARE(p.last(), 1.0);
        // 30000 samples of 16 bits already need 60000 bytes, so a header alone or a file cut short
        // fails here.
        QVERIFY(QFileInfo(output).size() > 60000);
        QVERIFY(w->dialogs.messages.isEmpty());

        CSoundSpectrumWindow* window = SoundWindow(*w->dialog);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->SummaryText().contains(
            QStringLiteral("samples per channel: 30000 (1 channel, 48000 Hz, double)")));
        // The low pass: the output lies on the input at 200 Hz and far below it at 10 kHz
        // (more than 60 dB down).
        const QImage& image = window->Image();
        // Setting this variable to a path keeps the picture for a look by eye; the checks do not
        // depend on it.
        if (!qEnvironmentVariableIsEmpty("ORVANE_SOUND_PICTURE"))
            image.save(qEnvironmentVariable("ORVANE_SOUND_PICTURE"));
        const SpectrumAxis& axis = window->Axis();
        const int right = image.width() - 12;
        // Maps a frequency to the nearest pixel column, with the plot area running from column 52
        // to 12 short of the right edge. If the plot's margins change, these numbers must change
        // too.
        auto column = [&](double f) {
            return static_cast<int>(std::lround(SpectrumX(axis, f, 52, right)));
        };
        // Decibels for one pixel row, over the height without the 28 and 26 rows of margin. With a
        // span of 120 dB over 400 rows a row would be 0.3 dB, and 60 dB would be 200 rows.
        const double dbPerRow = (axis.dbTop - axis.dbBottom) / (image.height() - 28 - 26);
        const int x10k = column(10000);
        const int in10k = RowOf(image, x10k, kSpectrumInputColour);
        const int out10k = RowOf(image, x10k, kSpectrumOutputColour);
        QVERIFY(in10k > 0);
        QVERIFY(out10k > 0);
        // Rows grow downwards, so a positive difference puts the output below the input. An order
        // 4 Butterworth falls about 80 dB a decade, and 10 kHz is a decade above the corner, so
        // the limit of 60 leaves some 20 dB for the scatter of the noise.
        QVERIFY2((out10k - in10k) * dbPerRow > 60,
            qPrintable(QStringLiteral("%1 dB apart").arg((out10k - in10k) * dbPerRow)));
        // White noise is flat: the output at 200 Hz, in the pass band, lies at the input's level
        // (read at 20 kHz, where the output does not cover it).
        const int in20k = RowOf(image, column(20000), kSpectrumInputColour);
        const int out200 = RowOf(image, column(200), kSpectrumOutputColour);
        QVERIFY(in20k > 0);
        QVERIFY(out200 > 0);
        QVERIFY(std::abs(in20k - out200) * dbPerRow < 6);
        QVERIFY(RowOf(image, x10k, kSpectrumMagnitudeColour) > 0
            || RowOf(image, x10k + 1, kSpectrumMagnitudeColour) > 0);
    }

    void cancelWritesNothing()
    {
        WriteNoise(input, 48000, 30000);
        w->dialogs.openPaths.enqueue(input);
        w->dialogs.savePaths.enqueue(folder + QStringLiteral("/filtered.wav"));
        // Cancels at the first progress report. The same length gives at least three reports in
        // the full run above, so the cancel falls in the middle of the work.
        w->dialogs.cancelAfter = 1;
        QMenu menu;
        Entry(*w->dialog, menu, PlotPicture::Frequency)->trigger();
        QCOMPARE(w->dialogs.progress.size(), 1);
        // Hidden files are listed as well, so a temporary file left behind would also fail the
        // test.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("noise.wav") });
        QVERIFY(!SoundWindow(*w->dialog));
        QVERIFY(w->dialogs.messages.isEmpty());
    }

    void otherRateAsksFirst()
    {
        WriteNoise(input, 44100, 2000);
        const QString output = folder + QStringLiteral("/filtered.wav");
        // No has to come first: after Yes the output exists, and the check that No writes nothing
        // could not hold. Both passes queue the same save path, so it does not matter whether No
        // leaves its one unused.
        for (const MessageAnswer answer : { MessageAnswer::No, MessageAnswer::Yes }) {
            w->dialogs.openPaths.enqueue(input);
            w->dialogs.savePaths.enqueue(output);
            w->dialogs.answers.enqueue(answer);
            QMenu menu;
            Entry(*w->dialog, menu, PlotPicture::Frequency)->trigger();
            QVERIFY(w->dialogs.messages.last().yesNo);
            QVERIFY(w->dialogs.messages.last().text.contains(QStringLiteral("44100 Hz")));
            QCOMPARE(QFileInfo::exists(output), answer == MessageAnswer::Yes);
        }
    }

    // The window keeps its run on the frequency picture's axis while the state would filter as
    // the run did; another filter (sections, fs, number format, scaling) closes it.
    void spectrumWindowFollowsTheFilter()
    {
        WriteNoise(input, 48000, 4000);
        auto run = [&] {
            w->dialogs.openPaths.enqueue(input);
            w->dialogs.savePaths.enqueue(folder + QStringLiteral("/filtered.wav"));
            QMenu menu;
            Entry(*w->dialog, menu, PlotPicture::Frequency)->trigger();
            CSoundSpectrumWindow* window = SoundWindow(*w->dialog);
            QVERIFY(window && window->isVisible());
        };
        // The second pass handles events that were posted while the first one ran.
        auto settle = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        run();
        CSoundSpectrumWindow* window = SoundWindow(*w->dialog);
        const double fMax = window->Axis().fMax;
        // The filter stays the same here and below; only the axis changes, so the window must stay
        // open and take over the new fMax and the log scale.
        Click(w->dialog->Spin(Ctl::FmaxSpin)->DownButton());
        settle();
        QVERIFY(window->isVisible());
        QVERIFY(w->app->fMax < fMax);
        QCOMPARE(window->Axis().fMax, w->app->fMax);
        Click(w->dialog->Radio(Ctl::Log));
        settle();
        QVERIFY(window->isVisible());
        QVERIFY(window->Axis().logScale);

        struct Change
        {
            const char* name;
            std::function<void()> apply;
        };
        const Change changes[] = {
            { "another order",
                [&] {
                    w->Type(Ctl::Order, QStringLiteral("6"));
                    Click(w->dialog->Control(Ctl::Create));
                } },
            { "another fs",
                [&] {
                    w->Type(Ctl::Fs, QStringLiteral("44100"));
                    Click(w->dialog->Control(Ctl::Create));
                } },
            { "a failed design",
                [&] {
                    // This change has to stay the last in the table, because the checks after the
                    // loop expect the failed design to be still in force.
                    w->Type(Ctl::Fs, QStringLiteral("-2465 Hz"));
                    Click(w->dialog->Control(Ctl::Create));
                } },
        };
        for (const Change& change : changes) {
            // Each change closes the window, so every pass designs the starting filter again and
            // makes a new run before it applies its own change.
            w->Type(Ctl::Fs, QStringLiteral("48000"));
            w->Type(Ctl::Fc1, QStringLiteral("1000"));
            w->Type(Ctl::Order, QStringLiteral("4"));
            Click(w->dialog->Control(Ctl::Create));
            run();
            change.apply();
            settle();
            QVERIFY2(!SoundWindow(*w->dialog)->isVisible(), change.name);
        }
        // The failed design left: the entry does not run the filter held before.
        QVERIFY(!w->dialog->DesignValid());
        QMenu menu;
        // The entry is still in the menu but disabled, unlike in the time picture, where it is
        // absent.
        QVERIFY(!Entry(*w->dialog, menu, PlotPicture::Frequency)->isEnabled());
    }

    void unreadableFileIsNamed()
    {
        QFile text(input);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a sound\n");
        // Closing flushes the text to disk before the run opens the same path.
        text.close();
        w->dialogs.openPaths.enqueue(input);
        w->dialogs.savePaths.enqueue(folder + QStringLiteral("/filtered.wav"));
        QMenu menu;
        Entry(*w->dialog, menu, PlotPicture::Frequency)->trigger();
        QCOMPARE(w->dialogs.messages.size(), 1);
        QVERIFY(w->dialogs.messages[0].text.contains(input));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("noise.wav") });
    }

private:
    std::unique_ptr<TestStore> store;
    // Declared after the store, so it is also destroyed before it if cleanup has not run.
    std::unique_ptr<TestWindow> w;
    QString folder;
    QString input;
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(SoundWindowTest)
#include "sound_window_test.moc"
