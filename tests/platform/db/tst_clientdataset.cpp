#include "platform/core/DatabaseError.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/QtSqlEngine.h"
#include "platform/db/Query.h"

#include <QSignalSpy>
#include <QTest>

using namespace r208::db;

// Runs against Qt's SQLite driver on an in-memory database: the client data set only
// needs a connection that yields rows.
class TestClientDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensWithCurrentParameterValues();
    void navigation();
    void emptyResult();
    void fieldLookupIgnoresCase();
    void locateFindsNumbersAndTexts();
    void inMemoryEditAndNotifications();
    void operationsOnClosedDataSetFail();

private:
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Query> query;
    std::unique_ptr<ClientDataSet> dataSet;
};

void TestClientDataSet::init() {
    connection = std::make_unique<Connection>();
    connection->setEngineFactory(
        [](const QString&) { return std::make_unique<QtSqlEngine>(QStringLiteral("QSQLITE")); });
    connection->params().setValue(QStringLiteral("Database"), QStringLiteral(":memory:"));
    connection->open();
    connection->execute(QStringLiteral("create table t (id integer, nome text)"), {});
    connection->execute(QStringLiteral("insert into t values (1,'um'),(2,'dois'),(3,'três')"), {});
    query = std::make_unique<Query>(connection.get());
    query->addLine(QStringLiteral("select id, nome Nome from t where id >= :minimo order by id"));
    dataSet = std::make_unique<ClientDataSet>(query.get());
}

void TestClientDataSet::cleanup() {
    dataSet.reset();
    query.reset();
    connection.reset();
}

void TestClientDataSet::opensWithCurrentParameterValues() {
    query->paramByName(QStringLiteral("MINIMO")).setAsFloat(2);
    dataSet->open();
    QCOMPARE(dataSet->recordCount(), 2);
    QCOMPARE(dataSet->fieldByName(QStringLiteral("id")).asInteger(), 2);
    dataSet->close();
    query->paramByName(QStringLiteral("minimo")).setAsFloat(1);
    dataSet->open();
    QCOMPARE(dataSet->recordCount(), 3);
    QCOMPARE(dataSet->recNo(), 1);
}

void TestClientDataSet::navigation() {
    query->paramByName(QStringLiteral("minimo")).setAsFloat(0);
    dataSet->open();
    QVERIFY(dataSet->bof());
    QVERIFY(!dataSet->eof());
    QStringList seen;
    while (!dataSet->eof()) {
        seen << dataSet->fieldByName(QStringLiteral("NOME")).asText();
        dataSet->next();
    }
    QCOMPARE(seen, (QStringList{"um", "dois", "três"}));
    QCOMPARE(dataSet->recNo(), 3);
    dataSet->prior();
    QCOMPARE(dataSet->recNo(), 2);
    QVERIFY(!dataSet->eof());
    dataSet->first();
    dataSet->prior();
    QVERIFY(dataSet->bof());
    QCOMPARE(dataSet->recNo(), 1);
    dataSet->last();
    QVERIFY(dataSet->eof());
    QCOMPARE(dataSet->recNo(), 3);
    dataSet->setRecNo(2);
    QCOMPARE(dataSet->fieldByName(QStringLiteral("id")).asInteger(), 2);
}

void TestClientDataSet::emptyResult() {
    query->paramByName(QStringLiteral("minimo")).setAsFloat(99);
    dataSet->open();
    QVERIFY(dataSet->eof() && dataSet->bof());
    QCOMPARE(dataSet->recNo(), 0);
    QVERIFY(dataSet->fieldByName(QStringLiteral("nome")).isNull());
    QCOMPARE(dataSet->fieldCount(), 2);
}

void TestClientDataSet::fieldLookupIgnoresCase() {
    query->paramByName(QStringLiteral("minimo")).setAsFloat(0);
    dataSet->open();
    QCOMPARE(dataSet->fieldByName(QStringLiteral("nOmE")).fieldName(), QStringLiteral("Nome"));
    try {
        dataSet->fieldByName(QStringLiteral("CODIGO"));
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QCOMPARE(error.message(), QStringLiteral("Campo 'CODIGO' não encontrado"));
    }
}

void TestClientDataSet::locateFindsNumbersAndTexts() {
    query->paramByName(QStringLiteral("minimo")).setAsFloat(0);
    dataSet->open();
    QVERIFY(dataSet->locate(QStringLiteral("ID"), Value::real(3.0)));
    QCOMPARE(dataSet->recNo(), 3);
    QVERIFY(dataSet->locate(QStringLiteral("nome"), Value::text(QStringLiteral("dois"))));
    QCOMPARE(dataSet->recNo(), 2);
    QVERIFY(!dataSet->locate(QStringLiteral("nome"), Value::text(QStringLiteral("DOIS"))));
    QCOMPARE(dataSet->recNo(), 2);
}

void TestClientDataSet::inMemoryEditAndNotifications() {
    query->paramByName(QStringLiteral("minimo")).setAsFloat(0);
    QSignalSpy opened(dataSet.get(), &ClientDataSet::opened);
    QSignalSpy moved(dataSet.get(), &ClientDataSet::currentRowChanged);
    QSignalSpy changed(dataSet.get(), &ClientDataSet::rowChanged);
    QSignalSpy closed(dataSet.get(), &ClientDataSet::closed);
    dataSet->open();
    QCOMPARE(opened.count(), 1);
    dataSet->next();
    QCOMPARE(moved.last().first().toInt(), 1);
    dataSet->edit();
    dataSet->fieldByName(QStringLiteral("nome")).setValue(Value::text(QStringLiteral("editado")));
    QCOMPARE(dataSet->fieldByName(QStringLiteral("nome")).asText(), QStringLiteral("editado"));
    dataSet->post();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dataSet->valueAt(1, 1).asText(), QStringLiteral("editado"));
    dataSet->edit();
    dataSet->fieldByName(QStringLiteral("nome")).setValue(Value::text(QStringLiteral("descartado")));
    dataSet->cancel();
    QCOMPARE(dataSet->fieldByName(QStringLiteral("nome")).asText(), QStringLiteral("editado"));
    // Nothing went back to the database.
    QCOMPARE(connection->select(QStringLiteral("select nome from t where id = 2"), {}).value(0, 0).asText(),
             QStringLiteral("dois"));
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError,
                             dataSet->fieldByName(QStringLiteral("nome")).setValue(Value::integer(1)));
    dataSet->close();
    QCOMPARE(closed.count(), 1);
}

void TestClientDataSet::operationsOnClosedDataSetFail() {
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, dataSet->next());
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, dataSet->edit());
    ClientDataSet orphan;
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, orphan.open());
}

QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
