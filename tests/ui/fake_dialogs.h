// SPDX-License-Identifier: MIT
// The scripted dialogs of the window and editor tests: message boxes, file dialogs and the small
// questions answered from queues the test fills, every request recorded.
#pragma once

#include "ui/dialogs.h"
#include "ui/export_dialog.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

// A queue of answers that a test may also set whole: answers = { first, second }.
template <class T> class AnswerQueue : public QQueue<T>
{
public:
    AnswerQueue() = default;
    AnswerQueue(std::initializer_list<T> answers)
    {
        for (const T& answer : answers)
            this->enqueue(answer);
    }
};

// Records every box and dialog. Yes/No and Save/Discard/Cancel boxes take the next of answers,
// else questionAnswer (Yes) and saveQuestionAnswer (Cancel); file dialogs take the next of
// openPaths or savePaths (none: cancelled), save dialogs the next of saveFilters as the chosen
// filter (none: the one the request selects first).
class FakeDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages << request;
        if (!request.yesNo && !request.saveDiscard)
            return MessageAnswer::Ok;
        if (!answers.isEmpty())
            return answers.dequeue();
        return request.yesNo ? questionAnswer : saveQuestionAnswer;
    }
    QString GetOpenFileName(const FileDialogRequest& request) override
    {
        openRequests << request;
        return openPaths.isEmpty() ? QString() : openPaths.dequeue();
    }
    QString GetSaveFileName(const FileDialogRequest& request) override
    {
        saveRequests << request;
        return savePaths.isEmpty() ? QString() : savePaths.dequeue();
    }
    QString GetSaveFileNameAndFilter(
        const FileDialogRequest& request, QString& selectedFilter) override
    {
        selectedFilter = !saveFilters.isEmpty() ? saveFilters.dequeue()
            : request.selectedFilter.isEmpty()  ? request.filters.value(0)
                                                : request.selectedFilter;
        return GetSaveFileName(request);
    }
    // The sampling frequency from fsAnswers; cancelled (0) when none is queued.
    double AskSamplingFrequency(QWidget*, double suggested) override
    {
        fsQuestions << suggested;
        return fsAnswers.isEmpty() ? 0 : fsAnswers.dequeue();
    }
    // An export's C name from nameAnswers (an empty one cancels), the suggested name when none
    // is queued; with realNameDialog the real dialog asks (the test answers it).
    QString AskExportName(QWidget* owner, const QString& suggested) override
    {
        nameQuestions << suggested;
        if (realNameDialog)
            return AskExportNameWithDialog(owner, suggested);
        return nameAnswers.isEmpty() ? suggested : nameAnswers.dequeue();
    }
    // A progress dialog that records every fraction in progress and answers Cancel from the
    // cancelAfter-th fraction on (never while it is negative).
    std::unique_ptr<ProgressDialog> StartProgress(
        QWidget*, const QString& caption, const QString&) override
    {
        progressCaptions << caption;
        struct Fake : ProgressDialog
        {
            explicit Fake(FakeDialogs& d)
                : owner(d)
            { }
            void SetFraction(double fraction) override { owner.progress << fraction; }
            bool Cancelled() const override
            {
                return owner.cancelAfter >= 0 && owner.progress.size() >= owner.cancelAfter;
            }
            FakeDialogs& owner;
        };
        return std::make_unique<Fake>(*this);
    }
    // The texts of the boxes shown, in order.
    QStringList Texts() const
    {
        QStringList texts;
        for (const MessageRequest& m : messages)
            texts << m.text;
        return texts;
    }

    QList<MessageRequest> messages;
    AnswerQueue<MessageAnswer> answers;
    MessageAnswer questionAnswer = MessageAnswer::Yes;
    MessageAnswer saveQuestionAnswer = MessageAnswer::Cancel;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    AnswerQueue<QString> openPaths;
    AnswerQueue<QString> savePaths;
    AnswerQueue<QString> saveFilters;
    QList<double> fsQuestions;
    AnswerQueue<double> fsAnswers;
    QStringList nameQuestions;
    AnswerQueue<QString> nameAnswers;
    bool realNameDialog = false;
    QStringList progressCaptions;
    QList<double> progress;
    int cancelAfter = -1;
};
