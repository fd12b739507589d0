#include "platform/core/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/QtSqlEngine.h"

#include <QTest>

using namespace r208::db;

class TestConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineChosenByDatabase_data();
    void engineChosenByDatabase();
    void callbacksRunInOrderAndOnReconnect();
    void failingAfterConnectLeavesConnectionOpen();
    void closedConnectionRefusesStatements();
    void missingOracleDriverIsExplained();
    void passwordNeverInErrorText();

private:
    static std::unique_ptr<Connection> sqliteConnection();
};

std::unique_ptr<Connection> TestConnection::sqliteConnection() {
    auto connection = std::make_unique<Connection>();
    connection->setEngineFactory(
        [](const QString&) { return std::make_unique<QtSqlEngine>(QStringLiteral("QSQLITE")); });
    connection->params().setValue(QStringLiteral("Database"), QStringLiteral(":memory:"));
    return connection;
}

void TestConnection::engineChosenByDatabase_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("embedded");
    QTest::newRow("embedded folder") << "embedded:/var/lib/erp" << true;
    QTest::newRow("embedded, any case") << "EMBEDDED:demo" << true;
    QTest::newRow("oracle service") << "ORCL" << false;
    QTest::newRow("oracle connect string") << "//db.example:1521/XEPDB1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestConnection::engineChosenByDatabase() {
    QFETCH(QString, database);
    QFETCH(bool, embedded);
    const std::unique_ptr<Engine> engine = Connection::createEngine(database);
    QCOMPARE(dynamic_cast<EmbeddedEngine*>(engine.get()) != nullptr, embedded);
    QCOMPARE(dynamic_cast<QtSqlEngine*>(engine.get()) != nullptr, !embedded);
}

void TestConnection::callbacksRunInOrderAndOnReconnect() {
    auto connection = sqliteConnection();
    QStringList calls;
    connection->setBeforeConnect([&](Connection& c) { calls << (c.connected() ? "before-open" : "before"); });
    connection->setAfterConnect([&](Connection& c) { calls << (c.connected() ? "after" : "after-closed"); });
    QVERIFY(!connection->loginPrompt());
    connection->open();
    QVERIFY(connection->connected());
    connection->open(); // already open: nothing runs again
    connection->reconnect();
    QCOMPARE(calls, (QStringList{"before", "after", "before", "after"}));
    connection->close();
    QVERIFY(!connection->connected());
}

void TestConnection::failingAfterConnectLeavesConnectionOpen() {
    auto connection = sqliteConnection();
    connection->setAfterConnect(
        [](Connection&) { throw r208::DatabaseError(QStringLiteral("ORA-01979: bad role"), 1979); });
    try {
        connection->open();
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QCOMPARE(error.oracleCode(), 1979);
    }
    QVERIFY(connection->connected());
    QCOMPARE(connection->select(QStringLiteral("select 1"), {}).value(0, 0).asInteger(), 1);
}

void TestConnection::closedConnectionRefusesStatements() {
    Connection connection;
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, connection.select(QStringLiteral("select 1"), {}));
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, connection.execute(QStringLiteral("select 1"), {}));
    try {
        connection.select(QStringLiteral("select 1"), {});
    } catch (const r208::DatabaseError& error) {
        QCOMPARE(error.message(), QStringLiteral("A conexão com o banco de dados não está aberta"));
    }
}

void TestConnection::missingOracleDriverIsExplained() {
    if (!QtSqlEngine::availableOracleDriver().isEmpty()) {
        QSKIP("an Oracle driver is installed on this machine");
    }
    Connection connection;
    connection.params().setValue(QStringLiteral("Database"), QStringLiteral("//db:1521/XE"));
    try {
        connection.open();
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QVERIFY(error.message().contains(QStringLiteral("QOCI")));
        QVERIFY(error.message().contains(QStringLiteral("QODBC")));
    }
    QVERIFY(!connection.connected());
}

void TestConnection::passwordNeverInErrorText() {
    const QString password = QStringLiteral("S3cr3t-Pw");
    auto connection = sqliteConnection();
    connection->params().setValue(QStringLiteral("Password"), password);
    connection->setAfterConnect([&](Connection&) {
        throw r208::DatabaseError(QStringLiteral("logon failed for secret ") + password);
    });
    try {
        connection->open();
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QVERIFY(!error.message().contains(password));
        QVERIFY(!QString::fromUtf8(error.what()).contains(password));
    }
    try {
        // The password as a name of its own in the statement, echoed by the error.
        connection->select(QStringLiteral("select * from \"") + password + QStringLiteral("\""), {});
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QVERIFY2(!error.message().contains(password), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
