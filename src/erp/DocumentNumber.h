#pragma once

#include <QString>
#include <QStringView>

namespace r208::erp {

// Brazilian document numbers: CPF (persons, 11 digits) and CNPJ (companies, 14 characters).
// A CNPJ may carry capital letters in its first twelve positions (the alphanumeric CNPJ that the
// federal revenue issues from July 2026); its two check digits are always digits. This is the one
// place that knows the check-digit rule: the demo data make numbers with it, the supplier checks
// and the restriction lists read numbers with it.
class DocumentNumber {
public:
    static constexpr int cpfLength = 11;
    static constexpr int cnpjLength = 14;

    // "12345678901" -> "123.456.789-01"; a shorter number is zero-padded on the left first.
    // A null text stays null; a text longer than 11 characters comes back unchanged.
    static QString formatCpf(const QString& number);
    // "12345678000195" -> "12.345.678/0001-95", padded to 14 characters the same way.
    static QString formatCnpj(const QString& number);

    // The number without its punctuation (dots, dashes, slashes, blanks).
    static QString withoutPunctuation(QStringView number);

    // The nine first digits of a CPF followed by its two check digits.
    static QString completeCpf(const QString& nineDigits);
    // The twelve first characters of a CNPJ followed by its two check digits.
    static QString completeCnpj(const QString& twelveCharacters);

    // Over numbers without punctuation.
    static bool isValidCpf(QStringView number);
    static bool isValidCnpj(QStringView number);
    // Eleven digits, or fourteen characters of which the first twelve are digits or capitals and
    // the last two digits: what a CPF or a CNPJ looks like, whatever its check digits.
    static bool isCpfShape(QStringView number);
    static bool isCnpjShape(QStringView number);
};

} // namespace r208::erp
