// Folders the module takes from the system, on a fresh account.
#include "platform/core/PlatformPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using r208::PlatformPaths;

class TestPlatformPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingDocumentsFolderIsCreated();
    void uncreatableDocumentsFolderGivesHome();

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

QTEST_GUILESS_MAIN(TestPlatformPaths)
#include "tst_platformpaths.moc"
