#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace r208::search {

// The key preview of a search dialog: a key is matched against the shortcuts of the context
// menus from the focused control outwards, the first enabled match winning. So Enter in the
// word box runs its own menu's "Localizar" while Enter anywhere else reaches the form's "OK".
// A matched key triggers the item and goes no further; any other key reaches the control.
class PopupMenuKeys : public QObject {
    Q_OBJECT
public:
    explicit PopupMenuKeys(QWidget* window);

    // Gives the widget a context menu: its shortcuts take part in the matching, and a right
    // click (or the menu key) on the widget shows it.
    void assign(QWidget* widget, QMenu* menu);
    // Watches every control of the window; call once the controls exist.
    void watchWindow();

    // The item that a key pressed on the widget triggers, if any.
    QAction* actionFor(QWidget* widget, const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QHash<QWidget*, QPointer<QMenu>> menus_;
};

} // namespace r208::search
