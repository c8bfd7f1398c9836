#pragma once
// The scripts opened or saved last, newest first, kept in the settings group
// "RecentFiles" as the values File1 to File8.
#include <QString>
#include <QStringList>

class ISettingsSource;

class TRecentFiles {
public:
    static constexpr int MaxFiles = 8;

    // settings opens the program's settings key.
    explicit TRecentFiles(const ISettingsSource &settings);

    // The stored files, newest first.
    [[nodiscard]] QStringList files() const;
    // The file becomes the newest; an older entry of it goes, and so does the
    // oldest one beyond MaxFiles.
    void add(const QString &path);
    // The file leaves the list (it was not found).
    void remove(const QString &path);

private:
    void store(const QStringList &files) const;

    const ISettingsSource &FSettings;
};
