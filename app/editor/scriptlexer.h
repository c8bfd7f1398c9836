#pragma once
// The editor's highlighter: comments in braces, (* *), // and /* */, strings in
// single and double quotes, numbers, and the key words that profile loading fills.
#include <QSet>
#include <QStringList>
#include <Qsci/qscilexercustom.h>

class TScriptLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    // Styles; the three block comment kinds are told apart so that styling can
    // restart in the middle of one from the style of the character before.
    enum Style {
        sDefault = 0,
        sBraceComment = 1,
        sKeyword = 2,
        sNumber = 3,
        sString = 4,
        sIdentifier = 5,
        sPreprocessor = 6,
        sParenComment = 7,
        sSlashComment = 8,
        sLineComment = 9,
        sSymbol = 10,
    };

    explicit TScriptLexer(QObject *parent = nullptr);

    [[nodiscard]] const char *language() const override { return "Veltrix script"; }
    [[nodiscard]] QString description(int style) const override;
    void styleText(int start, int end) override;

    // The key words (compared ignoring case); replaces the list and restyles.
    void setKeywords(const QStringList &words);
    void addKeyword(const QString &word);
    [[nodiscard]] bool isKeyword(const QString &word) const { return FKeywords.contains(word.toUpper()); }

    // The three attributes that the settings colour.
    void setKeywordColor(const QColor &color);
    void setCommentColor(const QColor &color);
    void setStringColor(const QColor &color);
    [[nodiscard]] QColor keywordColor() const { return color(sKeyword); }
    [[nodiscard]] QColor commentColor() const { return color(sBraceComment); }
    [[nodiscard]] QColor stringColor() const { return color(sString); }
    void setEditorFont(const QFont &font);

private:
    // The steps of styleText.
    [[nodiscard]] int commentOpenAt(int position) const;
    void styleBytes(const QByteArray &text, int state);
    [[nodiscard]] static int commentOpening(const QByteArray &text, int i, int &openLength);
    [[nodiscard]] int tokenAt(const QByteArray &text, int i, int &style) const;

    QSet<QString> FKeywords;
};
