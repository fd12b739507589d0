// The embedded database failing under a running module: a read that fails in the middle
// of a fetch (once, or for good), the database folder removed, a file locked by another
// program. Each ends in a DatabaseError that says what happened; no partial rows reach a
// data set; the connection works again once the fault is gone.

#include "FailingVfs.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace r208::db;

namespace {

constexpr int rowCount = 4000;

void createDatabase(const QString& folder) {
    EmbeddedEngine admin(EmbeddedEngine::OpenMode::Administrative);
    ParameterList parameters;
    parameters.setValue(QStringLiteral("Database"), QStringLiteral("embedded:") + folder);
    admin.open(parameters);
    admin.createSchema(QStringLiteral("TALIX_PEC"));
    admin.executeNative(QStringLiteral("CREATE TABLE TALIX_PEC.LOTE (ID NUMBER(10) PRIMARY KEY, NOME TEXT)"));
    admin.executeNative(
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                       "INSERT INTO TALIX_PEC.LOTE SELECT x, printf('Lote %%0200d', x) FROM n")
            .arg(rowCount));
    admin.close();
}

void openModuleConnection(Connection& connection, const QString& folder) {
    connection.params().setValue(QStringLiteral("Database"), QStringLiteral("embedded:") + folder);
    connection.params().setValue(QStringLiteral("User_Name"), QStringLiteral("TESTE"));
    connection.params().setValue(QStringLiteral("Password"), QStringLiteral("senha-do-teste"));
    connection.open();
}

} // namespace

class DatabaseFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failedReadInAFetch_data();
    void failedReadInAFetch();
    void folderRemovedUnderAnOpenConnection();
    void fileLockedByAnotherProgram();

private:
    QTemporaryDir root_;
    QString folder_;
};

void DatabaseFaultsTest::initTestCase() {
    FailingVfs::install();
    folder_ = root_.filePath(QStringLiteral("erp"));
    QVERIFY(QDir().mkpath(folder_));
    createDatabase(folder_);
}

void DatabaseFaultsTest::failedReadInAFetch_data() {
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("first read") << 1 << false;
    QTest::newRow("tenth read") << 10 << false;
    QTest::newRow("thirtieth read") << 30 << false;
    QTest::newRow("every read from the fifth on") << 5 << true;
}

void DatabaseFaultsTest::failedReadInAFetch() {
    QFETCH(int, nth);
    QFETCH(bool, persistent);
    Connection connection;
    openModuleConnection(connection, folder_);
    Query query(&connection);
    query.addLine(QStringLiteral("SELECT ID, NOME FROM TALIX_PEC.LOTE ORDER BY ID"));
    ClientDataSet lots(&query);
    lots.open();
    QCOMPARE(lots.recordCount(), rowCount);
    lots.close();
    connection.reconnect(); // an empty page cache: the next fetch reads the file again

    FailingVfs::failRead(nth, persistent);
    QString message;
    try {
        lots.open();
    } catch (const r208::DatabaseError& error) {
        message = error.message();
    }
    FailingVfs::disarm();
    QVERIFY2(FailingVfs::failedReads() > 0,
             qPrintable(QStringLiteral("no read failed: the fetch made %1 reads").arg(FailingVfs::reads())));
    QVERIFY2(message.contains(QStringLiteral("disk I/O error")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("senha-do-teste")));
    QVERIFY2(!lots.active() && lots.recordCount() == 0, "a partial fetch reached the data set");

    // The fault is gone: the same connection fetches every row again.
    lots.open();
    QCOMPARE(lots.recordCount(), rowCount);
    lots.last();
    QCOMPARE(lots.fieldByName(QStringLiteral("ID")).asInteger(), rowCount);
}

void DatabaseFaultsTest::folderRemovedUnderAnOpenConnection() {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("erp"));
    QVERIFY(QDir().mkpath(folder));
    createDatabase(folder);
    Connection connection;
    openModuleConnection(connection, folder);
    Query query(&connection);
    query.addLine(QStringLiteral("SELECT COUNT(*) AS N FROM TALIX_PEC.LOTE"));
    QVERIFY(QDir(folder).removeRecursively());

    // Open files outlive their names: the open connection either still reads them whole or
    // says it cannot; it never gives a wrong count.
    try {
        const ResultSet rows = query.open();
        QCOMPARE(rows.value(0, 0).asInteger(), rowCount);
    } catch (const r208::DatabaseError& error) {
        QVERIFY(!error.message().isEmpty());
    }
    // Connecting again names the folder that is gone.
    connection.close();
    try {
        connection.open();
        QFAIL("opened a database whose folder was removed");
    } catch (const r208::DatabaseError& error) {
        QVERIFY2(error.message().contains(folder), qPrintable(error.message()));
    }
    QVERIFY(!connection.connected());
}

void DatabaseFaultsTest::fileLockedByAnotherProgram() {
    // Another program takes the file for itself (exclusive locking, no shared memory) before
    // the module reads it; the module waits its busy time, then says the file is locked.
    sqlite3* other = nullptr;
    QCOMPARE(
        sqlite3_open(QFile::encodeName(folder_ + QStringLiteral("/TALIX_PEC.sqlite")).constData(), &other),
        SQLITE_OK);
    QCOMPARE(sqlite3_exec(other,
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "UPDATE LOTE SET NOME = NOME WHERE ID = 1;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    Connection connection;
    QString message;
    try {
        openModuleConnection(connection, folder_);
        Query query(&connection);
        query.addLine(QStringLiteral("SELECT COUNT(*) AS N FROM TALIX_PEC.LOTE"));
        query.open();
    } catch (const r208::DatabaseError& error) {
        message = error.message();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY2(message.contains(QStringLiteral("locked")), qPrintable(message));

    connection.close();
    openModuleConnection(connection, folder_);
    Query query(&connection);
    query.addLine(QStringLiteral("SELECT COUNT(*) AS N FROM TALIX_PEC.LOTE"));
    QCOMPARE(query.open().value(0, 0).asInteger(), rowCount);
}

QTEST_MAIN(DatabaseFaultsTest)
#include "tst_databasefaults.moc"
