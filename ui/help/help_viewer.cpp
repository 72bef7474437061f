// SPDX-License-Identifier: MIT
// Help windows reading a compiled help file, and the four viewer operations.
#include "ui/help/help_viewer.h"

#include <QFileInfo>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shows a compiled help file in its own window and manages such windows for the main program.
// ChmHelpPort creates a CHelpWindow, which opens the archive and gives its browser a reference to
// it; the browser then fetches pages, images and style sheets through loadResource. The scheme
// below marks what belongs to the archive: loading and link following both ignore other schemes.
// Windows delete themselves when closed, so the port tracks them through guarded pointers.
const QString kScheme = QStringLiteral("chm");

// Cookies are counted from 1 so that 0 keeps meaning "not initialised".
int nextCookie = 1;

} // namespace

QUrl ChmUrl(const QString& objectPath)
{
    QUrl url;
    url.setScheme(kScheme);
    // Setting the path as a component keeps a '#' in an object name from starting a fragment.
    url.setPath(
        objectPath.startsWith(QLatin1Char('/')) ? objectPath : QLatin1Char('/') + objectPath);
    return url;
}

CHelpBrowser::CHelpBrowser(const ChmArchive& archive, QWidget* parent)
    : QTextBrowser(parent)
    , archive(archive)
{
    // With its own navigation off, the browser only emits anchorClicked, and FollowLink decides
    // what opens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CHelpBrowser::FollowLink);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name)
{
    // Relative names count from the current page: "img/a.png" on chm:/guide/x.html becomes
    // chm:/guide/img/a.png.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != kScheme)
        return {};
    const QByteArray data = archive.Read(url.path());
    if (data.isEmpty())
        return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QString::fromLatin1(data); // the guide is written in ISO 8859-1
    return data;
}

void CHelpBrowser::FollowLink(const QUrl& link)
{
    const QUrl url = link.isRelative() ? source().resolved(link) : link;
    if (url.scheme() != kScheme)
        return;
    // A link within the current page only scrolls, without loading the page again.
    if (url.path() == source().path() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    // A link to an object that is not stored leaves the current page in place.
    if (archive.Contains(url.path()))
        setSource(url);
}

CHelpWindow::CHelpWindow(const QString& helpFile, QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // An archive that opens but has no page to show also counts as unusable.
    usable = archive.Open(helpFile) && !archive.DefaultTopic().isEmpty();
    projectTitle = archive.Title();
    if (projectTitle.isEmpty())
        projectTitle = QFileInfo(helpFile).completeBaseName();

    browser = new CHelpBrowser(archive, this);
    auto* bar = new QToolBar(this);
    QAction* back = bar->addAction(tr("Back"), browser, &QTextBrowser::backward);
    QAction* forward = bar->addAction(tr("Forward"), browser, &QTextBrowser::forward);
    bar->addAction(tr("Contents"), this, &CHelpWindow::ShowDefaultTopic);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser, &QTextBrowser::sourceChanged, this, &CHelpWindow::UpdateTitle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser);
    resize(kHelpWindowWidth, kHelpWindowHeight);
    setWindowTitle(projectTitle);
}

void CHelpWindow::ShowDefaultTopic()
{
    const QString topic = archive.DefaultTopic();
    if (!topic.isEmpty())
        browser->setSource(ChmUrl(topic));
}

void CHelpWindow::UpdateTitle()
{
    const QString page = browser->documentTitle();
    setWindowTitle(page.isEmpty() ? projectTitle : projectTitle + QStringLiteral(" - ") + page);
}

ChmHelpPort::~ChmHelpPort()
{
    CloseAll();
}

int ChmHelpPort::Initialize()
{
    // Repeated calls return the same cookie until Uninitialize clears it.
    if (cookie == 0)
        cookie = nextCookie++;
    return cookie;
}

void ChmHelpPort::CloseAll()
{
    // A window the user already closed has a null pointer here, and deleting null does nothing.
    for (const QPointer<CHelpWindow>& window : windows)
        delete window.data();
    windows.clear();
}

QWidget* ChmHelpPort::DisplayDefaultTopic(const QString& helpFile, QWidget* owner)
{
    // The unique_ptr destroys an unusable window on the early return; after release, the window
    // lives until it is closed, its owner is destroyed or CloseAll deletes it.
    auto window = std::make_unique<CHelpWindow>(helpFile, owner);
    if (!window->IsUsable())
        return nullptr;
    window->ShowDefaultTopic();
    window->show();
    windows.append(window.get());
    return window.release();
}

void ChmHelpPort::Uninitialize(int givenCookie)
{
    // Zero or a cookie from an earlier session changes nothing, so only the current holder can
    // close the windows.
    if (givenCookie == 0 || givenCookie != cookie)
        return;
    CloseAll();
    cookie = 0;
}

QList<CHelpWindow*> ChmHelpPort::Windows() const
{
    QList<CHelpWindow*> open;
    for (const QPointer<CHelpWindow>& window : windows) {
        // Entries of closed windows stay in the list as null pointers and are skipped.
        if (!window.isNull())
            open.append(window.data());
    }
    return open;
}

std::unique_ptr<HelpPort> CreateHelpPort()
{
    return std::make_unique<ChmHelpPort>();
}
