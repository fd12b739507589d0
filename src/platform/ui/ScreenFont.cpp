#include "platform/ui/ScreenFont.h"

namespace r208::ui {

QFont ScreenFont::standard(int pointSize) {
    // "Sans Serif" is an alias the font configuration resolves; the style hint covers
    // systems where it is not, so the face is always the system's sans-serif one.
    QFont font(QStringLiteral("Sans Serif"), pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont ScreenFont::bold(int pointSize) {
    QFont font = standard(pointSize);
    font.setBold(true);
    return font;
}

} // namespace r208::ui
