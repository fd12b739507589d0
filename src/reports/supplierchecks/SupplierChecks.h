#pragma once

#include <QString>

#include <vector>

namespace r208::supplierchecks {

// Every check of one supplier record: the producer's CPF/CNPJ, the property's CAR against its
// state, and the property's city and state. Fields are named by the printed report's captions.
class SupplierChecks {
public:
    struct Record {
        QString document; // CPF or CNPJ, formatted or not
        QString car;
        QString city;
        QString state; // abbreviation
    };

    struct Finding {
        QString field; // "CPF/CNPJ", "CAR", "Cidade" or "Estado"
        QString value; // as the record holds it
        QString text;  // what is wrong, in Portuguese
    };

    // The findings in field order; none for a sound record.
    static std::vector<Finding> check(const Record& record);
};

} // namespace r208::supplierchecks
