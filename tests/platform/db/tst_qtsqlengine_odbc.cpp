// QtSqlEngine through Qt's QODBC driver, the unixODBC driver manager and the SQLite3 ODBC driver:
// the production path's binding, type codes, error records and lifetimes on a real ODBC stack.

#include "odbc_sandbox.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/NumberFormat.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/DataTypeMap.h"
#include "platform/db/OdbcResultReader.h"
#include "platform/db/QtSqlColumnType.h"
#include "platform/db/QtSqlEngine.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QTest>

#include <ctime>

using namespace r208::db;
using r208::DatabaseError;
using r208::DateTimeValue;
using r208::db::testing::OdbcSandbox;

// The test tables keep their cells as meta types, so addColumn and QFETCH can carry these types.
// The macro specialises a Qt template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(DataType)
Q_DECLARE_METATYPE(ParamType)
Q_DECLARE_METATYPE(r208::db::Value)

namespace {

// The same constant is given to the connection and searched for in error messages, so the masking
// checks look for exactly the text that was handed over.
const QString password = QStringLiteral("Pw-9f3K2q");

// Builds the floating-point date from calendar fields; leaving out the time gives midnight. The
// unit is a day, so adding i / 1440.0 moves the result on by i minutes.
double at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTimeValue::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data: that one fills a table,
// and the test then runs once per row, with init and cleanup around each run. initTestCase comes
// once before them all, and a skip there skips the whole suite.
class TestQtSqlEngineOdbc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void parametersBoundByName_data();
    void parametersBoundByName();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void decimalsUnderTheModulesNumberFormat();

    void columnTypesOfTheDriver_data();
    void columnTypesOfTheDriver();
    void odbcTypeCodesUnderTheMapRules_data();
    void odbcTypeCodesUnderTheMapRules();

    void failingStatementCarriesTheDriverText_data();
    void failingStatementCarriesTheDriverText();
    void connectFailureNamesTheDataSource_data();
    void connectFailureNamesTheDataSource();
    void credentialsCannotAddAttributes();
    void sourceLostUnderAnOpenDataSet_data();
    void sourceLostUnderAnOpenDataSet();

    void manyRowsComeWholeAndInOrder_data();
    void manyRowsComeWholeAndInOrder();
    void textsWiderThanTheirColumnComeWhole_data();
    void textsWiderThanTheirColumnComeWhole();
    void numbersByTheirScale_data();
    void numbersByTheirScale();
    void errorsCarryTheSqlState();

    void reconnectRunsTheSessionSetupAgain();
    void productionChoosesOdbcWithoutOci();

private:
    std::unique_ptr<Connection> odbcConnection(const QString& database = OdbcSandbox::dsn()) const;
    ResultSet run(const QString& statement, const BoundValues& parameters = {});

    // Set up once in initTestCase and shared by all tests, while the database file in it is
    // replaced for each one. It is declared before the connection so that it is destroyed after
    // it.
    OdbcSandbox sandbox;
    // Opened by init and dropped by cleanup, so session state such as temporary tables or an
    // after-connect hook does not reach the next test.
    std::unique_ptr<Connection> connection;
};

void TestQtSqlEngineOdbc::initTestCase() {
    const QString missing = OdbcSandbox::missingPiece();
    // A machine without the ODBC pieces skips the suite instead of failing it, and the message
    // says what is missing.
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("ODBC suite skipped: ") + missing));
    }
    QVERIFY2(sandbox.create(), "could not write the private ODBC configuration");
    // The users' time zone, where some midnights were skipped by daylight saving.
    qputenv("TZ", "America/Sao_Paulo");
    // Changing the environment variable alone does not make the C library take up the zone; tzset
    // reads it at once.
    tzset();
    qInfo("SQLite3 ODBC driver: %s", qPrintable(OdbcSandbox::sqliteDriverPath()));
}

// Returns a connection that is configured but not open, so a caller can still change a parameter
// or set a hook before the first open.
std::unique_ptr<Connection> TestQtSqlEngineOdbc::odbcConnection(const QString& database) const {
    auto result = std::make_unique<Connection>();
    // The factory ignores its argument and always gives a QODBC engine, so these tests do not
    // depend on which driver the connection would pick by itself.
    result->setEngineFactory(
        [](const QString&) { return std::make_unique<QtSqlEngine>(QStringLiteral("QODBC")); });
    result->params().setValue(QStringLiteral("Database"), database);
    result->params().setValue(QStringLiteral("User_Name"), QStringLiteral("TALIX_APP"));
    result->params().setValue(QStringLiteral("Password"), password);
    return result;
}

// Reads through the current test's connection. A DatabaseError passes straight to the caller,
// which the failure tests rely on.
ResultSet TestQtSqlEngineOdbc::run(const QString& statement, const BoundValues& parameters) {
    return connection->select(statement, parameters);
}

