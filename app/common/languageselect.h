#pragma once
// The translation object: texts of the language file in lang/ looked up by key.
#include "app/common/constants.h"

#include <QString>
#include <QStringList>

class LanguageSelect {
public:
    // The settings key the translations belong to (kept for a later language choice).
    LanguageSelect(const QString &registryKey = QStringLiteral("HKEY_CURRENT_USER"),
                   const QString &registryPath = QStringLiteral("\\SOFTWARE\\%1\\%2")
                                                     .arg(QLatin1String(SettingsKey::Organization),
                                                          QLatin1String(SettingsKey::Application)));

    // Loads lang/english_en_gb.ini beside the program; false when it has no section "translations".
    bool readDefaultLang();
    // Loads a language file from an explicit path (the same rules as readDefaultLang).
    bool readLanguageFile(const QString &path);
    // The text for the key, or the key itself when no file names it.
    [[nodiscard]] QString translate(const QString &key) const;
    // The texts of all keys beginning with the prefix (exact case), joined in file order.
    [[nodiscard]] QString translateBlock(const QString &prefix) const;

    QStringList defaultKeys, defaultLang;
    QStringList currentKeys, currentLang;
    QString defaultLangStr;
    QString registryKey, registryPath;
};
