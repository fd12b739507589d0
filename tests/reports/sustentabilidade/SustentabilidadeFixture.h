#pragma once

#include "support/ErpTestDatabase.h"

#include <QDate>
#include <QString>

// A small embedded ERP database for the sustainability report, with one row for each case
// the report's rules have to get right. The user (ErpTestDatabase::user) may see companies
// 1, 2, 3, 12 and 123; company 4 exists but is hidden from the user; company 3 has no
// parameter row. Lots fall between 04/03/2024 and 07/03/2024 (one at 10:00 on 07/03).
//
// The report for 05/03/2024 to 07/03/2024, every company and line, is five rows:
//   05/03 João da Silva (two entities with one document and name, two lots): 4 heifers (one
//         written "novilha precoce"), 1 cow, 2 bulls (one "garrote inteiro"), 1 steer
//   06/03 Agropecuária Boa Vista Ltda, company 12, line 20: kinds that meet no rule, all zero
//   06/03 Pedro Sem Documento, company 123, line 345, property without postal code: 1 cow
//   07/03 Carlos Doze (12-character document), company 1, line 8, unknown postal code: 1 steer
//   07/03 10:00 Maria Dez, company 1, line 1: 1 cow (the final date covers its whole day)
// Left out: a lot of company 3 (no parameters), of company 4 (hidden), two lots without an
// existing destination, and a lot on 04/03 at 23:59:59.
class SustentabilidadeFixture {
public:
    SustentabilidadeFixture();

    const r208::erp::ErpTestDatabase& database() const noexcept { return database_; }
    QString folder() const { return database_.folder(); }
    QString rolePassword() const { return database_.rolePassword(); }
    static QString user();
    static QString password();

    // The connection text block a host would hand over for this database.
    QString connectionBlock(const QString& defaultCompany) const;

    static double date(int day, int month = 3, int year = 2024);

private:
    r208::erp::ErpTestDatabase database_;
};
