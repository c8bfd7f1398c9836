#include "uiprompts.h"

#include <QFileDialog>
#include <QStringList>

std::function<void(const TPromptRecord &)> TUiPrompts::onMessage;
std::function<QMessageBox::StandardButton(const TPromptRecord &)> TUiPrompts::onQuestion;
std::function<bool(TFileDialog &)> TUiPrompts::onFileDialog;

void TUiPrompts::message(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                         const QString &detail)
{
    if (onMessage) {
        onMessage({icon, caption, text, detail});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.exec();
}

QMessageBox::StandardButton TUiPrompts::question(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                 const QString &text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    if (onQuestion)
        return onQuestion({icon, caption, text, QString(), buttons, defaultButton});
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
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
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result.join(QStringLiteral(";;"));
}

bool TUiPrompts::execute(QWidget *parent, TFileDialog &dialog)
{
    if (onFileDialog)
        return onFileDialog(dialog);
    QFileDialog box(parent, dialog.title, dialog.initialDir, qtFilter(dialog.filter));
    box.setObjectName(dialog.name);
    if (dialog.save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        QString ext = dialog.defaultExt;
        ext.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        box.setDefaultSuffix(ext);
    } else {
        box.setFileMode(QFileDialog::ExistingFile);
    }
    if (!dialog.fileName.isEmpty() && !dialog.fileName.contains(QLatin1Char('*')))
        box.selectFile(dialog.fileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = box.selectedFiles().constFirst();
    return true;
}
