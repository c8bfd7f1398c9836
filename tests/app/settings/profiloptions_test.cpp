// The page "Editor and view": the font dialog starts from the editor's font.
#include "app/editor/scriptlexer.h"
#include "app/settings/profiloptions.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

class ProfilOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void fontDialogStartsFromTheEditorsFont_data();
    void fontDialogStartsFromTheEditorsFont();
};

void ProfilOptionsTest::fontDialogStartsFromTheEditorsFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("size");
    // The system's fixed font as the program takes it when no font is set: a name the system resolves.
    QTest::newRow("fixed font alias") << QStringLiteral("monospace") << false << 10;
    QTest::newRow("font of the settings") << QStringLiteral("DejaVu Sans Mono") << false << 12;
    QTest::newRow("bold") << QStringLiteral("DejaVu Sans Mono") << true << 9;
}

// The dialog shows the family the editor really uses, upright, in its weight and size.
void ProfilOptionsTest::fontDialogStartsFromTheEditorsFont()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(int, size);
    QsciScintilla editor;
    QFont font(family, size);
    font.setBold(bold);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    editor.setFont(font);
    TProfilOptions options;
    options.setEditor(&editor, nullptr);
    QFont shown;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFontDialog *>(window); dialog && dialog->isVisible()) {
                opened = true;
                shown = dialog->currentFont();
                dialog->reject();
            }
    });
    options.EditorOptions->findChild<QPushButton *>(QStringLiteral("SelectFontBtn"))->click();
    QVERIFY(opened);
    const QFontInfo used(editor.font());
    QCOMPARE(shown.family(), used.family());
    QCOMPARE(shown.italic(), false);
    QCOMPARE(shown.bold(), bold);
    QCOMPARE(shown.pointSize(), size);
}

QTEST_MAIN(ProfilOptionsTest)
#include "profiloptions_test.moc"
