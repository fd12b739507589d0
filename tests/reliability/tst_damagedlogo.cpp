// A company logo whose bytes were cut short: the loader gives no logo instead of an image
// the decoder filled up from nothing (a 70-byte bitmap that claims three million rows made
// every report run scale a 24-million-pixel image).

#include "session/SharedDatabaseRoutines.h"

#include <QTest>
#include <QtEndian>

using r208::session::SharedDatabaseRoutines;

namespace {

// A 1-bit bitmap of width x height with two palette entries and rows of the given count.
QByteArray bitmap(qint32 width, qint32 height, int rowsPresent) {
    const int rowBytes = static_cast<int>((qint64(width) + 31) / 32 * 4);
    QByteArray bytes(14 + 40 + 8 + rowBytes * rowsPresent, '\0');
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    data[0] = 'B';
    data[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), data + 2);
    qToLittleEndian<quint32>(14 + 40 + 8, data + 10);
    qToLittleEndian<quint32>(40, data + 14);
    qToLittleEndian<qint32>(width, data + 18);
    qToLittleEndian<qint32>(height, data + 22);
    qToLittleEndian<quint16>(1, data + 26);
    qToLittleEndian<quint16>(1, data + 28);
    qToLittleEndian<quint32>(2, data + 46);
    data[58] = data[59] = data[60] = 0xff;
    return bytes;
}

} // namespace

class DamagedLogoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logoBytes_data();
    void logoBytes();
};

void DamagedLogoTest::logoBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("logo");
    QTest::newRow("whole bitmap") << bitmap(8, 3, 3) << true;
    QTest::newRow("bottom-up rows cut short") << bitmap(8, 3, 2) << false;
    QTest::newRow("top-down rows cut short") << bitmap(8, -3, 2) << false;
    QTest::newRow("three million rows promised, none there") << bitmap(8, 3014657, 0) << false;
    // As the fuzz target found it: 70 bytes, 8 x 3014657 pixels promised.
    QTest::newRow("fuzzer's three million rows")
        << QByteArray("\x42\x4d\x42\x00\x00\x00\x00\x00\x00\x00\x3e\x00\x00\x00\x28\x00\x00\x00\x08\x00\x00"
                      "\x00\x01\x00\x2e\x00\x01\x00\x01\x00\x00\x00\x00\x00\x04\x00\x00\x00\x13\x0b\x00\x00"
                      "\x13\x0b\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x01\x00\x00\x00\x00\xff"
                      "\xff\xff\x00\xaa\x00\x00\x00",
                      70)
        << false;
    // Also a fuzz find: width x bits per pixel x height beyond 64 bits.
    QTest::newRow("size beyond 64 bits")
        << QByteArray("\x42\x4d\x42\x00\x00\x00\x00\x00\x00\x00\x3e\x00\x00\x00\x28\x00\x00\x00\x08\x00\x00"
                      "\x23\x00\x01\x00\x2e\x00\x01\x00\x01\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x01\x00"
                      "\x2e\x00\x01\x00\x01\x00\x00\x00\x01\x00\x00\x01\x00\x01\x00\x00\x01\x00\x00\x01\x00"
                      "\xff\xff\xff\x00\xaa\x00\x00\x00",
                      71)
        << false;
    QTest::newRow("huge width promised") << bitmap(0x7fffffff, 1, 0) << false;
}

void DamagedLogoTest::logoBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, logo);
    const std::optional<QImage> image = SharedDatabaseRoutines::bitmapFromLogoBytes(bytes);
    QCOMPARE(image.has_value(), logo);
    if (image) {
        QCOMPARE(image->size(), QSize(8, 3));
    }
}

QTEST_MAIN(DamagedLogoTest)
#include "tst_damagedlogo.moc"
