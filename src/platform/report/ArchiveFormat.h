#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace r208::report {

// The report archive file: a fixed header (magic, format version, payload length and the
// payload's SHA-256), then the payload compressed with zlib. The payload is a QDataStream
// of the page settings, the font and image tables (images as PNG) and every page's
// display list. Readers refuse other versions instead of guessing.
struct ArchiveFormat {
    static QByteArray magic() { return QByteArrayLiteral("R208RAF\x1a"); }
    static constexpr quint32 version = 1;
    static constexpr int hashSize = 32;
    static constexpr int headerSize = 8 + 4 + 8 + hashSize;
};

} // namespace r208::report
