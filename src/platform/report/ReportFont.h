#pragma once

#include <QFont>
#include <QString>

namespace r208::report {

// A font as the report names it. Families missing on the machine resolve to their
// metric-compatible stand-ins (Arial prints in Liberation Sans), so that line breaks do
// not depend on which of the two is installed.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont&) const = default;

    // The family that is actually used on this machine.
    QString resolvedFamily() const;
    // A QFont of this family, weight and slant at the given point size.
    QFont toQFont(double pointSizeOnDevice) const;
};

} // namespace r208::report
