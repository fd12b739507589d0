/*
 * Sounds the system beep, or calls the function that setSound() last put in the one slot shared by
 * all callers.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace r208::ui {

namespace {

Beep::Sound& replacement() {
    static Beep::Sound sound;
    return sound;
}

} // namespace

void Beep::sound() {
    if (replacement()) {
        replacement()();
    } else {
        QApplication::beep();
    }
}

Beep::Sound Beep::setSound(Sound sound) {
    return std::exchange(replacement(), std::move(sound));
}

} // namespace r208::ui
