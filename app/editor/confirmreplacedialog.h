#pragma once
// The question asked before each replacement: Yes, No, Cancel or "Yes to &all".
#include <QDialog>

class QLabel;

class TConfirmReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // Results of exec(), as the replace loop reads them.
    enum TResult { mrCancel = 2, mrYes = 6, mrNo = 7, mrYesToAll = 10 };

    explicit TConfirmReplaceDialog(QWidget *parent = nullptr);
    // "Replace this occurence of "%s"?" with the search text.
    void setSearchText(const QString &text);
    // Where the dialog goes for a match: centred over the editor when the dialog is
    // at least as wide, else at the match's x but not past the editor's right edge;
    // 4 pixels below the match's line, or above it when the line's bottom lies in
    // the lowest third of the editor. All in screen coordinates.
    [[nodiscard]] static QPoint placeFor(const QRect &editor, const QSize &dialog, const QPoint &match, int lineHeight);

    QLabel *lblConfirmation = nullptr;
};