void TestQtSqlEngineOdbc::init() {
    // The old file has to go before the connection opens: SQLite then creates an empty database,
    // and the create statements here and in the tests cannot meet a table left by an earlier run.
    QFile::remove(sandbox.databasePath());
    connection = odbcConnection();
    connection->open();
    // There is one column for each parameter type the tests bind: n for Integer, qty for Float,
    // txt for Text, whenever for Date and img for Blob.
    connection->execute(QStringLiteral("create table t (id integer, n bigint, qty double, txt varchar(400), "
                                       "whenever timestamp, img blob)"),
                        {});
    // Several tests rely on these rows: ids 1 to 3, qty at ten times the id, and a last text with
    // an accented letter. A count of 3 is also their sign that the connection reaches this
    // database.
    connection->execute(QStringLiteral("insert into t (id, qty, txt) values (1, 10, 'um'), (2, 20, 'dois'), "
                                       "(3, 30, 'três')"),
                        {});
}

// The number format is shared by the whole process. Resetting it here rather than in the test that
// changes it also covers a test that returns early on a failed check.
void TestQtSqlEngineOdbc::cleanup() {
    connection.reset();
    r208::NumberFormat::resetToSystem();
}

// Statement, parameters, and the id column of the rows it must give (the same rows that Oracle
// and the embedded engine give for it).
void TestQtSqlEngineOdbc::parametersBoundByName_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<BoundValues>("parameters");
    QTest::addColumn<QList<qint64>>("ids");
    const auto f = [](const char* name, double v) {
        return BoundValue{QString::fromLatin1(name), ParamType::Float, Value::real(v)};
    };
    // The values come in the reverse of the statement's order. Bound by position they would ask
    // for id >= 2 and id <= 1, which gives no row, instead of ids 1 and 2.
    QTest::newRow("bound in another order than written")
        << "select id from t where id >= :low and id <= :high order by id"
        << BoundValues{f("high", 2), f("low", 1)} << QList<qint64>{1, 2};
    // With x = 3 the first half asks for id 3 and the second for qty 30, and both are the same
    // row.
    QTest::newRow("a name used twice") << "select id from t where id = :x or qty = :x * 10 order by id"
                                       << BoundValues{f("x", 3)} << QList<qint64>{3};
    // The single value 2 has to reach both spellings: between 2 and 2 + 1 gives ids 2 and 3.
    QTest::newRow("the same name in other letter cases")
        << "select id from t where id between :Low and :LOW + 1 order by id" << BoundValues{f("low", 2)}
        << QList<qint64>{2, 3};
    // (The SQLite3 ODBC driver counts markers inside comments too, so comments are left out here.)
    QTest::newRow("names in quotes and quoted identifiers are text")
        << "select id as \"id:x\" from t where txt <> ':x' and id = :x" << BoundValues{f("x", 2)}
        << QList<qint64>{2};
    // A name that ended at $ or # would turn both markers into :p, and the two values could no
    // longer be told apart.
    QTest::newRow("Oracle name characters") << "select id from t where id = :p$1 or id = :p#2 order by id"
                                            << BoundValues{f("p$1", 1), f("p#2", 3)} << QList<qint64>{1, 3};
    // With null bound to both markers, id = null is true for no row, but null is null holds for
    // each one, so all three ids come back. A missing value is thus no error.
    QTest::newRow("a name without a value is NULL")
        << "select id from t where id = :missing or :missing is null" << BoundValues{}
        << QList<qint64>{1, 2, 3};
}

void TestQtSqlEngineOdbc::parametersBoundByName() {
    QFETCH(QString, statement);
    QFETCH(BoundValues, parameters);
    QFETCH(QList<qint64>, ids);
    const ResultSet rows = run(statement, parameters);
    QList<qint64> got;
    // The ids are collected in the order delivered, so the comparison checks the order of the rows
    // as well as which ones came.
    for (int row = 0; row < rows.rowCount(); ++row) {
        got.append(rows.value(row, 0).asInteger());
    }
    QCOMPARE(got, ids);
}

