#pragma once

#include <QFont>

namespace r208::ui {

// The font of the module's windows: the system's sans-serif face, by default at 8 points.
class ScreenFont {
public:
    static QFont standard(int pointSize = 8);
    static QFont bold(int pointSize = 8);
};

} // namespace r208::ui
