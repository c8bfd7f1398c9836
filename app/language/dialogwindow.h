#pragma once
// The window of the profiles' parameter dialogs: builds the controls of one
// dialog description, shows them modally and keeps the model's texts current.
#include <QDialog>
#include <QList>

#include "language/dialogmodel.h"

class TDialogWindow : public QDialog, public IDialogView {
    Q_OBJECT
public:
    explicit TDialogWindow(QWidget *parent = nullptr);

    // Builds the run's controls, runs the window and returns how it ended.
    TModalResult showModal(TDialogRun &run) override;
    void showHelp(const std::string &topic) override;

    // Builds the window's controls from the run of a dialog (showModal does this first).
    void build(TDialogRun &run);
    // The widget of the control at that index of the dialog being shown.
    [[nodiscard]] QWidget *controlWidget(int index) const { return FWidgets.value(index); }

signals:
    // The dialog's Help asks for a help topic to be shown.
    void helpRequested(const QString &topic);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // OK: accepted when every number lies in its range, else the message and the value.
    void acceptChecked();
    // Puts the model's texts and lists into the widgets without change events.
    void showModel();
    void comboChanged(int index, const QString &text);

    TDialogRun *FRun = nullptr;
    QList<QWidget *> FWidgets;
    bool FShowing = false;
};