// One value bound into a column and read back: what Oracle and the embedded engine give.
void TestQtSqlEngineOdbc::valuesRoundTrip_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<ParamType>("type");
    QTest::addColumn<Value>("bound");
    QTest::addColumn<Value>("expected");
    const QString accents = QStringLiteral("Ação, coração e maçã: 'aspas' \"duplas\" – São João d'Aliança");
    QTest::newRow("text with accents and quotes")
        << "txt" << ParamType::Text << Value::text(accents) << Value::text(accents);
    // Oracle treats an empty string as null, and the engine does the same on other databases: the
    // expected value is a null, not an empty text.
    QTest::newRow("empty text is NULL") << "txt" << ParamType::Text << Value::text(QString()) << Value();
    QTest::newRow("date without time") << "whenever" << ParamType::Date << Value::dateTime(at(2024, 3, 5))
                                       << Value::dateTime(at(2024, 3, 5));
    QTest::newRow("date with time of day")
        << "whenever" << ParamType::Date << Value::dateTime(at(2024, 12, 31, 23, 59, 58))
        << Value::dateTime(at(2024, 12, 31, 23, 59, 58));
    // Under Brazil's time zone the clocks went from 00:00 to 01:00 that day: a DATE has no zone.
    QTest::newRow("midnight that a local clock skipped")
        << "whenever" << ParamType::Date << Value::dateTime(at(2018, 11, 4))
        << Value::dateTime(at(2018, 11, 4));
    QTest::newRow("date before 1900") << "whenever" << ParamType::Date << Value::dateTime(at(1899, 12, 30, 6))
                                      << Value::dateTime(at(1899, 12, 30, 6));
    QByteArray logo(300 * 1024, '\0');
    for (int i = 0; i < logo.size(); ++i) {
        logo[i] = static_cast<char>((i * 7919) & 0xff);
    }
    QTest::newRow("blob of 300 KB with zero bytes")
        << "img" << ParamType::Blob << Value::bytes(logo) << Value::bytes(logo);
    QTest::newRow("NULL text") << "txt" << ParamType::Text << Value() << Value();
    QTest::newRow("NULL float") << "qty" << ParamType::Float << Value() << Value();
    QTest::newRow("NULL integer") << "n" << ParamType::Integer << Value() << Value();
    QTest::newRow("NULL date") << "whenever" << ParamType::Date << Value() << Value();
    QTest::newRow("NULL blob") << "img" << ParamType::Blob << Value() << Value();
    // -0.125 is an exact binary fraction, so the value can be compared for equality without
    // rounding getting in the way.
    QTest::newRow("negative fraction")
        << "qty" << ParamType::Float << Value::real(-0.125) << Value::real(-0.125);
    // This is 2^53 + 1, the first whole number that a double cannot hold. Passing through a double
    // on the way in or out would give 9007199254740992.
    QTest::newRow("large integer") << "n" << ParamType::Integer << Value::integer(9007199254740993LL)
                                   << Value::integer(9007199254740993LL);
}

void TestQtSqlEngineOdbc::valuesRoundTrip() {
    QFETCH(QString, column);
    QFETCH(ParamType, type);
    QFETCH(Value, bound);
    QFETCH(Value, expected);
    // A column name cannot be a bound parameter, so it is put into the statement text and only the
    // value goes through :v. Id 99 is not among the rows from init, so the select finds this row
    // alone.
    connection->execute(QStringLiteral("insert into t (id, %1) values (99, :v)").arg(column),
                        {{QStringLiteral("v"), type, bound}});
    const ResultSet rows = run(QStringLiteral("select %1 from t where id = 99").arg(column));
    QCOMPARE(rows.rowCount(), 1);
    const Value got = rows.value(0, 0);
    // The message gives the kind of both values besides their text, because the text alone may not
    // show why two values differ.
    QVERIFY2(got == expected, qPrintable(QStringLiteral("got %1 (%2), expected %3 (%4)")
                                             .arg(got.asText(), kindName(got.kind()), expected.asText(),
                                                  kindName(expected.kind()))));
}

void TestQtSqlEngineOdbc::decimalsUnderTheModulesNumberFormat() {
    // Sets a decimal comma and a dot for thousands, so that any step which passed the number along
    // as formatted text would show up below.
    r208::NumberFormat::setSeparators(QLatin1Char(','), QLatin1Char('.'));
    double typed = 0;
    QVERIFY(r208::NumberFormat::parse(QStringLiteral("1234,56"), typed));
    // What is bound is the parsed double 1234.56, not the typed text, so the separators have no
    // part in the statement.
    connection->execute(QStringLiteral("insert into t (id, qty) values (7, :q)"),
                        {{QStringLiteral("q"), ParamType::Float, Value::real(typed)}});
    const ResultSet rows = run(QStringLiteral("select qty, qty * 2 from t where id = 7"));
    QCOMPARE(rows.value(0, 0).asFloat(), 1234.56);
    // Doubling in the database shows that a number was stored: SQLite would read a text 1234,56
    // only up to the comma and give 2468.
    QCOMPARE(rows.value(0, 1).asFloat(), 2469.12);
    // Both texts are made under the same separators, so the check does not depend on how the
    // format writes a number.
    QCOMPARE(rows.value(0, 0).asText(), Value::real(1234.56).asText());
}

