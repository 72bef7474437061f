// SPDX-License-Identifier: MIT
// A stand-alone up-down control: two stacked arrow buttons with auto-repeat and the arrow keys,
// reporting a signed delta (negative for the upper arrow) and keeping no value of its own.
#pragma once

#include <QWidget>

class QToolButton;

class CUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit CUpDown(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up; }
    QToolButton* DownButton() const { return down; }

signals:
    // -1 for the upper arrow (and the Up key), +1 for the lower arrow (and the Down key).
    void deltaPos(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* up;
    QToolButton* down;
};
