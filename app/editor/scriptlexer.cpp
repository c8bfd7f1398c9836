#include "app/editor/scriptlexer.h"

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
    const int state = commentOpenAt(start);
    QByteArray text(end - start + 1, '\0');
    ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, text.data());
    text.resize(end - start);
    startStyling(start);
    styleBytes(text, state);
}

// The block comment that the character before position goes on with, unless
// it closed exactly there; sDefault when none.
int TScriptLexer::commentOpenAt(int position) const
{
    if (position <= 0)
        return sDefault;
    QsciScintilla *ed = editor();
    const int prev =
        static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(position - 1)));
    if (prev != sBraceComment && prev != sParenComment && prev != sSlashComment)
        return sDefault;
    char closing[3] = {0, 0, 0};
    ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, position - (prev == sBraceComment ? 1 : 2), position, closing);
    const QByteArray tail(closing);
    const bool closed = (prev == sBraceComment && tail == "}") || (prev == sParenComment && tail == "*)") ||
                        (prev == sSlashComment && tail == "*/");
    return closed ? int(sDefault) : prev;
}

// Styles text token by token; state is the block comment it starts in (sDefault: none).
void TScriptLexer::styleBytes(const QByteArray &text, int state)
{
    const int n = static_cast<int>(text.size());
    int i = 0;
    int openLength = 0; // length of the opening mark of a comment that starts here
    while (i < n) {
        if (state == sDefault)
            state = commentOpening(text, i, openLength);
        if (state != sDefault) {
            // Continue a block comment to its end mark.
            const char *close = state == sBraceComment ? "}" : state == sParenComment ? "*)" : "*/";
            const int pos = text.indexOf(close, i + openLength);
            const int stop = pos < 0 ? n : pos + static_cast<int>(qstrlen(close));
            setStyling(stop - i, state);
            i = stop;
            state = sDefault;
            openLength = 0;
            continue;
        }
        int style = sDefault;
        const int length = tokenAt(text, i, style);
        setStyling(length, style);
        i += length;
    }
}

// The block comment that begins at i ({, (* or /*) and the length of its mark; sDefault when none begins there.
int TScriptLexer::commentOpening(const QByteArray &text, int i, int &openLength)
{
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    openLength = c == '{' ? 1 : 2;
    if (c == '{')
        return sBraceComment;
    if (c == '(' && next == '*')
        return sParenComment;
    if (c == '/' && next == '*')
        return sSlashComment;
    openLength = 0;
    return sDefault;
}

// The length (at least 1) and the style of the token at i, which is no block comment.
int TScriptLexer::tokenAt(const QByteArray &text, int i, int &style) const
{
    const int n = static_cast<int>(text.size());
    const char c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    int j = i + 1;
    if (c == '/' && next == '/') {
        while (j < n && text[j] != '\r' && text[j] != '\n')
            ++j;
        style = sLineComment;
    } else if (c == '"' || c == '\'') {
        while (j < n && text[j] != c && text[j] != '\r' && text[j] != '\n')
            ++j;
        if (j < n && text[j] == c)
            ++j;
        style = sString;
    } else if (IsDigit(c) || (c == '$' && i + 1 < n && std::isxdigit(static_cast<unsigned char>(next)))) {
        while (j < n && IsIdentChar(text[j]))
            ++j;
        style = sNumber;
    } else if (IsIdentStart(c)) {
        while (j < n && IsIdentChar(text[j]))
            ++j;
        // A word right after "#" names a directive and one right after ":" a
        // label; neither is a command, whatever its spelling.
        const bool named = i > 0 && (text[i - 1] == '#' || text[i - 1] == ':');
        style = !named && isKeyword(QString::fromLatin1(text.mid(i, j - i))) ? sKeyword : sIdentifier;
    } else {
        style = sDefault;
    }
    return j - i;
}
