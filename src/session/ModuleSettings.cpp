/*
 * Finds the module's settings file and reads the restriction lists from it with a small INI
 * reader. The path comes from file, where an override wins over the file beside the module.
 * rawValue opens the file anew on each call, so an edited list takes effect at the next read.
 */
#include "session/ModuleSettings.h"

#include "platform/core/PlatformPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace r208::session {

namespace {

QString& overriddenFile() {
    static QString file;
    return file;
}

} // namespace

QString ModuleSettings::file() {
    if (!overriddenFile().isEmpty()) {
        return overriddenFile();
    }
    return QDir(PlatformPaths::moduleFolder()).filePath(QStringLiteral("V82220_UD16358.ini"));
}

void ModuleSettings::overrideFile(const QString& file) {
    overriddenFile() = file;
}

// The raw text of a key, read by hand: QSettings takes a ';' for the start of a comment, and
// the lists are written separated by semicolons.
QString ModuleSettings::rawValue(const QString& section, const QString& key) {
    QFile settings(file());
    if (!settings.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inSection = false;
    while (!settings.atEnd()) {
        const QString line = QString::fromUtf8(settings.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header that names another section ends the current one; a section that appears
            // twice is searched in both places.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Requiring a position above 0 skips lines with no name before the "=". The first "="
        // splits the line, so a value may contain more of them, and the first matching key wins.
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            return line.mid(equals + 1).trimmed();
        }
    }
    return {};
}

QStringList ModuleSettings::restrictionLists() {
    QString text = rawValue(QStringLiteral("Verificacao"), QStringLiteral("Listas"));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
    }
    const QDir folder = QFileInfo(file()).absoluteDir();
    QStringList lists;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) {
            // An absolute path passes through absoluteFilePath as it is; a relative one such as
            // a/../b.txt ends as b.txt in the settings file's folder.
            lists << QDir::cleanPath(folder.absoluteFilePath(name));
        }
    }
    return lists;
}

} // namespace r208::session
