#pragma once

#include "reports/supplierchecks/RestrictionMatcher.h"
#include "reports/supplierchecks/SupplierChecks.h"

#include <QStringList>

#include <vector>

namespace r208::db {
class ClientDataSet;
}

namespace r208::sustentabilidade {

// The supplier checks over the report rows: every row's producer document, CAR, city and
// state, in the rows' order, and where restriction lists are given, whether the row's producer
// or property is on one of them. What an auditor reads in the workbook's "Verificação" sheet and
// in `r208 --check`.
class SupplierVerification {
public:
    struct Finding {
        int reportRow = 0; // index in the report rows, from 0
        QString producer;
        QString property;
        supplierchecks::SupplierChecks::Finding check;
    };

    // Raises DatabaseError when the rows lack one of the report's columns. A row's list findings
    // follow its own; an entry dated after dataFinal (the report's final date) is marked so.
    static std::vector<Finding> findings(const db::ClientDataSet& rows,
                                         const supplierchecks::RestrictionMatcher* lists = nullptr,
                                         double dataFinal = 0);
    // "Consta na lista <Fonte>: <Motivo>, desde dd/mm/yyyy", without the parts the entry lacks.
    static QString listFindingText(const supplierchecks::RestrictionList& list,
                                   const supplierchecks::RestrictionList::Entry& entry, double dataFinal);

    // Column captions of a finding: row, producer, property, field, value, finding.
    static const QStringList& captions();
    // The one line that stands for the findings when there are none.
    static QString noFindingText();
};

} // namespace r208::sustentabilidade
