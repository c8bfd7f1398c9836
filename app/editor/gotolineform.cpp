// The goto line form.
#include "app/editor/gotolineform.h"

#include "app/common/windowfit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

// The dialog asks for a line number and returns it through line() once exec reports acceptance.
TGotoLineForm::TGotoLineForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Goto line..."));
    auto *layout = new QHBoxLayout(this);
    lineNumber = new QLineEdit(this);
    lineNumber->setObjectName(QStringLiteral("lineNumber"));
    // Up to nine digits only, so toInt never overflows an int and never sees a sign; the empty
    // text also passes the validator.
    lineNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TGotoLineForm::accept);
    layout->addWidget(lineNumber);
    layout->addWidget(ok);
    lineNumber->setFocus();
    FitWidthToTitle(this);
}

int TGotoLineForm::line() const
{
    // toInt yields 0 for an empty field, but accept rejects that case.
    return lineNumber->text().toInt();
}

void TGotoLineForm::accept()
{
    if (lineNumber->text().isEmpty())
        QDialog::reject();
    else
        QDialog::accept();
}
