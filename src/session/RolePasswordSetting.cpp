#include "session/RolePasswordSetting.h"

#include "platform/core/Error.h"
#include "session/ModuleSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace r208::session {

QString RolePasswordSetting::settingsFile() {
    return ModuleSettings::file();
}

QString RolePasswordSetting::read() {
    QString password = qEnvironmentVariable(environmentVariable);
    QString source = QString::fromLatin1(environmentVariable);
    if (password.isEmpty()) {
        const QString file = settingsFile();
        QSettings settings(file, QSettings::IniFormat);
        password = settings.value(QStringLiteral("Session/RolePassword")).toString();
        source = QStringLiteral("RolePassword da seção [Session] de %1").arg(QDir::toNativeSeparators(file));
    }
    if (password.isEmpty()) {
        throw Error(
            QStringLiteral("A senha do papel do banco de dados não está definida: defina a variável de "
                           "ambiente %1 ou RolePassword na seção [Session] de %2.")
                .arg(QString::fromLatin1(environmentVariable), QDir::toNativeSeparators(settingsFile())));
    }
    // The password goes into a statement text (a role password cannot be bound), so only
    // the characters such passwords are made of are let through.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!allowed.match(password).hasMatch()) {
        throw Error(QStringLiteral("A senha do papel do banco de dados em %1 só pode ter letras e dígitos.")
                        .arg(source));
    }
    return password;
}

} // namespace r208::session
