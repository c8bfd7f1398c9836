#pragma once
// The program's help viewer: a browser window over the help folder. Topics are
// addressed as help file + "::/" + topic, the topic being a page of that folder.
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget *parent = nullptr);

    // The help file: the setting HelpfilePathname, or help/Veltrix.chm beside the
    // program. Its pages lie in the folder of that name (or in it, when it is a folder).
    void setHelpFile(const QString &helpFile) { FHelpFile = helpFile; }
    [[nodiscard]] QString helpFile() const { return FHelpFile; }

    // help file + "::" + "/" + topic; "\" become "/" and a leading "/" is not doubled.
    [[nodiscard]] static QString topicAddress(const QString &helpFile, const QString &topic);
    // The folder that holds the pages of a help file.
    [[nodiscard]] static QString helpFolder(const QString &helpFile);
    // The page an address shows: the topic in the help folder, or the folder's
    // index.html for an address without a topic.
    [[nodiscard]] static QUrl resolveAddress(const QString &address);

    // Help (F1): the table of contents, index.html of the help folder.
    void showContents();
    // Shows a topic of the help file in front; an empty topic opens the help file itself.
    void showTopic(const QString &topic);
    // "getting started ...".
    void showGettingStarted() { showTopic(QString::fromLatin1(GettingStartedTopic)); }
    // The page shown last.
    [[nodiscard]] QUrl currentPage() const;
    // A page that belongs at `place` in the help folder but was written to
    // `file` (the program's folder could not be written): it is shown from the
    // file under its place's address, so links to it and its own links work.
    void setMovedPage(const QString &place, const QString &file);
    // Where a link of a page leads; a backslash in its path separates folders as "/" does.
    [[nodiscard]] static QUrl resolveLink(const QUrl &page, const QUrl &link);

    // The viewer's first place: its designed size, made smaller where the screen
    // is smaller, centred on the owner's window and kept inside the screen's
    // free area together with a title bar of titleBar pixels.
    [[nodiscard]] static QRect initialGeometry(const QRect &available, const QRect &ownerFrame, int titleBar);

    static constexpr const char *GettingStartedTopic = "HTML Allgemein/GettingStarted.html";

    QTextBrowser *Browser = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(const QUrl &page);
    // A modal window (a parameter dialog) blocks every window but its own: while
    // one is open the viewer becomes its window, so that it comes up in front
    // and can be used; it returns to its owner when the modal window closes.
    void followModalWindow();
    void moveToOwner(QWidget *owner);
    void placeOnScreen();
    void followLink(const QUrl &link);
    [[nodiscard]] QUrl movedTo(const QUrl &page) const;

    QWidget *FOwner = nullptr; // the owner given at creation
    QString FHelpFile;
    bool FPlaced = false;
    QUrl FMovedPlace;
    QUrl FMovedFile;
};
