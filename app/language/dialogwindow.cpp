// A parameter dialog as a Qt dialog over its profile description.
#include "app/language/dialogwindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/common/cp1252.h"
#include "app/common/uiprompts.h"
#include "app/common/windowfit.h"

// The constructor only sets a title and a name; build creates the controls anew for each run.
TDialogWindow::TDialogWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setObjectName(QStringLiteral("TDialog"));
}

// Each control sits where the profile placed it; buttons keep their '&' accelerators.
void TDialogWindow::build(TDialogRun &run)
{
    // build may run again for a later run, so the old widgets are deleted and the list cleared.
    // This keeps FWidgets[i] paired with run.Controls[i].
    qDeleteAll(FWidgets);
    FWidgets.clear();
    // The run is only borrowed and must outlive exec; showModal clears the pointer afterwards.
    FRun = &run;
    const TDialog &dialog = run.Dialog();
    setWindowTitle(Cp1252ToUnicode(dialog.Caption));
    setToolTip(Cp1252ToUnicode(dialog.Hint));
    // The profile size is applied only when both values are positive.
    if (dialog.Width > 0 && dialog.Height > 0)
        setFixedSize(dialog.Width, dialog.Height);
    // The profile's size is kept unless the caption would be cut in the title bar.
    FitWidthToTitle(this);
    // Position (0,0) leaves the placement to the window system.
    if (dialog.Left != 0 || dialog.Top != 0)
        move(dialog.Left, dialog.Top);
    for (std::size_t i = 0; i < run.Controls.size(); ++i) {
        const TDialogControl &control = run.Controls[i];
        const int index = static_cast<int>(i);
        QWidget *widget = nullptr;
        switch (control.Kind) {
        case TControlKind::ckEdit: {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textChanged, this, [this, index](const QString &text) {
                // FShowing stops the text set by showModel from being written back into the model.
                if (!FShowing && FRun)
                    FRun->Controls[index].Text = UnicodeToCp1252(text);
            });
            widget = edit;
            break;
        }
        case TControlKind::ckLabel:
            widget = new QLabel(Cp1252ToUnicode(control.Caption), this);
            break;
        case TControlKind::ckButton: {
            auto *button = new QPushButton(Cp1252ToUnicode(control.Caption), this);
            // With auto-default off, only the OK button is default and takes Enter.
            button->setAutoDefault(false);
            switch (control.Action) {
            case TButtonAction::baOk:
                button->setDefault(true);
                connect(button, &QPushButton::clicked, this, &TDialogWindow::acceptChecked);
                break;
            case TButtonAction::baCancel:
                connect(button, &QPushButton::clicked, this, &QDialog::reject);
                break;
            case TButtonAction::baHelp:
                connect(button, &QPushButton::clicked, this, [this] {
                    if (FRun)
                        FRun->Helpclick();
                });
                break;
            case TButtonAction::baNone:
                break;
            }
            widget = button;
            break;
        }
        case TControlKind::ckComboBox: {
            auto *box = new QComboBox(this);
            box->setEditable(true);
            // New entries are never added from typing; the list comes only from the model's Items.
            box->setInsertPolicy(QComboBox::NoInsert);
            connect(box, &QComboBox::currentTextChanged, this,
                    [this, index](const QString &text) { comboChanged(index, text); });
            widget = box;
            break;
        }
        }
        widget->setObjectName(Cp1252ToUnicode(control.Name));
        // A width or height of zero or less takes the widget's size hint instead.
        widget->setGeometry(control.Left, control.Top, control.Width > 0 ? control.Width : widget->sizeHint().width(),
                            control.Height > 0 ? control.Height : widget->sizeHint().height());
        FWidgets.append(widget);
    }
    showModel();
    // The first edit or combo box takes the keyboard focus.
    for (QWidget *widget : std::as_const(FWidgets))
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
            widget->setFocus();
            break;
        }
}

void TDialogWindow::showModel()
{
    if (!FRun)
        return;
    // Filling the widgets emits textChanged and currentTextChanged; the flag keeps those signals
    // from writing back or recursing through comboChanged.
    FShowing = true;
    for (int i = 0; i < FWidgets.size(); ++i) {
        const TDialogControl &control = FRun->Controls[i];
        if (auto *edit = qobject_cast<QLineEdit *>(FWidgets[i])) {
            edit->setText(Cp1252ToUnicode(control.Text));
        } else if (auto *box = qobject_cast<QComboBox *>(FWidgets[i])) {
            box->clear();
            for (const std::string &entry : control.Items)
                box->addItem(Cp1252ToUnicode(entry));
            box->setCurrentIndex(control.ItemIndex);
            // The edit text is set after the index, so it may differ from the selected entry.
            box->setEditText(Cp1252ToUnicode(control.Text));
        }
    }
    FShowing = false;
}

// A combo box's new text goes into the model, which may refill the other boxes.
void TDialogWindow::comboChanged(int index, const QString &text)
{
    if (FShowing || !FRun)
        return;
    TDialogControl &control = FRun->Controls[index];
    control.Text = UnicodeToCp1252(text);
    // The loop does not stop at a match, so ItemIndex ends on the last equal entry. For items
    // {"a","b","a"} and text "a", ItemIndex is 2; with no match it stays -1.
    control.ItemIndex = -1;
    for (std::size_t i = 0; i < control.Items.size(); ++i)
        if (control.Items[i] == control.Text)
            control.ItemIndex = static_cast<int>(i);
    // ComboboxChange may refill other controls, so every widget is then redrawn from the model.
    FRun->ComboboxChange(static_cast<std::size_t>(index));
    showModel();
}

TModalResult TDialogWindow::showModal(TDialogRun &run)
{
    build(run);
    const int result = exec();
    // Any result other than Accepted, including closing the window, gives mrCancel.
    FRun = nullptr;
    return result == QDialog::Accepted ? mrOk : mrCancel;
}

// OK with a number outside the command's range keeps the dialog open on that value.
void TDialogWindow::acceptChecked()
{
    std::string message;
    // CheckValues gives the index of the offending control, or a negative value when all values
    // pass; without a run the dialog accepts directly.
    const int index = FRun ? FRun->CheckValues(message) : -1;
    if (index < 0) {
        accept();
        return;
    }
    TUiPrompts::message(this, QMessageBox::Warning, windowTitle(), Cp1252ToUnicode(message));
    // value() gives nullptr for an index outside FWidgets, and then the focus stays where it is.
    if (QWidget *widget = FWidgets.value(index)) {
        widget->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->selectAll();
    }
}

void TDialogWindow::showHelp(const std::string &topic)
{
    // Only the signal is sent; whoever is connected to it shows the help.
    emit helpRequested(Cp1252ToUnicode(topic));
}

// Escape without Alt closes with Cancel.
void TDialogWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape together with Alt goes on to the base class.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & Qt::AltModifier)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
