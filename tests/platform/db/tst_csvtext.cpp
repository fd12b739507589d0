// The one CSV text of database values that r208 --csv and erpdb sql write.
#include "platform/core/DateTimeValue.h"
#include "platform/db/CsvText.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QTest>

using r208::DateTimeValue;
using r208::db::CsvText;
using r208::db::Value;

class TestCsvText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cells_data();
    void cells();
    void linesQuoteOnlyWhereNeeded();
};

void TestCsvText::cells_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("storage");
    const double day = DateTimeValue::fromDate(QDate(2024, 3, 5));
    QTest::newRow("null") << Value() << ""
                          << "";
    QTest::newRow("integer") << Value::integer(-42) << "-42"
                             << "-42";
    QTest::newRow("whole float") << Value::real(8.0) << "8"
                                 << "8";
    QTest::newRow("fraction") << Value::real(0.1) << "0.1"
                              << "0.1";
    QTest::newRow("15 significant digits") << Value::real(2.0 / 3.0) << "0.666666666666667"
                                           << "0.666666666666667";
    QTest::newRow("largest whole as integer") << Value::real(999999999999999.0) << "999999999999999"
                                              << "999999999999999";
    QTest::newRow("1e15 in exponent form") << Value::real(1e15) << "1e+15"
                                           << "1e+15";
    QTest::newRow("date") << Value::dateTime(day) << "05/03/2024"
                          << "2024-03-05 00:00:00";
    QTest::newRow("date and time") << Value::dateTime(day + 0.5) << "05/03/2024 12:00:00"
                                   << "2024-03-05 12:00:00";
    QTest::newRow("bytes") << Value::bytes(QByteArray("\x01\xff", 2)) << "0x01ff"
                           << "0x01ff";
    QTest::newRow("text stays text") << Value::text(QStringLiteral("00123")) << "00123"
                                     << "00123";
}

void TestCsvText::cells() {
    QFETCH(Value, value);
    QFETCH(QString, display);
    QFETCH(QString, storage);
    QCOMPARE(CsvText::cell(value, CsvText::Dates::Display), display);
    QCOMPARE(CsvText::cell(value, CsvText::Dates::Storage), storage);
}

void TestCsvText::linesQuoteOnlyWhereNeeded() {
    QCOMPARE(CsvText::line({QStringLiteral("a"), QString(), QStringLiteral("São Paulo")}),
             QStringLiteral("a,,São Paulo\r\n"));
    QCOMPARE(CsvText::line({QStringLiteral("Fazenda \"Boa\" Vista"), QStringLiteral("1,5"),
                            QStringLiteral("two\nlines"), QStringLiteral("cr\r")}),
             QStringLiteral("\"Fazenda \"\"Boa\"\" Vista\",\"1,5\",\"two\nlines\",\"cr\r\"\r\n"));
    QCOMPARE(CsvText::line({}), QStringLiteral("\r\n"));
}

QTEST_MAIN(TestCsvText)
#include "tst_csvtext.moc"
