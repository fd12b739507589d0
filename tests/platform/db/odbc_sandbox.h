#pragma once

// A private unixODBC configuration for one test or benchmark process: odbcinst.ini and odbc.ini
// in a temporary folder (ODBCSYSINI and ODBCINI point there for this process only), the SQLite3
// ODBC driver registered in it, and data sources over SQLite files in the same folder. The
// machine's own /etc/odbc*.ini and ~/.odbc.ini are never read or written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace r208::db::testing {

class OdbcSandbox {
public:
    // The driver's shared library: $R208_SQLITE_ODBC_DRIVER, else the file the Debian package
    // libsqliteodbc installed, else the usual driver folders. Empty when there is none.
    static QString sqliteDriverPath() {
        const QString forced = qEnvironmentVariable("R208_SQLITE_ODBC_DRIVER");
        if (!forced.isEmpty()) {
            return QFileInfo(forced).isFile() ? forced : QString();
        }
        for (const QString& candidate : packageFiles() + wellKnownFiles()) {
            if (isSqlite3Driver(candidate) && QFileInfo(candidate).isFile()) {
                return candidate;
            }
        }
        return {};
    }

    // What is missing to run over ODBC, or an empty text when everything is there.
    static QString missingPiece() {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            return QStringLiteral(
                "Qt's QODBC SQL driver plugin is not installed (Debian package libqt6sql6-odbc; "
                "scripts/install-deps installs it)");
        }
        if (sqliteDriverPath().isEmpty()) {
            return QStringLiteral(
                "the SQLite3 ODBC driver is not installed (Debian packages libsqliteodbc and "
                "unixodbc; scripts/install-deps installs them)");
        }
        return {};
    }

    // Writes the configuration and points this process at it; dsn() reads database (by default
    // erp.sqlite in the folder). Every data source is written here, before the driver manager
    // first reads the files.
    bool create(const QString& database = {}) {
        if (!folder_.isValid()) {
            return false;
        }
        databasePath_ = database.isEmpty() ? folder_.filePath(QStringLiteral("erp.sqlite")) : database;
        const QString driver = sqliteDriverPath();
        const QString drivers =
            QStringLiteral("[%1]\nDescription=SQLite3 for the module's tests\nDriver=%2\n")
                .arg(driverName(), driver);
        const QString sources =
            dataSourceEntry(dsn(), databasePath(), {}) +
            dataSourceEntry(noCreateDsn(), folder_.filePath(QStringLiteral("absent.sqlite")),
                            QStringLiteral("NoCreat=1\n"));
        if (!write(QStringLiteral("odbcinst.ini"), drivers) || !write(QStringLiteral("odbc.ini"), sources)) {
            return false;
        }
        qputenv("ODBCSYSINI", QFile::encodeName(folder_.path()));
        qputenv("ODBCINI", QFile::encodeName(folder_.filePath(QStringLiteral("odbc.ini"))));
        return true;
    }

    static QString driverName() { return QStringLiteral("R208 SQLite3"); }
    // A data source over databasePath(), created on first connect.
    static QString dsn() { return QStringLiteral("r208_odbc"); }
    // A data source whose file does not exist and is never created.
    static QString noCreateDsn() { return QStringLiteral("r208_odbc_absent"); }
    QString databasePath() const { return databasePath_; }
    QString folder() const { return folder_.path(); }

private:
    static bool isSqlite3Driver(const QString& path) {
        const QString name = QFileInfo(path).fileName();
        return name.startsWith(QLatin1String("libsqlite3odbc")) && name.contains(QLatin1String(".so"));
    }

    static QStringList packageFiles() {
        QProcess dpkg;
        dpkg.start(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), QStringLiteral("libsqliteodbc")});
        if (!dpkg.waitForFinished(10000) || dpkg.exitCode() != 0) {
            return {};
        }
        QStringList files = QString::fromLocal8Bit(dpkg.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The plain name first: the package keeps it pointing at its current version.
        std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return a.endsWith(QLatin1String("/libsqlite3odbc.so")) &&
                   !b.endsWith(QLatin1String("/libsqlite3odbc.so"));
        });
        return files;
    }

    static QStringList wellKnownFiles() {
        QStringList files;
        for (const QString& folder :
             {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"),
              QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"), QStringLiteral("/usr/lib/odbc"),
              QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")}) {
            for (const QString& name :
                 QDir(folder).entryList({QStringLiteral("libsqlite3odbc*.so*")}, QDir::Files)) {
                files.append(QDir(folder).filePath(name));
            }
        }
        return files;
    }

    static QString dataSourceEntry(const QString& name, const QString& database, const QString& options) {
        return QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\nTimeout=2000\n%4\n")
            .arg(name, driverName(), database, options);
    }

    bool write(const QString& name, const QString& text) const {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    QTemporaryDir folder_;
    QString databasePath_;
};

} // namespace r208::db::testing
