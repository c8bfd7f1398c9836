#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &FolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

// Beside the executable in a build; an installed program finds its data in
// share/veltrix below the install prefix.
QString ProgramFolder()
{
    QString folder = FolderOverride();
    if (folder.isEmpty()) {
        const QDir bin(QCoreApplication::applicationDirPath());
        folder = bin.path();
        if (!bin.exists(QStringLiteral("lang")) && bin.exists(QStringLiteral("../share/veltrix/lang")))
            folder = QDir::cleanPath(bin.filePath(QStringLiteral("../share/veltrix")));
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolder(const QString &folder)
{
    FolderOverride() = folder;
}

QString ProgramPath(const QString &relative)
{
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramFolder() + path;
}
