#pragma once
// The search's dialogs answered by a test: each answer is a function the test
// sets; a dialog without one is rejected.
#include "app/editor/editorsearch.h"

#include <QDialog>

#include <functional>

struct TSearchAnswers : ISearchDialogs {
    std::function<int(TTextSearchDialog &dialog)> search;
    std::function<int(const QString &searchText, const QRect &match)> confirm;
    std::function<int(QDialog &form)> gotoForm;

    int runSearchDialog(TTextSearchDialog &dialog) override { return search ? search(dialog) : int(QDialog::Rejected); }
    int confirmReplace(const QString &searchText, const QRect &match) override
    {
        return confirm ? confirm(searchText, match) : int(QDialog::Rejected);
    }
    int runGotoForm(QDialog &form) override { return gotoForm ? gotoForm(form) : int(QDialog::Rejected); }
};
