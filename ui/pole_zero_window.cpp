// SPDX-License-Identifier: MIT
// The Pole-Zero window and its picture.
#include "ui/pole_zero_window.h"

#include "workflow/views.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Draws the pole-zero diagram into an image at the canvas size and shows a readout for the point
// under the pointer. Opening the window turns the points on through ShowPoleZero and closing it
// turns them off. Redraw takes the current view from the shared state, records its serial and
// validity, and hands the plot's image to the canvas; Follow compares those two values to skip a
// redraw when nothing changed. The canvas reports resizes and pointer moves back as signals.
constexpr int kCanvasSide = 480;
constexpr int kMinCanvasSide = 160;

} // namespace

CPoleZeroCanvas::CPoleZeroCanvas(QWidget* parent)
    : QWidget(parent)
{
    // Qt does not clear the background with this set, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held.
    setMouseTracking(true);
    setMinimumSize(kMinCanvasSide, kMinCanvasSide);
}

void CPoleZeroCanvas::SetImage(const QImage* newImage)
{
    image = newImage;
    update();
}

void CPoleZeroCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 245, 220));
    if (image && !image->isNull())
        painter.drawImage(QPoint(0, 0), *image);
}

void CPoleZeroCanvas::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved(event->position().toPoint());
    event->accept();
}

void CPoleZeroCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

CPoleZeroWindow::CPoleZeroWindow(FilterState& state, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , st(state)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pole-Zero"));
    canvas = new CPoleZeroCanvas(this);
    readout = new QLabel(this);
    readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(canvas, 1);
    layout->addWidget(readout);
    canvas->resize(kCanvasSide, kCanvasSide);
    resize(kCanvasSide + 8, kCanvasSide + 8 + readout->sizeHint().height() + layout->spacing());
    connect(canvas, &CPoleZeroCanvas::pointerMoved, this, &CPoleZeroWindow::ShowReadout);
    connect(canvas, &CPoleZeroCanvas::resized, this, &CPoleZeroWindow::Redraw);
    // The points have to be requested before Redraw looks for them.
    ShowPoleZero(st, true);
    Redraw();
}

CPoleZeroWindow::~CPoleZeroWindow() = default;

void CPoleZeroWindow::Follow()
{
    const uint64_t serial = st.views ? st.views->serial : 0;
    const bool valid = CurrentPoleZeroView(st) != nullptr;
    if (serial != drawnSerial || valid != drawnValid)
        Redraw();
}

void CPoleZeroWindow::Redraw()
{
    drawnSerial = st.views ? st.views->serial : 0;
    const PoleZeroView* view = CurrentPoleZeroView(st);
    drawnValid = view != nullptr;
    const QSize size = canvas->size().expandedTo(QSize(kMinCanvasSide, kMinCanvasSide));
    plot.Draw(view, size.width(), size.height());
    // The canvas keeps a pointer to the plot's image, not a copy, so the plot must stay alive
    // while the canvas paints.
    canvas->SetImage(&plot.Image());
    // The old text belongs to the previous diagram.
    readout->clear();
}

void CPoleZeroWindow::ShowReadout(QPoint position)
{
    readout->setText(QString::fromStdString(plot.Readout(position.x(), position.y())));
}

QString CPoleZeroWindow::ReadoutText() const
{
    return readout->text();
}

void CPoleZeroWindow::closeEvent(QCloseEvent* event)
{
    // Nothing else asks for the points: the next designs no longer compute them.
    ShowPoleZero(st, false);
    QWidget::closeEvent(event);
}
