// Folders the module takes from the system, on a fresh account.
#include "platform/core/PlatformPaths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using r208::PlatformPaths;

class TestPlatformPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingDocumentsFolderIsCreated();
    void uncreatableDocumentsFolderGivesHome();
    void runtimeFolderProvided_data();
    void runtimeFolderProvided();

private:
    std::unique_ptr<QTemporaryDir> home;
    QByteArray savedHome;
    QByteArray savedConfig;
};

void TestPlatformPaths::init() {
    home = std::make_unique<QTemporaryDir>();
    savedHome = qgetenv("HOME");
    savedConfig = qgetenv("XDG_CONFIG_HOME");
    // No user-dirs file: the documents folder is HOME/Documents, not there yet.
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral(".config"))));
}

void TestPlatformPaths::cleanup() {
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    home.reset();
}

void TestPlatformPaths::missingDocumentsFolderIsCreated() {
    const QString documents = home->filePath(QStringLiteral("Documents"));
    QVERIFY(!QFileInfo::exists(documents));
    const QString proposed = PlatformPaths::outputFolder();
    QVERIFY(QFileInfo(documents).isDir());
    QCOMPARE(QDir(proposed).canonicalPath(), QDir(documents).canonicalPath());
}

void TestPlatformPaths::uncreatableDocumentsFolderGivesHome() {
    QFile blocker(home->filePath(QStringLiteral("Documents")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the folder should be
    blocker.close();
    QCOMPARE(QDir(PlatformPaths::outputFolder()).canonicalPath(), QDir(home->path()).canonicalPath());
}

void TestPlatformPaths::runtimeFolderProvided_data() {
    QTest::addColumn<QString>("before"); // what is at the fallback's place: "", "folder 755", "file"
    QTest::addColumn<bool>("alreadySet");
    QTest::addColumn<bool>("provided");
    QTest::newRow("nothing there") << "" << false << true;
    QTest::newRow("a folder open to others") << "folder 755" << false << true;
    QTest::newRow("a plain file there") << "file" << false << false;
    QTest::newRow("the session set one") << "" << true << false;
}

void TestPlatformPaths::runtimeFolderProvided() {
    QFETCH(QString, before);
    QFETCH(bool, alreadySet);
    QFETCH(bool, provided);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
        savedTemporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTemporary);
    });
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString sessionFolder = temporary.filePath(QStringLiteral("session"));
    alreadySet ? qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sessionFolder)) : qunsetenv("XDG_RUNTIME_DIR");
    const passwd* account = ::getpwuid(::geteuid());
    QVERIFY(account);
    const QString userName = QString::fromLocal8Bit(account->pw_name);
    const QString fallback = QDir(QDir::tempPath()).filePath(QStringLiteral("runtime-%1").arg(userName));
    QVERIFY(fallback.startsWith(temporary.path()));
    if (before == QLatin1String("folder 755")) {
        QVERIFY(QDir().mkpath(fallback));
        QVERIFY(::chmod(QFile::encodeName(fallback).constData(), 0755) == 0);
    } else if (before == QLatin1String("file")) {
        QFile file(fallback);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    PlatformPaths::provideRuntimeFolder();

    if (alreadySet) {
        QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), sessionFolder);
        return;
    }
    if (!provided) {
        QVERIFY(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
        return;
    }
    QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), fallback);
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(fallback).constData(), &info) == 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(int(info.st_mode & 07777), 0700);
    QCOMPARE(info.st_uid, ::geteuid());
}

QTEST_GUILESS_MAIN(TestPlatformPaths)
#include "tst_platformpaths.moc"
