#pragma once

#include <QChar>
#include <QString>

namespace r208 {

// The module's own number format: decimal and thousands separators taken from the
// system's regional settings at start, never from the host. Tests may override them.
class NumberFormat {
public:
    static QChar decimalSeparator();
    static QChar thousandSeparator();
    static void setSeparators(QChar decimal, QChar thousands);
    static void resetToSystem();

    // Text to number under the module's format; false when the text is no number, and for
    // "nan", "inf" and any text whose value does not fit a finite double.
    static bool parse(const QString& text, double& value);
};

} // namespace r208
