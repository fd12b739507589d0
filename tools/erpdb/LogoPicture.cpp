#include "LogoPicture.h"

#include "platform/core/Error.h"

#include <QBuffer>
#include <QImage>

namespace r208::erpdb {

namespace {

QImage drawn(QRgb colour) {
    QImage image(160, 64, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 32;
            const int dy = y - 32;
            const bool disc = dx * dx + dy * dy <= 26 * 26;
            const bool band = x > 64 && (y / 8) % 2 == 0 && x < 64 + (y % 32) * 3 + 40;
            image.setPixel(x, y, disc || band ? colour : qRgb(255, 255, 255));
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) {
        throw Error(QStringLiteral("The logo could not be encoded as %1.").arg(QString::fromLatin1(format)));
    }
    return bytes;
}

} // namespace

QByteArray LogoPicture::bitmap(QRgb colour) {
    return encoded(drawn(colour), "BMP");
}

QByteArray LogoPicture::png(QRgb colour) {
    return encoded(drawn(colour), "PNG");
}

QByteArray LogoPicture::withBlobHeader(const QByteArray& picture) {
    QByteArray header(8, '\0');
    const auto size = static_cast<quint32>(picture.size());
    header[0] = 1;
    header[3] = 1;
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return header + picture;
}

} // namespace r208::erpdb
