/*
 * Routes message boxes, questions and file dialogs through an IUiPrompts found for the calling
 * widget. An object handed prompts by handTo, and every child below it, gets those prompts. of()
 * walks the parent chain to the nearest handed object; failing that, it uses one shared
 * TMessageBoxPrompts that shows Qt boxes. qtFilter turns "description|patterns" pairs into the
 * filter text the file dialog takes.
 */
#include "app/common/uiprompts.h"

#include <QFileDialog>
#include <QStringList>
#include <QVariant>

namespace {
// The property of an object that was handed prompts.
constexpr char PromptsProperty[] = "uiPrompts";
} // namespace

void TUiPrompts::handTo(QObject &owner, IUiPrompts *prompts)
{
    // Only a raw pointer is stored in a dynamic property, so the owner does not own the prompts
    // and they must stay alive while it can be asked. nullptr clears the property.
    owner.setProperty(PromptsProperty, prompts ? QVariant::fromValue(static_cast<void *>(prompts)) : QVariant());
}

IUiPrompts &TUiPrompts::of(const QObject *owner)
{
    // The nearest ancestor with prompts wins; a null owner skips the loop and gets the boxes.
    for (const QObject *o = owner; o; o = o->parent()) {
        const QVariant handed = o->property(PromptsProperty);
        if (handed.isValid())
            return *static_cast<IUiPrompts *>(handed.value<void *>());
    }
    static TMessageBoxPrompts boxes; // holds no state: the same boxes for every window
    return boxes;
}

void TUiPrompts::message(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                         const QString &detail)
{
    of(parent).message(parent, {icon, caption, text, detail});
}

QMessageBox::StandardButton TUiPrompts::question(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                 const QString &text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return of(parent).question(parent, {icon, caption, text, QString(), buttons, defaultButton});
}

bool TUiPrompts::execute(QWidget *parent, TFileDialog &dialog)
{
    return of(parent).execute(parent, dialog);
}

void TMessageBoxPrompts::message(QWidget *parent, const TPromptRecord &record)
{
    QMessageBox box(record.icon, record.caption, record.text, QMessageBox::Ok, parent);
    if (!record.detail.isEmpty())
        box.setInformativeText(record.detail);
    box.exec();
}

QMessageBox::StandardButton TMessageBoxPrompts::question(QWidget *parent, const TPromptRecord &record)
{
    QMessageBox box(record.icon, record.caption, record.text, record.buttons, parent);
    // NoButton leaves Qt's own default choice in place.
    if (record.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(record.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The pattern parts keep their own separators (";" between patterns); blanks
// around a pattern are dropped, and empty patterns left by a trailing ";" too.
QString TUiPrompts::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'))) {
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        }
        QString description = parts[i].trimmed();
        const int bracket = description.indexOf(QLatin1Char('('));
        if (bracket > 0)
            description = description.left(bracket).trimmed();
        // "Text (*.txt)|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*.*)". The bracket
        // part of a description is cut and replaced by the patterns, and an odd last part without
        // patterns is dropped.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result.join(QStringLiteral(";;"));
}

bool TMessageBoxPrompts::execute(QWidget *parent, TFileDialog &dialog)
{
    QFileDialog box(parent, dialog.title, dialog.initialDir, TUiPrompts::qtFilter(dialog.filter));
    box.setObjectName(dialog.name);
    if (dialog.save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        QString ext = dialog.defaultExt;
        // A default extension such as "*.txt" becomes "txt", the form setDefaultSuffix takes.
        ext.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        box.setDefaultSuffix(ext);
    } else {
        box.setFileMode(QFileDialog::ExistingFile);
    }
    // A name holding '*' is a pattern, not a file, so it is not preselected.
    if (!dialog.fileName.isEmpty() && !dialog.fileName.contains(QLatin1Char('*')))
        box.selectFile(dialog.fileName);
    // Cancel or an empty selection returns false and leaves dialog.fileName as it was; on accept,
    // the first chosen path replaces it.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = box.selectedFiles().constFirst();
    return true;
}
