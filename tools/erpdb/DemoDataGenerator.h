#pragma once

#include <QDate>
#include <QString>

namespace r208::erp {
class ErpDatabase;
}

namespace r208::erpdb {

using erp::ErpDatabase;

// Fills an embedded ERP database with demo data that looks like a real plant: companies
// with and without logos, production lines, producers with valid CPF and CNPJ numbers, rural
// properties with CAR numbers, real cities and postal codes, cattle kinds that meet every
// category rule, and slaughter lots with their carcasses. The same options give the same rows.
// Like a real plant's, a few supplier records of the latest lots are wrong: up to four
// producers (a wrong check digit, all-equal digits, a CNPJ with wrong check digits, no
// document) and up to four properties with a known city (a CAR of another state, a CAR whose
// municipality lies in another state, a CAR cut short, no CAR).
class DemoDataGenerator {
public:
    struct Options {
        quint64 seed = 1;
        qint64 carcasses = 20000;
        QDate from = QDate(2026, 1, 1);
        QDate to = QDate(2026, 12, 31);
    };

    struct Summary {
        qint64 companies = 0;
        qint64 producers = 0;
        qint64 properties = 0;
        qint64 lots = 0;
        qint64 carcasses = 0;
        qint64 faultyProducers = 0;
        qint64 faultyProperties = 0;
    };

    explicit DemoDataGenerator(const Options& options);

    // Replaces every data table's rows (users, role and grants stay) in one transaction.
    Summary seed(const ErpDatabase& database) const;

    static constexpr qint64 maximumCarcasses = 50000000;

private:
    Options options_;
};

} // namespace r208::erpdb
