// SPDX-License-Identifier: MIT
// A picture control: shows an off-screen image at its top-left corner, pixel for pixel, and
// reports the left mouse button and the pointer's moves in its own coordinates.
#pragma once

#include <QImage>
#include <QWidget>

class CPictureFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureFrame(QWidget* parent = nullptr);

    // The image to show; null shows the empty background. The image must outlive its use.
    void SetImage(const QImage* image);
    const QImage* Image() const { return image; }

signals:
    void leftButtonDown(QPoint position);
    void mouseMoved(QPoint position);
    void leftButtonUp(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* image = nullptr;
};
