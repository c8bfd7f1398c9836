// Which prompts answer for a window: those handed to it or to the nearest of
// its owners; a window that none was handed to shows the real boxes.
#include "app/common/uiprompts.h"
#include "apptestsupport.h"

#include <QTest>
#include <QWidget>

class UiPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsAskTheNearestOwnerWithPrompts()
    {
        TPromptRecorder outer;
        TPromptRecorder inner;
        QWidget main;
        auto *dialog = new QWidget(&main);
        auto *page = new QWidget(dialog);
        outer.answerFor(main);
        QCOMPARE(&TUiPrompts::of(page), static_cast<IUiPrompts *>(&outer));
        inner.answerFor(*dialog);
        QCOMPARE(&TUiPrompts::of(page), static_cast<IUiPrompts *>(&inner));
        QCOMPARE(&TUiPrompts::of(&main), static_cast<IUiPrompts *>(&outer));

        // The boxes shown over a window reach its prompts with what they say.
        inner.answers.push_back(QMessageBox::Yes);
        TUiPrompts::message(page, QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("Text"),
                            QStringLiteral("Detail"));
        QCOMPARE(TUiPrompts::question(page, QMessageBox::Question, QStringLiteral("Ask"), QStringLiteral("Sure?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
                 QMessageBox::Yes);
        QCOMPARE(inner.messages.size(), 1);
        QCOMPARE(inner.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(inner.messages[0].caption, QStringLiteral("Caption"));
        QCOMPARE(inner.messages[0].text, QStringLiteral("Text"));
        QCOMPARE(inner.messages[0].detail, QStringLiteral("Detail"));
        QCOMPARE(inner.questions.size(), 1);
        QCOMPARE(inner.questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(inner.questions[0].defaultButton, QMessageBox::No);
        QVERIFY(outer.messages.isEmpty() && outer.questions.isEmpty());

        // Taken back, the owner's owner answers again.
        TUiPrompts::handTo(*dialog, nullptr);
        QCOMPARE(&TUiPrompts::of(page), static_cast<IUiPrompts *>(&outer));
    }

    void windowWithoutPromptsShowsTheRealBoxes()
    {
        QWidget alone;
        QVERIFY(dynamic_cast<TMessageBoxPrompts *>(&TUiPrompts::of(&alone)));
        QVERIFY(dynamic_cast<TMessageBoxPrompts *>(&TUiPrompts::of(nullptr)));
    }
};

QTEST_MAIN(UiPromptsTest)
#include "uiprompts_test.moc"
