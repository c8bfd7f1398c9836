/*
 * Shows a device's information lines read-only in a plain text box, with a refresh button below.
 * setLines replaces the whole text, and the context menu appears only after setPopup has supplied
 * one.
 */
#include "app/debugger/deviceinfoswindow.h"

#include "app/common/constants.h"
#include "app/common/cp1252.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TdeviceInfosWindow::TdeviceInfosWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(SettingsKey::deviceInfosPanel));
    setWindowTitle(QStringLiteral("Device infos"));
    DevInfo = new QPlainTextEdit(this);
    DevInfo->setObjectName(QStringLiteral("DevInfo"));
    DevInfo->setReadOnly(true);
    DevInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    // With no popup set, a right click does nothing.
    connect(DevInfo, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FPopup)
            FPopup->popup(DevInfo->mapToGlobal(pos));
    });
    RefreshButton = new QToolButton(this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DevInfo);
    layout->addWidget(RefreshButton);
}

void TdeviceInfosWindow::setPopup(QMenu *popup)
{
    FPopup = popup;
}

// The old text is cleared first; each code page 1252 line is converted and appended as its own
// paragraph.
void TdeviceInfosWindow::setLines(const std::vector<std::string> &lines)
{
    DevInfo->clear();
    for (const std::string &line : lines)
        DevInfo->appendPlainText(Cp1252ToUnicode(line));
}
