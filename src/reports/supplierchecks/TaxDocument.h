#pragma once

#include <QString>
#include <QStringView>

namespace r208::supplierchecks {

// A producer's document number: a CPF (persons, 11 digits) or a CNPJ (companies, 14
// characters), written with or without its punctuation ("529.982.247-25", "52998224725").
// A CNPJ may carry capital letters in its first twelve positions (the alphanumeric CNPJ that
// the federal revenue issues from July 2026); its two check digits are always digits.
class TaxDocument {
public:
    // Why the document is not a valid CPF or CNPJ, in Portuguese; empty when it is valid.
    static QString finding(const QString& document);

    // The document without its punctuation (dots, dashes, slashes, blanks).
    static QString withoutPunctuation(const QString& document);
    // Over texts without punctuation.
    static bool isValidCpf(QStringView digits);
    static bool isValidCnpj(QStringView characters);
};

} // namespace r208::supplierchecks
