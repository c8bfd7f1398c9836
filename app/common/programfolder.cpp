/*
 * Finds the data folder through FindDataFolder on each call, unless SetProgramFolder has stored an
 * override, which then wins in every function here.
 */
#include "app/common/programfolder.h"

#include "foundation/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
QString &FolderOverride()
{
    static QString folder;
    return folder;
}

TDataFolder FoundDataFolder()
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath());
    // A set but empty variable is passed as an empty string; only an unset one gives nullptr.
    const QByteArray environment = qgetenv(DataFolderVariable);
    return FindDataFolder(program.toStdString(), qEnvironmentVariableIsSet(DataFolderVariable)
                                                     ? environment.constData()
                                                     : nullptr);
}
} // namespace

// The data folder by the rule every program follows (foundation/datafolder.h):
// beside the executable in a build, share/veltrix below the install prefix when
// installed, VELTRIX_DATA_DIR over both.
QString ProgramFolder()
{
    QString folder = FolderOverride();
    if (folder.isEmpty())
        folder = QFile::decodeName(QByteArray::fromStdString(FoundDataFolder().path));
    // The trailing "/" lets ProgramPath append a relative path directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool ProgramFolderIsBesideProgram()
{
    // Any override counts as beside the program, whatever folder it names.
    return !FolderOverride().isEmpty() || FoundDataFolder().rule == TDataFolderRule::besideProgram;
}

void SetProgramFolder(const QString &folder)
{
    FolderOverride() = folder;
}

QString ProgramPath(const QString &relative)
{
    QString path = relative;
    // "lang\english_en_gb.ini" becomes the data folder followed by "lang/english_en_gb.ini".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramFolder() + path;
}
