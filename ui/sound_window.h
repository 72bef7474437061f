// SPDX-License-Identifier: MIT
// The Sound spectrum window: a window of its own, owned by the main window, with the averaged
// periodograms of a filtered sound file's input and output on the frequency picture's axis, the
// filter's magnitude for reference and the summary of the run.
#pragma once

#include "plot/sound_spectrum_plot.h"
#include "ui/pole_zero_window.h"
#include "workflow/filter_state.h"
#include "workflow/sound_filter.h"

#include <QImage>
#include <QWidget>
#include <vector>

class COrvaneDlg;
class QLabel;

// What a run filters with: the sections the state holds, their sampling frequency, the number
// format of the pictures and, while the Implementation window is open, its order and scaling.
struct SoundRunSource
{
    bool valid = false; // the pictures show a filter (no failed design)
    std::vector<BIQUAD> sections;
    double fs = 0;
    PrecisionFormat format = kDoubleFormat;
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
};

// The source a run would take from the state now.
SoundRunSource CurrentSoundRunSource(const FilterState& state);
// True when a and b filter alike: the same bits in every coefficient and fs.
bool SameSoundRunSource(const SoundRunSource& a, const SoundRunSource& b);

class CSoundSpectrumWindow : public QWidget
{
    Q_OBJECT

public:
    // The state gives f. min, f. max and the axis scale; it must outlive the window.
    CSoundSpectrumWindow(const FilterState& state, QWidget* owner);

    // Shows the run of input into output, made with source.
    void Show(const SoundFilterSummary& summary, const QString& input, const QString& output,
        const SoundRunSource& source);
    // Draws the spectra again at the canvas' size and the state's current axis.
    void Redraw();
    // After every change of the state: the run stays shown, on the state's current axis, while
    // the state would filter as the run did; otherwise the window closes, since its output
    // spectrum and summary would describe a filter no longer shown.
    void Follow();

    const QImage& Image() const { return image; }
    const SoundFilterSummary& Summary() const { return summary; }
    const SoundRunSource& Source() const { return source; }
    const SpectrumAxis& Axis() const { return axis; }
    QString SummaryText() const;
    // The picture's widget (a canvas that shows a picture and reports its resizing).
    CPoleZeroCanvas* Canvas() const { return canvas; }

private:
    const FilterState& st;
    SoundFilterSummary summary;
    SoundRunSource source;
    SpectrumAxis axis;
    QImage image;
    CPoleZeroCanvas* canvas = nullptr;
    QLabel* text = nullptr;
};

// The main window's Sound spectrum window, shown or not; null before the first run.
CSoundSpectrumWindow* FindSoundWindow(const COrvaneDlg& dialog);
