// The replace confirmation dialog.
#include "app/editor/confirmreplacedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm replace"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    top->addWidget(icon);
    top->addWidget(lblConfirmation, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    // Each button's object name is its caption without "&", for example "Yes to all".
    const struct {
        const char *caption;
        int result;
    } table[] = {
        {"&Yes", mrYes},
        {"&No", mrNo},
        {"Cancel", mrCancel},
        {"Yes to &all", mrYesToAll},
    };
    for (const auto &entry : table) {
        auto *button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.caption).remove(QLatin1Char('&')));
        const int result = entry.result;
        // done() makes exec() return the button's TResult value.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        // Yes is the default button, so Enter answers it.
        if (entry.result == mrYes)
            button->setDefault(true);
    }
    layout->addLayout(buttons);
}

void TConfirmReplaceDialog::setSearchText(const QString &text)
{
    lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(text));
}

QPoint TConfirmReplaceDialog::placeFor(const QRect &editor, const QSize &dialog, const QPoint &match, int lineHeight)
{
    int x;
    // With an editor at (0,0) of 800x600, a 300x100 dialog and a match at (650,200), x = min(650,
    // 500) = 500. A dialog wider than the editor hangs out evenly on both sides.
    if (dialog.width() >= editor.width())
        x = editor.left() + (editor.width() - dialog.width()) / 2;
    else
        x = std::min(match.x(), editor.left() + editor.width() - dialog.width());
    // The line's bottom for that match is 216, which is not past 400 (two thirds of 600), so y =
    // 220. For a match at y 450 the bottom 466 is past 400, so y = 450 - 4 - 100 = 346.
    const int lineBottom = match.y() + lineHeight;
    const int y = lineBottom > editor.top() + editor.height() * 2 / 3 ? match.y() - 4 - dialog.height()
                                                                      : lineBottom + 4;
    return {x, y};
}
