// Page layout of printed scripts.
#include "app/editor/scriptprinter.h"

#include <QFont>
#include <QPainter>

TScriptPrinter::TScriptPrinter() : QsciPrinter(QPrinter::HighResolution)
{
    applyPrintSettings();
}

void TScriptPrinter::applyPrintSettings()
{
    setCopyCount(1);
    setFullPage(true);
    setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    setMagnification(0);
}

// The page is laid out in millimetres from the paper's edges: the header line
// sits 15 mm below the top edge, the footer 15 mm above the bottom edge, the
// text between the margins.
void TScriptPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr)
{
    const double perMm = resolution() / 25.4;
    const auto mm = [perMm](double value) { return static_cast<int>(value * perMm); };
    const QRect paper = area;
    area = QRect(QPoint(paper.left() + mm(MarginLeft), paper.top() + mm(MarginTop)),
                 QPoint(paper.right() - mm(MarginRight), paper.bottom() - mm(MarginBottom)));
    if (!drawing)
        return;
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    painter.setFont(QFont(font, painter.device()));
    painter.setPen(Qt::black);
    const int lineHeight = painter.fontMetrics().height();
    const int left = area.left() + mm(TextIndent);
    const int width = area.width() - 2 * mm(TextIndent);
    const QRect header(left, paper.top() + mm(MarginHeader) - lineHeight - mm(InnerMargin), width, lineHeight);
    const QRect footer(left, paper.bottom() - mm(MarginFooter) + mm(InnerMargin), width, lineHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawLine(area.left(), header.bottom() + mm(InnerMargin), area.right(), header.bottom() + mm(InnerMargin));
    painter.drawLine(area.left(), footer.top() - mm(InnerMargin), area.right(), footer.top() - mm(InnerMargin));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pagenr));
    painter.restore();
}
