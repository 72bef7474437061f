// SPDX-License-Identifier: MIT
// The About box (dialog 100) and the application icon (resource 128).
#pragma once

#include <QDialog>
#include <QIcon>

// The application icon; a null icon when the artwork is not built in.
QIcon AppIcon();

// The program's name, version and icon, and an OK button. No behaviour of its own.
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
