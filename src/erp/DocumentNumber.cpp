/*
 * Formats, completes and checks CPF and CNPJ numbers held as text. Both completions run checkDigit
 * twice, the second time over digits that already include the first result, and the validity
 * checks rebuild a number from its leading digits and compare. The formatters only pad and
 * punctuate; they check no digit.
 */
#include "erp/DocumentNumber.h"

#include <array>

namespace r208::erp {

namespace {

QString padded(const QString& number, int width) {
    return number.rightJustified(width, QLatin1Char('0'));
}

bool allDigits(const QString& text) {
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return !text.isEmpty();
}

// The check digit over digits with weights; both documents use the rule "11 minus the
// remainder of 11, and 0 when that is 10 or more".
template <std::size_t N> QChar checkDigit(const QString& digits, const std::array<int, N>& weights) {
    // The caller must supply at least N characters, all of them digits, because each is read by
    // position and turned into its value without a test.
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        sum += (digits.at(static_cast<int>(i)).unicode() - '0') * weights[i];
    }
    const int rest = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. For
    // 123456789 the sum is 210, remainder 1, digit 0; the second pass sums to 255, remainder 2,
    // digit 9, giving 12345678909.
    return QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
}

} // namespace

QString DocumentNumber::formatCpf(const QString& number) {
    // Only null is passed through: an empty text that is not null would be padded to
    // 000.000.000-00.
    if (number.isNull() || number.size() > 11) {
        return number;
    }
    const QString digits = padded(number, 11);
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
}

QString DocumentNumber::formatCnpj(const QString& number) {
    if (number.isNull() || number.size() > 14) {
        return number;
    }
    const QString digits = padded(number, 14);
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4), digits.mid(12, 2));
}

QString DocumentNumber::completeCpf(const QString& nineDigits) {
    QString digits = nineDigits;
    digits += checkDigit(digits, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2});
    digits += checkDigit(digits, std::array{11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return digits;
}

QString DocumentNumber::completeCnpj(const QString& twelveDigits) {
    QString digits = twelveDigits;
    digits += checkDigit(digits, std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    digits += checkDigit(digits, std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return digits;
}

bool DocumentNumber::isValidCpf(const QString& number) {
    // Length and digits are tested first, so completeCpf gets exactly nine real digits.
    return number.size() == 11 && allDigits(number) && completeCpf(number.left(9)) == number;
}

bool DocumentNumber::isValidCnpj(const QString& number) {
    return number.size() == 14 && allDigits(number) && completeCnpj(number.left(12)) == number;
}

} // namespace r208::erp
