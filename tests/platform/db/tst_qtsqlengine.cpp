/*
 * Runs QtSqlEngine against an in-memory SQLite database through Qt's QSQLITE driver, so no server
 * or file is involved. QtTest calls init before each test and cleanup after it, which gives each
 * test a fresh engine and an empty table t. The tests write through execute, read back through
 * select and compare the cells of the returned ResultSet.
 */
#include "platform/core/Abort.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/QtSqlEngine.h"

#include <QTest>

using namespace r208::db;

// The Qt SQL path's mechanics, exercised on Qt's own SQLite driver.
class TestQtSqlEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void namedParametersBoundByName();
    void nameUsedTwiceTakesOneValue();
    void nameInOtherLetterCasesTakesTheValue();
    void datesBlobsAndNulls();
    void errorsCarryTheDatabaseText();
    void progressBetweenRowsStopsTheFetch();

private:
    std::unique_ptr<QtSqlEngine> engine;
};

// An in-memory SQLite database lives only as long as its connection, so a new engine is enough to
// drop earlier rows.
void TestQtSqlEngine::init() {
    engine = std::make_unique<QtSqlEngine>(QStringLiteral("QSQLITE"));
    ParameterList params;
    params.setValue(QStringLiteral("Database"), QStringLiteral(":memory:"));
    engine->open(params);
    engine->execute(QStringLiteral("create table t (id integer, d text, b blob, s text)"), {});
}

void TestQtSqlEngine::cleanup() {
    engine.reset();
}

void TestQtSqlEngine::namedParametersBoundByName() {
    // The values are listed in the reverse of the statement's order, so binding by position would
    // swap them. The integer column stores the bound 5.0 as 5.
    engine->execute(QStringLiteral("insert into t (id, s) values (:id, :s)"),
                    {{QStringLiteral("s"), ParamType::Text, Value::text(QStringLiteral("x"))},
                     {QStringLiteral("id"), ParamType::Float, Value::real(5)}});
    const ResultSet rows = engine->select(QStringLiteral("select id, s from t"), {});
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).asInteger(), 5);
    QCOMPARE(rows.value(0, 1).asText(), QStringLiteral("x"));
}

void TestQtSqlEngine::nameUsedTwiceTakesOneValue() {
    engine->execute(QStringLiteral("insert into t (id) values (1), (2), (3)"), {});
    // With x = 2 the case yields 2 and one row matches. Were the second :x left null, the
    // comparison would match nothing and the count would be 0.
    const ResultSet rows = engine->select(
        QStringLiteral("select count(*) from t where id = case when :x = 0 then id else :x end"),
        {{QStringLiteral("x"), ParamType::Float, Value::real(2)}});
    QCOMPARE(rows.value(0, 0).asInteger(), 1);
}

// A driver with named placeholders gets each spelling bound: Oracle matches names without case.
void TestQtSqlEngine::nameInOtherLetterCasesTakesTheValue() {
    engine->execute(QStringLiteral("insert into t (id) values (1), (2), (3)"), {});
    // One value named low serves both spellings: between 2 and 2 + 1 matches ids 2 and 3.
    const ResultSet rows =
        engine->select(QStringLiteral("select count(*) from t where id between :Low and :LOW + 1"),
                       {{QStringLiteral("low"), ParamType::Float, Value::real(2)}});
    QCOMPARE(rows.value(0, 0).asInteger(), 2);
}

void TestQtSqlEngine::datesBlobsAndNulls() {
    const double when = r208::DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // array at once.
    const QByteArray blob("\x00\x01\xff", 3);
    engine->execute(QStringLiteral("insert into t (id, d, b, s) values (1, :d, :b, :s)"),
                    {{QStringLiteral("d"), ParamType::Date, Value::dateTime(when)},
                     {QStringLiteral("b"), ParamType::Blob, Value::bytes(blob)},
                     {QStringLiteral("s"), ParamType::Text, Value::text(QString())}});
    const ResultSet rows = engine->select(QStringLiteral("select d, b, s from t"), {});
    QCOMPARE(rows.value(0, 0).asDateTime(), when);
    QCOMPARE(rows.value(0, 1).asBytes(), blob);
    QVERIFY2(rows.value(0, 2).isNull(), "an empty text is bound as null");
}

void TestQtSqlEngine::errorsCarryTheDatabaseText() {
    try {
        engine->select(QStringLiteral("select * from missing_table"), {});
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("missing_table")), qPrintable(error.message()));
    }
}

void TestQtSqlEngine::progressBetweenRowsStopsTheFetch() {
    engine->execute(QStringLiteral("insert into t (id) values (1), (2), (3), (4), (5)"), {});
    QList<qint64> seen;
    // The callback gets the number of rows fetched so far, starting with 0 before the first one;
    // returning true lets the fetch go on.
    engine->setFetchProgress([&seen](qint64 rows) {
        seen << rows;
        return true;
    });
    QCOMPARE(engine->select(QStringLiteral("select id from t"), {}).rowCount(), 5);
    QCOMPARE(seen, (QList<qint64>{0, 1, 2, 3, 4, 5}));
    // Returns false once the count reaches 2, which select turns into an Abort.
    engine->setFetchProgress([](qint64 rows) { return rows < 2; });
    QVERIFY_THROWS_EXCEPTION(r208::Abort, engine->select(QStringLiteral("select id from t"), {}));
    // An empty callback removes the check; the full count then shows that the aborted fetch left
    // the engine usable.
    engine->setFetchProgress({});
    QCOMPARE(engine->select(QStringLiteral("select id from t"), {}).rowCount(), 5);
}

QTEST_GUILESS_MAIN(TestQtSqlEngine)
#include "tst_qtsqlengine.moc"
