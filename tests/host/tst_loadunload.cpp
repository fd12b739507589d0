// Loading and unloading the built module as a host does, with the host's event loop turning
// only afterwards: the load-time task queued at load must go with the library.
#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QTest>
#include <QWidget>

namespace {

QString modulePath() {
    return qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/lib/libV82220_UD16358.so");
}

bool mapped(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

int moduleWidgets() {
    int count = 0;
    for (const QWidget* widget : QApplication::allWidgets()) {
        count += widget->objectName().startsWith(QStringLiteral("F_Pesquisa")) ? 1 : 0;
    }
    return count;
}

} // namespace

class TestLoadUnload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void libExitFirstKeepsTheModuleReleased();
    void unloadBeforeTheLoopTurnsDropsTheLoadTask();
    void loopTurningRunsTheLoadTask();
};

// A host may call LibExit before its loop turns and before any other export: the load task
// queued at load must then find the module released and bring nothing back, and later exports
// fail as after any LibExit.
void TestLoadUnload::libExitFirstKeepsTheModuleReleased() {
    QLibrary library(modulePath());
    QVERIFY2(!mapped(library.fileName()), "the module is already mapped: the test would prove nothing");
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using LibExitFn = int (*)();
    using DBSyncXEFn = int (*)(void*, void*, const char*);
    using LastErrorFn = const char* (*)();
    const auto LibExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    const auto DBSyncXE = reinterpret_cast<DBSyncXEFn>(library.resolve("DBSyncXE"));
    const auto LastError = reinterpret_cast<LastErrorFn>(library.resolve("R208_LastError"));
    QVERIFY(LibExit && DBSyncXE && LastError);
    QCOMPARE(LibExit(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(QApplication::allWidgets().size(), 0);
    QCOMPARE(QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("ModuleQtTranslator")),
             nullptr);
    QCOMPARE(DBSyncXE(nullptr, nullptr, "SERVER NAME=embedded:/nonexistent\nUSER NAME=u\nPASSWORD=p"), 3);
    QVERIFY2(QString::fromUtf8(LastError()).contains(QStringLiteral("LibExit")), LastError());
    QCOMPARE(QApplication::allWidgets().size(), 0);
    QCOMPARE(LibExit(), 0);
    QVERIFY(library.unload());
}

void TestLoadUnload::unloadBeforeTheLoopTurnsDropsTheLoadTask() {
    QLibrary library(modulePath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    QVERIFY(library.unload());
    QVERIFY2(!mapped(library.fileName()), "the module stays mapped: the test would prove nothing");
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(moduleWidgets(), 0);
}

void TestLoadUnload::loopTurningRunsTheLoadTask() {
    QLibrary library(modulePath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    QCOMPARE(moduleWidgets(), 0);
    QTRY_COMPARE(moduleWidgets(), 2); // both search dialogs, hidden
    for (const QWidget* widget : QApplication::allWidgets()) {
        QVERIFY(!widget->objectName().startsWith(QStringLiteral("F_Pesquisa")) || !widget->isVisible());
    }
    using LibExitFn = int (*)();
    const auto LibExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    QVERIFY(LibExit);
    QCOMPARE(LibExit(), 0);
    QCOMPARE(moduleWidgets(), 0);
    QVERIFY(library.unload());
}

QTEST_MAIN(TestLoadUnload)
#include "tst_loadunload.moc"