// What the SQLite3 ODBC driver reports for declared column types, and the type delivered.
void TestQtSqlEngineOdbc::columnTypesOfTheDriver_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<DataType>("source");
    QTest::addColumn<DataType>("delivered");
    QTest::addColumn<Value>("value");
    QTest::newRow("integer") << "integer"
                             << "42" << DataType::Int32 << DataType::Int32 << Value::integer(42);
    QTest::newRow("smallint") << "smallint"
                              << "-7" << DataType::Int16 << DataType::Int16 << Value::integer(-7);
    QTest::newRow("tinyint") << "tinyint"
                             << "5" << DataType::SByte << DataType::SByte << Value::integer(5);
    // 2^53 + 1 again, this time written by SQL text, so only the reading side could lose the last
    // digit.
    QTest::newRow("bigint") << "bigint"
                            << "9007199254740993" << DataType::Int64 << DataType::Int64
                            << Value::integer(9007199254740993LL);
    // The column's type decides, not the value: 3.0 has no fraction but must not come back as an
    // integer.
    QTest::newRow("double, whole value stays floating")
        << "double"
        << "3.0" << DataType::Double << DataType::Double << Value::real(3.0);
    QTest::newRow("float") << "float"
                           << "2.5" << DataType::Double << DataType::Double << Value::real(2.5);
    QTest::newRow("varchar") << "varchar(20)"
                             << "'abc'" << DataType::WideString << DataType::WideString
                             << Value::text(QStringLiteral("abc"));
    QTest::newRow("long text") << "text"
                               << "'abc'" << DataType::Memo << DataType::Memo
                               << Value::text(QStringLiteral("abc"));
    // The one row of this table where the delivered type differs from the source type; in the
    // others no rule applies and the source type passes through.
    QTest::newRow("timestamp under rule 5")
        << "timestamp"
        << "'2024-03-05 10:30:15'" << DataType::DateTime << DataType::DateTimeStamp
        << Value::dateTime(at(2024, 3, 5, 10, 30, 15));
    QTest::newRow("date matches no rule")
        << "date"
        << "'2024-03-05'" << DataType::Date << DataType::Date << Value::dateTime(at(2024, 3, 5));
    QTest::newRow("blob") << "blob"
                          << "x'00ff'" << DataType::Blob << DataType::Blob
                          << Value::bytes(QByteArray("\x00\xff", 2));
    // SQLite accepts any word as a declared type. For an unknown one the column is expected as
    // wide text.
    QTest::newRow("a type the driver does not know")
        << "widget"
        << "'w'" << DataType::WideString << DataType::WideString << Value::text(QStringLiteral("w"));
}

void TestQtSqlEngineOdbc::columnTypesOfTheDriver() {
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(DataType, source);
    QFETCH(DataType, delivered);
    QFETCH(Value, value);
    // The declared type and the literal are SQL text and not values, so they go into the statement
    // directly. The table can be created anew for each data row because init starts from an empty
    // file.
    connection->execute(QStringLiteral("create table typed (c %1)").arg(declared), {});
    connection->execute(QStringLiteral("insert into typed values (%1)").arg(literal), {});
    const ResultSet rows = run(QStringLiteral("select c from typed"));
    // Comparing names instead of enum values makes a failure print the two types in readable form.
    QCOMPARE(dataTypeName(rows.columns().at(0).sourceType), dataTypeName(source));
    QCOMPARE(dataTypeName(rows.columns().at(0).type), dataTypeName(delivered));
    QVERIFY2(rows.value(0, 0) == value, qPrintable(rows.value(0, 0).asText()));
    // The kind is checked apart from the value, so an integer 3 for a double column fails here
    // even if the two were to compare equal.
    QCOMPARE(kindName(rows.value(0, 0).kind()), kindName(value.kind()));
}

// Oracle's ODBC driver reports NUMBER(p,s) as SQL_DECIMAL with p and s, DATE as
// SQL_TYPE_TIMESTAMP, BLOB as SQL_LONGVARBINARY: fields as Qt's QODBC describes them
// (a scale of 0 and an unknown size both read -1), each rule at its bounds.
void TestQtSqlEngineOdbc::odbcTypeCodesUnderTheMapRules_data() {
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<DataType>("source");
    QTest::addColumn<DataType>("delivered");
    // The type codes in this table are those of the ODBC standard, where 3 is SQL_DECIMAL and 2 is
    // SQL_NUMERIC.
    const int decimal = 3;
    const int numeric = 2;
    QTest::newRow("rule 1: NUMBER(1,1)") << decimal << 1 << 1 << DataType::FmtBCD << DataType::Double;
    QTest::newRow("rule 1: NUMBER(38,38)") << decimal << 38 << 38 << DataType::FmtBCD << DataType::Double;
    QTest::newRow("rule 1: NUMERIC(12,2)") << numeric << 12 << 2 << DataType::FmtBCD << DataType::Double;
    // One digit past the upper bound of rule 1: the source type is still FmtBCD, but it is
    // delivered unchanged.
    QTest::newRow("no rule: precision 39 with a scale")
        << decimal << 39 << 2 << DataType::FmtBCD << DataType::FmtBCD;
    // Without a scale the precision picks the integer width: 1 and 2 give SByte, 3 and 4 Int16, 5
    // to 8 Int32. From 9 on no rule applies and BCD stays, so both ends of each range are listed.
    QTest::newRow("rule 2: NUMBER(1)") << decimal << 1 << -1 << DataType::BCD << DataType::SByte;
    QTest::newRow("rule 2: NUMBER(2)") << decimal << 2 << -1 << DataType::BCD << DataType::SByte;
    QTest::newRow("rule 3: NUMBER(3)") << decimal << 3 << -1 << DataType::BCD << DataType::Int16;
    QTest::newRow("rule 3: NUMBER(4)") << decimal << 4 << -1 << DataType::BCD << DataType::Int16;
    QTest::newRow("rule 4: NUMBER(5)") << decimal << 5 << -1 << DataType::BCD << DataType::Int32;
    QTest::newRow("rule 4: NUMBER(8)") << numeric << 8 << -1 << DataType::BCD << DataType::Int32;
    QTest::newRow("no rule: NUMBER(9)") << decimal << 9 << -1 << DataType::BCD << DataType::BCD;
    // A length of -1 means unknown. Taken as a number it would lie below the bound of 2 and could
    // pass for a tiny NUMBER, so it must match no rule.
    QTest::newRow("no rule: size not reported is not 0")
        << decimal << -1 << -1 << DataType::BCD << DataType::BCD;
    // ODBC 3 uses 93 for a timestamp and ODBC 2 uses 11; a driver may report either, and both must
    // lead to the same types.
    QTest::newRow("rule 5: SQL_TYPE_TIMESTAMP")
        << 93 << 19 << -1 << DataType::DateTime << DataType::DateTimeStamp;
    QTest::newRow("rule 5: SQL_TIMESTAMP") << 11 << 19 << -1 << DataType::DateTime << DataType::DateTimeStamp;
    QTest::newRow("no rule: SQL_DOUBLE") << 8 << 15 << -1 << DataType::Double << DataType::Double;
    QTest::newRow("no rule: SQL_WVARCHAR") << -9 << 60 << -1 << DataType::WideString << DataType::WideString;
    QTest::newRow("no rule: SQL_WLONGVARCHAR") << -10 << -1 << -1 << DataType::Memo << DataType::Memo;
    QTest::newRow("no rule: SQL_LONGVARBINARY") << -4 << -1 << -1 << DataType::Blob << DataType::Blob;
}

