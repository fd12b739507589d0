#pragma once

#include <QByteArray>
#include <QColor>

namespace r208::erpdb {

// Company logos for demo and test data, drawn pixel by pixel (no fonts, no antialiasing) so
// that every machine makes the same bytes.
class LogoPicture {
public:
    static QByteArray bitmap(QRgb colour);
    static QByteArray png(QRgb colour);
    // The 8-byte header some ERP screens put before a stored bitmap: count 1, type 0x0100 and
    // the size of what follows, all little-endian.
    static QByteArray withBlobHeader(const QByteArray& picture);
};

} // namespace r208::erpdb
