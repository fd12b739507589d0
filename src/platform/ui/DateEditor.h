#pragma once

#include <QLineEdit>

namespace r208::ui {

// A date box with masked "dd/mm/yyyy" typing and an empty state. An empty box yields the
// null date, a day far before any real date (1 January of year 1).
class DateEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEditor(QWidget* parent = nullptr);

    static double nullDate();

    // The typed date (days since 30 December 1899); the null date when empty. A text that
    // is no date raises r208::Error with a message naming it.
    double date() const;
    void setDate(double date);
    void clearDate();
    bool isEmpty() const;
};

} // namespace r208::ui
