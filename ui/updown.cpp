// SPDX-License-Identifier: MIT
// The up-down control of the main window's display fields.
#include "ui/updown.h"

#include <QKeyEvent>
#include <QToolButton>

// Turns clicks on two arrow buttons and the Up and Down keys into the same signed signal. The
// buttons are placed by hand in resizeEvent, without a layout.
static QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // A held button repeats clicked after 400 ms and then every 80 ms, each time emitting another
    // deltaPos.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(80);
    // Keeps keyboard focus off the buttons, since keyPressEvent of the control handles the arrow
    // keys.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

CUpDown::CUpDown(QWidget* parent)
    : QWidget(parent)
    , up(MakeArrow(this, Qt::UpArrow))
    , down(MakeArrow(this, Qt::DownArrow))
{
    setFocusPolicy(Qt::ClickFocus);
    connect(up, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
    connect(down, &QToolButton::clicked, this, [this] { emit deltaPos(1); });
}

void CUpDown::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        emit deltaPos(-1);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        emit deltaPos(1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CUpDown::resizeEvent(QResizeEvent* event)
{
    const int upper = height() / 2;
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    up->setGeometry(0, 0, width(), upper);
    down->setGeometry(0, upper, width(), height() - upper);
    QWidget::resizeEvent(event);
}

void CUpDown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        up->setEnabled(isEnabled());
        down->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}
