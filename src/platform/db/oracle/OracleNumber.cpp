#include "platform/db/oracle/OracleNumber.h"

#include "platform/db/OracleError.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/Value.h"

#include <algorithm>
#include <cmath>

namespace r208::db::oracle {

namespace {

[[noreturn]] void invalidNumber() {
    OracleError::raise(1722, QStringLiteral("invalid number"));
}

[[noreturn]] void invalidModel() {
    OracleError::raise(1481, QStringLiteral("invalid number format model"));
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
            OracleError::raise(3001, QStringLiteral("unimplemented feature: the %1 number format element")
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

OracleDecimal OracleNumber::parse(const QString& text, const Separators& separators) {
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
    const std::optional<OracleDecimal> number = OracleDecimal::fromText(plain);
    if (!number) {
        invalidNumber();
    }
    return *number;
}

double OracleNumber::withinRange(double number) {
    if (!std::isfinite(number) || std::fabs(number) >= rangeLimit) {
        OracleError::raise(1426, QStringLiteral("numeric overflow"));
    }
    return std::fabs(number) < smallestMagnitude ? 0.0 : number;
}

OracleDecimal OracleNumber::parse(const QString& text, const QString& modelText,
                                  const Separators& separators) {
    const Model model = modelOf(modelText);
    QString rest = text.trimmed();
    bool negative = false;
    if ((model.trailingMinus || model.trailingSign) &&
        (rest.endsWith(QLatin1Char('-')) || (model.trailingSign && rest.endsWith(QLatin1Char('+'))))) {
        negative = rest.endsWith(QLatin1Char('-'));
        rest.chop(1);
    } else if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        negative = rest.startsWith(QLatin1Char('-'));
        rest.remove(0, 1);
    }
    if (model.dollar && rest.startsWith(QLatin1Char('$'))) {
        rest.remove(0, 1);
    }
    // The decimal character the format asks for splits the text; with none, there is no fraction.
    const QChar mark = model.decimalMark == QLatin1Char('D') ? separators.decimal : QLatin1Char('.');
    const qsizetype markAt = model.decimalMark.isNull() ? -1 : rest.indexOf(mark);
    const QString integerText = markAt < 0 ? rest : rest.left(markAt);
    const QString fractionText = markAt < 0 ? QString() : rest.mid(markAt + 1);
    const auto isDigit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    // The integer digits from the right, each on a digit of the format, each group character
    // where the format has one (a group the text leaves out is allowed).
    QString digits;
    qsizetype position = model.integerPart.size() - 1;
    for (qsizetype i = integerText.size() - 1; i >= 0; --i) {
        const QChar c = integerText.at(i);
        while (position >= 0 && !model.integerPart.at(position).isDigit() && isDigit(c)) {
            --position;
        }
        if (position < 0) {
            invalidNumber();
        }
        const QChar element = model.integerPart.at(position--);
        if (element.isDigit()) {
            if (!isDigit(c)) {
                invalidNumber();
            }
            digits.prepend(c);
        } else if (c != (element == QLatin1Char('G') ? separators.group : QLatin1Char(','))) {
            invalidNumber();
        }
    }
    if (fractionText.size() > model.fractionPart.size() ||
        !std::all_of(fractionText.begin(), fractionText.end(), isDigit) ||
        (digits.isEmpty() && fractionText.isEmpty())) {
        invalidNumber();
    }
    const QString plain = (negative ? QStringLiteral("-") : QString()) +
                          (digits.isEmpty() ? QStringLiteral("0") : digits) + QLatin1Char('.') + fractionText;
    return *OracleDecimal::fromText(plain);
}

QString OracleNumber::text(double number, const Separators& separators) {
    return OracleDecimal::fromDouble(number).text(separators.decimal);
}

QString OracleNumber::format(const OracleDecimal& number, const QString& modelText,
                             const Separators& separators) {
    const Model model = modelOf(modelText);
    const int places = static_cast<int>(model.fractionPart.size());
    const OracleDecimal rounded = number.absolute().rounded(places);
    const bool negative = number.isNegative() && !rounded.isZero();
    QString digits = rounded.fixedText(places);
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

} // namespace r208::db::oracle
