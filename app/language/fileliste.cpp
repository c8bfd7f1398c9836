/*
 * Builds two pages: a "Config files" page where the user edits a list of search folders, and a
 * "Current config files" page that lists file names passed to addCurrentFile. Add opens a folder
 * dialog and appends the chosen folder, and Delete removes the selected row. The flag changed
 * records edits made since the Config files page was last shown: the event filter clears it on
 * each Show, and Add and Delete set it. directories() reads the folders back in list order.
 */
#include "app/language/fileliste.h"

#include "app/common/constants.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFileListe::TFileListe(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FileListe"));
    setWindowTitle(QStringLiteral("File list"));

    ConfigFiles = new QWidget(this);
    ConfigFiles->setObjectName(QLatin1String(SettingsKey::ConfigFiles));
    ConfigFiles->setWindowTitle(QStringLiteral("Config files"));
    Files = new QListWidget(ConfigFiles);
    Files->setObjectName(QLatin1String(SettingsKey::Files));
    addBtn = new QPushButton(QStringLiteral("Add"), ConfigFiles);
    addBtn->setObjectName(QStringLiteral("addBtn"));
    DelBtn = new QPushButton(QStringLiteral("Delete"), ConfigFiles);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    // Delete starts disabled and is enabled only after a row is clicked, so it cannot act without
    // a selection.
    DelBtn->setEnabled(false);
    auto *grid = new QGridLayout(ConfigFiles);
    grid->addWidget(new QLabel(QStringLiteral("Search paths for config files"), ConfigFiles), 0, 0, 1, 2);
    grid->addWidget(Files, 1, 0, 3, 1);
    grid->addWidget(addBtn, 1, 1);
    grid->addWidget(DelBtn, 2, 1);
    grid->setRowStretch(3, 1);
    connect(addBtn, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Search path for config files"));
        // A cancelled folder dialog returns an empty string, which adds nothing and leaves changed
        // untouched.
        if (!folder.isEmpty())
            addDirectory(folder);
    });
    connect(Files, &QListWidget::itemClicked, this, [this] { DelBtn->setEnabled(Files->currentRow() >= 0); });
    connect(DelBtn, &QPushButton::clicked, this, [this] {
        // takeItem detaches the item and hands it back, so the delete frees it.
        delete Files->takeItem(Files->currentRow());
        changed = true;
        // After the removal the list may select a neighbouring row, so the button state is
        // computed again rather than simply disabled.
        DelBtn->setEnabled(Files->currentRow() >= 0 && Files->count() > 0);
    });
    // The filter watches the page itself, so each time it appears changed restarts at false and
    // afterwards reports only edits made while it was open.
    ConfigFiles->installEventFilter(this);

    TabSheetCurrentConfigFiles = new QWidget(this);
    TabSheetCurrentConfigFiles->setObjectName(QStringLiteral("TabSheetCurrentConfigFiles"));
    TabSheetCurrentConfigFiles->setWindowTitle(QStringLiteral("Current config files"));
    ListBoxCurrentConfigFiles = new QListWidget(TabSheetCurrentConfigFiles);
    ListBoxCurrentConfigFiles->setObjectName(QStringLiteral("ListBoxCurrentConfigFiles"));
    auto *current = new QVBoxLayout(TabSheetCurrentConfigFiles);
    current->addWidget(ListBoxCurrentConfigFiles);
}

bool TFileListe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ConfigFiles && event->type() == QEvent::Show)
        changed = false;
    // The event is only observed, never consumed.
    return QWidget::eventFilter(watched, event);
}

void TFileListe::addCurrentFile(const QString &fileName)
{
    ListBoxCurrentConfigFiles->addItem(fileName);
}

QStringList TFileListe::directories() const
{
    QStringList dirs;
    for (int i = 0; i < Files->count(); ++i)
        dirs << Files->item(i)->text();
    return dirs;
}

void TFileListe::addDirectory(const QString &folder)
{
    Files->addItem(folder);
    changed = true;
}
