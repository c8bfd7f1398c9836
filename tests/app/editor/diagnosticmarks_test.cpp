// The marks of compiler messages in the editor: where the squiggle and the
// margin symbol go, how they follow edits, the tool tip, and stepping from
// mark to mark.
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

#include "app/editor/diagnosticmarks.h"

namespace {
constexpr auto Error = TCompilerMessageKind::Error;
constexpr auto Warning = TCompilerMessageKind::Warning;
constexpr auto Note = TCompilerMessageKind::Note;

TDiagnostic At(TCompilerMessageKind kind, int file, int line, int column, const char *text)
{
    return {kind, {file, line, column}, text, -1};
}

int IndicatorOf(TCompilerMessageKind kind)
{
    return kind == Error ? TDiagnosticMarks::IndicatorError
                         : kind == Warning ? TDiagnosticMarks::IndicatorWarning : TDiagnosticMarks::IndicatorNote;
}
} // namespace

class DiagnosticMarksTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void squiggleUnderTheToken_data();
    void squiggleUnderTheToken();
    void onlyTheScriptsOwnMessagesAreMarked();
    void marksFollowEditsAndClear();
    void nextAndPreviousGoRound();
    void toolTipOverAMark();
    void markTextLeavesOutThePrecompiledPlace_data();
    void markTextLeavesOutThePrecompiledPlace();

private:
    // The squiggle's columns on a row: [start, end), or {-1, -1} without one.
    std::pair<int, int> squiggle(int line, TCompilerMessageKind kind) const;

    QsciScintilla *FEditor = nullptr;
    TDiagnosticMarks *FMarks = nullptr;
};

void DiagnosticMarksTest::init()
{
    FEditor = new QsciScintilla;
    FEditor->setUtf8(true);
    FEditor->setMarginType(1, QsciScintilla::SymbolMargin);
    FEditor->setMarginWidth(1, 14);
    FEditor->setText(QStringLiteral("Var x : word;\r\n  Bogus(x, 1);\r\nMoveWord(x, 300);\r\n\r\nStop;"));
    FMarks = new TDiagnosticMarks(FEditor);
}

void DiagnosticMarksTest::cleanup()
{
    delete FMarks;
    delete FEditor;
}

std::pair<int, int> DiagnosticMarksTest::squiggle(int line, TCompilerMessageKind kind) const
{
    const int indicator = IndicatorOf(kind);
    const long start = FEditor->positionFromLineIndex(line, 0);
    const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    for (long pos = start; pos < end; ++pos) {
        if (!FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos))
            continue;
        long last = FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, pos);
        int l = 0, from = 0, to = 0;
        FEditor->lineIndexFromPosition(pos, &l, &from);
        FEditor->lineIndexFromPosition(last, &l, &to);
        return {from, to};
    }
    return {-1, -1};
}

// The column names a token: the word under it, the word it follows directly
// (the scanner names the column after a command's name), or the one character;
// without a column, or past the line's end, the whole line.
void DiagnosticMarksTest::squiggleUnderTheToken_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("on a word's first letter") << 2 << 3 << int(Error) << 2 << 7;
    QTest::newRow("inside a word") << 3 << 6 << int(Warning) << 0 << 8;
    QTest::newRow("right after a word") << 2 << 8 << int(Error) << 2 << 7;
    QTest::newRow("a number") << 3 << 14 << int(Note) << 12 << 15;
    QTest::newRow("a lone sign") << 1 << 7 << int(Error) << 6 << 7;
    QTest::newRow("no column") << 3 << 0 << int(Warning) << 0 << 17;
    QTest::newRow("past the line's end") << 5 << 9 << int(Note) << 0 << 5;
}

void DiagnosticMarksTest::squiggleUnderTheToken()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(int, to);
    const auto k = static_cast<TCompilerMessageKind>(kind);
    FMarks->show({At(k, TSourceMap::ScriptFile, line, column, "message")});
    QCOMPARE(squiggle(line - 1, k), std::make_pair(from, to));
    const int marker = k == Error ? TDiagnosticMarks::MarkerError
                                  : k == Warning ? TDiagnosticMarks::MarkerWarning : TDiagnosticMarks::MarkerNote;
    for (int row = 0; row < FEditor->lines(); ++row)
        QCOMPARE(bool(FEditor->markersAtLine(row) & (1u << marker)), row == line - 1);
}

// Messages of an include file and those without a place (pass 3) have no mark
// in the script; a line the text does not have is left out as well.
void DiagnosticMarksTest::onlyTheScriptsOwnMessagesAreMarked()
{
    FMarks->show({At(Error, 1, 2, 3, "in the include file"), At(Note, -1, 0, 0, "pass 3"),
                  At(Warning, TSourceMap::ScriptFile, 9, 1, "beyond the text"),
                  At(Error, TSourceMap::ScriptFile, 2, 3, "Unknown command")});
    const QList<TDiagnosticMarks::TMark> marks = FMarks->marks();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].line, 1);
    QCOMPARE(marks[0].index, 2);
    QCOMPARE(marks[0].text, QStringLiteral("Error: Unknown command"));
}

