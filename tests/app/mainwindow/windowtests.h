#pragma once
// What the main window's tests share: the window fixture, the parts they
// look at, and files written, read and copied for a test.
#include "app/common/constants.h"
#include "app/compile/compilerwindow.h"
#include "app/compile/livecheck.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugview.h"
#include "app/debugger/gwstopwindow.h"
#include "app/editor/diagnosticmarks.h"
#include "app/editor/editorsearch.h"
#include "app/editor/hintwindow.h"
#include "app/editor/textsearchdialog.h"
#include "app/language/cmdtreeform.h"
#include "app/language/profilparserwindow.h"
#include "app/mainwindow/docklayout.h"
#include "app/mainwindow/portpicker.h"
#include "app/mainwindow/profileditor.h"
#include "app/mainwindow/startuphintdialog.h"
#include "app/mainwindow/statusfensterwindow.h"
#include "app/mainwindow/statuspanel.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "app/settings/serialoptions.h"
#include "searchanswers.h"
#include "startedwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <Qsci/qsciscintilla.h>

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The counter example and its include file copied to a folder, so that it can be saved.
inline QString CopyCounterExample(const QTemporaryDir &dir)
{
    for (const char *name : {"counter.oss", "limits.inc"})
        QFile::copy(ExamplePath(name), dir.filePath(QString::fromLatin1(name)));
    return dir.filePath(QStringLiteral("counter.oss"));
}

// The View menu's entry with that caption.
inline QAction *ViewEntry(const TProfilEditor &window, const QString &caption)
{
    const auto *view = window.findChild<QMenu *>(QLatin1String(MenuId::ViewMenu));
    if (!view)
        return nullptr;
    for (QAction *entry : view->actions())
        if (entry->text() == caption)
            return entry;
    return nullptr;
}
