// The help viewer over the folder of HTML help pages.
#include "helpviewer.h"

#include <QAction>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help"));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    Browser = new QTextBrowser(this);
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(true);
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

// A page that does not exist is reported in the viewer itself.
void THelpViewer::showPage(const QUrl &page)
{
    if (QFileInfo::exists(page.toLocalFile())) {
        Browser->setSource(page);
    } else {
        Browser->setSource(QUrl());
        Browser->setHtml(QStringLiteral("<h2>Help topic not found</h2><p>%1</p>").arg(page.toLocalFile().toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}
