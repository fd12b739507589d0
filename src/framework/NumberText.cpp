#include "framework/NumberText.h"

#include "platform/core/NumberFormat.h"

namespace r208::framework {

NumberSeparators NumberSeparators::module() {
    return {NumberFormat::decimalSeparator(), NumberFormat::thousandSeparator()};
}

double NumberText::numberFromText(const QString& text, QChar decimalSeparator) {
    QString work = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            work.append(c);
        } else if (c == decimalSeparator && !separatorSeen) {
            work.append(u'.');
            separatorSeen = true;
        }
    }
    const double number = work.toDouble();
    const bool negative = work != QStringLiteral("0") && text.startsWith(u'-');
    return negative ? -number : number;
}

namespace {

// Digits of a formatted number without sign: integer part and fractional part.
struct FixedParts {
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
};

FixedParts fixedParts(double value, int decimals) {
    QString digits = QString::number(value, 'f', std::max(decimals, 0));
    FixedParts parts;
    if (digits.startsWith(u'-')) {
        parts.negative = true;
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(u'.');
    parts.integerDigits = point < 0 ? digits : digits.left(point);
    parts.fractionDigits = point < 0 ? QString() : digits.mid(point + 1);
    // A value that rounds to zero is written without a sign: "-0" would read as a minus
    // sign with nothing to negate.
    const QString allDigits = parts.integerDigits + parts.fractionDigits;
    if (allDigits.count(u'0') == allDigits.size()) {
        parts.negative = false;
    }
    return parts;
}

QString assemble(const FixedParts& parts, const QString& integerText, QChar decimalSeparator) {
    QString text = parts.negative ? QStringLiteral("-") : QString();
    text += integerText;
    if (!parts.fractionDigits.isEmpty()) {
        text += decimalSeparator;
        text += parts.fractionDigits;
    }
    return text;
}

} // namespace

QString NumberText::fixed(double value, int decimals, const NumberSeparators& separators) {
    const FixedParts parts = fixedParts(value, decimals);
    return assemble(parts, parts.integerDigits, separators.decimal);
}

QString NumberText::grouped(double value, int decimals, const NumberSeparators& separators) {
    const FixedParts parts = fixedParts(value, decimals);
    QString integerText;
    const qsizetype count = parts.integerDigits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            integerText += separators.thousands;
        }
        integerText += parts.integerDigits[i];
    }
    return assemble(parts, integerText, separators.decimal);
}

} // namespace r208::framework
