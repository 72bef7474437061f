// SPDX-License-Identifier: MIT
// The soak session's sound files: "Filter a sound file..." run on small WAV files at the
// filter's sampling frequency and at other rates, through to the end or cancelled, into new or
// existing outputs, into a missing folder or onto the input itself; the Sound spectrum window
// resized and closed. The Minimum order dialog opened over a panel whose sampling frequency no
// design takes.
#include "app/orvane_app.h"
#include "formats/sound_file.h"
#include "tests/cli/wav_file.h"
#include "tests/soak/soak_session.h"
#include "ui/minimum_order_dlg.h"
#include "ui/orvane_dlg.h"
#include "ui/sound_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <cmath>
#include <memory>

namespace {

const QString kSoundEntry = QStringLiteral("Filter a sound file...");
const QString kOrderEntry = QStringLiteral("Minimum order...");
const QString kRateQuestion = QStringLiteral("Filter it all the same?");

// Sound files made for a rate when the filter's fs asks for one: a whole number of Hz that a
// WAV header holds, and a few of them only.
constexpr double kLargestSoundRate = 768000;
constexpr int kMostSoundRates = 8;
constexpr int kOutputs = 4; // out_0.wav .. out_3.wav, written over again and again

// A few hundred frames of noise from a generator of its own (the session's draws stay the
// session's), in the sample type and channels given.
void WriteNoise(const QString& path, const wav::Type& type, int channels, int rate, int frames)
{
    uint32_t state = static_cast<uint32_t>(rate) * 2654435761u + static_cast<uint32_t>(channels);
    std::vector<double> samples;
    const double scale = type.isFloat ? 1.0 : std::ldexp(1.0, type.bits - 1) - 1;
    for (int n = 0; n < frames * channels; ++n) {
        state = state * 1664525u + 1013904223u;
        const double x = (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 1.6;
        samples.push_back(type.isFloat ? x : std::round(x * scale));
    }
    wav::Write(QFile::encodeName(path).toStdString(), wav::Make(type, channels, rate, samples));
}

QAction* EntryOf(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Channels, rate and frames of a sound file; channels 0 when it cannot be read.
SoundInfo InfoOf(const QString& path)
{
    std::string error;
    const std::unique_ptr<SoundSource> source
        = OpenSoundFile(QFile::encodeName(path).toStdString(), error);
    return source ? source->Info() : SoundInfo {};
}

} // namespace

void SoakSession::MakeSoundFiles()
{
    soundFolder = folder + QStringLiteral("/sound");
    QDir().mkpath(soundFolder);
    // The default design's rate, mono 16-bit; another rate, stereo float.
    soundInputs[48000] = soundFolder + QStringLiteral("/in_48000.wav");
    WriteNoise(soundInputs[48000], wav::kPcm16, 1, 48000, 300);
    soundInputs[44100] = soundFolder + QStringLiteral("/in_44100.wav");
    WriteNoise(soundInputs[44100], wav::kFloat, 2, 44100, 400);
    dialogs.soundOpenPath = [this] { return SoundInput(); };
    dialogs.soundSavePath = [this](const QString& input) { return SoundOutput(input); };
    dialogs.progressCancelAt = [this] { return random.Chance(1, 3) ? random.Between(0, 1) : -1; };
}

// A file at the filter's rate (made now for a new rate), a file at another rate, a file that
// is no sound, or Cancel.
QString SoakSession::SoundInput()
{
    const int choice = random.Below(10);
    if (choice == 0)
        return {};
    if (choice == 1)
        return files.PathToOpen();
    const double fs = app->spec.fs;
    if (choice < 7 && fs >= 1 && fs <= kLargestSoundRate && fs == std::floor(fs)) {
        const int rate = static_cast<int>(fs);
        if (!soundInputs.contains(rate) && soundInputs.size() < kMostSoundRates) {
            const QString path = soundFolder + QStringLiteral("/in_%1.wav").arg(rate);
            const wav::Type types[] = { wav::kPcm16, wav::kPcm24, wav::kFloat, wav::kDouble };
            WriteNoise(
                path, random.Pick(types), random.Between(1, 3), rate, random.Between(2, 600));
            soundInputs[rate] = path;
        }
        if (soundInputs.contains(rate))
            return soundInputs[rate];
    }
    const QList<QString> inputs = soundInputs.values();
    return inputs[random.Below(static_cast<int>(inputs.size()))];
}

// One of a few outputs (new or written before), the input itself, a file in a missing folder,
// or Cancel.
QString SoakSession::SoundOutput(const QString& input)
{
    const int choice = random.Below(20);
    if (choice == 0)
        return {};
    if (choice == 1 && !input.isEmpty())
        return input;
    if (choice == 2)
        return soundFolder + QStringLiteral("/missing/out.wav");
    return soundFolder + QStringLiteral("/out_%1.wav").arg(random.Below(kOutputs));
}

void SoakSession::SoundAction()
{
    CSoundSpectrumWindow* spectrum = FindSoundWindow(*window);
    if (spectrum && spectrum->isVisible() && random.Chance(1, 3)) {
        const bool close = !random.Chance(1, 2);
        ResizeOrClose(*spectrum, QStringLiteral("Sound spectrum window"), close, 900);
        return;
    }
    QMenu menu;
    window->FillContextMenu(menu, window->FreqFrameRect().center());
    QAction* entry = EntryOf(menu, kSoundEntry);
    if (!entry) {
        pendingFailure
            = QStringLiteral("no \"%1\" in the frequency picture's menu").arg(kSoundEntry);
        return;
    }
    Note(QStringLiteral("right click on the frequency picture: \"%1\"%2")
             .arg(kSoundEntry, entry->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    if (!entry->isEnabled())
        return;
    Reach(kSoundEntry);
    ArmModalGuard();
    entry->trigger();
}

// A sampling frequency no design takes typed into the panel, then the Minimum order dialog
// asked for; the dialog must offer no order to use.
void SoakSession::AbsurdOrderAction()
{
    const char* const absurd[] = { "1e11 Hz", "1e10", "9999995000 Hz", "1e300", "-48000 Hz", "0",
        "nan", "inf", "9999994999 Hz", "1e-300" };
    QLineEdit* fs = window->Field(Ctl::Fs);
    const QString text = QString::fromLatin1(random.Pick(absurd));
    Note(QStringLiteral("type \"%1\" into %2").arg(text).arg(Ctl::Fs));
    if (fs->isEnabled())
        fs->setText(text);
    QMenu menu;
    window->FillContextMenu(menu, window->FreqFrameRect().center());
    QAction* entry = EntryOf(menu, kOrderEntry);
    Note(QStringLiteral("right click on the frequency picture: \"%1\"%2")
             .arg(kOrderEntry,
                 entry && entry->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    if (!entry || !entry->isEnabled())
        return;
    Reach(QStringLiteral("Minimum order at fs \"%1\"").arg(text));
    ArmModalGuard();
    entry->trigger();
}

// A cancelled or refused run leaves its output as it was; a finished run leaves one that holds
// the input's frames and channels, and shows it in the Sound spectrum window. No temporary file
// stays behind. The window, while shown, shows a run of the filter the state holds now, on the
// frequency picture's current axis.
QString SoakSession::CheckSound()
{
    QStringList broken;
    const SoakDialogs::SoundStep& run = dialogs.sound;
    if (!run.output.isEmpty()) {
        Note(QStringLiteral("    sound %1 -> %2: %3 fractions%4")
                 .arg(QFileInfo(run.input).fileName(), run.output)
                 .arg(run.fractions)
                 .arg(run.cancelled ? QStringLiteral(", cancelled") : QString()));
        bool refused = false;
        for (const QString& message : std::as_const(dialogs.stepMessages))
            refused = refused || !message.endsWith(kRateQuestion);
        const bool finished
            = !refused && !run.cancelled && run.fractions > 0 && run.lastFraction == 1.0;
        QFile output(run.output);
        const bool exists = output.exists();
        const QByteArray bytes = output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
        if (finished) {
            const SoundInfo in = InfoOf(run.input);
            const SoundInfo out = InfoOf(run.output);
            if (out.channels != in.channels || out.frames != in.frames || out.rate != in.rate)
                broken << QStringLiteral("the finished run's output %1 holds %2 x %3 frames at "
                                         "%4 Hz, its input %5 x %6 at %7 Hz")
                              .arg(run.output)
                              .arg(out.channels)
                              .arg(out.frames)
                              .arg(out.rate)
                              .arg(in.channels)
                              .arg(in.frames)
                              .arg(in.rate);
            const CSoundSpectrumWindow* spectrum = FindSoundWindow(*window);
            const QString first = QFileInfo(run.input).fileName() + QStringLiteral(" -> ")
                + QFileInfo(run.output).fileName();
            if (!spectrum || !spectrum->SummaryText().startsWith(first + QLatin1Char('\n')))
                broken << QStringLiteral("the finished run %1 is not in the Sound spectrum window")
                              .arg(first);
            else
                Reach(QStringLiteral("Sound: finished"));
        } else {
            Reach(run.cancelled ? QStringLiteral("Sound: cancelled")
                                : QStringLiteral("Sound: refused or not run"));
            if (exists != run.outputExisted || bytes != run.outputBefore)
                broken << QStringLiteral("a %1 run %2 the output %3")
                              .arg(run.cancelled ? QStringLiteral("cancelled")
                                                 : QStringLiteral("refused"),
                                  exists ? QStringLiteral("changed") : QStringLiteral("removed"),
                                  run.output);
        }
    }
    if (!soundFolder.isEmpty()) {
        QStringList known;
        for (const QString& path : soundInputs)
            known << QFileInfo(path).fileName();
        for (int i = 0; i < kOutputs; ++i)
            known << QStringLiteral("out_%1.wav").arg(i);
        for (const QString& name : QDir(soundFolder).entryList(QDir::Files | QDir::Hidden))
            if (!known.contains(name))
                broken << QStringLiteral("the file %1 is left in the sound folder").arg(name);
    }
    if (const CSoundSpectrumWindow* spectrum = FindSoundWindow(*window);
        spectrum && spectrum->isVisible()) {
        const COrvaneApp& a = *app;
        if (!spectrum->Source().valid
            || !SameSoundRunSource(spectrum->Source(), CurrentSoundRunSource(a)))
            broken << QStringLiteral("the Sound spectrum window shows a run of another filter");
        const SpectrumAxis now
            = ChooseSpectrumAxis(spectrum->Summary(), a.fMin, a.fMax, a.logScale != 0);
        const SpectrumAxis& shown = spectrum->Axis();
        if (now.fMin != shown.fMin || now.fMax != shown.fMax || now.logScale != shown.logScale)
            broken << QStringLiteral("the Sound spectrum window shows %1 .. %2 Hz, the frequency "
                                     "picture %3 .. %4 Hz")
                          .arg(shown.fMin)
                          .arg(shown.fMax)
                          .arg(now.fMin)
                          .arg(now.fMax);
    }
    return broken.join(QStringLiteral("; "));
}

std::unique_ptr<ProgressDialog> SoakDialogs::StartProgress(QWidget*, const QString&, const QString&)
{
    // Records what was shown; Cancel is pressed once cancelAt fractions were shown.
    class Progress : public ProgressDialog
    {
    public:
        Progress(SoundStep& step, int cancelAt)
            : step(step)
            , cancelAt(cancelAt)
        { }
        void SetFraction(double fraction) override
        {
            ++step.fractions;
            step.lastFraction = fraction;
        }
        bool Cancelled() const override
        {
            const bool pressed = cancelAt >= 0 && step.fractions >= cancelAt;
            step.cancelled = step.cancelled || pressed;
            return pressed;
        }

    private:
        SoundStep& step;
        int cancelAt;
    };
    return std::make_unique<Progress>(sound, progressCancelAt ? progressCancelAt() : -1);
}
