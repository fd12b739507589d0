#pragma once

#include "reports/sustentabilidade/SupplierVerification.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace r208::db {
class ClientDataSet;
}

namespace r208::sustentabilidade {

// The report summed up per month for the workbook's "Resumo" sheet: the heads of each category
// and their total per month of the period, the suppliers and the findings per kind.
class SustentabilidadeSummary {
public:
    // The report's five counts, in its columns' order.
    static constexpr std::array<const char*, 5> countFields{"VACA", "NOVILHA", "NOVILHO", "TOURO", "TOTAL"};
    static constexpr std::array<const char*, 5> countCaptions{"Vaca", "Novilha", "Novilho", "Touro", "Total"};
    using Counts = std::array<double, countFields.size()>;

    struct Month {
        QString label; // "mm/yyyy"; "sem data" for rows without a slaughter date
        Counts counts{};
    };

    // Every month from the one of dataInicial to the one of dataFinal, with or without rows.
    // Raises DatabaseError when the rows lack a report column.
    static SustentabilidadeSummary of(const db::ClientDataSet& rows, double dataInicial, double dataFinal,
                                      const std::vector<SupplierVerification::Finding>& findings);

    std::vector<Month> months;
    Counts totals{};
    int suppliers = 0; // producers told apart by document, or by name when they have none
    // Each kind of finding ("sem CAR", "Consta na lista ...") with its count, most frequent first.
    std::vector<std::pair<QString, int>> findingsPerKind;
};

} // namespace r208::sustentabilidade
