#pragma once

namespace r208::search {

// The hourglass while a statement runs; the default cursor comes back when the object goes,
// on every path, or earlier through restore().
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore();

private:
    bool shown_ = true;
};

} // namespace r208::search
