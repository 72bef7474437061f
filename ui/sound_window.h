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

class QLabel;

class CSoundSpectrumWindow : public QWidget
{
    Q_OBJECT

public:
    // The state gives f. min, f. max and the axis scale; it must outlive the window.
    CSoundSpectrumWindow(const FilterState& state, QWidget* owner);

    // Shows the run of input into output.
    void Show(const SoundFilterSummary& summary, const QString& input, const QString& output);
    // Draws the spectra again at the canvas' size and the state's current axis.
    void Redraw();

    const QImage& Image() const { return image; }
    const SpectrumAxis& Axis() const { return axis; }
    QString SummaryText() const;
    // The picture's widget (a canvas that shows a picture and reports its resizing).
    CPoleZeroCanvas* Canvas() const { return canvas; }

private:
    const FilterState& st;
    SoundFilterSummary summary;
    SpectrumAxis axis;
    QImage image;
    CPoleZeroCanvas* canvas = nullptr;
    QLabel* text = nullptr;
};
