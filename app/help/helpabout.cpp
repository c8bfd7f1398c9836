/*
 * Builds and refreshes the About dialog, a tab widget holding a version page of two read-only
 * texts, a read-me page and a licence page loaded from files, and pages that other windows
 * register. The constructor only lays out the widgets and fixed English captions. FormActivate
 * fills captions and texts through translate, which falls back to the key itself when no language
 * is set. FormActivate runs on every show and on every window activation. Through showFilePage it
 * takes a file page out or puts it back, depending on whether its file can be opened, so the set
 * of tabs can change between activations. setContentFile and setEulaText only store paths, which
 * take effect at the next activation.
 */
#include "app/help/helpabout.h"

#include "app/common/cp1252.h"
#include "app/common/languageselect.h"
#include "app/common/programfolder.h"
#include "foundation/conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The scroll bar is always on; Memo2 switches its own back to as-needed after this call.
QTextEdit *NewReadOnlyText(QWidget *parent)
{
    auto *edit = new QTextEdit(parent);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

QString FromStd(const std::string &text)
{
    return Cp1252ToUnicode(text);
}
} // namespace

THelpAbout::THelpAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpAbout"));
    setWindowTitle(QStringLiteral("About"));
    resize(584, 419);
    PageControlVersionInfo = new QTabWidget(this);
    TabSheetVersionInfo = new QWidget;
    TabSheetVersionInfo->setObjectName(QStringLiteral("TabSheetVersionInfo"));
    Memo1 = new QTextEdit(TabSheetVersionInfo);
    Memo1->setReadOnly(true);
    // Sixty pixels hold the centred product line and the row of dashes that FormActivate writes.
    Memo1->setMaximumHeight(60);
    Memo2 = NewReadOnlyText(TabSheetVersionInfo);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *versionLayout = new QVBoxLayout(TabSheetVersionInfo);
    versionLayout->addWidget(Memo1);
    // Stretch factor 1 gives all the remaining height of the page to Memo2.
    versionLayout->addWidget(Memo2, 1);
    TabSheetReadMe = new QWidget;
    TabSheetReadMe->setObjectName(QStringLiteral("TabSheetReadMe"));
    fileLines = NewReadOnlyText(TabSheetReadMe);
    (new QVBoxLayout(TabSheetReadMe))->addWidget(fileLines);
    TabSheetEulatext = new QWidget;
    TabSheetEulatext->setObjectName(QStringLiteral("TabSheetEulatext"));
    eulaLines = NewReadOnlyText(TabSheetEulatext);
    (new QVBoxLayout(TabSheetEulatext))->addWidget(eulaLines);
    PageControlVersionInfo->addTab(TabSheetVersionInfo, QStringLiteral("Version Info"));
    PageControlVersionInfo->addTab(TabSheetReadMe, QStringLiteral("Read me"));
    PageControlVersionInfo->addTab(TabSheetEulatext, QStringLiteral("End-user licens agreement"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    // OK closes the box rather than accepting it, so no result is passed back to the caller.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControlVersionInfo, 1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
}

QString THelpAbout::translate(const QString &key) const
{
    return language ? language->translate(key) : key;
}

void THelpAbout::setContentFile(const QString &key)
{
    fileContentFileName = ProgramPath(translate(key));
}

void THelpAbout::setEulaText(const QString &key)
{
    const QString name = translate(key);
    // An empty translation falls back to the key itself, so the key is then used as the licence
    // file name.
    fileEulaText = ProgramPath(name.isEmpty() ? key : name);
}

void THelpAbout::RegisterSheet(QWidget *page)
{
    // Removing before appending keeps a page listed only once in FForeignPages, even if it is
    // registered twice.
    FForeignPages.removeAll(page);
    FForeignPages.append(page);
    PageControlVersionInfo->addTab(page, page->windowTitle());
    page->setVisible(true);
    // The version page stays current, so registering a page does not switch the box to it.
    PageControlVersionInfo->setCurrentWidget(TabSheetVersionInfo);
}

void THelpAbout::UnRegisterSheet(QWidget *page)
{
    FForeignPages.removeAll(page);
    const int index = PageControlVersionInfo->indexOf(page);
    // removeTab only takes the tab out and does not delete the page, which stays with its caller.
    if (index >= 0)
        PageControlVersionInfo->removeTab(index);
    if (PageControlVersionInfo->count() > 0)
        PageControlVersionInfo->setCurrentIndex(0);
}

// Showing starts on the version page.
void THelpAbout::showEvent(QShowEvent *event)
{
    // The texts are filled before the base class shows the box, so the first paint already has
    // them; the version page is then forced current even though FormActivate keeps the page that
    // was shown.
    FormActivate();
    PageControlVersionInfo->setCurrentWidget(TabSheetVersionInfo);
    QDialog::showEvent(event);
}

// A box left open behind other windows is brought up to date when it comes back to the front.
bool THelpAbout::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// A file page shows the file's text; it is taken out while the file is missing
// and put back in its place when it appears.
void THelpAbout::showFilePage(QWidget *page, QTextEdit *view, const QString &fileName, const QString &caption)
{
    QFile file(fileName);
    const int index = PageControlVersionInfo->indexOf(page);
    // An empty name, a folder or an unopenable file removes the tab. The page widget stays alive,
    // so it can be inserted again once the file appears.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (index >= 0)
            PageControlVersionInfo->removeTab(index);
        return;
    }
    const QString text = DecodeTextFile(file.readAll());
    // Text that starts with "{\rtf" is shown as plain text even when Qt guesses it is rich text.
    if (Qt::mightBeRichText(text) && !text.startsWith(QLatin1String("{\\rtf")))
        view->setHtml(text);
    else
        view->setPlainText(text);
    if (index < 0) {
        // The read-me page goes right after the version page. The licence page goes after the
        // read-me page; if the read-me tab is absent, indexOf gives -1 and the licence page goes
        // to position 0.
        const int position = page == TabSheetReadMe ? 1 : PageControlVersionInfo->indexOf(TabSheetReadMe) + 1;
        PageControlVersionInfo->insertTab(position, page, caption);
    } else {
        // An existing tab only gets its caption refreshed, which picks up a changed language.
        PageControlVersionInfo->setTabText(index, caption);
    }
}

