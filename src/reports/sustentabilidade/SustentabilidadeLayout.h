#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace r208::report {
class Image;
class Report;
} // namespace r208::report

namespace r208::sustentabilidade {

// The page, bands and elements of the printed sustainability report, all positions in
// millimetres from the printable area's left edge and the band's top.
class SustentabilidadeLayout {
public:
    // Sets up the report's page and bands and places every element on them; returns the
    // logo area, which the report's owner fills.
    static report::Image* build(report::Report& report);

    // The slaughter date as the report prints it: "dd/mm/yyyy", with the time of day only
    // when the value has one.
    static QString dataAbateText(const db::Value& value);
};

} // namespace r208::sustentabilidade
