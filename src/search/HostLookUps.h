#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace r208::search {

// The look-ups the module offers its host through the C face, so that the search dialogs can
// be tried from the host: the producers of the cattle purchase orders, and the production
// lines. They need the module loaded and connected.
class HostLookUps {
public:
    // A producer's name, chosen with the single-choice dialog; nothing when cancelled.
    static std::optional<QString> producers();
    // Production line numbers, marked in the multi-choice dialog; nothing when cancelled.
    static std::optional<QStringList> productionLines();

private:
    static void requireConnection();
};

} // namespace r208::search
