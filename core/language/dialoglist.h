#pragma once
// The parameter dialogs read from the profiles, found by name ignoring case.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/dialogmodel.h"

// Shows an error in the program's stop window (caption and message).
class IDialogErrors {
public:
    virtual ~IDialogErrors() = default;
    virtual void showError(const std::string &caption, const std::string &message) = 0;
};

// Where the program runs the dialogs: the window that shows them and the stop
// window that shows what went wrong; either may be missing.
struct TDialogHost {
    IDialogView *View = nullptr;
    IDialogErrors *Errors = nullptr;
};

class TDialogList {
public:
    // Appends the dialog under its name. A name that is already registered
    // keeps finding the first dialog.
    TDialog &add(std::unique_ptr<TDialog> dialog);
    [[nodiscard]] std::size_t count() const { return iDlgs.size(); }
    // The first dialog of that name; throws "Dialog \"%s\" is not in list of
    // available dialogs." for an unknown name.
    [[nodiscard]] const TDialog *GetDialog(const std::string &name) const;
    // The first dialog of that name, or nullptr.
    [[nodiscard]] const TDialog *find(const std::string &name) const;
    [[nodiscard]] const TDialog &at(std::size_t index) const { return *iDlgs[index]; }
    void clear();

private:
    std::vector<std::unique_ptr<TDialog>> iDlgs;
    std::unordered_map<std::string, std::size_t> FIndex; // upper-cased name -> first position
};
