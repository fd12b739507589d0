// Text from outside the module (the host's block, typed or pasted text) read as a number.
#include "platform/core/NumberFormat.h"

#include <QTest>

using r208::NumberFormat;

class TestNumberFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row, because the separators are static state that would otherwise carry
    // over into the next row.
    void cleanup() { NumberFormat::resetToSystem(); }
    void parse_data();
    void parse();
};

void TestNumberFormat::parse_data() {
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        const QString sep(decimal);
        const QByteArray tag = decimal == u'.' ? "point: " : "comma: ";
        QTest::newRow(tag + "whole") << decimal << " 7 " << true << 7.0;
        // Gives "-1.5" or "-1,5", depending on the decimal sign of the round; both must read as
        // -1.5.
        QTest::newRow(tag + "fraction") << decimal << "-1" + sep + "5" << true << -1.5;
        QTest::newRow(tag + "exponent") << decimal << "2e3" << true << 2000.0;
        QTest::newRow(tag + "empty") << decimal << "" << false << 0.0;
        QTest::newRow(tag + "letters") << decimal << "abc" << false << 0.0;
        // Words for infinity and not-a-number are refused in any case. 1e999 looks like a number
        // but exceeds the largest double, about 1.8e308, and is refused as well.
        for (const char* nonFinite : {"nan", "NaN", "NAN", "-nan", "inf", "+inf", "-inf", "Inf", "INF",
                                      "infinity", "-Infinity", "INFINITY", "1e999", "-1e999"}) {
            QTest::newRow(tag + nonFinite) << decimal << QString::fromLatin1(nonFinite) << false << 0.0;
        }
    }
}

void TestNumberFormat::parse() {
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    NumberFormat::setSeparators(decimal, decimal == u'.' ? QChar(u',') : QChar(u'.'));
    // A marker that no row expects as its value: after a refused text it must still be -42, which
    // proves that parse() leaves the output alone on failure.
    double parsed = -42;
    QCOMPARE(NumberFormat::parse(text, parsed), numeric);
    QCOMPARE(parsed, numeric ? value : -42.0);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
