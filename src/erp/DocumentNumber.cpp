/*
 * Formats, completes and checks CPF and CNPJ numbers on one weighted-sum rule that differs between
 * the two only in its tables of weights. Completing a number and validating it both go through
 * checkDigit, so a number made here passes the check here. Validation tests the shape first,
 * because the check-digit code indexes positions without testing the length. The functions keep no
 * state, and those that validate expect punctuation to be removed beforehand.
 */
#include "erp/DocumentNumber.h"

#include <array>

namespace r208::erp {

namespace {

// Each table holds one weight per position, and its length decides how many characters are summed.
// The second table is one longer because it also covers the first check digit.
constexpr std::array<int, 9> cpfFirstWeights{10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 10> cpfSecondWeights{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 12> cnpjFirstWeights{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 13> cnpjSecondWeights{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

QString padded(const QString& number, int width) {
    return number.rightJustified(width, QLatin1Char('0'));
}

bool isDigit(QChar c) {
    // Only the ASCII digits count; QChar's own test would also accept digits of other scripts,
    // which positionValue cannot weigh.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapitalLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isPunctuation(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c.isSpace();
}

bool allDigits(QStringView text) {
    for (QChar c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return !text.isEmpty();
}

// A position's value in the weighted sum: its character code less that of '0', which gives
// digits their own value and the letters A..Z the values 17..42.
int positionValue(QChar c) {
    return c.unicode() - u'0';
}

// Both documents' rule: 11 minus the remainder of the weighted sum by 11, and 0 when that
// would be 10 or 11.
template <std::size_t N> QChar checkDigit(QStringView text, const std::array<int, N>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        sum += positionValue(text[static_cast<qsizetype>(i)]) * weights[i];
    }
    // For 123456789 the sum is 210 and the rest 1, so the digit is 0. With that 0 appended the
    // second sum is 255, the rest 2 and the digit 9, giving 12345678909.
    const int rest = sum % 11;
    return QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
}

template <std::size_t N1, std::size_t N2>
QString withCheckDigits(const QString& body, const std::array<int, N1>& first,
                        const std::array<int, N2>& second) {
    QString number = body;
    // The first digit must be appended before the second is computed, as the second sum includes
    // it.
    number += checkDigit(number, first);
    number += checkDigit(number, second);
    return number;
}

template <std::size_t N1, std::size_t N2>
bool checkDigitsMatch(QStringView number, const std::array<int, N1>& first,
                      const std::array<int, N2>& second) {
    // The table lengths are also the places of the check digits: 9 and 10 in a CPF, 12 and 13 in a
    // CNPJ.
    return number[N1] == checkDigit(number, first) && number[N2] == checkDigit(number, second);
}

} // namespace

QString DocumentNumber::formatCpf(const QString& number) {
    // Null is tested before padding, which would turn it into zeros; an empty text that is not
    // null does become 000.000.000-00.
    if (number.isNull() || number.size() > cpfLength) {
        return number;
    }
    const QString digits = padded(number, cpfLength);
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
}

QString DocumentNumber::formatCnpj(const QString& number) {
    if (number.isNull() || number.size() > cnpjLength) {
        return number;
    }
    const QString digits = padded(number, cnpjLength);
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4), digits.mid(12, 2));
}

QString DocumentNumber::withoutPunctuation(QStringView number) {
    QString bare;
    bare.reserve(number.size());
    for (QChar c : number) {
        if (!isPunctuation(c)) {
            bare += c;
        }
    }
    return bare;
}

QString DocumentNumber::completeCpf(const QString& nineDigits) {
    return withCheckDigits(nineDigits, cpfFirstWeights, cpfSecondWeights);
}

QString DocumentNumber::completeCnpj(const QString& twelveCharacters) {
    return withCheckDigits(twelveCharacters, cnpjFirstWeights, cnpjSecondWeights);
}

bool DocumentNumber::isCpfShape(QStringView number) {
    return number.size() == cpfLength && allDigits(number);
}

bool DocumentNumber::isCnpjShape(QStringView number) {
    // The length is tested first, since first(12) below needs at least twelve characters.
    if (number.size() != cnpjLength || !allDigits(number.mid(12))) {
        return false;
    }
    for (QChar c : number.first(12)) {
        if (!isDigit(c) && !isCapitalLetter(c)) {
            return false;
        }
    }
    return true;
}

bool DocumentNumber::isValidCpf(QStringView number) {
    return isCpfShape(number) && checkDigitsMatch(number, cpfFirstWeights, cpfSecondWeights);
}

bool DocumentNumber::isValidCnpj(QStringView number) {
    return isCnpjShape(number) && checkDigitsMatch(number, cnpjFirstWeights, cnpjSecondWeights);
}

} // namespace r208::erp
