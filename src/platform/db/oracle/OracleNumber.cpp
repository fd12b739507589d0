#include "platform/db/oracle/OracleNumber.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/Value.h"

#include <algorithm>
#include <cmath>

namespace r208::db::oracle {

namespace {

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

[[noreturn]] void invalidNumber() {
    fail(1722, QStringLiteral("invalid number"));
}

[[noreturn]] void invalidModel() {
    fail(1481, QStringLiteral("invalid number format model"));
}

// A number's text without exponent notation, to 15 significant digits.
QString decimalText(double number) {
    QString text = Value::numberText(number);
    if (text.contains(QLatin1Char('e'))) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(number))));
        text = QString::number(number, 'f', std::max(0, 14 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
    }
    return text;
}

double scaled(double number, int places) {
    // Through 15 significant digits, so that 2.675 is the decimal 2.675 and not 2.67499...
    const double factor = std::pow(10.0, places);
    return QString::number(number * factor, 'g', 15).toDouble();
}

struct Model {
    bool fill = false;
    bool leadingSign = false;
    bool trailingSign = false;  // S at the end
    bool trailingMinus = false; // MI
    bool dollar = false;
    QString integerPart;  // 9, 0, ',', 'G'
    QString fractionPart; // 9, 0
    QChar decimalMark;    // '.', 'D' or null
};

Model modelOf(const QString& text) {
    Model model;
    QString rest = text.toUpper();
    if (rest.startsWith(QLatin1String("FM"))) {
        model.fill = true;
        rest.remove(0, 2);
    }
    if (rest.startsWith(QLatin1Char('S'))) {
        model.leadingSign = true;
        rest.remove(0, 1);
    }
    if (rest.endsWith(QLatin1String("MI"))) {
        model.trailingMinus = true;
        rest.chop(2);
    } else if (rest.endsWith(QLatin1Char('S'))) {
        model.trailingSign = true;
        rest.chop(1);
    }
    for (const char* unsupported : {"EEEE", "X", "V", "B", "L", "C", "U", "RN", "TM", "PR"}) {
        if (rest.contains(QLatin1String(unsupported))) {
            fail(3001, QStringLiteral("unimplemented feature: the %1 number format element")
                           .arg(QLatin1String(unsupported)));
        }
    }
    bool afterMark = false;
    for (const QChar c : rest) {
        if (c == QLatin1Char('$')) {
            model.dollar = true;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (afterMark) {
                invalidModel();
            }
            afterMark = true;
            model.decimalMark = c;
        } else if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            (afterMark ? model.fractionPart : model.integerPart) += c;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('G')) && !afterMark) {
            model.integerPart += c;
        } else {
            invalidModel();
        }
    }
    return model;
}

qsizetype firstNonBlank(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    return i;
}

QString overflow(const QString& model) {
    return QString(model.size() + 1, QLatin1Char('#'));
}

} // namespace

OracleNumber::Separators OracleNumber::Separators::of(const QString& nlsNumericCharacters) {
    Separators separators;
    if (nlsNumericCharacters.size() >= 2) {
        separators.decimal = nlsNumericCharacters.at(0);
        separators.group = nlsNumericCharacters.at(1);
    }
    return separators;
}

double OracleNumber::parse(const QString& text, const Separators& separators) {
    const QString trimmed = text.trimmed();
    QString plain;
    plain.reserve(trimmed.size());
    bool digit = false;
    bool mark = false;
    bool exponent = false;
    bool exponentDigit = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digit = true;
            exponentDigit = exponent;
            plain += c;
        } else if (c == separators.decimal && !mark && !exponent) {
            mark = true;
            plain += QLatin1Char('.');
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (i == 0 || trimmed.at(i - 1) == QLatin1Char('e') ||
                    trimmed.at(i - 1) == QLatin1Char('E'))) {
            plain += c;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digit && !exponent) {
            exponent = true;
            plain += c;
        } else {
            invalidNumber();
        }
    }
    if (!digit || (exponent && !exponentDigit)) {
        invalidNumber();
    }
    // The text is a well-formed number now, so a failed reading is an overflow (infinity)
    // or an underflow (zero), never a word such as "nan" or "inf".
    bool ok = false;
    const double number = plain.toDouble(&ok);
    return withinRange(ok ? number : (number == 0 ? 0.0 : HUGE_VAL));
}

double OracleNumber::withinRange(double number) {
    if (!std::isfinite(number) || std::fabs(number) >= rangeLimit) {
        fail(1426, QStringLiteral("numeric overflow"));
    }
    return std::fabs(number) < smallestMagnitude ? 0.0 : number;
}

