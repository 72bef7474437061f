// SPDX-License-Identifier: MIT
// The picture of a filtered sound file: the averaged periodograms of input and output in dB over
// the frequency picture's axis (f. min to f. max, linear or logarithmic), with the magnitude of
// the filter that ran for reference, its 0 dB on the top line of the grid.
#pragma once

#include "workflow/sound_filter.h"

#include <QColor>
#include <QImage>

// The curves' colours, for the legend and for tests that look for them.
inline const QColor kSpectrumInputColour { 40, 90, 200 };
inline const QColor kSpectrumOutputColour { 210, 40, 40 };
inline const QColor kSpectrumMagnitudeColour { 120, 120, 120 };

struct SpectrumAxis
{
    double fMin = 0; // Hz, left end
    double fMax = 0; // Hz, right end
    bool logScale = false;
    double dbTop = 0; // dB of the top line
    double dbBottom = -120;
};

// The axis of a summary's spectra on f. min .. f. max: the dB range spans 120 dB down from the
// highest density rounded up to 10 dB. fMax is held to rate/2; a logarithmic axis starts above
// 0 Hz (at the first frequency of the spectrum when f. min is 0).
SpectrumAxis ChooseSpectrumAxis(
    const SoundFilterSummary& summary, double fMin, double fMax, bool logScale);

// Draws the spectra of summary into a width x height picture (both at least 1).
QImage DrawSoundSpectrum(
    const SoundFilterSummary& summary, const SpectrumAxis& axis, int width, int height);

// The x of frequency f in a grid from left to right; y of a level in dB from top to bottom.
double SpectrumX(const SpectrumAxis& axis, double f, double left, double right);
double SpectrumY(const SpectrumAxis& axis, double db, double top, double bottom);