void THelpAbout::FormActivate()
{
    // The page on show is remembered because showFilePage may remove or reinsert tabs below.
    QWidget *shown = PageControlVersionInfo->currentWidget();
    setWindowTitle(translate(QStringLiteral("captionHelpAbout")));
    BitBtn1->setText(translate(QStringLiteral("buttonOK")));
    PageControlVersionInfo->setTabText(PageControlVersionInfo->indexOf(TabSheetVersionInfo),
                                       translate(QStringLiteral("captionVersionInfo")));
    Memo1->clear();
    Memo2->clear();
    // The product name, version and additionalVersionInfo come first, followed by a row of 102
    // dashes.
    Memo1->setPlainText(FromStd(GetProductNameAndVersion()) + additionalVersionInfo + QLatin1Char('\n') +
                        QString(102, QLatin1Char('-')));
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging the centred format into a selection of the whole document centres every block.
    all.mergeBlockFormat(centred);
    QStringList lines;
    lines << FromStd(GetLegalCopyright()).split(QStringLiteral("\r\n")) << QString();
    lines << FromStd(GetLegalTrademarks()).split(QStringLiteral("\r\n")) << QString();
    lines << (language ? language->translateBlock(QStringLiteral("helpAbout")) : QString())
                 .split(QStringLiteral("\r\n"));
    // Which data folder (profiles, language file, help, scripts) is in use.
    lines << QString() << QStringLiteral("Data folder: ") + ProgramFolder();
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    showFilePage(TabSheetEulatext, eulaLines, fileEulaText, translate(QStringLiteral("captionEula")));
    showFilePage(TabSheetReadMe, fileLines, fileContentFileName, translate(QStringLiteral("captionReadMe")));
    // The remembered page comes back if it is still a tab; otherwise the version page is shown.
    PageControlVersionInfo->setCurrentWidget(PageControlVersionInfo->indexOf(shown) >= 0 ? shown : TabSheetVersionInfo);
}
