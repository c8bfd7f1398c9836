// The help viewer over the folder of HTML help pages.
#include "app/help/helpviewer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// The viewer's designed size.
constexpr int DesignedWidth = 800;
constexpr int DesignedHeight = 600;
// Room left for the window manager's title bar and frame above the page.
constexpr int TitleBarAllowance = 40;

// A browser that reads a page moved out of the help folder from its file
// while it keeps the page's place as its address, so that the page's links
// lead where they would from its place.
class THelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    std::function<QUrl(const QUrl &)> fileOf;

    QVariant loadResource(int type, const QUrl &name) override
    {
        return QTextBrowser::loadResource(type, fileOf ? fileOf(name) : name);
    }
};
} // namespace

THelpViewer::THelpViewer(QWidget *parent) : QWidget(parent, Qt::Window), FOwner(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help"));
    resize(DesignedWidth, DesignedHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    auto *browser = new THelpBrowser(this);
    browser->fileOf = [this](const QUrl &page) { return movedTo(page); };
    Browser = browser;
    // Links are followed here: the pages may separate folders with a backslash.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpViewer::followLink);
    QAction *back = tools->addAction(QStringLiteral("&Back"), Browser, &QTextBrowser::backward);
    QAction *forward = tools->addAction(QStringLiteral("&Forward"), Browser, &QTextBrowser::forward);
    tools->addAction(QStringLiteral("&Contents"), this, &THelpViewer::showContents);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(Browser->documentTitle().isEmpty() ? QStringLiteral("Help") : Browser->documentTitle());
    });
    layout->addWidget(tools);
    layout->addWidget(Browser);
}

QString THelpViewer::topicAddress(const QString &helpFile, const QString &topic)
{
    QString page = topic;
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!page.startsWith(QLatin1Char('/')))
        page.prepend(QLatin1Char('/'));
    return helpFile + QStringLiteral("::") + page;
}

QString THelpViewer::helpFolder(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    if (info.isDir())
        return info.absoluteFilePath();
    return info.absolutePath();
}

QUrl THelpViewer::resolveAddress(const QString &address)
{
    const int separator = address.indexOf(QStringLiteral("::"));
    const QString file = separator < 0 ? address : address.left(separator);
    QString topic = separator < 0 ? QString() : address.mid(separator + 2);
    while (topic.startsWith(QLatin1Char('/')))
        topic.remove(0, 1);
    const QString folder = helpFolder(file);
    if (topic.isEmpty())
        return QUrl::fromLocalFile(folder + QStringLiteral("/index.html"));
    QString fragment;
    const int hash = topic.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = topic.mid(hash + 1);
        topic.truncate(hash);
    }
    QUrl url = QUrl::fromLocalFile(folder + QLatin1Char('/') + topic);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

// The browser hands a link over already resolved against its page: a
// backslash in it has left a ".." unresolved, so the path is cleaned here.
QUrl THelpViewer::resolveLink(const QUrl &page, const QUrl &link)
{
    QUrl target = link;
    if (QString path = target.path(); path.contains(QLatin1Char('\\'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        target.setPath(path);
    }
    target = page.resolved(target);
    if (!target.isLocalFile())
        return target;
    QUrl clean = QUrl::fromLocalFile(QDir::cleanPath(target.toLocalFile()));
    clean.setFragment(target.fragment());
    return clean;
}

void THelpViewer::setMovedPage(const QString &place, const QString &file)
{
    const bool moved = !place.isEmpty() && !file.isEmpty() &&
                       QFileInfo(place).absoluteFilePath() != QFileInfo(file).absoluteFilePath();
    FMovedPlace = moved ? QUrl::fromLocalFile(QFileInfo(place).absoluteFilePath()) : QUrl();
    FMovedFile = moved ? QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()) : QUrl();
}

// The file a page is read from: the moved page's file for its place; any other page itself.
QUrl THelpViewer::movedTo(const QUrl &page) const
{
    if (FMovedPlace.isEmpty() || page.adjusted(QUrl::RemoveFragment) != FMovedPlace)
        return page;
    QUrl file = FMovedFile;
    file.setFragment(page.fragment());
    return file;
}

// Pages outside the help files go to the desktop's browser.
void THelpViewer::followLink(const QUrl &link)
{
    const QUrl target = resolveLink(Browser->source(), link);
    if (target.isLocalFile() || target.isRelative())
        Browser->setSource(target);
    else
        QDesktopServices::openUrl(target);
}

QRect THelpViewer::initialGeometry(const QRect &available, const QRect &ownerFrame, int titleBar)
{
    const int width = std::min(DesignedWidth, available.width());
    const int height = std::min(DesignedHeight, available.height() - titleBar);
    QRect frame(0, 0, width, height + titleBar);
    frame.moveCenter(ownerFrame.isValid() ? ownerFrame.center() : available.center());
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return {frame.left(), frame.top() + titleBar, width, height};
}

void THelpViewer::showContents()
{
    showPage(resolveAddress(FHelpFile));
}

void THelpViewer::showTopic(const QString &topic)
{
    showPage(resolveAddress(topic.isEmpty() ? FHelpFile : topicAddress(FHelpFile, topic)));
}

QUrl THelpViewer::currentPage() const
{
    return Browser->source();
}

// The first time the viewer appears it is placed on the screen of its owner.
void THelpViewer::placeOnScreen()
{
    if (FPlaced)
        return;
    FPlaced = true;
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setGeometry(initialGeometry(screen->availableGeometry(), owner ? owner->frameGeometry() : QRect(),
                                TitleBarAllowance));
}

// A page that does not exist is reported in the viewer itself.
void THelpViewer::showPage(const QUrl &page)
{
    if (QFileInfo::exists(movedTo(page).toLocalFile())) {
        Browser->setSource(page);
    } else {
        Browser->setSource(QUrl());
        Browser->setHtml(QStringLiteral("<h2>Help topic not found</h2><p>%1</p>").arg(page.toLocalFile().toHtmlEscaped()));
    }
    followModalWindow();
    placeOnScreen();
    show();
    raise();
    activateWindow();
}

void THelpViewer::followModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this || isAncestorOf(modal) || modal == parentWidget())
        return;
    modal->installEventFilter(this);
    moveToOwner(modal);
}

void THelpViewer::moveToOwner(QWidget *owner)
{
    const bool shown = isVisible();
    const QRect place = geometry();
    setParent(owner, Qt::Window);
    setGeometry(place);
    if (shown)
        show();
}

bool THelpViewer::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Destroy) && watched == parentWidget() &&
        parentWidget() != FOwner) {
        watched->removeEventFilter(this);
        moveToOwner(FOwner);
    }
    return QWidget::eventFilter(watched, event);
}
