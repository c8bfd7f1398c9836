#pragma once
// The printer of script pages: the print settings of the program and a header
// with the title and a footer with the page number on every page.
#include <QString>
#include <Qsci/qsciprinter.h>

class TScriptPrinter : public QsciPrinter {
public:
    TScriptPrinter();

    // Copies, margins (mm: left 25, right 15, top 25, bottom 25, header 15, footer
    // 15), no mirrored margins.
    void applyPrintSettings();
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override;

    QString title;
    static constexpr double MarginLeft = 25, MarginRight = 15, MarginTop = 25, MarginBottom = 25;
    static constexpr double MarginHeader = 15, MarginFooter = 15;
    static constexpr double TextIndent = 2, InnerMargin = 0.5;
};
