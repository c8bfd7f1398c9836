// The editor's highlighter: which words of a line are coloured as commands.
#include "app/editor/scriptlexer.h"

#include <QTest>
#include <Qsci/qsciscintilla.h>

class ScriptLexerTest : public QObject {
    Q_OBJECT
private slots:
    void wordStyles_data();
    void wordStyles();
};

void ScriptLexerTest::wordStyles_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("style");
    const int keyword = TScriptLexer::sKeyword, identifier = TScriptLexer::sIdentifier;
    QTest::newRow("command") << "Var x : word;" << 0 << keyword;
    QTest::newRow("type after a blank and a colon") << "Var x : word;" << 8 << keyword;
    QTest::newRow("directive") << "#else" << 1 << identifier;
    QTest::newRow("label declared") << ":Even" << 1 << identifier;
    QTest::newRow("label as jump target") << "XIF a = b THEN :Even;" << 16 << identifier;
    QTest::newRow("the same word elsewhere") << "XIF a = b THEN :Even;" << 10 << keyword;
    QTest::newRow("value word") << "Set(Parity, Even);" << 12 << keyword;
}

// The key words are those of a loaded profile set; a word right after "#" or
// ":" is a directive or a label even when a command has that name.
void ScriptLexerTest::wordStyles()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(int, style);
    QsciScintilla editor;
    auto *lexer = new TScriptLexer(&editor);
    editor.setLexer(lexer);
    lexer->setKeywords({QStringLiteral("Var"), QStringLiteral("WORD"), QStringLiteral("else"), QStringLiteral("Even"),
                        QStringLiteral("XIF"), QStringLiteral("THEN"), QStringLiteral("Set")});
    editor.setText(QStringLiteral("{ first line }\r\n") + line);
    editor.recolor();
    const long position = editor.positionFromLineIndex(1, column);
    QCOMPARE(static_cast<int>(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(position))),
             style);
}

QTEST_MAIN(ScriptLexerTest)
#include "scriptlexer_test.moc"
