// The dialog list: dialogs in profile order with a case-insensitive name index.
#include "language/dialoglist.h"

#include <stdexcept>

#include "foundation/conversions.h"

TDialog &TDialogList::add(std::unique_ptr<TDialog> dialog)
{
    // try_emplace leaves a registered name untouched, so the first dialog of a name stays the one
    // found. The stored position stays valid because dialogs are only appended until clear empties
    // both containers.
    FIndex.try_emplace(UpperCase(dialog->Name), iDlgs.size());
    iDlgs.push_back(std::move(dialog));
    return *iDlgs.back();
}

const TDialog *TDialogList::find(const std::string &name) const
{
    auto it = FIndex.find(UpperCase(name));
    return it == FIndex.end() ? nullptr : iDlgs[it->second].get();
}

const TDialog *TDialogList::GetDialog(const std::string &name) const
{
    const TDialog *dialog = find(name);
    if (!dialog)
        throw std::runtime_error(Format("Dialog \"%s\" is not in list of available dialogs.", name.c_str()));
    return dialog;
}

void TDialogList::clear()
{
    iDlgs.clear();
    FIndex.clear();
}
