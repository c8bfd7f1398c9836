#pragma once
// One owner-drawn panel of the status bar: the rectangle is filled with the
// background colour and the text drawn at its top left in the font colour.
#include <QLabel>

class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &font);
    [[nodiscard]] QColor background() const { return FBackground; }
    [[nodiscard]] QColor fontColor() const { return FFont; }
    // The text as drawn: one that does not fit loses its middle to an ellipsis,
    // so that a path keeps its start and its file name.
    [[nodiscard]] QString shownText() const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QColor FBackground;
    QColor FFont;
};
