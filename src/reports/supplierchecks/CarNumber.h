#pragma once

#include <QString>

namespace r208::supplierchecks {

// A rural property's number in the rural environmental register (CAR):
// "UF-NNNNNNN-" (the state and the IBGE code of the municipality) followed by 32 hexadecimal
// digits, written plain or with a dot after every four ("MT-5107925-1B3C.5E7A.9D2F.4B6C....").
class CarNumber {
public:
    // Why the CAR is not a valid number for a property in the given state (its abbreviation;
    // empty when the property's state is unknown), in Portuguese; empty when it is valid.
    static QString finding(const QString& car, const QString& propertyState);
};

} // namespace r208::supplierchecks
