// SPDX-License-Identifier: MIT
// The Q format dialog and its port.
#include "ui/q_format_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

namespace {

// Decimal digits only, at most four of them (a longer run is no word length either way).
bool ReadSmallWhole(const QString& text, int& value)
{
    // Surrounding blanks are dropped first, so " 16 " reads as 16, while a blank inside the number
    // is refused by the loop.
    const QString trimmed = text.trimmed();
    // The cap of four digits also keeps value at 9999 or less, so the arithmetic below cannot
    // overflow an int.
    if (trimmed.isEmpty() || trimmed.size() > 4)
        return false;
    value = 0;
    for (const QChar c : trimmed) {
        // Comparing with '0' and '9' refuses a sign, a decimal point and the digits of other
        // scripts, for which subtracting '0' would give a wrong value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // "12" goes 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

} // namespace

CQFormatDlg::CQFormatDlg(const PrecisionFormat& current, QWidget* parent)
    : QDialog(parent)
    , wordField(new QLineEdit(this))
    , fractionField(new QLineEdit(this))
    , message(new QLabel(this))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Q format"));
    // A format of another kind, or a qW.F that is not valid, does not reach the fields; 16 and 15
    // stand in for it.
    const bool q = current.kind == PrecisionKind::kQFormat && IsValidFormat(current);
    wordField->setText(QString::number(q ? current.wordBits : 16));
    fractionField->setText(QString::number(q ? current.fractionBits : 15));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Word length W (%1 to %2 bits, sign included):")
                     .arg(kMinWordBits)
                     .arg(kMaxWordBits),
        wordField);
    form->addRow(QStringLiteral("Fractional bits F (0 to W - 1):"), fractionField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addWidget(buttons);

    // OK goes straight to QDialog::accept, so an invalid pair is held back by Check disabling the
    // button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(wordField, &QLineEdit::textChanged, this, &CQFormatDlg::Check);
    connect(fractionField, &QLineEdit::textChanged, this, &CQFormatDlg::Check);
    // The fields were filled before textChanged was connected, so this call is what sets format,
    // the message and the OK button for the starting pair.
    Check();
}

QPushButton* CQFormatDlg::OkButton() const
{
    return buttons->button(QDialogButtonBox::Ok);
}

QString CQFormatDlg::Message() const
{
    return message->text();
}

// Runs on every edit and rebuilds the refusal from nothing. W is read before F, so one reason is
// shown at a time, and format is handed to MakeQFormat only when both texts are whole numbers.
void CQFormatDlg::Check()
{
    int w = 0;
    int f = 0;
    QString refusal;
    if (!ReadSmallWhole(wordField->text(), w)) {
        refusal = QStringLiteral("Word length W: '%1' is not a whole number of bits")
                      .arg(wordField->text());
    } else if (!ReadSmallWhole(fractionField->text(), f)) {
        refusal = QStringLiteral("Fractional bits F: '%1' is not a whole number of bits")
                      .arg(fractionField->text());
    } else {
        std::string error;
        if (MakeQFormat(w, f, format, error) != 0)
            refusal = QString::fromStdString(error);
    }
    message->setText(refusal);
    OkButton()->setEnabled(refusal.isEmpty());
}

bool QtQFormatPort::AskQFormat(
    QWidget* owner, const PrecisionFormat& current, PrecisionFormat& format)
{
    CQFormatDlg dialog(current, owner);
    // The message is tested as well because accept() can be called without the OK button. On false
    // the caller's format is left untouched.
    if (dialog.exec() != QDialog::Accepted || !dialog.Message().isEmpty())
        return false;
    format = dialog.Format();
    return true;
}
