/*
 * Checks the number-entry logic without a widget: what one key press does to a text and its
 * selection, how a text is read as a number, and how a number is written as text. The key cases
 * come from the shared table, and the two conversions have tables of their own here. Separators
 * are handed over with each call, so the tests need no setup and share no state.
 */
#include "framework/NumberKeyPipeline.h"
#include "framework/NumberKeyTable.h"
#include "framework/NumberText.h"

#include <QTest>

using namespace r208::framework;

// A row added to the shared key table runs here and in the widget test as well, so it must hold
// for both.
class TestNumberKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pipeline_data() {
        r208::test::addNumberKeyColumns();
        r208::test::addNumberKeyRows();
    }
    void pipeline();
    void numberFromText_data();
    void numberFromText();
    void formats_data();
    void formats();
};

void TestNumberKeys::pipeline() {
    // The type given to QFETCH must be the type the column was declared with, or Qt Test stops the
    // run.
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QChar, key);
    QFETCH(int, decimals);
    QFETCH(QChar, decimalSeparator);
    QFETCH(QChar, thousandSeparator);
    QFETCH(QString, resultText);
    QFETCH(int, resultCaret);
    QFETCH(bool, beep);
    const NumberKeyResult result = NumberKeyPipeline::press({text, selStart, selLength}, key, decimals,
                                                            {decimalSeparator, thousandSeparator});
    QCOMPARE(result.text, resultText);
    QCOMPARE(result.caret, resultCaret);
    QCOMPARE(result.beep, beep);
}

// The rows fix a tolerant reading: digits, the first decimal separator and a minus in first place
// count, and other characters are skipped. A text without digits gives 0.
void TestNumberKeys::numberFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<double>("number");
    QTest::newRow("empty") << "" << QChar(u',') << 0.0;
    QTest::newRow("no digits") << "abc" << QChar(u',') << 0.0;
    QTest::newRow("lone minus") << "-" << QChar(u',') << 0.0;
    // No thousand separator is passed in; the full stop is skipped like any other character, which
    // leaves 1234,56.
    QTest::newRow("grouped") << "1.234,56" << QChar(u',') << 1234.56;
    QTest::newRow("grouped, full stop decimal") << "1,234.56" << QChar(u'.') << 1234.56;
    QTest::newRow("negative") << "-12,5" << QChar(u',') << -12.5;
    QTest::newRow("minus not first") << "1-2" << QChar(u',') << 12.0;
    QTest::newRow("second separator skipped") << "12,3,4" << QChar(u',') << 12.34;
    QTest::newRow("pasted letters") << "R$ 7,5x" << QChar(u',') << 7.5;
    QTest::newRow("leading zeros") << "0012" << QChar(u',') << 12.0;
}

void TestNumberKeys::numberFromText() {
    QFETCH(QString, text);
    QFETCH(QChar, decimalSeparator);
    QFETCH(double, number);
    // QCOMPARE allows doubles a tiny relative difference, but against 0.0 that tolerance vanishes,
    // so those rows need exactly zero.
    QCOMPARE(NumberText::numberFromText(text, decimalSeparator), number);
}

void TestNumberKeys::formats_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QChar>("thousandSeparator");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("grouped");
    const QChar comma(u','), stop(u'.');
    QTest::newRow("1234.5") << 1234.5 << 2 << comma << stop << "1234,50"
                            << "1.234,50";
    QTest::newRow("zero") << 0.0 << 2 << comma << stop << "0,00"
                          << "0,00";
    QTest::newRow("no decimals") << 12.0 << 0 << comma << stop << "12"
                                 << "12";
    // Rounding to 2 decimals comes before grouping: 999.999 becomes 1000,00 and only then has the
    // fourth digit that calls for a separator.
    QTest::newRow("rounds up a group") << 999.999 << 2 << comma << stop << "1000,00"
                                       << "1.000,00";
    // The minus does not count as a digit when groups are formed, and ,891 rounds to ,89.
    QTest::newRow("negative millions") << -1234567.891 << 2 << comma << stop << "-1234567,89"
                                       << "-1.234.567,89";
    // A number that rounds to zero loses its sign, so "-0,00" does not appear.
    QTest::newRow("tiny negative") << -0.001 << 2 << comma << stop << "0,00"
                                   << "0,00";
    QTest::newRow("full stop decimal") << 1234.5 << 2 << stop << comma << "1234.50"
                                       << "1,234.50";
    // Exactly three digits must not get a separator in front of them.
    QTest::newRow("three digits") << 123.0 << 1 << comma << stop << "123,0"
                                  << "123,0";
}

void TestNumberKeys::formats() {
    QFETCH(double, number);
    QFETCH(int, decimals);
    QFETCH(QChar, decimalSeparator);
    QFETCH(QChar, thousandSeparator);
    QFETCH(QString, fixed);
    QFETCH(QString, grouped);
    // The decimal separator comes first and the thousand separator second; both are QChar, so
    // swapped arguments would still compile.
    const NumberSeparators separators{decimalSeparator, thousandSeparator};
    QCOMPARE(NumberText::fixed(number, decimals, separators), fixed);
    QCOMPARE(NumberText::grouped(number, decimals, separators), grouped);
}

QTEST_MAIN(TestNumberKeys)
#include "tst_numberkeys.moc"
