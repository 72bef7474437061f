// SPDX-License-Identifier: MIT
// The Sound spectrum window.
#include "ui/sound_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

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
    layout->addWidget(canvas, 1);
    layout->addWidget(text);
    resize(720, 520);
    connect(canvas, &CPoleZeroCanvas::resized, this, &CSoundSpectrumWindow::Redraw);
}

void CSoundSpectrumWindow::Show(
    const SoundFilterSummary& run, const QString& input, const QString& output)
{
    summary = run;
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
    canvas->SetImage(&image);
}

QString CSoundSpectrumWindow::SummaryText() const
{
    return text->text();
}
