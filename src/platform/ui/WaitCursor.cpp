#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace r208::ui {

namespace {

// Watches the application while a wait cursor is shown and gives every modal window the
// arrow while it is on screen. Qt keeps override cursors on a stack, so the arrow pushed
// for a window is popped when that window hides and the hourglass under it returns.
class ModalWindowWatcher : public QObject {
public:
    void start() {
        if (++active_ == 1) {
            qApp->installEventFilter(this);
        }
    }

    void stop() {
        if (--active_ > 0) {
            return;
        }
        qApp->removeEventFilter(this);
        while (!windows_.isEmpty()) {
            windows_.removeLast();
            QApplication::restoreOverrideCursor();
        }
    }

    int active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                event->type() == QEvent::Show ? windowShown(widget) : windowHidden(widget);
            }
        }
        return false;
    }

private:
    void windowShown(QWidget* window) {
        if (!window->isModal() || windows_.contains(window)) {
            return;
        }
        windows_.append(window);
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        // A window destroyed while shown sends no hide event to the filter.
        connect(window, &QObject::destroyed, this, [this, window] { windowHidden(window); });
    }

    void windowHidden(QObject* window) {
        const qsizetype at = windows_.indexOf(window);
        if (at < 0) {
            return;
        }
        windows_.removeAt(at);
        QApplication::restoreOverrideCursor();
    }

    int active_ = 0;
    QList<QObject*> windows_;
};

ModalWindowWatcher& watcher() {
    // Lives with the application object it watches: a module unloaded later leaves no
    // filter behind, since none is installed once the last wait cursor went.
    static auto* instance = new ModalWindowWatcher();
    return *instance;
}

} // namespace

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    watcher().start();
}

WaitCursor::~WaitCursor() {
    restore();
}

void WaitCursor::restore() {
    if (shown_) {
        shown_ = false;
        watcher().stop();
        QApplication::restoreOverrideCursor();
    }
}

int WaitCursor::activeCount() {
    return watcher().active();
}

} // namespace r208::ui
