// SPDX-License-Identifier: MIT
// The print dialog and the page rectangle.
#include "ui/editor/editor_printing.h"

#include <QPrintDialog>
#include <QPrinter>

// Lets the user set up the caller's printer in the toolkit's dialog and converts a printable area
// to whole inches in twips.
bool QtEditorPrinting::ChoosePrinter(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    printer.setPrintRange(QPrinter::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

QSize PrintPageTwips(QSize printablePixels, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return QSize(0, 0);
    // Integer division drops the partial inch: 4960 pixels at 600 dots per inch give 8 inches,
    // hence 11520 twips. Negative sizes count as 0.
    const int inchesWide = std::max(printablePixels.width(), 0) / dotsPerInch;
    const int inchesHigh = std::max(printablePixels.height(), 0) / dotsPerInch;
    return QSize(inchesWide * 1440, inchesHigh * 1440);
}
