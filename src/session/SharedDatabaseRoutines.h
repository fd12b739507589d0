#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace r208::session {

// Small reads on the primary connection that several screens share. Each uses a
// temporary statement object, released on every path.
class SharedDatabaseRoutines {
public:
    // The current company's logo, or nothing; never raises.
    static std::optional<QImage> companyLogo();
    // The current company code; errors propagate.
    static qint32 currentCompany();
    // The database server's clock (no time-zone conversion); errors propagate.
    static double serverTime();

    // The bitmap in a logo column's bytes, with or without the 8-byte header; nothing when
    // the bytes hold no Windows bitmap.
    static std::optional<QImage> bitmapFromLogoBytes(const QByteArray& bytes);
    // Counts logo reads (tests check that a screen reads it once).
    static int logoReadCount();
};

} // namespace r208::session
