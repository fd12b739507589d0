#pragma once

#include <QString>

namespace r208::erp {

// Brazilian document numbers: CPF (persons, 11 digits) and CNPJ (companies, 14 digits).
class DocumentNumber {
public:
    // "12345678901" -> "123.456.789-01"; a shorter number is zero-padded on the left first.
    // A null text stays null; a text longer than 11 characters comes back unchanged.
    static QString formatCpf(const QString& number);
    // "12345678000195" -> "12.345.678/0001-95", padded to 14 digits the same way.
    static QString formatCnpj(const QString& number);

    // The nine first digits of a CPF followed by its two check digits.
    static QString completeCpf(const QString& nineDigits);
    // The twelve first digits of a CNPJ followed by its two check digits.
    static QString completeCnpj(const QString& twelveDigits);
    static bool isValidCpf(const QString& number);
    static bool isValidCnpj(const QString& number);
};

} // namespace r208::erp