double OracleNumber::parse(const QString& text, const QString& modelText, const Separators& separators) {
    const Model model = modelOf(modelText);
    QString plain;
    for (const QChar c : text.trimmed()) {
        if (c == QLatin1Char('$') && model.dollar) {
            continue;
        }
        if (c == separators.group && model.integerPart.contains(QLatin1Char('G'))) {
            continue;
        }
        if (c == QLatin1Char(',') && model.integerPart.contains(QLatin1Char(','))) {
            continue;
        }
        if (model.decimalMark == QLatin1Char('.') && c == QLatin1Char('.')) {
            plain += separators.decimal;
            continue;
        }
        plain += c;
    }
    if (model.trailingMinus || model.trailingSign) {
        if (plain.endsWith(QLatin1Char('-'))) {
            plain = QLatin1Char('-') + plain.chopped(1);
        } else if (plain.endsWith(QLatin1Char('+')) || plain.endsWith(QLatin1Char(' '))) {
            plain.chop(1);
        }
    }
    return parse(plain, separators);
}

QString OracleNumber::text(double number, const Separators& separators) {
    QString text = decimalText(number);
    if (text.startsWith(QLatin1String("0."))) {
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("-0."))) {
        text.remove(1, 1);
    }
    if (separators.decimal != QLatin1Char('.')) {
        text.replace(QLatin1Char('.'), separators.decimal);
    }
    return text;
}

QString OracleNumber::format(double number, const QString& modelText, const Separators& separators) {
    const Model model = modelOf(modelText);
    const int places = static_cast<int>(model.fractionPart.size());
    const double rounded = round(std::fabs(number), places);
    const bool negative = number < 0 && rounded != 0;
    QString digits = QString::number(rounded, 'f', places);
    QString integerDigits = digits.section(QLatin1Char('.'), 0, 0);
    QString fractionDigits = places > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    qsizetype integerPositions = 0;
    for (const QChar c : model.integerPart) {
        integerPositions += c.isDigit() ? 1 : 0;
    }
    if (integerDigits == QLatin1String("0") && (places > 0 || integerPositions == 0)) {
        integerDigits.clear();
    }
    if (integerDigits.size() > integerPositions) {
        return overflow(modelText);
    }
    // The integer part, right to left: digits, then zeros where the model asks for them.
    const qsizetype firstZero = model.integerPart.indexOf(QLatin1Char('0'));
    QString integerText;
    qsizetype next = integerDigits.size() - 1;
    bool anyShown = false;
    for (qsizetype i = model.integerPart.size() - 1; i >= 0; --i) {
        const QChar c = model.integerPart.at(i);
        const bool zeroFilled = firstZero >= 0 && i >= firstZero;
        if (c.isDigit()) {
            if (next >= 0) {
                integerText.prepend(integerDigits.at(next--));
                anyShown = true;
            } else if (zeroFilled) {
                integerText.prepend(QLatin1Char('0'));
                anyShown = true;
            } else {
                integerText.prepend(QLatin1Char(' '));
            }
        } else {
            const bool digitLeft = next >= 0 || zeroFilled;
            integerText.prepend(digitLeft ? (c == QLatin1Char('G') ? separators.group : QLatin1Char(','))
                                          : QLatin1Char(' '));
        }
    }
    if (!anyShown && places == 0) {
        integerText.replace(integerText.size() - 1, 1, QLatin1Char('0'));
    }
    if (model.fill) {
        integerText = integerText.trimmed();
        while (fractionDigits.size() > 0 && fractionDigits.endsWith(QLatin1Char('0')) &&
               model.fractionPart.at(fractionDigits.size() - 1) == QLatin1Char('9')) {
            fractionDigits.chop(1);
        }
    }
    QString body = integerText;
    if (!model.decimalMark.isNull()) {
        body += model.decimalMark == QLatin1Char('D') ? separators.decimal : QLatin1Char('.');
        body += fractionDigits;
    }
    if (model.dollar) {
        body.insert(firstNonBlank(body), QLatin1Char('$'));
    }
    if (model.leadingSign) {
        body.insert(firstNonBlank(body), QLatin1Char(negative ? '-' : '+'));
    } else if (model.trailingSign) {
        body += QLatin1Char(negative ? '-' : '+');
    } else if (model.trailingMinus) {
        body += negative ? QStringLiteral("-") : (model.fill ? QString() : QStringLiteral(" "));
    } else if (model.fill) {
        body.prepend(negative ? QStringLiteral("-") : QString());
    } else {
        body.prepend(QLatin1Char(' ')); // the sign's place
        if (negative) {
            body[firstNonBlank(body) - 1] = QLatin1Char('-');
        }
    }
    return body;
}

double OracleNumber::round(double number, int places) {
    if (!std::isfinite(number) || places > 30) {
        return number;
    }
    if (places < -300) {
        return 0;
    }
    const double factor = std::pow(10.0, places);
    const double value = std::round(scaled(number, places));
    return places >= 0 ? QString::number(value / factor, 'g', 15).toDouble() : value / factor;
}

double OracleNumber::truncate(double number, int places) {
    if (!std::isfinite(number) || places > 30) {
        return number;
    }
    if (places < -300) {
        return 0;
    }
    const double factor = std::pow(10.0, places);
    const double value = std::trunc(scaled(number, places));
    return places >= 0 ? QString::number(value / factor, 'g', 15).toDouble() : value / factor;
}

} // namespace r208::db::oracle