// Lines typed above a mark move it down with its squiggle; showing new marks
// or clearing leaves none of the old ones.
void DiagnosticMarksTest::marksFollowEditsAndClear()
{
    FMarks->show({At(Error, TSourceMap::ScriptFile, 2, 3, "first"), At(Note, TSourceMap::ScriptFile, 3, 0, "second")});
    FEditor->insertAt(QStringLiteral("Var y : byte;\r\nVar z : byte;\r\n"), 0, 0);
    const QList<TDiagnosticMarks::TMark> marks = FMarks->marks();
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks[0].line, 3);
    QCOMPARE(marks[1].line, 4);
    QCOMPARE(squiggle(3, Error), std::make_pair(2, 7));
    QCOMPARE(FMarks->textOfLine(4), QStringLiteral("Note: second"));

    FMarks->show({At(Warning, TSourceMap::ScriptFile, 1, 0, "new")});
    QCOMPARE(FMarks->marks().size(), 1);
    QCOMPARE(squiggle(3, Error), std::make_pair(-1, -1));
    QVERIFY(!(FEditor->markersAtLine(3) & (1u << TDiagnosticMarks::MarkerError)));
    FMarks->clear();
    QVERIFY(FMarks->marks().isEmpty());
    QCOMPARE(squiggle(0, Warning), std::make_pair(-1, -1));
    QCOMPARE(FEditor->markersAtLine(0), 0u);
}

// Next goes to the first mark after the caret, previous to the last before it,
// and both go round at the ends.
void DiagnosticMarksTest::nextAndPreviousGoRound()
{
    QVERIFY(!FMarks->gotoNext());
    FMarks->show({At(Note, TSourceMap::ScriptFile, 3, 0, "c"), At(Error, TSourceMap::ScriptFile, 2, 3, "a"),
                  At(Warning, TSourceMap::ScriptFile, 2, 10, "b")});
    FEditor->setCursorPosition(0, 0);
    const auto caret = [this] {
        int line = -1, index = -1;
        FEditor->getCursorPosition(&line, &index);
        return std::make_pair(line, index);
    };
    const std::pair<int, int> forward[] = {{1, 2}, {1, 8}, {2, 0}, {1, 2}};
    for (const auto &expected : forward) {
        QVERIFY(FMarks->gotoNext());
        QCOMPARE(caret(), expected);
    }
    const std::pair<int, int> backward[] = {{2, 0}, {1, 8}, {1, 2}, {2, 0}};
    for (const auto &expected : backward) {
        QVERIFY(FMarks->gotoPrevious());
        QCOMPARE(caret(), expected);
    }
}

// Over the squiggle or the margin symbol the row's messages are the tool tip;
// elsewhere the editor keeps its own. Stepping to a mark shows them too.
void DiagnosticMarksTest::toolTipOverAMark()
{
    FEditor->resize(400, 300);
    FEditor->show();
    QVERIFY(QTest::qWaitForWindowExposed(FEditor));
    FMarks->show({At(Error, TSourceMap::ScriptFile, 2, 3, "Unknown command\r\n\"Bogus\""),
                  At(Note, TSourceMap::ScriptFile, 2, 0, "a note")});
    const auto pointAt = [this](int line, int index) {
        const long pos = FEditor->positionFromLineIndex(line, index);
        return QPoint(int(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                      int(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
    };
    const auto hover = [this](const QPoint &at) {
        QHelpEvent event(QEvent::ToolTip, at, FEditor->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(FEditor->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString expected = QStringLiteral("Note: a note\nError: Unknown command\n\"Bogus\"");
    QTRY_COMPARE(hover(pointAt(1, 3)), expected);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QTRY_COMPARE(hover(QPoint(3, pointAt(1, 0).y())), expected);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(hover(pointAt(0, 1)), QString());

    // Stepping to a mark shows its text, until the marks change.
    FEditor->setCursorPosition(0, 0);
    QVERIFY(FMarks->gotoNext());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), expected);
    FMarks->show({});
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The compiler's texts name lines of the precompiled text; beside the line the
// mark is on those would mislead, so the mark shows the kind and the rest.
void DiagnosticMarksTest::markTextLeavesOutThePrecompiledPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pass, line and column") << int(Error) << QStringLiteral("Pass 1 - Line 29, column 6: Unknown command \"Bogus\"")
                                           << QStringLiteral("Error: Unknown command \"Bogus\"");
    QTest::newRow("kind and line") << int(Note) << QStringLiteral("[Note] Line 18  Result may exceed range of Variable: Count")
                                   << QStringLiteral("Note: Result may exceed range of Variable: Count");
    QTest::newRow("line, then the text below") << int(Note) << QStringLiteral("Line 25: \r\nhigher 2 bytes are not changed")
                                               << QStringLiteral("Note: higher 2 bytes are not changed");
    QTest::newRow("kind only") << int(Error) << QStringLiteral("[Error] Unterminated string literal")
                               << QStringLiteral("Error: Unterminated string literal");
    QTest::newRow("no place") << int(Warning) << QStringLiteral("v - Variable declared but not used.")
                              << QStringLiteral("Warning: v - Variable declared but not used.");
}

void DiagnosticMarksTest::markTextLeavesOutThePrecompiledPlace()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    FMarks->show({At(static_cast<TCompilerMessageKind>(kind), TSourceMap::ScriptFile, 2, 0, qPrintable(message))});
    QCOMPARE(FMarks->textOfLine(1), shown);
}

QTEST_MAIN(DiagnosticMarksTest)
#include "diagnosticmarks_test.moc"
