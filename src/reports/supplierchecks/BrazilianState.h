#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace r208::supplierchecks {

// The 27 federative units (26 states and the Federal District): their two-letter abbreviation
// and the two-digit IBGE code that begins every municipality code of that unit.
class BrazilianState {
public:
    struct Unit {
        const char* abbreviation;
        int ibgeCode;
    };

    static const std::array<Unit, 27>& all();
    // The IBGE code of an abbreviation in capitals ("MT" -> 51); none for anything else.
    static std::optional<int> ibgeCode(QStringView abbreviation);
    static bool isState(QStringView abbreviation) { return ibgeCode(abbreviation).has_value(); }
};

} // namespace r208::supplierchecks
