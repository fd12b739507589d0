/*
 * Builds the text for one execution by putting the chosen condition in place of each switch's
 * marker.
 */
#include "platform/db/oracle/Translation.h"

namespace r208::db::oracle {

QString Translation::switchMarker(int index) {
    // The closing character keeps marker 1 from matching inside marker 12.
    return QChar(0x0001) + QString::number(index) + QChar(0x0002);
}

// matching needs an entry for each switch.
QString Translation::resolvedText(const std::vector<bool>& matching) const {
    QString result = text;
    for (size_t i = 0; i < switches.size(); ++i) {
        const Switch& choice = switches[i];
        result.replace(switchMarker(static_cast<int>(i)),
                       matching[i] ? choice.whenMatching : choice.otherwise);
    }
    return result;
}

} // namespace r208::db::oracle
