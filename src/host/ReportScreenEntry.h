#pragma once

namespace r208::host {

// Opens the sustainability report screen for the host. Modal use first compares the
// database server's clock with the local one and refuses to show the screen when they are
// more than three hours apart.
class ReportScreenEntry {
public:
    using Clock = double (*)();

    static void open(bool modal);

    // The local clock read after the server's (tests replace it); null restores the real one.
    static void setLocalClock(Clock clock);
    // True when the two clocks are within three hours of each other, both ends included.
    static bool clocksAgree(double server, double local);
};

} // namespace r208::host
