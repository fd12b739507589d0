#include "reports/supplierchecks/BrazilianState.h"

namespace r208::supplierchecks {

const std::array<BrazilianState::Unit, 27>& BrazilianState::all() {
    static const std::array<Unit, 27> units{{
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
        {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
        {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
        {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53},
    }};
    return units;
}

std::optional<int> BrazilianState::ibgeCode(QStringView abbreviation) {
    for (const Unit& unit : all()) {
        if (abbreviation == QLatin1String(unit.abbreviation)) {
            return unit.ibgeCode;
        }
    }
    return std::nullopt;
}

} // namespace r208::supplierchecks
