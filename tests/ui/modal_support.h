// SPDX-License-Identifier: MIT
// Answers to the modal windows that the code under test shows (message boxes, file dialogs),
// bounded so that a regression fails the test where it happens.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

// Answers the next modal window: answer runs on it from the event loop of the window's exec().
// When the answer leaves the window open (a check failed and returned early), the window is
// rejected after graceMs and the test fails, instead of hanging. When no modal window has
// appeared by the time the object goes (the code under test showed none), the test fails and the
// answer is dropped, instead of firing inside a later test. Keep the object alive until the
// code under test has returned.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer, const char* file = __builtin_FILE(),
        int line = __builtin_LINE(), int graceMs = 2000)
        : answer(std::move(answer))
        , file(file)
        , line(line)
        , graceMs(graceMs)
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
        poll.start();
    }
    ~ModalAnswer()
    {
        poll.stop();
        if (!answered)
            QTest::qFail("no modal window was shown for this answer", file, line);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return answered; }

private:
    void Poll()
    {
        if (!answered) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            answered = true;
            window = modal;
            since.start();
            answer(modal);
            return;
        }
        if (!window || !window->isVisible()) {
            poll.stop();
            return;
        }
        if (since.elapsed() < graceMs)
            return;
        poll.stop();
        QTest::qFail("the answer left its modal window open", file, line);
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
    }

    std::function<void(QWidget*)> answer;
    const char* file;
    int line;
    int graceMs;
    QTimer poll;
    QElapsedTimer since;
    QPointer<QWidget> window;
    bool answered = false;
};
