/*
 * Gives widgets context menus whose shortcuts also work while the menu is closed. assign ties a
 * menu to a widget, and watchWindow installs the event filter that turns a key press into the
 * matching action.
 */
#include "search/PopupMenuKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace r208::search {

namespace {

// The keypad's Enter is the same key as Return for the menus.
QKeySequence sequenceOf(const QKeyEvent& key) {
    // Keypad Enter arrives as Key_Enter with the keypad modifier; both are normalised, so Ctrl
    // with keypad Enter matches a Ctrl+Return shortcut.
    const int code = key.key() == Qt::Key_Enter ? Qt::Key_Return : key.key();
    return QKeySequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(code)));
}

} // namespace

PopupMenuKeys::PopupMenuKeys(QWidget* window)
    : QObject(window)
    , window_(window) {}

void PopupMenuKeys::assign(QWidget* widget, QMenu* menu) {
    menus_.insert(widget, menu);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, menu,
            [widget, menu](const QPoint& position) { menu->popup(widget->mapToGlobal(position)); });
}

// The children are listed once, so widgets created after this call are not watched; call it when
// the window is fully built.
void PopupMenuKeys::watchWindow() {
    window_->installEventFilter(this);
    for (QWidget* child : window_->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

// The search climbs from the focused widget through its parents, so the nearest menu with an
// enabled match wins, and a menu without one does not stop the climb.
QAction* PopupMenuKeys::actionFor(QWidget* widget, const QKeyEvent& key) const {
    const QKeySequence sequence = sequenceOf(key);
    for (QWidget* control = widget; control; control = control->parentWidget()) {
        const QMenu* menu = menus_.value(control);
        if (!menu) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->isEnabled() && !action->isSeparator() && action->shortcuts().contains(sequence)) {
                return action;
            }
        }
        if (control == window_) {
            break;
        }
    }
    return nullptr;
}

bool PopupMenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    QAction* action = actionFor(widget, *static_cast<QKeyEvent*>(event));
    if (!action) {
        return false;
    }
    action->trigger();
    // Returning true consumes the key, so the widget does not also act on it.
    return true;
}

} // namespace r208::search
