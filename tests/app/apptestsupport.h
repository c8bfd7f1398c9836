#pragma once
// Shared by the app tests: settings in a temporary folder under the program's
// settings key, the program folder at the source tree, and message boxes and
// file dialogs answered by a recorder.
#include "common/constants.h"
#include "common/programfolder.h"
#include "common/uiprompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

// The one object of that class the window owns (its settings store, Compile
// window, debugger, ...), found among its children as a user's tool would.
template <typename T> T *Part(const QObject &owner)
{
    const QList<T *> parts = owner.findChildren<T *>();
    if (parts.size() != 1)
        qFatal("%s: %lld found, one expected", T::staticMetaObject.className(), static_cast<long long>(parts.size()));
    return parts.first();
}

// Runs the action on the modal window as soon as one is open.
inline void WhenModal(std::function<void(QWidget *dialog)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start(10);
}

class TPromptRecorder {
public:
    TPromptRecorder()
    {
        QCoreApplication::setOrganizationName(QLatin1String(SettingsKey::Organization));
        QCoreApplication::setApplicationName(QLatin1String(SettingsKey::Application));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
        SetProgramFolder(QStringLiteral(VELTRIX_SOURCE_DIR));
        TUiPrompts::onMessage = [this](const TPromptRecord &r) { messages.append(r); };
        TUiPrompts::onQuestion = [this](const TPromptRecord &r) {
            questions.append(r);
            if (answers.empty())
                return QMessageBox::No;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
        TUiPrompts::onFileDialog = [this](TFileDialog &d) {
            dialogs.append(d);
            if (chosenFiles.empty())
                return false;
            d.fileName = chosenFiles.front();
            chosenFiles.pop_front();
            return true;
        };
    }
    ~TPromptRecorder()
    {
        TUiPrompts::onMessage = nullptr;
        TUiPrompts::onQuestion = nullptr;
        TUiPrompts::onFileDialog = nullptr;
        SetProgramFolder(QString());
    }
    [[nodiscard]] QString settingsDir() const { return FSettingsDir.path(); }

    QList<TPromptRecord> messages;
    QList<TPromptRecord> questions;
    QList<TFileDialog> dialogs;
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> chosenFiles;

private:
    QTemporaryDir FSettingsDir;
};
