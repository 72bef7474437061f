// SPDX-License-Identifier: MIT
// The "Q format" dialog: the word length W and the fractional bits F of a qW.F number format,
// refused with the quantiser's message while the pair is not valid; and the small interface
// through which the main window asks for it, so that tests can answer.
#pragma once

#include "quant/precision_format.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CQFormatDlg : public QDialog
{
    Q_OBJECT

public:
    // The fields start at the W and F of current when it is a qW.F, else at 16 and 15.
    CQFormatDlg(const PrecisionFormat& current, QWidget* parent = nullptr);

    QLineEdit* WordField() const { return wordField; }
    QLineEdit* FractionField() const { return fractionField; }
    QPushButton* OkButton() const;
    // What refuses the pair as typed ("" when it is valid).
    QString Message() const;
    // The format of the fields; valid only when Message() is empty.
    PrecisionFormat Format() const { return format; }

private:
    void Check();

    QLineEdit* wordField;
    QLineEdit* fractionField;
    QLabel* message;
    QDialogButtonBox* buttons;
    PrecisionFormat format;
};

// What the main window asks when "Q format..." is chosen.
class QFormatPort
{
public:
    virtual ~QFormatPort() = default;
    // Asks for W and F starting from current; true with format set when the user accepted a
    // valid pair, false when cancelled.
    virtual bool AskQFormat(QWidget* owner, const PrecisionFormat& current, PrecisionFormat& format)
        = 0;
};

// The real dialog, modal over owner.
class QtQFormatPort : public QFormatPort
{
public:
    bool AskQFormat(
        QWidget* owner, const PrecisionFormat& current, PrecisionFormat& format) override;
};
