#include "platform/db/DataTypeMap.h"

#include <QTest>

using r208::db::DataType;
using r208::db::DataTypeMap;

Q_DECLARE_METATYPE(DataType)

class TestDataTypeMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
};

void TestDataTypeMap::rules_data() {
    QTest::addColumn<DataType>("source");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<DataType>("delivered");

    // Rule 1: FmtBCD, precision 0..38, scale 1..38 -> Double.
    QTest::newRow("fmtbcd low bounds") << DataType::FmtBCD << 0 << 1 << DataType::Double;
    QTest::newRow("fmtbcd high bounds") << DataType::FmtBCD << 38 << 38 << DataType::Double;
    QTest::newRow("fmtbcd scale 0 unmatched") << DataType::FmtBCD << 10 << 0 << DataType::FmtBCD;
    QTest::newRow("fmtbcd precision 39 unmatched") << DataType::FmtBCD << 39 << 2 << DataType::FmtBCD;
    // Rules 2-4: BCD with scale 0 by precision.
    QTest::newRow("bcd 0 -> sbyte") << DataType::BCD << 0 << 0 << DataType::SByte;
    QTest::newRow("bcd 2 -> sbyte") << DataType::BCD << 2 << 0 << DataType::SByte;
    QTest::newRow("bcd 3 -> int16") << DataType::BCD << 3 << 0 << DataType::Int16;
    QTest::newRow("bcd 4 -> int16") << DataType::BCD << 4 << 0 << DataType::Int16;
    QTest::newRow("bcd 5 -> int32") << DataType::BCD << 5 << 0 << DataType::Int32;
    QTest::newRow("bcd 8 -> int32") << DataType::BCD << 8 << 0 << DataType::Int32;
    QTest::newRow("bcd 9 unmatched") << DataType::BCD << 9 << 0 << DataType::BCD;
    QTest::newRow("bcd with scale unmatched") << DataType::BCD << 4 << 1 << DataType::BCD;
    // Rule 5: any DateTime -> DateTimeStamp.
    QTest::newRow("datetime") << DataType::DateTime << 0 << 0 << DataType::DateTimeStamp;
    QTest::newRow("datetime odd precision") << DataType::DateTime << 99 << 7 << DataType::DateTimeStamp;
    // No rule matches.
    QTest::newRow("string keeps its type") << DataType::WideString << 40 << 0 << DataType::WideString;
    QTest::newRow("blob keeps its type") << DataType::Blob << 0 << 0 << DataType::Blob;
}

void TestDataTypeMap::rules() {
    QFETCH(DataType, source);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(DataType, delivered);
    QCOMPARE(DataTypeMap::deliveredType(source, precision, scale), delivered);
}

QTEST_GUILESS_MAIN(TestDataTypeMap)
#include "tst_datatypemap.moc"
