/*
 * Checks which stored logo bytes are accepted as a picture: a bitmap, either bare or behind an
 * 8-byte header that fits it, and nothing else. The data slot encodes one small image in several
 * formats and damages some of the results; the test slot decodes each and compares size and pixels
 * where a picture is expected.
 */
#include "session/SharedDatabaseRoutines.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QtEndian>

using r208::session::SharedDatabaseRoutines;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    // One odd pixel off the centre shows a flipped image: upside down, it would land at (1, 2).
    image.setPixelColor(1, 1, Qt::red);
    return image;
}

// Puts count, type and bitmap length in front, all little-endian: the defaults begin with the
// bytes 01 00 00 01. sizeDelta makes the stated length differ from the real one.
QByteArray withHeader(const QByteArray& bitmap, quint16 count = 1, quint16 type = 0x0100, int sizeDelta = 0) {
    QByteArray header(8, '\0');
    auto* data = reinterpret_cast<uchar*>(header.data());
    qToLittleEndian<quint16>(count, data);
    qToLittleEndian<quint16>(type, data + 2);
    qToLittleEndian<quint32>(static_cast<quint32>(bitmap.size() + sizeDelta), data + 4);
    return header + bitmap;
}

} // namespace

class TestLogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logoBytes_data();
    void logoBytes();
};

void TestLogo::logoBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");
    const QByteArray bmp = encoded(sample(), "BMP");
    QTest::newRow("plain bitmap") << bmp << true;
    QTest::newRow("bitmap with the 8-byte header") << withHeader(bmp) << true;
    QTest::newRow("header with a wrong size is no header") << withHeader(bmp, 1, 0x0100, 1) << false;
    QTest::newRow("header with a wrong type is no header") << withHeader(bmp, 1, 0x0200) << false;
    QTest::newRow("png") << encoded(sample(), "PNG") << false;
    QTest::newRow("jpeg") << encoded(sample(), "JPG") << false;
    // Thirty bytes keep the BM signature but end inside the bitmap's own headers.
    QTest::newRow("damaged bitmap") << bmp.left(30) << false;
    QTest::newRow("empty") << QByteArray() << false;
    // One byte short of a header; the length is given because the text contains zeros.
    QTest::newRow("seven bytes") << QByteArray("BM\1\0\0\0\0", 7) << false;
}

void TestLogo::logoBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, picture);
    const std::optional<QImage> image = SharedDatabaseRoutines::bitmapFromLogoBytes(bytes);
    QCOMPARE(image.has_value(), picture);
    if (picture) {
        QCOMPARE(image->size(), QSize(6, 4));
        QCOMPARE(image->pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image->pixelColor(0, 0), QColor(10, 120, 200));
    }
}

QTEST_GUILESS_MAIN(TestLogo)
#include "tst_logo.moc"
