#pragma once

#include <QString>

class QWidget;

namespace r208::ui {

// The module's message boxes: modal, one OK button each (a question: Sim and Não).
class MessageBoxes {
public:
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    // A question with "Sim" and "Não" ("Não" the default and Esc); true for "Sim".
    static bool question(QWidget* parent, const QString& text);
    // How the event-dispatch guard shows an error that left a handler.
    static void error(QWidget* parent, const QString& text);
};

} // namespace r208::ui