void TestQtSqlEngineOdbc::odbcTypeCodesUnderTheMapRules() {
    QFETCH(int, sqlType);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(DataType, source);
    QFETCH(DataType, delivered);
    // Each row uses a field of meta type double, so the expected text, date and blob types can
    // only come from the SQL type code set next.
    QSqlField field(QStringLiteral("C"), QMetaType::fromType<double>());
    field.setSqlType(sqlType);
    field.setLength(length);
    // QSqlField keeps the total number of digits in its length and the digits after the point in
    // its precision, so the scale goes into setPrecision.
    field.setPrecision(scale);
    const Column column = QtSqlColumnType::describe(field, QStringLiteral("QODBC"));
    QCOMPARE(dataTypeName(column.sourceType), dataTypeName(source));
    QCOMPARE(dataTypeName(column.type), dataTypeName(delivered));
    // Asks the map directly with the column's own precision and scale. This ties describe to
    // DataTypeMap: a change to the rules in one place only would fail here.
    QCOMPARE(column.type, DataTypeMap::deliveredType(column.sourceType, column.precision, column.scale));
}

void TestQtSqlEngineOdbc::failingStatementCarriesTheDriverText_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("driverText");
    QTest::newRow("missing table") << "select * from missing_table"
                                   << "no such table: missing_table";
    QTest::newRow("syntax") << "selec 1"
                            << "syntax error";
    // The password stands in as a table name, so the driver's own message quotes it. The expected
    // text has asterisks in that place and keeps the rest of the message.
    QTest::newRow("driver text that holds the password")
        << QStringLiteral("select * from \"%1\"").arg(password) << "no such table: ********";
}

void TestQtSqlEngineOdbc::failingStatementCarriesTheDriverText() {
    QFETCH(QString, statement);
    QFETCH(QString, driverText);
    try {
        run(statement);
        // QFAIL records the failure and leaves the test; without it a statement that succeeded
        // would pass unnoticed, as the checks sit in the catch block.
        QFAIL("the statement did not fail");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().contains(driverText), qPrintable(error.message()));
        QVERIFY2(!error.message().contains(password), qPrintable(error.message()));
    }
    QCOMPARE(run(QStringLiteral("select count(*) from t")).value(0, 0).asInteger(), 3); // still usable
}

void TestQtSqlEngineOdbc::connectFailureNamesTheDataSource_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("cause");
    // Here the driver manager refuses, before any database driver is loaded; in the next row the
    // data source is known and the failure comes from opening its file.
    QTest::newRow("data source not configured") << "r208_no_such_source"
                                                << "\"r208_no_such_source\""
                                                << "Data source name not found";
    QTest::newRow("database file missing")
        << OdbcSandbox::noCreateDsn() << QStringLiteral("\"%1\"").arg(OdbcSandbox::noCreateDsn())
        << "connect failed";
    // The database entry can be a whole connection string. The message must still show it, so that
    // the user can tell which source failed, but with the password inside it masked.
    QTest::newRow("connection string with its own password")
        << QStringLiteral("DRIVER={R208 No Such Driver};DBQ=//db:1521/ERP;PWD=%1").arg(password)
        << "DRIVER={R208 No Such Driver};DBQ=//db:1521/ERP;PWD=********"
        << "R208 No Such Driver";
}

void TestQtSqlEngineOdbc::connectFailureNamesTheDataSource() {
    QFETCH(QString, database);
    QFETCH(QString, named);
    QFETCH(QString, cause);
    // A connection of its own is used, so the one opened by init plays no part in the result.
    auto failing = odbcConnection(database);
    int setups = 0;
    // Counts the runs of the session setup. It must stay at 0, because there is no session to set
    // up when the open fails.
    failing->setAfterConnect([&](Connection&) { ++setups; });
    try {
        failing->open();
        QFAIL("the connection opened");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        QVERIFY2(error.message().contains(cause), qPrintable(error.message()));
        QVERIFY2(!error.message().contains(password), qPrintable(error.message()));
    }
    QVERIFY(!failing->connected());
    QCOMPARE(setups, 0);
}

