#pragma once

#include <QLineEdit>
#include <QPointer>

class QAction;
class QCalendarWidget;
class QFrame;

namespace r208::ui {

// A date box with masked "dd/mm/yyyy" typing and an empty state. An empty box yields the
// null date, a day far before any real date (1 January of year 1). Leaving the box with a
// text that is no date shows the invalid-date message at once and keeps the focus in it.
// Alt+Down or the button at its right drops down a calendar that picks a date into it.
class DateEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEditor(QWidget* parent = nullptr);
    ~DateEditor() override;

    static double nullDate();

    // The typed date (days since 30 December 1899); the null date when empty. A text that
    // is no date raises r208::Error with a message naming it.
    double date() const;
    void setDate(double date);
    void clearDate();
    bool isEmpty() const;
    // Empty, or a date that exists.
    bool holdsValidDate() const;
    QString invalidDateMessage() const;

    // The width the box needs to show text whole in its font, beside its calendar button.
    int widthToShow(const QString& text) const;
    // The width that shows every date whole ("dd/mm/yyyy" in the widest digits of the font).
    int widthForDates() const;

    void showCalendar();
    // The drop-down calendar while it is open, else null.
    QCalendarWidget* openCalendar() const;
    QAction* calendarButton() const { return calendarButton_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complain();
    void pickFromCalendar(const QDate& day);
    void closeCalendar();

    QAction* calendarButton_ = nullptr;
    QPointer<QFrame> popup_;
    QCalendarWidget* calendar_ = nullptr;
    bool complaining_ = false;
};

} // namespace r208::ui
