#include "reports/supplierchecks/TaxDocument.h"

#include <array>

namespace r208::supplierchecks {

namespace {

constexpr int cpfLength = 11;
constexpr int cnpjLength = 14;

bool isDigit(QChar c) {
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
    return true;
}

// The first twelve positions of a CNPJ may be digits or capital letters.
bool isCnpjShape(QStringView text) {
    if (text.size() != cnpjLength || !allDigits(text.mid(12))) {
        return false;
    }
    for (QChar c : text.first(12)) {
        if (!isDigit(c) && !isCapitalLetter(c)) {
            return false;
        }
    }
    return true;
}

bool allEqual(QStringView text) {
    for (QChar c : text) {
        if (c != text.front()) {
            return false;
        }
    }
    return true;
}

// A position's value in the weighted sum: its character code less that of '0', which gives
// digits their own value and the letters A..Z the values 17..42.
int positionValue(QChar c) {
    return c.unicode() - u'0';
}

// Both documents' rule: 11 minus the remainder of the weighted sum by 11, and 0 when that
// would be 10 or 11.
template <std::size_t N> int checkDigit(QStringView text, const std::array<int, N>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        sum += positionValue(text[static_cast<qsizetype>(i)]) * weights[i];
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool checkDigitsMatch(QStringView text, int first, int second) {
    const qsizetype size = text.size();
    return positionValue(text[size - 2]) == first && positionValue(text[size - 1]) == second;
}

QString kindName(QStringView text) {
    return text.size() == cpfLength ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

} // namespace

QString TaxDocument::withoutPunctuation(const QString& document) {
    QString bare;
    bare.reserve(document.size());
    for (QChar c : document) {
        if (!isPunctuation(c)) {
            bare += c;
        }
    }
    return bare;
}

bool TaxDocument::isValidCpf(QStringView digits) {
    if (digits.size() != cpfLength || !allDigits(digits)) {
        return false;
    }
    const int first = checkDigit(digits, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int second = checkDigit(digits, std::array{11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return checkDigitsMatch(digits, first, second);
}

bool TaxDocument::isValidCnpj(QStringView characters) {
    if (!isCnpjShape(characters)) {
        return false;
    }
    const int first = checkDigit(characters, std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int second = checkDigit(characters, std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return checkDigitsMatch(characters, first, second);
}

QString TaxDocument::finding(const QString& document) {
    const QString bare = withoutPunctuation(document);
    if (bare.isEmpty()) {
        return QStringLiteral("sem CPF/CNPJ");
    }
    if (bare.size() != cpfLength && bare.size() != cnpjLength) {
        return QStringLiteral("documento com tamanho inválido");
    }
    const bool wellFormed = bare.size() == cpfLength ? allDigits(bare) : isCnpjShape(bare);
    if (!wellFormed) {
        return QStringLiteral("documento com caracteres inválidos");
    }
    // Such numbers pass the check-digit rule but are never issued.
    if (allEqual(bare)) {
        return QStringLiteral("%1 com todos os dígitos iguais").arg(kindName(bare));
    }
    const bool valid = bare.size() == cpfLength ? isValidCpf(bare) : isValidCnpj(bare);
    if (!valid) {
        return QStringLiteral("%1 com dígitos verificadores inválidos").arg(kindName(bare));
    }
    return QString();
}

} // namespace r208::supplierchecks
