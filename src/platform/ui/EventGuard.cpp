#include "platform/ui/EventGuard.h"

#include "platform/core/Abort.h"
#include "platform/ui/MessageBoxes.h"

namespace r208::ui {

namespace {

void showError(QWidget* window, const QString& message) noexcept {
    try {
        MessageBoxes::error(window, message);
    } catch (...) {
        // Showing the message failed as well (out of memory): there is nothing left to
        // tell the user with, and the event loop must not see the exception.
    }
}

} // namespace

bool EventGuard::run(QWidget* window, const std::function<void()>& handler) noexcept {
    // The handler may destroy its own window (a close that deletes it).
    const QPointer<QWidget> owner(window);
    try {
        handler();
        return true;
    } catch (const Abort&) {
    } catch (const Error& error) {
        showError(owner.data(), error.message());
    } catch (const std::exception& error) {
        showError(owner.data(), QString::fromUtf8(error.what()));
    } catch (...) {
        showError(owner.data(), QStringLiteral("Erro desconhecido."));
    }
    return false;
}

} // namespace r208::ui
