#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace r208::ui {

// The event-dispatch guard: every handler of every window of the module runs inside it.
// The silent abort ends the handler without a message; any other error is shown in a
// message box over the handler's window, which stays open. Nothing is ever thrown on
// into Qt's event loop, which cannot carry exceptions.
class EventGuard {
public:
    // Runs handler; returns false when it ended with an error (silent abort included).
    static bool run(QWidget* window, const std::function<void()>& handler) noexcept;

    // Wraps handler for a signal connection: connect(button, &QToolButton::clicked, this,
    // EventGuard::guarded(this, [this] { B_SairClick(B_Sair); }));
    template <typename Handler> static auto guarded(QWidget* window, Handler handler) {
        return [window = QPointer<QWidget>(window), handler = std::move(handler)]() {
            run(window.data(), handler);
        };
    }
};

} // namespace r208::ui
