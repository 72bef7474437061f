// SPDX-License-Identifier: MIT
// Test doubles of the editor tests: answered dialogs and print dialog, a recorder of the
// notices, and report texts written by the report writers.
#pragma once

#include "engine/filter_types.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_notice.h"
#include "ui/editor/editor_printing.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <optional>

// Answers file dialogs and the filters of save dialogs from queues (an empty queue answers
// Cancel, or the filter selected first) and message boxes with fixed answers (Yes/No boxes and
// Save/Discard/Cancel boxes each their own), recording every request.
class FakeDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages.append(request);
        if (request.saveDiscard)
            return saveQuestionAnswer;
        return request.yesNo ? questionAnswer : MessageAnswer::Ok;
    }
    QString GetOpenFileName(const FileDialogRequest& request) override
    {
        openRequests.append(request);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString GetSaveFileName(const FileDialogRequest& request) override
    {
        saveRequests.append(request);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    // The chosen filter comes from filterAnswers, or is the one the request selects first.
    QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter) override
    {
        selectedFilter = !filterAnswers.isEmpty() ? filterAnswers.takeFirst()
            : request.selectedFilter.isEmpty()    ? request.filters.value(0)
                                                  : request.selectedFilter;
        return GetSaveFileName(request);
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const MessageRequest& request : messages)
            texts.append(request.text);
        return texts;
    }

    QList<MessageRequest> messages;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList filterAnswers;
    MessageAnswer questionAnswer = MessageAnswer::Yes;
    MessageAnswer saveQuestionAnswer = MessageAnswer::Cancel;
};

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
