// SPDX-License-Identifier: MIT
// The print dialog behind an interface that tests answer, and the page layout of printing.
#pragma once

#include <QSize>

class QPrinter;
class QWidget;

class EditorPrinting
{
public:
    virtual ~EditorPrinting() = default;
    // Lets the user choose and set up the printer (all pages, no page numbers, no selection,
    // no print-to-file box); true for OK.
    virtual bool ChoosePrinter(QPrinter& printer, QWidget* owner) = 0;
};

// The toolkit's print dialog.
class QtEditorPrinting : public EditorPrinting
{
public:
    bool ChoosePrinter(QPrinter& printer, QWidget* owner) override;
};

// The page rectangle of printing in 1/1440 inch: the printable size in device pixels reduced to
// whole inches. A printer that reports no resolution gives an empty rectangle.
QSize PrintPageTwips(QSize printablePixels, int dotsPerInch);
