#pragma once
// Shared by the app tests: settings in a temporary folder under the program's
// settings key, the program folder at the source tree, and message boxes and
// file dialogs answered by a recorder.
#include "app/common/constants.h"
#include "app/common/programfolder.h"
#include "app/common/uiprompts.h"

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

// Answers the boxes of the windows it is handed to: messages and file dialogs
// are noted, questions answered from answers (No when none is left), file
// dialogs confirmed with chosenFiles (cancelled when none is left).
class TPromptRecorder : public IUiPrompts {
public:
    TPromptRecorder()
    {
        QCoreApplication::setOrganizationName(QLatin1String(SettingsKey::Organization));
        QCoreApplication::setApplicationName(QLatin1String(SettingsKey::Application));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
        SetProgramFolder(QStringLiteral(VELTRIX_SOURCE_DIR));
    }
    ~TPromptRecorder() override { SetProgramFolder(QString()); }
    TPromptRecorder(const TPromptRecorder &) = delete;
    TPromptRecorder &operator=(const TPromptRecorder &) = delete;

    // The window and all it owns show their boxes here.
    void answerFor(QObject &window) { TUiPrompts::handTo(window, this); }

    void message(QWidget *, const TPromptRecord &record) override { messages.append(record); }
    QMessageBox::StandardButton question(QWidget *, const TPromptRecord &record) override
    {
        questions.append(record);
        if (answers.empty())
            return QMessageBox::No;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    bool execute(QWidget *, TFileDialog &dialog) override
    {
        dialogs.append(dialog);
        if (chosenFiles.empty())
            return false;
        dialog.fileName = chosenFiles.front();
        chosenFiles.pop_front();
        return true;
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
