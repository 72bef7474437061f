// SPDX-License-Identifier: MIT
// The help viewer: a window with a text browser that reads its pages, pictures and style
// sheets out of a compiled help file, and the HelpPort that the main window drives.
#pragma once

#include "ui/editor_port.h"
#include "ui/help/chm_archive.h"

#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <memory>

class QAction;

// The size every help window opens with, in pixels.
inline constexpr int kHelpWindowWidth = 900;
inline constexpr int kHelpWindowHeight = 780;

// Pages live under the scheme "chm": chm:/index.html is the archive object /index.html.
QUrl ChmUrl(const QString& objectPath);

// A text browser whose resources come from an archive. Links inside the archive are
// followed; links elsewhere are not (the viewer never starts another program).
class CHelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    CHelpBrowser(const ChmArchive& archive, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);

    const ChmArchive& archive;
};

// One top-level help window: Back, Forward and Contents above the page.
class CHelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens the archive; IsUsable() tells whether it could be read.
    CHelpWindow(const QString& helpFile, QWidget* owner);
    bool IsUsable() const { return usable; }
    CHelpBrowser* Browser() const { return browser; }
    void ShowDefaultTopic();

private:
    void UpdateTitle();

    ChmArchive archive;
    CHelpBrowser* browser = nullptr;
    QString projectTitle;
    bool usable = false;
};

// The viewer behind the main window's Help command.
class ChmHelpPort : public HelpPort
{
public:
    ~ChmHelpPort() override;
    int Initialize() override;
    void CloseAll() override;
    QWidget* DisplayDefaultTopic(const QString& helpFile, QWidget* owner) override;
    void Uninitialize(int cookie) override;

    // The windows that are open now (for tests and for CloseAll).
    QList<CHelpWindow*> Windows() const;

private:
    QList<QPointer<CHelpWindow>> windows;
    int cookie = 0;
};
