#pragma once

#include <QChar>
#include <QString>

namespace r208::framework {

// The decimal and thousands separators a number is read and written with.
struct NumberSeparators {
    QChar decimal = QChar(u',');
    QChar thousands = QChar(u'.');

    // The module's own separators (r208::NumberFormat).
    static NumberSeparators module();
};

// Numbers as the numeric edit box reads and writes them.
class NumberText {
public:
    // Digits and the first decimal separator count, everything else is skipped; a minus
    // sign counts only as the first character. No digits read as 0.
    static double numberFromText(const QString& text, QChar decimalSeparator);
    // Optional minus sign, integer digits, and with decimals > 0 the separator followed by
    // exactly that many digits, rounded.
    static QString fixed(double value, int decimals, const NumberSeparators& separators);
    // As fixed, with the thousands separator between groups of three integer digits.
    static QString grouped(double value, int decimals, const NumberSeparators& separators);
};

} // namespace r208::framework
