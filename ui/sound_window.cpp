// SPDX-License-Identifier: MIT
// The Sound spectrum window.
#include "ui/sound_window.h"

#include "workflow/implementation_workflow.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

// Captures what a sound run filters with and shows the run's spectra for as long as the state
// still matches. The window keeps the source given to Show; Follow compares it with a fresh one,
// closes the window on a difference and otherwise redraws only when the axis has moved. Show and
// canvas resizes both draw through Redraw.
SoundRunSource CurrentSoundRunSource(const FilterState& state)
{
    SoundRunSource source;
    source.valid = state.designValid && state.designMade != 0;
    // Limits the copy to between 0 and kMaxSections sections, whatever count the state holds.
    const int count = std::clamp(state.design.nbSections, 0, kMaxSections);
    source.sections.assign(state.design.biquads, state.design.biquads + count);
    source.fs = state.spec.fs;
    source.format = state.precision;
    // Without a current view, order and norm keep their defaults, kDesigned and kNone.
    if (const ImplementationView* view = CurrentImplementationView(state)) {
        source.order = view->choice.order;
        source.norm = view->choice.norm;
    }
    return source;
}

bool SameSoundRunSource(const SoundRunSource& a, const SoundRunSource& b)
{
    // The sizes are compared first because memcmp reads as many sections from b as a holds. Empty
    // vectors skip it, since their data() may be null.
    return a.valid == b.valid && a.sections.size() == b.sections.size()
        && (a.sections.empty()
            || std::memcmp(a.sections.data(), b.sections.data(), sizeof(BIQUAD) * a.sections.size())
                == 0)
        && std::memcmp(&a.fs, &b.fs, sizeof a.fs) == 0 && a.format == b.format && a.order == b.order
        && a.norm == b.norm;
}

CSoundSpectrumWindow::CSoundSpectrumWindow(const FilterState& state, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , st(state)
{
    setWindowTitle(QStringLiteral("Sound spectrum"));
    auto* layout = new QVBoxLayout(this);
    canvas = new CPoleZeroCanvas(this);
    canvas->setMinimumSize(320, 200);
    text = new QLabel(this);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives extra height to the canvas, not to the text.
    layout->addWidget(canvas, 1);
    layout->addWidget(text);
    resize(720, 520);
    // The image is drawn for the canvas' exact size, so each resize needs a new one.
    connect(canvas, &CPoleZeroCanvas::resized, this, &CSoundSpectrumWindow::Redraw);
}

void CSoundSpectrumWindow::Show(const SoundFilterSummary& run, const QString& input,
    const QString& output, const SoundRunSource& runSource)
{
    summary = run;
    source = runSource;
    QString lines
        = QStringLiteral("%1 -> %2").arg(QFileInfo(input).fileName(), QFileInfo(output).fileName());
    for (const std::string& line : SoundFilterSummaryLines(summary))
        lines += QLatin1Char('\n') + QString::fromStdString(line);
    text->setText(lines);
    Redraw();
}

void CSoundSpectrumWindow::Redraw()
{
    axis = ChooseSpectrumAxis(summary, st.fMin, st.fMax, st.logScale != 0);
    image = DrawSoundSpectrum(summary, axis, canvas->width(), canvas->height());
    // A member rather than a local, so the address stays valid while the window lives.
    canvas->SetImage(&image);
}

void CSoundSpectrumWindow::Follow()
{
    if (!isVisible())
        return;
    if (!SameSoundRunSource(source, CurrentSoundRunSource(st))) {
        close();
        return;
    }
    const SpectrumAxis now = ChooseSpectrumAxis(summary, st.fMin, st.fMax, st.logScale != 0);
    // An unchanged axis needs no drawing, which keeps frequent calls cheap.
    if (now.fMin != axis.fMin || now.fMax != axis.fMax || now.logScale != axis.logScale
        || now.dbTop != axis.dbTop || now.dbBottom != axis.dbBottom)
        Redraw();
}

QString CSoundSpectrumWindow::SummaryText() const
{
    return text->text();
}
