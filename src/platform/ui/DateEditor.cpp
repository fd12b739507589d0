#include "platform/ui/DateEditor.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"

#include <cmath>

namespace r208::ui {

DateEditor::DateEditor(QWidget* parent)
    : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

double DateEditor::nullDate() {
    return DateTimeValue::fromDate(QDate(1, 1, 1));
}

bool DateEditor::isEmpty() const {
    QString digits = text();
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return digits.isEmpty();
}

double DateEditor::date() const {
    if (isEmpty()) {
        return nullDate();
    }
    double value = 0;
    if (!DateTimeValue::fromDisplayText(text(), value)) {
        throw Error(QStringLiteral("'%1' is not a valid date").arg(text()));
    }
    return value;
}

void DateEditor::setDate(double date) {
    setText(DateTimeValue::toDate(std::floor(date)).toString(QStringLiteral("dd/MM/yyyy")));
}

void DateEditor::clearDate() {
    clear();
}

} // namespace r208::ui
