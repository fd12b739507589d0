#include "platform/core/PlatformPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace r208 {

namespace {

QString& hostFolderOverride() {
    static QString folder;
    return folder;
}

} // namespace

QString PlatformPaths::hostExecutableFolder() {
    if (!hostFolderOverride().isEmpty()) {
        return hostFolderOverride();
    }
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path)).absolutePath();
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
#endif
}

QString PlatformPaths::moduleFile() {
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PlatformPaths::moduleFile), &module);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return QString::fromWCharArray(path);
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PlatformPaths::moduleFile), &info) != 0 && info.dli_fname) {
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    }
    return {};
#endif
}

QString PlatformPaths::moduleFolder() {
    return QFileInfo(moduleFile()).absolutePath();
}

QString PlatformPaths::documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString PlatformPaths::outputFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents)) {
        return documents;
    }
    return QDir::homePath();
}

void PlatformPaths::provideRuntimeFolder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    const uid_t user = geteuid();
    const passwd* account = getpwuid(user);
    const QByteArray userName =
        account && account->pw_name ? QByteArray(account->pw_name) : QByteArray::number(user);
    // The name Qt itself falls back to, so the two agree whichever comes first.
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + userName;
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return;
    }
    struct stat info {};
    if (lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user) {
        return; // not ours to use: Qt's own warning says so
    }
    if ((info.st_mode & 07777) != 0700 && chmod(folder.constData(), 0700) != 0) {
        return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
#endif
}

void PlatformPaths::overrideHostExecutableFolder(const QString& folder) {
    hostFolderOverride() = folder;
}

} // namespace r208
