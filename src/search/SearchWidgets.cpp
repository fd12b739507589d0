#include "search/SearchWidgets.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

namespace r208::search {

QFrame* SearchWidgets::toolBar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("Panel_ToolBar"));
    bar->setAutoFillBackground(true);
    QPalette white = bar->palette();
    white.setColor(QPalette::Window, Qt::white);
    bar->setPalette(white);
    return bar;
}

QToolButton* SearchWidgets::toolButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QFrame* SearchWidgets::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Divider"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QAction* SearchWidgets::menuItem(QMenu* menu, const char* name, const QString& caption,
                                 const QKeySequence& key) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // The dialog's key preview matches the items' keys; Qt's own shortcut map must not.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

} // namespace r208::search
