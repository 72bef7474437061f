// SPDX-License-Identifier: MIT
// The notice that the editor posts to the application's receiver, handled after the posting
// handler has returned.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <optional>

// Codes of the notice.
inline constexpr int kNoticeAnalyse = 57600; // analyse the editor's text
inline constexpr int kNoticeClosed = 57665; // the editor has closed

// The notice's message number (WM_USER + 10), also its event type above QEvent::User.
inline constexpr int kEditorNoticeNumber = 0x40A;

class EditorNotice : public QEvent
{
public:
    // A closing editor gives its last text with the analyse notice: the window is gone when
    // the notice is served.
    explicit EditorNotice(int code)
        : QEvent(NoticeType())
        , code(code)
    { }
    EditorNotice(int code, QByteArray text)
        : QEvent(NoticeType())
        , code(code)
        , lastText(std::move(text))
    { }

    static QEvent::Type NoticeType()
    {
        static const auto type
            = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 10));
        return type;
    }

    const int code;
    const std::optional<QByteArray> lastText;
};

inline void PostEditorNotice(QObject* receiver, int code)
{
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new EditorNotice(code));
}

inline void PostEditorNotice(QObject* receiver, int code, const QByteArray& lastText)
{
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new EditorNotice(code, lastText));
}
