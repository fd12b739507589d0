#include "session/SharedDatabaseRoutines.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "session/TGlobal_Library.h"

#include <QtEndian>

namespace r208::session {

namespace {

int logoReads = 0;

constexpr int logoHeaderSize = 8;

bool hasLogoHeader(const QByteArray& bytes) {
    if (bytes.size() < logoHeaderSize) {
        return false;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    return qFromLittleEndian<quint16>(data) == 1 && qFromLittleEndian<quint16>(data + 2) == 0x0100 &&
           qFromLittleEndian<quint32>(data + 4) == static_cast<quint32>(bytes.size() - logoHeaderSize);
}

db::ResultSet readFirstRow(const QStringList& lines) {
    db::Query query(&TGlobal_Library::primaryConnection());
    for (const QString& line : lines) {
        query.addLine(line);
    }
    return query.open();
}

// An uncompressed bitmap whose header promises more pixel rows than its bytes hold: the
// image decoder would make up the missing rows, so a damaged 70-byte logo would become an
// image of millions of pixels that every report run scales again.
bool isTruncatedBitmap(const QByteArray& bitmap) {
    constexpr int fileHeaderSize = 14;
    constexpr int infoHeaderMinimum = 40;
    if (bitmap.size() < fileHeaderSize + infoHeaderMinimum) {
        return false; // the decoder refuses it by itself
    }
    const auto* data = reinterpret_cast<const uchar*>(bitmap.constData());
    const quint32 pixelOffset = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    if (infoSize < infoHeaderMinimum) {
        return false; // an old OS/2 header: left to the decoder
    }
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
    const qint64 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    constexpr quint32 uncompressed = 0;
    constexpr quint32 bitFields = 3;
    if ((compression != uncompressed && compression != bitFields) || width <= 0 || bitsPerPixel <= 0) {
        return false;
    }
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 pixelBytes = bitmap.size() - qint64(pixelOffset);
    // Rows counted by division: the promised size itself may not fit in 64 bits.
    return pixelBytes < 0 || height > pixelBytes / rowBytes;
}

} // namespace

std::optional<QImage> SharedDatabaseRoutines::bitmapFromLogoBytes(const QByteArray& bytes) {
    const QByteArray bitmap = hasLogoHeader(bytes) ? bytes.mid(logoHeaderSize) : bytes;
    if (!bitmap.startsWith("BM") || isTruncatedBitmap(bitmap)) {
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(bitmap, "BMP") || image.isNull()) {
        return std::nullopt;
    }
    return image;
}

std::optional<QImage> SharedDatabaseRoutines::companyLogo() {
    ++logoReads;
    try {
        const db::ResultSet rows =
            readFirstRow({QStringLiteral("SELECT LOGOTIPO FROM TALIX_FIS.EMPRESA"),
                          QStringLiteral(" WHERE CODIGO_EMPRESA = TALIX.PKG_TALIX.GET_EMPRESA")});
        const int column = rows.columnIndex(QStringLiteral("LOGOTIPO"));
        if (rows.rowCount() == 0 || column < 0 || rows.value(0, column).isNull()) {
            return std::nullopt;
        }
        return bitmapFromLogoBytes(rows.value(0, column).asBytes());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int SharedDatabaseRoutines::logoReadCount() {
    return logoReads;
}

namespace {

const db::Value& firstRowColumn(const db::ResultSet& rows, const QString& name) {
    const int column = rows.columnIndex(name);
    if (column < 0) {
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    }
    if (rows.rowCount() == 0) {
        static const db::Value null;
        return null;
    }
    return rows.value(0, column);
}

} // namespace

qint32 SharedDatabaseRoutines::currentCompany() {
    const db::ResultSet rows =
        readFirstRow({QStringLiteral("select TALIX.PKG_TALIX.Get_Empresa EMPRESA from dual")});
    return static_cast<qint32>(firstRowColumn(rows, QStringLiteral("EMPRESA")).asInteger());
}

double SharedDatabaseRoutines::serverTime() {
    const db::ResultSet rows = readFirstRow({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    return firstRowColumn(rows, QStringLiteral("Data")).asDateTime();
}

} // namespace r208::session
