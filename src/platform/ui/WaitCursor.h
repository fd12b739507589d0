#pragma once

namespace r208::ui {

// The hourglass while the module works; the cursor the user had comes back when the object
// goes, on every path, or earlier through restore(). A modal window that opens meanwhile (a
// message box, the print dialog, the preview) shows the ordinary arrow until it closes:
// there the module waits for the user, not the other way round.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore();

    // Wait cursors shown and not yet restored, in the whole module.
    static int activeCount();

private:
    bool shown_ = true;
};

} // namespace r208::ui
