// SPDX-License-Identifier: MIT
// Test doubles of the editor tests: the scripted dialogs (tests/ui/fake_dialogs.h), the answered
// print dialog, a recorder of the notices, and report texts written by the report writers.
#pragma once

#include "engine/filter_types.h"
#include "tests/ui/fake_dialogs.h"
#include "ui/editor/editor_notice.h"
#include "ui/editor/editor_printing.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <optional>

// Answers the print dialog with OK and a PDF file, on a page of the given size.
class PdfPrinting : public EditorPrinting
{
public:
    bool ChoosePrinter(QPrinter& printer, QWidget*) override
    {
        ++calls;
        if (outputPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputPath);
        printer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        printer.setFullPage(true);
        return true;
    }

    QString outputPath; // empty: the dialog is cancelled
    QPageSize pageSize = QPageSize(QPageSize::A4);
    int calls = 0;
};

// Records the editor notices it receives, in order.
class NoticeRecorder : public QObject
{
public:
    struct Notice
    {
        int code;
        std::optional<QByteArray> lastText;
    };

    bool event(QEvent* event) override
    {
        if (event->type() != EditorNotice::NoticeType())
            return QObject::event(event);
        const auto* notice = static_cast<EditorNotice*>(event);
        notices.append({ notice->code, notice->lastText });
        return true;
    }
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const Notice& notice : notices)
            codes.append(notice.code);
        return codes;
    }

    QList<Notice> notices;
};

// The design report of a request, as Save writes it (CR LF lines), dated 5 May 2026 9:07.
QByteArray DesignReportOf(const FilterSpec& spec);
// The analysis report of sections at a sampling frequency.
QByteArray AnalysisReportOf(const FilterDesign& design, double fs);
// A Low Pass Butterworth of order 4 at fc 1000 Hz and fs 48000 Hz.
FilterSpec LowPassButterworth4();
// Two sections with easily recognised coefficients.
FilterDesign TwoSections();
