// SPDX-License-Identifier: MIT
// The picture control of the two graphs.
#include "ui/picture_frame.h"

#include <QMouseEvent>
#include <QPainter>

CPictureFrame::CPictureFrame(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPictureFrame::SetImage(const QImage* newImage)
{
    image = newImage;
    update();
}

void CPictureFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image && !image->isNull()) {
        // The image keeps its own pixel geometry: a picture drawn for a device-pixel ratio of 2
        // carries that ratio and fills the same logical rectangle.
        painter.drawImage(QPoint(0, 0), *image);
        return;
    }
    painter.fillRect(rect(), QColor(255, 245, 220));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CPictureFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonDown(event->position().toPoint());
    event->accept();
}

void CPictureFrame::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint());
    event->accept();
}

void CPictureFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonUp(event->position().toPoint());
    event->accept();
}
