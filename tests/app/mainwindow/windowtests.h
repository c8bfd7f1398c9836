#pragma once
// What the main window's tests share: the window fixture, the parts they
// look at, and files written, read and copied for a test.
#include "startedwindow.h"
#include "common/constants.h"
#include "compile/compilerwindow.h"
#include "compile/livecheck.h"
#include "debugger/debugcontroller.h"
#include "debugger/debuggertools.h"
#include "debugger/debuggerui.h"
#include "debugger/debugview.h"
#include "debugger/gwstopwindow.h"
#include "editor/diagnosticmarks.h"
#include "editor/editorsearch.h"
#include "searchanswers.h"
#include "editor/hintwindow.h"
#include "editor/textsearchdialog.h"
#include "language/cmdtreeform.h"
#include "language/profilparserwindow.h"
#include "mainwindow/docklayout.h"
#include "mainwindow/startuphintdialog.h"
#include "mainwindow/portpicker.h"
#include "mainwindow/statusfensterwindow.h"
#include "mainwindow/profileditor.h"
#include "mainwindow/statuspanel.h"
#include "settings/com.h"
#include "settings/serialoptions.h"
#include "settings/options.h"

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
