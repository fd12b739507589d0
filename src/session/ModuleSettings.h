#pragma once

#include <QString>
#include <QStringList>

namespace r208::session {

// The module's own settings file, V82220_UD16358.ini beside the module: the role password
// ([Session] RolePassword) and the restriction lists the supplier checks consult
// ([Verificacao] Listas, paths separated by ';', relative ones read from the file's folder).
class ModuleSettings {
public:
    static QString file();
    // The restriction lists' paths, absolute; none when the setting is missing or empty.
    static QStringList restrictionLists();

    // Tests read another settings file; an empty text restores the real one.
    static void overrideFile(const QString& file);

private:
    static QString rawValue(const QString& section, const QString& key);
};

} // namespace r208::session
