#include "platform/core/NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace r208 {

namespace {

struct Separators {
    QChar decimal;
    QChar thousands;
};

Separators systemSeparators() {
    const QLocale locale = QLocale::system();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return {decimal.isEmpty() ? QChar(u'.') : decimal.front(), group.isEmpty() ? QChar(u',') : group.front()};
}

Separators& current() {
    static Separators separators = systemSeparators();
    return separators;
}

} // namespace

QChar NumberFormat::decimalSeparator() {
    return current().decimal;
}

QChar NumberFormat::thousandSeparator() {
    return current().thousands;
}

void NumberFormat::setSeparators(QChar decimal, QChar thousands) {
    current() = {decimal, thousands};
}

void NumberFormat::resetToSystem() {
    current() = systemSeparators();
}

bool NumberFormat::parse(const QString& text, double& value) {
    QString normalised = text.trimmed();
    if (normalised.isEmpty()) {
        return false;
    }
    if (decimalSeparator() != u'.') {
        if (normalised.contains(u'.')) {
            return false;
        }
        normalised.replace(decimalSeparator(), u'.');
    }
    bool ok = false;
    const double parsed = normalised.toDouble(&ok);
    // Qt reads "nan", "inf" and "infinity" in any letter case; none of them is a number a
    // user or a host means, and a NaN bound to a statement would read as NULL.
    if (!ok || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace r208
