#include "search/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace r208::search {

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    restore();
}

void WaitCursor::restore() {
    if (shown_) {
        shown_ = false;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace r208::search
