#pragma once
// Where a window opens the program's settings key: the settings store decides
// where it lies (its Reg()); a test opens a file of its own.
#include <QSettings>

#include <memory>

class ISettingsSource {
public:
    virtual ~ISettingsSource() = default;
    [[nodiscard]] virtual std::unique_ptr<QSettings> openSettings() const = 0;
};
