// SPDX-License-Identifier: MIT
// The orvane program: the application object, start-up and the modal main window.
#include "app/orvane_app.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/editor_port.h"
#include "ui/orvane_dlg.h"
#include "util/version.h"

#include <QApplication>
#include <QThread>
#include <memory>

namespace {

// Start-up's windows: the real message boxes and the main window with the editor and the help
// viewer that are built in.
class WindowShell : public StartupShell
{
public:
    void ShowFatalMessage(const QString& text, const QString&) override
    {
        FatalMessage(dialogs, text);
    }

    void RunMainWindow(COrvaneApp& app) override
    {
        COrvaneDlg dialog(app, dialogs);
        const std::unique_ptr<EditorPort> editor = CreateEditorPort(dialog);
        dialog.SetEditorPort(editor.get());
        const std::unique_ptr<HelpPort> help = CreateHelpPort();
        dialog.SetHelpPort(help.get());
        dialog.exec();
        dialog.SetEditorPort(nullptr);
        dialog.SetHelpPort(nullptr);
    }

    void Wait(int milliseconds) override
    {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    }

private:
    QtDialogs dialogs;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(kOrvaneShortVersion));
    // The shared state holds 1.5 MiB of response tables: it lives on the heap for the process.
    const auto app = MakeLarge<COrvaneApp>();
    WindowShell shell;
    InitInstance(*app, shell);
    return 0;
}