// Qt hands the password to the driver inside a connection string: a ';' in it must not add an
// attribute (here: another database file).
void TestQtSqlEngineOdbc::credentialsCannotAddAttributes() {
    // The path lies in the private folder and no test creates it. SQLite makes a missing file when
    // it connects, so the file's existence afterwards would show that the extra attribute had been
    // taken up.
    const QString elsewhere = sandbox.folder() + QStringLiteral("/elsewhere.sqlite");
    for (const QString& entry : {QStringLiteral("Password"), QStringLiteral("User_Name")}) {
        auto hostile = odbcConnection();
        // Replaces one credential per pass and leaves the other at its normal value, so each entry
        // is tested alone.
        hostile->params().setValue(entry, QStringLiteral("x;Database=") + elsewhere);
        try {
            hostile->open();
            QFAIL("the connection opened");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("\"%1\"").arg(OdbcSandbox::dsn())),
                     qPrintable(error.message()));
            // For the password the path is part of the secret and must not appear in the message.
            // A user name is no secret, so there the path may be shown.
            QVERIFY2(!error.message().contains(elsewhere) || entry != QLatin1String("Password"),
                     qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(elsewhere));
    }
}

// The data set's rows are in memory; the source goes away underneath. Reading them goes on; the
// next statement gives one clear error; after the source is back, a reconnect works.
void TestQtSqlEngineOdbc::sourceLostUnderAnOpenDataSet_data() {
    QTest::addColumn<bool>("deleted");
    QTest::newRow("file overwritten") << false;
    QTest::newRow("file deleted") << true;
}

void TestQtSqlEngineOdbc::sourceLostUnderAnOpenDataSet() {
    QFETCH(bool, deleted);
    // The query and the data set are local and only point to the connection, which lives until
    // cleanup and so outlasts both.
    Query query(connection.get());
    query.addLine(QStringLiteral("select id, txt from t order by id"));
    ClientDataSet data(&query);
    data.open();
    QCOMPARE(data.recordCount(), 3);
    QFile file(sandbox.databasePath());
    if (deleted) {
        QVERIFY(file.remove());
    } else {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Opening for reading and writing does not cut the file; the first 8192 bytes are
        // replaced. They include the header by which SQLite recognises a database.
        QVERIFY(file.write(QByteArray(8192, 'G')) == 8192);
        file.close();
    }
    // Moving to the last row comes before any new statement, so the text can only come from the
    // rows already held in memory.
    data.last();
    QCOMPARE(data.fieldByName(QStringLiteral("TXT")).asText(), QStringLiteral("três"));
    if (deleted) {
        // SQLite keeps reading a file deleted under it: Oracle's rows, no error.
        data.close();
        data.open();
        QCOMPARE(data.recordCount(), 3);
    } else {
        // The checks follow the catch block, so an open that wrongly succeeded would leave the
        // count at 0 and be reported.
        int errors = 0;
        QString message;
        try {
            data.close();
            data.open();
        } catch (const DatabaseError& error) {
            ++errors;
            message = error.message();
        }
        QCOMPARE(errors, 1);
        QVERIFY2(message.contains(QStringLiteral("file is not a database")), qPrintable(message));
        // A failed open must leave the data set closed and not half open with the old rows.
        QVERIFY(!data.active());
    }
    connection->close();
    QVERIFY(!connection->connected());
    // The damaged file has to be removed before the reopen. SQLite then creates an empty one, and
    // zero entries in sqlite_master show that the new session reads that file and not the old one.
    QFile::remove(sandbox.databasePath());
    connection->open();
    QCOMPARE(run(QStringLiteral("select count(*) from sqlite_master")).value(0, 0).asInteger(), 0);
}

// Rows come in arrays of a few hundred: counts around the array's size, NULLs anywhere, every
// row once and in order, dates by their calendar fields whatever the process's time zone.
void TestQtSqlEngineOdbc::manyRowsComeWholeAndInOrder_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("zone");
    // No row, a single row, the three counts around 256, and 1000, which is three blocks of 256
    // and a rest of 232. Each count runs under both zones, which makes twelve data rows.
    for (const int rows : {0, 1, 255, 256, 257, 1000}) {
        for (const char* zone : {"America/Sao_Paulo", "UTC"}) {
            QTest::addRow("%d rows, TZ=%s", rows, zone) << rows << QByteArray(zone);
        }
    }
}

