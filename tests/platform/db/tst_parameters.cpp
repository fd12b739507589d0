/*
 * Checks how named parameters are stored, found in SQL text and carried by a query, without
 * opening a database. ParameterList is tested as a name and value store, and SqlParameterScanner
 * as the search for :name marks that skips quotes and comments. The Query tests then join the two
 * ideas: editing lines changes which parameters exist, while values already set must survive.
 * Every test builds its own objects, so they share no state and can run in any order.
 */
#include "platform/core/DatabaseError.h"
#include "platform/db/ParameterList.h"
#include "platform/db/Query.h"
#include "platform/db/SqlParameterScanner.h"

#include <QTest>

using namespace r208::db;

class TestParameters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parameterListRules();
    void scanner_data();
    void scanner();
    void queryLinesAndMarkers();
    void queryParamsSurviveTextChanges();
    void unknownParameterNamed();
};

// Names match without regard to case, and the first spelling stays: setting "DATABASE" changes the
// value under "Database" and adds no entry. A missing name reads as an empty string, so contains()
// is what tells missing from empty.
void TestParameters::parameterListRules() {
    ParameterList list;
    list.setValue(QStringLiteral("Database"), QStringLiteral("a"));
    list.setValue(QStringLiteral("User_Name"), QStringLiteral("u"));
    list.setValue(QStringLiteral("DATABASE"), QStringLiteral("b"));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.entries().first().first, QStringLiteral("Database"));
    QCOMPARE(list.value(QStringLiteral("database")), QStringLiteral("b"));
    QCOMPARE(list.value(QStringLiteral("missing")), QString());
    list.setValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"));
    QVERIFY(list.contains(QStringLiteral("default company")));
    list.remove(QStringLiteral("Default Company"));
    QVERIFY(!list.contains(QStringLiteral("DEFAULT COMPANY")));
    QCOMPARE(list.entries().last().first, QStringLiteral("User_Name"));
}

// Names come back in order of first appearance, spelled as first written, so :LINHA followed by
// :linha gives one entry, LINHA.
void TestParameters::scanner_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from t where a = :a and b = :B" << QStringList{"a", "B"};
    QTest::newRow("name twice is one") << "DECODE(:LINHA, 0, x, :linha)" << QStringList{"LINHA"};
    QTest::newRow("inside quotes") << "select ':no', \":no2\" from t where x = :yes" << QStringList{"yes"};
    QTest::newRow("doubled quote") << "select 'it''s :no' from t where x = :yes" << QStringList{"yes"};
    QTest::newRow("line comment") << "select 1 -- :no\nfrom t where x = :yes" << QStringList{"yes"};
    QTest::newRow("block comment") << "select /* :no */ 1 from t where x = :yes" << QStringList{"yes"};
    // Neither := nor :: starts a parameter, so of the four places with a colon only :empresa
    // counts.
    QTest::newRow("pl/sql assignment and cast")
        << "BEGIN x := 1; y := a::int; P(:empresa); END;" << QStringList{"empresa"};
    QTest::newRow("date format colon") << "to_char(d, 'HH24:MI:SS') = :t" << QStringList{"t"};
    QTest::newRow("lone colon") << "select : from t" << QStringList{};
}

void TestParameters::scanner() {
    QFETCH(QString, statement);
    QFETCH(QStringList, names);
    QCOMPARE(SqlParameterScanner::names(statement), names);
}

void TestParameters::queryLinesAndMarkers() {
    Query query;
    query.addLine(QStringLiteral("SELECT * FROM ("));
    query.addLine(QStringLiteral("select 1 x from dual"));
    query.addLine(QStringLiteral(")"));
    query.addLine(QStringLiteral("/* Clausula WHERE */"));
    query.addLine(QStringLiteral("/* Clausula ORDER BY */"));
    query.insertLine(4, QStringLiteral("WHERE x = :w"));
    QCOMPARE(query.lastLineContaining(QStringLiteral("/* Clausula WHERE */")), 3);
    QCOMPARE(query.lastLineContaining(QStringLiteral("ORDER BY")), 5);
    QCOMPARE(query.lastLineContaining(QStringLiteral("absent")), -1);
    query.deleteLine(4);
    QCOMPARE(query.lineCount(), 5);
    QCOMPARE(query.text(),
             QStringLiteral(
                 "SELECT * FROM (\nselect 1 x from dual\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */"));
    // The one parameter, :w, came from the deleted line and must go with it.
    QVERIFY(query.params().empty());
}

// Adding a line after a value is set must not reset it: :codigo_empresa keeps 3 and its Float type
// while :data joins the list. Bound values follow the order in the text, and a parameter never set
// is still passed, as NULL.
void TestParameters::queryParamsSurviveTextChanges() {
    Query query;
    query.addLine(QStringLiteral("select * from t where a = :codigo_empresa"));
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(3);
    query.addLine(QStringLiteral("and b = :data"));
    QCOMPARE(query.params().size(), size_t(2));
    QCOMPARE(query.paramByName(QStringLiteral("codigo_empresa")).value().asFloat(), 3.0);
    QCOMPARE(query.paramByName(QStringLiteral("codigo_empresa")).type(), ParamType::Float);
    const BoundValues bound = query.boundValues();
    QCOMPARE(bound.size(), size_t(2));
    QCOMPARE(bound[1].name, QStringLiteral("data"));
    QVERIFY(bound[1].value.isNull());
}

// Asking for a name the text does not contain raises an error instead of creating a parameter, and
// the message must carry the name.
void TestParameters::unknownParameterNamed() {
    Query query;
    query.addLine(QStringLiteral("select 1 from dual"));
    try {
        query.paramByName(QStringLiteral("nope"));
        QFAIL("no error");
    } catch (const r208::DatabaseError& error) {
        QVERIFY(error.message().contains(QStringLiteral("nope")));
    }
}

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
