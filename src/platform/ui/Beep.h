#pragma once

#include <functional>

namespace r208::ui {

// The module's one way to sound the default beep, so that tests can count beeps and a
// host without sound still gets a defined behaviour.
class Beep {
public:
    using Sound = std::function<void()>;

    static void sound();
    // Replaces what sound() does; an empty function restores the system beep.
    // Returns the previous replacement (empty when it was the system beep).
    static Sound setSound(Sound sound);
};

} // namespace r208::ui
