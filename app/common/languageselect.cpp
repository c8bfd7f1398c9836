/*
 * Loads key=text pairs from the "translations" section of an INI-style language file and looks
 * texts up by key. Loading fills only defaultKeys and defaultLang. translate consults currentKeys
 * first, then the defaults, then returns the key itself. Every result has #13#10 turned into CR
 * LF.
 */
#include "app/common/languageselect.h"

#include "app/common/programfolder.h"

#include <QFile>

namespace {
// "#13#10" in a text stands for a line break.
QString ExpandLineBreaks(QString text)
{
    return text.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
}
} // namespace

LanguageSelect::LanguageSelect(const QString &registryKey, const QString &registryPath)
    : registryKey(registryKey), registryPath(registryPath)
{
}

bool LanguageSelect::readDefaultLang()
{
    defaultLangStr = QStringLiteral("english");
    return readLanguageFile(ProgramPath(QStringLiteral("lang\\english_en_gb.ini")));
}

// Reads the lines of the section "translations": key up to the first "=", the
// rest is the text. Blank lines and ";" comment lines are not entries.
bool LanguageSelect::readLanguageFile(const QString &path)
{
    // Cleared before opening, so a file that cannot be read leaves no entries from an earlier
    // load.
    defaultKeys.clear();
    defaultLang.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString content = QString::fromUtf8(file.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    bool inSection = false;
    bool found = false;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inSection = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(QStringLiteral("translations"),
                                                                              Qt::CaseInsensitive) == 0;
            // Every section named translations, in any case, adds entries; any other section
            // header switches reading off until the next header.
            found = found || inSection;
            continue;
        }
        if (!inSection || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is trimmed but the text is kept as written after the first "=": "Open =
        // &Open..." gives key "Open" and text " &Open...".
        defaultKeys << line.left(eq).trimmed();
        defaultLang << line.mid(eq + 1);
    }
    if (!found) {
        defaultKeys.clear();
        defaultLang.clear();
    }
    return found;
}

QString LanguageSelect::translate(const QString &key) const
{
    // Keys compare without regard to case and the first match wins, so a key in both lists takes
    // the current text.
    for (int i = 0; i < currentKeys.size(); ++i) {
        if (currentKeys[i].compare(key, Qt::CaseInsensitive) == 0)
            return ExpandLineBreaks(currentLang.value(i));
    }
    for (int i = 0; i < defaultKeys.size(); ++i) {
        if (defaultKeys[i].compare(key, Qt::CaseInsensitive) == 0)
            return ExpandLineBreaks(defaultLang.value(i));
    }
    return ExpandLineBreaks(key);
}

QString LanguageSelect::translateBlock(const QString &prefix) const
{
    // Once the current list has any key it is used whole and the defaults are not read at all,
    // unlike in translate.
    const bool useCurrent = !currentKeys.isEmpty();
    const QStringList &keys = useCurrent ? currentKeys : defaultKeys;
    const QStringList &texts = useCurrent ? currentLang : defaultLang;
    QString block;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].startsWith(prefix, Qt::CaseSensitive))
            block += texts.value(i);
    }
    return ExpandLineBreaks(block);
}
