// SPDX-License-Identifier: MIT
// The Pole-Zero window: a window of its own, owned by the main window, with the pole-zero
// diagram of the current filter and the readout of the point under the pointer.
#pragma once

#include "plot/pole_zero_plot.h"
#include "workflow/filter_state.h"

#include <QWidget>
#include <cstdint>

class QLabel;

// The diagram's picture: shows the plot's image and reports the pointer and its own size.
class CPoleZeroCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit CPoleZeroCanvas(QWidget* parent = nullptr);
    void SetImage(const QImage* image);

signals:
    void pointerMoved(QPoint position);
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage* image = nullptr;
};

class CPoleZeroWindow : public QWidget
{
    Q_OBJECT

public:
    // Asks the state for the pole-zero points (ShowPoleZero) and draws them; the state must
    // outlive the window.
    CPoleZeroWindow(FilterState& state, QWidget* owner);
    ~CPoleZeroWindow() override;

    // Draws the diagram again when the state's points changed since it was drawn: a new design
    // or analysis, a failed design, a new number format.
    void Follow();
    // Draws the diagram again now, at the canvas' size.
    void Redraw();
    // The readout of a position of the canvas, shown under the diagram.
    void ShowReadout(QPoint position);

    CPoleZeroPlot& Plot() { return plot; }
    CPoleZeroCanvas* Canvas() const { return canvas; }
    QString ReadoutText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FilterState& st;
    CPoleZeroPlot plot;
    CPoleZeroCanvas* canvas = nullptr;
    QLabel* readout = nullptr;
    uint64_t drawnSerial = 0;
    bool drawnValid = false;
};
