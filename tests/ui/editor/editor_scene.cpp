// SPDX-License-Identifier: MIT
// The scene of the documentation's screenshots: the real main window with a Chebyshev band
// pass designed and the editor open beside it ("editor"), or the help viewer over it ("help").
// Run under a virtual display; settings go to the folder that XDG_CONFIG_HOME names.
#include "app/orvane_app.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_handoff.h"
#include "ui/help/help_viewer.h"
#include "ui/orvane_dlg.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool showHelp = argc > 1 && std::strcmp(argv[1], "help") == 0;
    const auto app = MakeLarge<COrvaneApp>();
    app->ResetStartState();
    app->OpenSettingsStore();
    const QByteArray helpFile
        = QFile::encodeName(LocateHelpFile(QCoreApplication::applicationDirPath()));
    std::strncpy(app->helpFilePath, helpFile.constData(), sizeof app->helpFilePath - 1);

    QtDialogs dialogs;
    COrvaneDlg window(*app, dialogs);
    EditorHandoff editor(window);
    ChmHelpPort help;
    window.SetEditorPort(&editor);
    window.SetHelpPort(&help);
    window.move(0, 0);

    window.Radio(Ctl::BandPass)->click();
    window.Radio(Ctl::Chebyshev)->click();
    window.Field(Ctl::Fs)->setText(QStringLiteral("48000 Hz"));
    window.Field(Ctl::Fc1)->setText(QStringLiteral("500 Hz"));
    window.Field(Ctl::Fc2)->setText(QStringLiteral("2000 Hz"));
    window.Field(Ctl::Order)->setText(QStringLiteral("4"));
    window.Field(Ctl::Ripple)->setText(QStringLiteral("1 dB"));
    window.OnCreate();
    window.show();
    if (showHelp) {
        window.OnHelp();
    } else {
        window.OnFilterEditor();
        if (CEdit_Frame* frame = editor.Frame())
            frame->move(860, 300);
    }
    // Modal, as the program runs it: the editor and the help viewer stay usable beside it.
    const int result = window.exec();
    window.SetEditorPort(nullptr);
    window.SetHelpPort(nullptr);
    return result;
}