void TestQtSqlEngineOdbc::manyRowsComeWholeAndInOrder() {
    QFETCH(int, rows);
    QFETCH(QByteArray, zone);
    // The zone belongs to the whole process, so the previous one is kept to be put back after the
    // read.
    const QByteArray previousZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    connection->execute(
        QStringLiteral("create table many (id integer, qty double, name varchar(30), d timestamp)"), {});
    // One transaction around the inserts; otherwise SQLite would commit each of up to 1000 rows
    // separately, which is far slower.
    connection->execute(QStringLiteral("begin"), {});
    // Nulls fall on each 7th qty, 5th name and 3rd date, so they shift against each other from row
    // to row; row 105 is the first with all three. The dates are i minutes past midnight of a day
    // whose first hour was skipped in São Paulo, so rows 1 to 59 lie inside that hour.
    for (int i = 1; i <= rows; ++i) {
        connection->execute(
            QStringLiteral("insert into many values (:id, :qty, :name, :d)"),
            {{QStringLiteral("id"), ParamType::Integer, Value::integer(i)},
             {QStringLiteral("qty"), ParamType::Float, i % 7 ? Value::real(i * 0.5) : Value()},
             {QStringLiteral("name"), ParamType::Text,
              i % 5 ? Value::text(QStringLiteral("Fazenda nº %1").arg(i)) : Value()},
             {QStringLiteral("d"), ParamType::Date,
              i % 3 ? Value::dateTime(at(2018, 11, 4) + i / 1440.0) : Value()}});
    }
    connection->execute(QStringLiteral("commit"), {});
    // The rows are read while the tested zone is still in force, as a conversion through local
    // time would do its harm here.
    const ResultSet got = run(QStringLiteral("select id, qty, name, d from many order by id"));
    // Restored before the checks, because a failed check leaves the function at once and later
    // tests would then run under the wrong zone.
    qputenv("TZ", previousZone);
    tzset();
    QCOMPARE(got.rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        // With the order by, row 0 holds id 1, so the expected values follow from the same
        // formulas as in the insert loop. A lost or repeated row shifts each later one and fails
        // on the id.
        const int i = row + 1;
        QCOMPARE(got.value(row, 0).asInteger(), qint64(i));
        QVERIFY(got.value(row, 1) == (i % 7 ? Value::real(i * 0.5) : Value()));
        QVERIFY(got.value(row, 2) == (i % 5 ? Value::text(QStringLiteral("Fazenda nº %1").arg(i)) : Value()));
        const Value d = got.value(row, 3);
        if (i % 3 == 0) {
            QVERIFY(d.isNull());
        } else {
            // Minutes are not exact fractions of a day in binary, so the dates are compared as
            // displayed and not as raw doubles.
            QCOMPARE(DateTimeValue::toDisplayText(d.asDateTime()),
                     DateTimeValue::toDisplayText(at(2018, 11, 4) + i / 1440.0));
        }
    }
}

// The SQLite3 ODBC driver reports a declared size that SQLite does not enforce: a longer text
// still comes whole, beside short ones and NULLs; so do long texts read in pieces.
void TestQtSqlEngineOdbc::textsWiderThanTheirColumnComeWhole_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("length");
    QTest::newRow("varchar(10) holding 3000 characters") << "varchar(10)" << 3000;
    // One character more than declared, the smallest text that does not fit the reported size.
    QTest::newRow("varchar(10) holding 11 characters") << "varchar(10)" << 11;
    QTest::newRow("text of 200,000 characters") << "text" << 200000;
}

void TestQtSqlEngineOdbc::textsWiderThanTheirColumnComeWhole() {
    QFETCH(QString, declared);
    QFETCH(int, length);
    QString wide;
    for (int i = 0; i < length; ++i) {
        // Each eleventh character is a changing letter and the rest are accented, so a lost or
        // doubled piece alters the pattern. An accented letter takes two bytes in UTF-8: 11
        // characters make 21 bytes, so sizes in bytes and in characters differ.
        wide += QChar(i % 11 ? u'ç' : u'a' + (i % 26));
    }
    connection->execute(QStringLiteral("create table wide (id integer, txt %1)").arg(declared), {});
    // The wide text stands between short ones and a null, so text left in a buffer or a length
    // carried over would show in the neighbouring rows.
    connection->execute(
        QStringLiteral("insert into wide values (1, 'curto'), (2, :w), (3, null), (4, 'fim')"),
        {{QStringLiteral("w"), ParamType::Text, Value::text(wide)}});
    const ResultSet rows = run(QStringLiteral("select id, txt from wide order by id"));
    QCOMPARE(rows.rowCount(), 4);
    QCOMPARE(rows.value(0, 1).asText(), QStringLiteral("curto"));
    // The lengths are compared first, so that a cut text is reported by two numbers and not by a
    // long dump of characters.
    QCOMPARE(rows.value(1, 1).asText().size(), wide.size());
    QCOMPARE(rows.value(1, 1).asText(), wide);
    QVERIFY(rows.value(2, 1).isNull());
    QCOMPARE(rows.value(3, 1).asText(), QStringLiteral("fim"));
}

