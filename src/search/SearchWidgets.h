#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QFrame;
class QMenu;
class QToolButton;
class QWidget;

namespace r208::search {

// The controls both search dialogs build alike: the white tool bar with its buttons and the
// context-menu items whose keys the dialog's key preview matches.
class SearchWidgets {
public:
    static QFrame* toolBar(QWidget* parent);
    static QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption);
    static QFrame* divider(QWidget* parent);
    static QAction* menuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key);
};

} // namespace r208::search
