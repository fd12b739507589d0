#pragma once

#include <QString>
#include <optional>

namespace r208::search {

// The look-ups the module offers its host through the C face, so that the search dialogs can
// be tried from the host: the producers of the cattle purchase orders. They need the module
// loaded and connected.
class HostLookUps {
public:
    // A producer's name, chosen with the single-choice dialog; nothing when cancelled.
    static std::optional<QString> producers();

private:
    static void requireConnection();
};

} // namespace r208::search
