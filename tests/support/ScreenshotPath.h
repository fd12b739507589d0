#pragma once

#include <QDir>
#include <QString>

// Where a widget test leaves the pictures it renders for people to look at: screenshots/ in the
// build folder (the system's temporary folder outside CTest), created when missing.
inline QString screenshotPath(const QString& name) {
    const QString folder =
        qEnvironmentVariable("R208_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}
