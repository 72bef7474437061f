// SPDX-License-Identifier: MIT
// The spectrum picture of a filtered sound file.
#include "plot/sound_spectrum_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Paints the input and output spectra of a filtered sound file with the filter's magnitude behind
// them. ChooseSpectrumAxis settles the frequency and dB ranges first, and its result is passed to
// DrawSoundSpectrum. There the grid lines, the labels' positions and the curves all go through
// SpectrumX and SpectrumY, so they stay aligned. No state is kept between calls.
constexpr int kLeft = 52; // room for the dB labels
constexpr int kRight = 12;
constexpr int kTop = 28; // room for the legend
constexpr int kBottom = 26; // room for the frequency labels

// Four significant digits without trailing zeros: 440 gives "440 Hz", 12500 gives "12.5 kHz".
QString FrequencyLabel(double f)
{
    if (f >= 1000)
        return QString::number(f / 1000, 'g', 4) + QStringLiteral(" kHz");
    return QString::number(f, 'g', 4) + QStringLiteral(" Hz");
}

void DrawCurve(QPainter& p, const SpectrumAxis& axis, const std::vector<double>& freq,
    const std::vector<double>& db, double offset, const QRectF& grid)
{
    QPainterPath path;
    bool open = false;
    for (size_t k = 0; k < freq.size() && k < db.size(); ++k) {
        const double f = freq[k];
        if (f < axis.fMin || f > axis.fMax || (axis.logScale && f <= 0)) {
            // Breaks the path, so that the next point in range starts a new piece instead of being
            // joined across the gap.
            open = false;
            continue;
        }
        const double x = SpectrumX(axis, f, grid.left(), grid.right());
        // Levels far off the scale, minus infinity included, are held 1 dB outside the range. The
        // line then runs just past the grid's edge, where the clip rectangle hides it.
        const double level = std::clamp(db[k] + offset, axis.dbBottom - 1, axis.dbTop + 1);
        const double y = SpectrumY(axis, level, grid.top(), grid.bottom());
        if (!open)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
        open = true;
    }
    p.save();
    p.setClipRect(grid);
    p.drawPath(path);
    p.restore();
}

} // namespace

SpectrumAxis ChooseSpectrumAxis(
    const SoundFilterSummary& summary, double fMin, double fMax, bool logScale)
{
    SpectrumAxis axis;
    const double nyquist = summary.rate / 2.0;
    axis.logScale = logScale;
    axis.fMax = std::min(fMax > 0 ? fMax : nyquist, nyquist);
    axis.fMin = std::clamp(fMin, 0.0, axis.fMax);
    if (logScale && axis.fMin <= 0)
        axis.fMin = summary.freq.size() > 1 ? summary.freq[1] : 1.0;
    // A range that collapsed to a single frequency is widened, because SpectrumX divides by its
    // span.
    if (!(axis.fMax > axis.fMin))
        axis.fMax = axis.fMin > 0 ? axis.fMin * 10 : 1;
    double highest = -1e300;
    for (const auto* db : { &summary.inputDb, &summary.outputDb })
        for (double v : *db)
            highest = std::max(highest, v);
    // Without any level above -300 dB, as with empty spectra, the top is 0. Otherwise a highest
    // level of -23.4 gives a top of -20 and so a bottom of -140.
    axis.dbTop = highest > -300 ? std::ceil(highest / 10) * 10 : 0;
    axis.dbBottom = axis.dbTop - 120;
    return axis;
}

// The logarithmic form needs f and fMin above 0. On an axis from 20 to 20000 Hz, 200 Hz is one
// third of the way, which is x = 252 in a grid from 52 to 652.
double SpectrumX(const SpectrumAxis& axis, double f, double left, double right)
{
    double t = 0;
    if (axis.logScale)
        t = std::log(f / axis.fMin) / std::log(axis.fMax / axis.fMin);
    else
        t = (f - axis.fMin) / (axis.fMax - axis.fMin);
    return left + t * (right - left);
}