// Oracle's ODBC driver reports NUMBER(p) of 9 digits and more as SQL_DECIMAL of scale 0 (the
// SQLite3 ODBC driver has no such type), read as decimal text: exact beyond a double's 15 digits
// as an integer, a fraction or an exponent as a float, the session's decimal comma understood.
void TestQtSqlEngineOdbc::numbersByTheirScale_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Value>("value");
    // A double would round this to 123456789012345680, so the digits have to be read as an
    // integer.
    QTest::newRow("18 digits") << QByteArray("123456789012345678") << Value::integer(123456789012345678LL);
    QTest::newRow("negative, 18 digits")
        << QByteArray("-900719925474099312") << Value::integer(-900719925474099312LL);
    QTest::newRow("padded") << QByteArray(" 42 ") << Value::integer(42);
    QTest::newRow("a fraction") << QByteArray("2.5") << Value::real(2.5);
    QTest::newRow("a decimal comma") << QByteArray("-2,5") << Value::real(-2.5);
    QTest::newRow("no leading zero") << QByteArray("-.5") << Value::real(-0.5);
    // The value decides here, not the spelling: 3.0 has nothing after the point and becomes the
    // integer 3, just as 1.25E+3 below becomes 1250.
    QTest::newRow("a whole fraction") << QByteArray("3.0") << Value::integer(3);
    // A whole number too, but above the largest 64-bit integer of about 9.22E+18, so it becomes a
    // float and does not overflow.
    QTest::newRow("an exponent beyond 64 bits") << QByteArray("1.5E+20") << Value::real(1.5e20);
    QTest::newRow("an exponent") << QByteArray("1.25E+3") << Value::integer(1250);
    QTest::newRow("beyond 64 bits") << QByteArray("123456789012345678901234")
                                    << Value::real(1.23456789012345678901234e23);
    // Text that cannot be read as a number is kept as it is, and not turned into zero or null.
    QTest::newRow("no number") << QByteArray("n/a") << Value::text(QStringLiteral("n/a"));
}

void TestQtSqlEngineOdbc::numbersByTheirScale() {
    QFETCH(QByteArray, text);
    QFETCH(Value, value);
    // The converter is called directly with a pointer and a length, since the driver under test
    // has no decimal column that would lead to it.
    const Value got = OdbcResultReader::decimalTextValue(text.constData(), text.size());
    QVERIFY2(got == value, qPrintable(QStringLiteral("%1 (%2)").arg(got.asText(), kindName(got.kind()))));
}

void TestQtSqlEngineOdbc::errorsCarryTheSqlState() {
    // One statement names a missing table and the other does not parse; both kinds of failure must
    // carry the code.
    for (const QString& statement :
         {QStringLiteral("select * from missing_table"), QStringLiteral("selec 1")}) {
        try {
            run(statement);
            QFAIL("the statement did not fail");
        } catch (const DatabaseError& error) {
            // A SQLSTATE always has five characters, digits or capital letters. Only its form is
            // checked, since the driver chooses the code.
            QVERIFY2(error.message().contains(QRegularExpression(QStringLiteral("SQLSTATE [0-9A-Z]{5}"))),
                     qPrintable(error.message()));
        }
    }
}

// The session setup runs on every open; a temporary table lives exactly one ODBC session.
void TestQtSqlEngineOdbc::reconnectRunsTheSessionSetupAgain() {
    // init has already opened the connection, so it is closed first; the hook then sees each open
    // from here on.
    connection->close();
    int setups = 0;
    // The create statement would fail if the temporary table of an earlier session were still
    // there. The hook refers to the local counter, so it must not run after this test; cleanup
    // drops the connection without opening it again.
    connection->setAfterConnect([&](Connection& c) {
        ++setups;
        c.execute(QStringLiteral("create temp table session_setup (n integer)"), {});
        c.execute(QStringLiteral("insert into session_setup values (:n)"),
                  {{QStringLiteral("n"), ParamType::Integer, Value::integer(setups)}});
    });
    connection->open();
    QCOMPARE(setups, 1);
    connection->reconnect();
    QCOMPARE(setups, 2);
    // A single row with the value 2 shows that the second setup filled a new table and that
    // nothing of the first session remained.
    const ResultSet rows = run(QStringLiteral("select n from session_setup"));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).asInteger(), 2);
    // The hook must also survive a changed parameter followed by a plain close and open, not only
    // a reconnect.
    connection->params().setValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"));
    connection->close();
    connection->open();
    QCOMPARE(setups, 3);
    // The table t is permanent, so its three rows outlast the sessions, unlike the temporary
    // table.
    QCOMPARE(run(QStringLiteral("select count(*) from t")).value(0, 0).asInteger(), 3);
}

// Without Qt's OCI plugin, a SERVER NAME that is no embedded folder goes through QODBC.
void TestQtSqlEngineOdbc::productionChoosesOdbcWithoutOci() {
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"))) {
        QSKIP("Qt's QOCI plugin is installed here: production takes it before QODBC");
    }
    QCOMPARE(QtSqlEngine::availableOracleDriver(), QStringLiteral("QODBC"));
    // No engine factory is set here, so the connection has to choose the engine itself. It reads
    // the file that init filled, and the three rows show that the choice led to the same database.
    Connection production;
    production.params().setValue(QStringLiteral("Database"), OdbcSandbox::dsn());
    production.params().setValue(QStringLiteral("Password"), password);
    production.open();
    QCOMPARE(production.select(QStringLiteral("select count(*) from t"), {}).value(0, 0).asInteger(), 3);
}

// Starts a QCoreApplication without a GUI, which Qt needs to find its SQL driver plugins, so the
// suite also runs without a display.
QTEST_GUILESS_MAIN(TestQtSqlEngineOdbc)
#include "tst_qtsqlengine_odbc.moc"
