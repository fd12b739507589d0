#pragma once

#include <QDate>
#include <QString>

namespace r208::erp {
class ErpDatabase;
}

namespace r208::erpdb {

// A small restriction list for the demo, made from the suppliers of the lots slaughtered in a
// period, so that each matching rule meets real rows: a full CPF, a CNPJ, a masked CPF with the
// producer's name written otherwise, a masked CPF with another name (which matches no one), a
// CAR written without dots in small letters, an entry dated after the period, and one line
// without a document or a CAR, which the reader reports and leaves out.
class SampleRestrictionList {
public:
    struct Summary {
        int entries = 0;
        int suppliers = 0; // the suppliers of the period it was made from
    };

    // Writes the list as a CSV file with ';' between fields and a byte-order mark, as public
    // lists often come. Raises DatabaseError on the database, IoError on the file; an error
    // when the period has too few suppliers to show every rule.
    static Summary write(const erp::ErpDatabase& database, const QString& fileName, QDate from, QDate to);
};

} // namespace r208::erpdb
