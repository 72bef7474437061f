// SPDX-License-Identifier: MIT
// What the fuzz targets of the windows share: one QApplication on the offscreen platform for
// the whole run, answered dialogs, and the panel's own text formats to compare field texts with.
#pragma once

#include "app/orvane_app.h"
#include "ui/dialogs.h"
#include "ui/orvane_dlg.h"
#include "util/cformat.h"

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <memory>

// Creates the application object once; the windows of a target live as long as the process.
inline QApplication& FuzzApplication()
{
    static int argc = 1;
    static char name[] = "orvane_fuzz";
    static char* argv[] = { name, nullptr };
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *application;
}

inline QString HzField(double hz)
{
    return QString::fromLatin1(FormatC("%g Hz", hz).c_str());
}

inline QString DbField(double db)
{
    return QString::fromLatin1(FormatC("%g dB", db).c_str());
}

// Message boxes are answered (Yes to every question) and counted; file dialogs are cancelled.
class CountingDialogs : public UiDialogs
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        ++messages;
        return request.yesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QString GetOpenFileName(const FileDialogRequest&) override { return {}; }
    QString GetSaveFileName(const FileDialogRequest&) override { return {}; }
    int messages = 0;
};

// The real main window on a fresh application state. The settings store stays closed until a
// target opens it: reads give 0, writes are skipped.
struct FuzzWindow
{
    FuzzWindow()
        : app(MakeLarge<COrvaneApp>())
    {
        app->ResetStartState();
        dialog = std::make_unique<COrvaneDlg>(*app, dialogs);
    }
    CountingDialogs dialogs;
    LargePtr<COrvaneApp> app;
    std::unique_ptr<COrvaneDlg> dialog;
};

// A target's session, made once the application exists and kept for the whole run.
template <typename Session> Session& TheSession()
{
    FuzzApplication();
    static Session* session = new Session;
    return *session;
}
