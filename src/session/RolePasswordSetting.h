#pragma once

#include <QString>

namespace r208::session {

// Where the database role's password comes from: the environment variable
// TALIX_ROLE_PASSWORD, else RolePassword in section [Session] of V82220_UD16358.ini beside
// the module. The value is never logged or shown.
class RolePasswordSetting {
public:
    static constexpr const char* environmentVariable = "TALIX_ROLE_PASSWORD";
    static QString settingsFile();
    // Raises r208::Error naming the setting when it is missing or is not letters and digits.
    static QString read();
};

} // namespace r208::session
