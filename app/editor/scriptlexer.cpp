#include "scriptlexer.h"

#include <Qsci/qsciscintilla.h>

#include <cctype>

namespace {
bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0xC0;
}
bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

TScriptLexer::TScriptLexer(QObject *parent) : QsciLexerCustom(parent)
{
    setDefaultColor(Qt::black);
    setColor(Qt::black, sDefault);
    setColor(QColor(0, 128, 0), sBraceComment);
    setColor(QColor(0, 128, 0), sParenComment);
    setColor(QColor(0, 128, 0), sSlashComment);
    setColor(QColor(0, 128, 0), sLineComment);
    setColor(QColor(0, 0, 128), sKeyword);
    setColor(QColor(128, 0, 0), sNumber);
    setColor(QColor(128, 0, 0), sString);
    setColor(Qt::black, sIdentifier);
    setColor(QColor(128, 128, 0), sPreprocessor);
    setColor(Qt::black, sSymbol);
}

QString TScriptLexer::description(int style) const
{
    switch (style) {
    case sDefault: return QStringLiteral("Default");
    case sBraceComment: return QStringLiteral("Comment");
    case sKeyword: return QStringLiteral("Key word");
    case sNumber: return QStringLiteral("Number");
    case sString: return QStringLiteral("String");
    case sIdentifier: return QStringLiteral("Identifier");
    case sPreprocessor: return QStringLiteral("Preprocessor");
    case sParenComment: return QStringLiteral("Comment (* *)");
    case sSlashComment: return QStringLiteral("Comment /* */");
    case sLineComment: return QStringLiteral("Comment //");
    case sSymbol: return QStringLiteral("Symbol");
    default: return QString();
    }
}

void TScriptLexer::setKeywords(const QStringList &words)
{
    FKeywords.clear();
    for (const QString &w : words)
        FKeywords.insert(w.toUpper());
    if (editor())
        editor()->recolor();
}

void TScriptLexer::addKeyword(const QString &word)
{
    FKeywords.insert(word.toUpper());
}

void TScriptLexer::setKeywordColor(const QColor &c)
{
    setColor(c, sKeyword);
}

void TScriptLexer::setCommentColor(const QColor &c)
{
    for (int s : {sBraceComment, sParenComment, sSlashComment, sLineComment})
        setColor(c, s);
}

void TScriptLexer::setStringColor(const QColor &c)
{
    setColor(c, sString);
}

void TScriptLexer::setEditorFont(const QFont &font)
{
    setDefaultFont(font);
    for (int s = sDefault; s <= sSymbol; ++s)
        setFont(font, s);
}

// Styles the bytes from the start of the line holding `start` up to `end`.
// A block comment still open at that line start is known from the style of
// the character before it, so only the changed part of the text is styled.
void TScriptLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || end <= start)
        return;
    const long line = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    start = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    int state = sDefault;
    if (start > 0) {
        const int prev = static_cast<int>(
            ed->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(start - 1)));
        if (prev == sBraceComment || prev == sParenComment || prev == sSlashComment) {
            // Still inside unless the comment closed exactly before the line start.
            char closing[3] = {0, 0, 0};
            ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start - (prev == sBraceComment ? 1 : 2), start,
                              closing);
            const QByteArray tail(closing);
            const bool closed = (prev == sBraceComment && tail == "}") ||
                                (prev == sParenComment && tail == "*)") || (prev == sSlashComment && tail == "*/");
            if (!closed)
                state = prev;
        }
    }
    QByteArray text(end - start + 1, '\0');
    ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, text.data());
    text.resize(end - start);
    startStyling(start);

    const int n = static_cast<int>(text.size());
    int i = 0;
    int openLength = 0; // length of the opening mark of a comment that starts here
    auto put = [this](int length, int style) {
        if (length > 0)
            setStyling(length, style);
    };
    while (i < n) {
        const char c = text[i];
        if (state != sDefault) {
            // Continue a block comment to its end mark.
            const char *close = state == sBraceComment ? "}" : state == sParenComment ? "*)" : "*/";
            const int pos = text.indexOf(close, i + openLength);
            const int stop = pos < 0 ? n : pos + static_cast<int>(qstrlen(close));
            put(stop - i, state);
            i = stop;
            state = sDefault;
            openLength = 0;
            continue;
        }
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '{') {
            state = sBraceComment;
            openLength = 1;
        } else if (c == '(' && next == '*') {
            state = sParenComment;
            openLength = 2;
        } else if (c == '/' && next == '*') {
            state = sSlashComment;
            openLength = 2;
        } else if (c == '/' && next == '/') {
            int j = i;
            while (j < n && text[j] != '\r' && text[j] != '\n')
                ++j;
            put(j - i, sLineComment);
            i = j;
            continue;
        } else if (c == '"' || c == '\'') {
            int j = i + 1;
            while (j < n && text[j] != c && text[j] != '\r' && text[j] != '\n')
                ++j;
            if (j < n && text[j] == c)
                ++j;
            put(j - i, sString);
            i = j;
            continue;
        } else if (IsDigit(c) || (c == '$' && i + 1 < n && std::isxdigit(static_cast<unsigned char>(next)))) {
            int j = i + 1;
            while (j < n && (IsIdentChar(text[j])))
                ++j;
            put(j - i, sNumber);
            i = j;
            continue;
        } else if (IsIdentStart(c)) {
            int j = i + 1;
            while (j < n && IsIdentChar(text[j]))
                ++j;
            // A word right after "#" names a directive and one right after ":" a
            // label; neither is a command, whatever its spelling.
            const bool named = i > 0 && (text[i - 1] == '#' || text[i - 1] == ':');
            const QString word = QString::fromLatin1(text.mid(i, j - i));
            put(j - i, !named && isKeyword(word) ? sKeyword : sIdentifier);
            i = j;
            continue;
        } else {
            put(1, sDefault);
            ++i;
            continue;
        }
        // A block comment begins here; it is styled by the loop's first branch.
        continue;
    }
}
