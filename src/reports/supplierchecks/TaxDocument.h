#pragma once

#include <QString>

namespace r208::supplierchecks {

// What is wrong with a producer's document number, a CPF or a CNPJ written with or without its
// punctuation ("529.982.247-25", "52998224725"); the number rules are erp::DocumentNumber's.
class TaxDocument {
public:
    // Why the document is not a valid CPF or CNPJ, in Portuguese; empty when it is valid.
    static QString finding(const QString& document);
};

} // namespace r208::supplierchecks
