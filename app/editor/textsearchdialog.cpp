// The search and replace dialogs.
#include "app/editor/textsearchdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The plain search dialog is the shared constructor without the replace row, so FReplaceBox stays
// null.
TTextSearchDialog::TTextSearchDialog(QWidget *parent) : TTextSearchDialog(false, parent) {}

TTextSearchDialog::TTextSearchDialog(bool withReplace, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(withReplace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));
    auto *layout = new QVBoxLayout(this);
    auto *texts = new QFormLayout;
    cbSearchText = new QComboBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbSearchText->setEditable(true);
    // NoInsert keeps Enter from adding the typed text itself; accept adds it through addToHistory,
    // which moves an existing entry to the top instead of duplicating it.
    cbSearchText->setInsertPolicy(QComboBox::NoInsert);
    cbSearchText->setMinimumWidth(260);
    auto *searchLabel = new QLabel(QStringLiteral("&Search for:"), this);
    searchLabel->setBuddy(cbSearchText);
    texts->addRow(searchLabel, cbSearchText);
    // Only the replace dialog's constructor passes true; accept checks FReplaceBox for null
    // because of this.
    if (withReplace) {
        FReplaceBox = new QComboBox(this);
        FReplaceBox->setObjectName(QStringLiteral("cbReplaceText"));
        FReplaceBox->setEditable(true);
        FReplaceBox->setInsertPolicy(QComboBox::NoInsert);
        auto *replaceLabel = new QLabel(QStringLiteral("&Replace with:"), this);
        replaceLabel->setBuddy(FReplaceBox);
        texts->addRow(replaceLabel, FReplaceBox);
    }
    layout->addLayout(texts);

    auto *row = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    cbSearchCaseSensitive = new QCheckBox(QStringLiteral("C&ase sensitivity"), options);
    cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), options);
    cbSearchFromCursor = new QCheckBox(QStringLiteral("Search from &caret"), options);
    cbSearchSelectedOnly = new QCheckBox(QStringLiteral("&Selected text only"), options);
    cbRegularExpression = new QCheckBox(QStringLiteral("&Regular expression"), options);
    for (QCheckBox *box : {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchFromCursor, cbSearchSelectedOnly,
                           cbRegularExpression})
        optionsLayout->addWidget(box);
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto *directionLayout = new QVBoxLayout(direction);
    // Both radio buttons share the direction group box, so they are exclusive and checking one
    // unchecks the other.
    rbForward = new QRadioButton(QStringLiteral("&Forward"), direction);
    rbBackward = new QRadioButton(QStringLiteral("&Backward"), direction);
    // Forward is the starting direction, so SearchBackwards is false until set.
    rbForward->setChecked(true);
    directionLayout->addWidget(rbForward);
    directionLayout->addWidget(rbBackward);
    directionLayout->addStretch();
    row->addWidget(options);
    row->addWidget(direction);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The Ok button's text is set explicitly to "OK".
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    cbSearchText->setFocus();
}

bool TTextSearchDialog::SearchBackwards() const { return rbBackward->isChecked(); }
// Checking the chosen button is enough, since the exclusive group unchecks its partner.
void TTextSearchDialog::SetSearchBackwards(bool value) { (value ? rbBackward : rbForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool value) { cbSearchCaseSensitive->setChecked(value); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool value) { cbSearchFromCursor->setChecked(value); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool value) { cbSearchSelectedOnly->setChecked(value); }
bool TTextSearchDialog::SearchRegularExpression() const { return cbRegularExpression->isChecked(); }
void TTextSearchDialog::SetSearchRegularExpression(bool value) { cbRegularExpression->setChecked(value); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool value) { cbSearchWholeWords->setChecked(value); }
QString TTextSearchDialog::SearchText() const { return cbSearchText->currentText(); }
void TTextSearchDialog::SetSearchText(const QString &text) { cbSearchText->setEditText(text); }
QString TTextSearchDialog::SearchTextHistory() const { return historyOf(cbSearchText); }

void TTextSearchDialog::SetSearchTextHistory(const QString &history)
{
    // clear() in setHistory empties the box's items, so the typed text is saved first and put back
    // afterwards.
    const QString text = cbSearchText->currentText();
    setHistory(cbSearchText, history);
    cbSearchText->setEditText(text);
}

void TTextSearchDialog::addToHistory(QComboBox *box, const QString &text)
{
    if (text.isEmpty())
        return;
    // The match is exact and case sensitive, so "Foo" and "foo" are kept as separate entries. For
    // a list a, b, c, adding b removes it and reinserts it at index 0, giving b, a, c.
    const int existing = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0)
        box->removeItem(existing);
    // The list is not trimmed here; historyOf keeps only the first MaxHistory entries when the
    // history is read.
    box->insertItem(0, text);
    box->setEditText(text);
}

QString TTextSearchDialog::historyOf(const QComboBox *box)
{
    QStringList entries;
    // With 12 items in the box, only items 0 to 9 are joined, newest first.
    for (int i = 0; i < box->count() && i < MaxHistory; ++i)
        entries.append(box->itemText(i));
    // setHistory splits on the same CR LF separator, so a saved history loads back as the same
    // entries.
    return entries.join(QStringLiteral("\r\n"));
}

void TTextSearchDialog::setHistory(QComboBox *box, const QString &history)
{
    box->clear();
    // An empty history leaves the box empty; splitting an empty string would add one empty item.
    if (!history.isEmpty())
        box->addItems(history.split(QStringLiteral("\r\n")));
}

// OK first moves the entered texts to the top of their histories.
void TTextSearchDialog::accept()
{
    // The histories are updated before QDialog::accept, so they are current by the time exec
    // returns.
    addToHistory(cbSearchText, cbSearchText->currentText());
    if (FReplaceBox)
        addToHistory(FReplaceBox, FReplaceBox->currentText());
    QDialog::accept();
}

TTextReplaceDialog::TTextReplaceDialog(QWidget *parent) : TTextSearchDialog(true, parent)
{
    // The alias points at the box that the base constructor made with withReplace true, so it is
    // never null in this class.
    cbReplaceText = FReplaceBox;
}

QString TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText(); }
void TTextReplaceDialog::SetReplaceText(const QString &text) { cbReplaceText->setEditText(text); }
QString TTextReplaceDialog::ReplaceTextHistory() const { return historyOf(cbReplaceText); }

void TTextReplaceDialog::SetReplaceTextHistory(const QString &history)
{
    // As with the search history, the typed replace text survives the clear() in setHistory.
    const QString text = cbReplaceText->currentText();
    setHistory(cbReplaceText, history);
    cbReplaceText->setEditText(text);
}
