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

} // namespace

std::optional<QImage> SharedDatabaseRoutines::bitmapFromLogoBytes(const QByteArray& bytes) {
    const QByteArray bitmap = hasLogoHeader(bytes) ? bytes.mid(logoHeaderSize) : bytes;
    if (!bitmap.startsWith("BM")) {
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
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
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