// The top line has the highest level because y grows downwards: with 0 to -120 dB over y = 28 to
// 268, -30 dB lies at 88.
double SpectrumY(const SpectrumAxis& axis, double db, double top, double bottom)
{
    return top + (axis.dbTop - db) / (axis.dbTop - axis.dbBottom) * (bottom - top);
}

QImage DrawSoundSpectrum(
    const SoundFilterSummary& summary, const SpectrumAxis& axis, int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF grid(
        kLeft, kTop, std::max(1, width - kLeft - kRight), std::max(1, height - kTop - kBottom));

    // Grid: every 20 dB, and ten frequency lines (decades on a logarithmic axis).
    p.setPen(QPen(QColor(220, 220, 220), 1));
    const QFontMetrics metrics(p.font());
    for (double db = axis.dbTop; db >= axis.dbBottom; db -= 20) {
        const double y = SpectrumY(axis, db, grid.top(), grid.bottom());
        p.setPen(QColor(220, 220, 220));
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - 8, kLeft - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(db, 'f', 0));
    }
    std::vector<double> marks;
    if (axis.logScale) {
        // Starts at the power of ten at or below fMin, so the first may lie off the axis and is
        // skipped: for 20 to 20000 Hz, 10 is dropped and 100, 1000 and 10000 remain. fMin must be
        // above 0, as ChooseSpectrumAxis arranges, since a start of 0 would never grow past fMax.
        for (double decade = std::pow(10, std::floor(std::log10(axis.fMin))); decade <= axis.fMax;
             decade *= 10)
            if (decade >= axis.fMin)
                marks.push_back(decade);
    } else {
        for (int i = 0; i <= 10; ++i)
            marks.push_back(axis.fMin + (axis.fMax - axis.fMin) * i / 10);
    }
    for (size_t i = 0; i < marks.size(); ++i) {
        const double x = SpectrumX(axis, marks[i], grid.left(), grid.right());
        p.setPen(QColor(220, 220, 220));
        p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
        // Every other label on a linear axis, so that they do not run into each other.
        if (axis.logScale || i % 2 == 0) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x - 40, grid.bottom() + 2, 80, kBottom - 4),
                Qt::AlignHCenter | Qt::AlignTop, FrequencyLabel(marks[i]));
        }
    }
    p.setPen(Qt::black);
    p.drawRect(grid);
    p.drawText(QRectF(2, 2, kLeft, 14), Qt::AlignLeft, QStringLiteral("dB/Hz"));

    // The magnitude first, under the spectra: its 0 dB sits on the top line.
    p.setPen(QPen(kSpectrumMagnitudeColour, 1, Qt::DashLine));
    // The offset moves the filter's 0 dB to dbTop: with a top of -20, a magnitude of -3 dB is
    // drawn at -23. Gains above 0 dB run out of the grid and are clipped.
    DrawCurve(p, axis, summary.freq, summary.magnitudeDb, axis.dbTop, grid);
    p.setPen(QPen(kSpectrumInputColour, 1));
    DrawCurve(p, axis, summary.freq, summary.inputDb, 0, grid);
    p.setPen(QPen(kSpectrumOutputColour, 1));
    DrawCurve(p, axis, summary.freq, summary.outputDb, 0, grid);

    // Legend along the top.
    const struct
    {
        QColor colour;
        const char* text;
    } legend[] = { { kSpectrumInputColour, "input" }, { kSpectrumOutputColour, "output" },
        { kSpectrumMagnitudeColour, "filter magnitude (0 dB on the top line)" } };
    double x = kLeft;
    for (const auto& entry : legend) {
        p.setPen(QPen(entry.colour, 2));
        p.drawLine(QPointF(x, 14), QPointF(x + 18, 14));
        p.setPen(Qt::black);
        const QString text = QString::fromLatin1(entry.text);
        p.drawText(QPointF(x + 22, 18), text);
        x += 22 + metrics.horizontalAdvance(text) + 14;
    }
    // With no frequencies the curves above drew nothing, so the message takes their place inside
    // the grid.
    if (summary.freq.empty()) {
        p.drawText(grid, Qt::AlignCenter, QStringLiteral("The file is too short for a spectrum"));
    }
    return image;
}
