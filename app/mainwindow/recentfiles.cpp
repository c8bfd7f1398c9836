// The list of recent scripts in the settings.
#include "app/mainwindow/recentfiles.h"
#include "app/common/settingssource.h"

#include "app/common/constants.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// Two names of one file: the same absolute path (file names ignore case on Windows).
bool SameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()).compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()),
                                                                    cs) == 0;
}
} // namespace

TRecentFiles::TRecentFiles(const ISettingsSource &settings) : FSettings(settings) {}

QStringList TRecentFiles::files() const
{
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::RecentFiles);
    QStringList files;
    for (int n = 1; n <= MaxFiles; ++n) {
        const QString path = reg->value(QString::fromLatin1(SettingsKey::RecentFile).arg(n)).toString();
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

void TRecentFiles::add(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList list = files();
    list.removeIf([&path](const QString &each) { return SameFile(each, path); });
    list.prepend(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    store(list.mid(0, MaxFiles));
}

void TRecentFiles::remove(const QString &path)
{
    QStringList list = files();
    list.removeIf([&path](const QString &each) { return SameFile(each, path); });
    store(list);
}

// The group is written anew, so that no entry of a longer list stays behind.
void TRecentFiles::store(const QStringList &list) const
{
    auto reg = FSettings.openSettings();
    reg->remove(QLatin1String(SettingsKey::RecentFiles));
    reg->beginGroup(SettingsKey::RecentFiles);
    for (int n = 1; n <= list.size(); ++n)
        reg->setValue(QString::fromLatin1(SettingsKey::RecentFile).arg(n), list[n - 1]);
    reg->endGroup();
    reg->sync();
}
