#include "app/editor/diagnosticmarks.h"

#include "app/common/cp1252.h"
#include "app/editor/editortext.h"

#include <QColor>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <tuple>

namespace {
// Per kind: the margin symbol, the indicator and their colour (errors red as
// in the Compile window, notes green as their line colour there).
struct TKindStyle {
    TCompilerMessageKind kind;
    int marker;
    QsciScintilla::MarkerSymbol symbol;
    int indicator;
    QColor colour;
    const char *name; // heads the mark's text
};

const TKindStyle &StyleOf(TCompilerMessageKind kind)
{
    static const TKindStyle styles[] = {
        {TCompilerMessageKind::Error, TDiagnosticMarks::MarkerError, QsciScintilla::Circle,
         TDiagnosticMarks::IndicatorError, QColor(255, 0, 0), "Error"},
        {TCompilerMessageKind::Warning, TDiagnosticMarks::MarkerWarning, QsciScintilla::RightTriangle,
         TDiagnosticMarks::IndicatorWarning, QColor(230, 130, 0), "Warning"},
        {TCompilerMessageKind::Note, TDiagnosticMarks::MarkerNote, QsciScintilla::SmallRectangle,
         TDiagnosticMarks::IndicatorNote, QColor(0, 128, 0), "Note"},
    };
    for (const TKindStyle &style : styles)
        if (style.kind == kind)
            return style;
    return styles[0];
}

constexpr TCompilerMessageKind Kinds[] = {TCompilerMessageKind::Error, TCompilerMessageKind::Warning,
                                          TCompilerMessageKind::Note};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The start and end columns of the token at a column of a line's text (without
// its line end); the whole line for a column outside it. The message's column
// names the token under it; when that is no part of a word but follows one
// (the scanner names the column after a command's name), the word before it.
std::pair<int, int> TokenAt(const QString &text, int index)
{
    if (index < 0 || index >= text.size())
        return {0, static_cast<int>(text.size())};
    int at = index;
    if (!IsWordChar(text[at]) && at > 0 && IsWordChar(text[at - 1]))
        --at;
    if (!IsWordChar(text[at]))
        return {index, index + 1};
    int start = at, end = at + 1;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return {start, end};
}

// Marks in text order: by row, then column (a whole line before its columns).
bool Before(const TDiagnosticMarks::TMark &a, const TDiagnosticMarks::TMark &b)
{
    return std::tie(a.line, a.index) < std::tie(b.line, b.index);
}

// A message as its mark shows it: its kind first, then its text without the
// place the text names, which counts lines of the precompiled text and would
// only mislead beside the line the mark is on.
QString MarkText(TCompilerMessageKind kind, QString text)
{
    static const QRegularExpression place(
        QStringLiteral(R"(^\s*(\[(Error|Warning|Note)\]\s*)?(Pass \d+ - )?(Line \d+(, column \d+)?:?)?\s*)"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(place);
    return QLatin1String(StyleOf(kind).name) + QStringLiteral(": ") + text;
}

} // namespace

TDiagnosticMarks::TDiagnosticMarks(QsciScintilla *editor, QObject *parent) : QObject(parent), FEditor(editor)
{
    for (const TCompilerMessageKind kind : Kinds) {
        const TKindStyle &style = StyleOf(kind);
        FEditor->markerDefine(style.symbol, style.marker);
        FEditor->setMarkerBackgroundColor(style.colour, style.marker);
        FEditor->setMarkerForegroundColor(style.colour, style.marker);
        FEditor->indicatorDefine(QsciScintilla::SquiggleIndicator, style.indicator);
        FEditor->setIndicatorForegroundColor(style.colour, style.indicator);
    }
    FViewport = FEditor->viewport();
    FViewport->installEventFilter(this);
}

void TDiagnosticMarks::show(const std::vector<TDiagnostic> &diagnostics)
{
    clear();
    const int lines = FEditor->lines();
    for (const TDiagnostic &d : diagnostics) {
        if (d.place.File != TSourceMap::ScriptFile || !d.place.known() || d.place.Line > lines)
            continue;
        const int line = d.place.Line - 1;
        const TKindStyle &style = StyleOf(d.kind);
        QString lineText = FEditor->text(line);
        while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r')))
            lineText.chop(1);
        const int wanted = d.place.Column > 0 ? d.place.Column - 1 : -1;
        const auto [start, end] = TokenAt(lineText, wanted);
        const bool wholeLine = wanted < 0 || wanted >= lineText.size();
        if (end > start)
            FEditor->fillIndicatorRange(line, start, line, end, style.indicator);
        FMarks.push_back({FEditor->markerAdd(line, style.marker), wholeLine ? -1 : start, d.kind,
                          MarkText(d.kind, Cp1252ToUnicode(d.text))});
    }
}

void TDiagnosticMarks::clear()
{
    // A message shown by F8 or the pointer goes with its mark.
    if (!FMarks.empty() && QToolTip::isVisible() && QToolTip::text() == FToolTip)
        QToolTip::hideText();
    const int last = qMax(0, FEditor->lines() - 1);
    for (const TCompilerMessageKind kind : Kinds) {
        const TKindStyle &style = StyleOf(kind);
        FEditor->markerDeleteAll(style.marker);
        FEditor->clearIndicatorRange(0, 0, last, FEditor->lineLength(last), style.indicator);
    }
    FMarks.clear();
}

QList<TDiagnosticMarks::TMark> TDiagnosticMarks::marks() const
{
    QList<TMark> result;
    for (const TPlaced &placed : FMarks) {
        const int line = FEditor->markerLine(placed.handle);
        if (line < 0)
            continue;
        const int index = placed.index < 0 ? 0 : qMin(placed.index, TextColumns(FEditor, line));
        result.append({line, index, placed.kind, placed.text});
    }
    std::stable_sort(result.begin(), result.end(), Before);
    return result;
}

QString TDiagnosticMarks::textOfLine(int line) const
{
    QStringList texts;
    for (const TMark &mark : marks())
        if (mark.line == line)
            texts << mark.text;
    return texts.join(QLatin1Char('\n'));
}

bool TDiagnosticMarks::gotoNext()
{
    const QList<TMark> all = marks();
    if (all.isEmpty())
        return false;
    TMark caret;
    FEditor->getCursorPosition(&caret.line, &caret.index);
    const auto next = std::find_if(all.begin(), all.end(), [&](const TMark &m) { return Before(caret, m); });
    go(next == all.end() ? all.front() : *next);
    return true;
}

bool TDiagnosticMarks::gotoPrevious()
{
    const QList<TMark> all = marks();
    if (all.isEmpty())
        return false;
    TMark caret;
    FEditor->getCursorPosition(&caret.line, &caret.index);
    const auto previous = std::find_if(all.rbegin(), all.rend(), [&](const TMark &m) { return Before(m, caret); });
    go(previous == all.rend() ? all.back() : *previous);
    return true;
}

void TDiagnosticMarks::go(const TMark &mark)
{
    FEditor->setCursorPosition(mark.line, mark.index);
    FEditor->ensureLineVisible(mark.line);
    const long position = FEditor->positionFromLineIndex(mark.line, mark.index);
    const int x = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int height = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, mark.line));
    FToolTip = textOfLine(mark.line);
    QToolTip::showText(FEditor->viewport()->mapToGlobal(QPoint(x, y + height)), FToolTip, FEditor->viewport());
}

// Over a margin symbol or a squiggle the tool tip shows the row's messages;
// elsewhere the editor's own tool tip (if any) stays.
bool TDiagnosticMarks::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the viewport still sends events while the editor is destroyed.
    if (event->type() != QEvent::ToolTip || watched != FViewport || FMarks.empty())
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPoint pos = help->pos();
    const long nearest = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                static_cast<unsigned long>(pos.x()), static_cast<long>(pos.y()));
    const int line = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, nearest));
    int margins = 0;
    for (int margin = 0; margin < FEditor->margins(); ++margin)
        margins += FEditor->marginWidth(margin);
    bool over = pos.x() < margins;
    if (!over) {
        const long close = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                  static_cast<unsigned long>(pos.x()), static_cast<long>(pos.y()));
        if (close >= 0) {
            const long on = FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, close);
            for (const TCompilerMessageKind kind : Kinds)
                over = over || (on & (1L << StyleOf(kind).indicator));
        }
    }
    const QString text = over ? textOfLine(line) : QString();
    if (text.isEmpty())
        return QObject::eventFilter(watched, event);
    FToolTip = text;
    QToolTip::showText(help->globalPos(), text, FEditor->viewport());
    return true;
}
