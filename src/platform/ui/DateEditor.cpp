/*
 * Keeps a date as the text of a masked line edit and parses that text whenever the value is
 * needed, so no second copy can disagree with it. Typing, setDate() and a calendar pick all write
 * the text. Leaving the box with a text that is no date queues complain() for after the focus
 * change, and complaining_ stays set until its message box has closed. The calendar popup is built
 * on first use and afterwards only hidden and shown again.
 */
#include "platform/ui/DateEditor.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/ui/EditBoxWidth.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace r208::ui {

namespace {

// Focus moves the user makes; focus taken by another window, a menu or a drop-down is no
// leaving of the box.
bool userLeaves(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace

DateEditor::DateEditor(QWidget* parent)
    : QLineEdit(parent) {
    // The mask only limits each place to a digit: 99/99/9999 passes it, so whether the day exists
    // is left to the parser.
    setInputMask(QStringLiteral("99/99/9999;_"));
    calendarButton_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarButton_->setObjectName(QStringLiteral("calendarButton"));
    calendarButton_->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(calendarButton_, &QAction::triggered, this, &DateEditor::showCalendar);
}

DateEditor::~DateEditor() {
    // The pointer is null if the calendar was never opened, and deleting null does nothing.
    delete popup_.data();
}

double DateEditor::nullDate() {
    return DateTimeValue::fromDate(QDate(1, 1, 1));
}

bool DateEditor::isEmpty() const {
    QString digits = text();
    // An untouched mask still yields its slashes, so "//" counts as empty while "1//" does not.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return digits.isEmpty();
}

bool DateEditor::holdsValidDate() const {
    double value = 0;
    return isEmpty() || DateTimeValue::fromDisplayText(text(), value);
}

QString DateEditor::invalidDateMessage() const {
    return QStringLiteral("'%1' não é uma data válida").arg(text());
}

double DateEditor::date() const {
    if (isEmpty()) {
        return nullDate();
    }
    double value = 0;
    if (!DateTimeValue::fromDisplayText(text(), value)) {
        throw Error(invalidDateMessage());
    }
    return value;
}

void DateEditor::setDate(double date) {
    // The fraction is the time of day and is dropped: 2.75 shows as day 2, 01/01/1900.
    setText(DateTimeValue::toDate(std::floor(date)).toString(QStringLiteral("dd/MM/yyyy")));
}

void DateEditor::clearDate() {
    clear();
}

int DateEditor::widthToShow(const QString& text) const {
    return EditBoxWidth::toShow(*this, text);
}

int DateEditor::widthForDates() const {
    int widest = 0;
    // Digits may differ in width, so ten texts from 00/00/0000 to 99/99/9999 are measured and the
    // widest wins.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString day(2, QChar(digit));
        widest = std::max(widest, widthToShow(day + u'/' + day + u'/' + day + day));
    }
    return widest;
}

void DateEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // While a complaint is pending or open, complaining_ keeps further focus losses from queuing
    // another.
    if (complaining_ || !userLeaves(event->reason()) || !isVisible() || holdsValidDate()) {
        return;
    }
    // Said at once, where the mistake is, rather than at the run; the focus comes back so the
    // user mends it. Both wait until the focus change under way has ended: taking the focus
    // back in the middle of it would be undone by its end.
    complaining_ = true;
    // With this as the context object, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, &DateEditor::complain);
}

void DateEditor::complain() {
    // The message box runs its own event loop, in which the editor may be destroyed; no member may
    // be touched afterwards without checking self.
    const QPointer<DateEditor> self(this);
    // Checked again because the text or the visibility may have changed since the call was queued.
    if (isVisible() && !holdsValidDate()) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        // The message box takes the focus for a moment: that is no leaving.
        MessageBoxes::error(window(), invalidDateMessage());
        if (self) {
            window()->activateWindow();
            setFocus(Qt::OtherFocusReason);
        }
    }
    if (self) {
        complaining_ = false;
    }
}

void DateEditor::keyPressEvent(QKeyEvent* event) {
    // Arrows on the keypad carry an extra modifier, which is ignored here; Ctrl+Alt+Down still
    // does not match.
    if (event->key() == Qt::Key_Down && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEditor::showCalendar() {
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("calendarPopup"));
        popup_->setFrameShape(QFrame::StyledPanel);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar_->setGridVisible(true);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(calendar_);
        calendar_->installEventFilter(this);
        // Enter arrives as activated and a single mouse click as clicked; if both come for one
        // day, the second writes the same text again.
        connect(calendar_, &QCalendarWidget::activated, this, &DateEditor::pickFromCalendar);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEditor::pickFromCalendar);
    }
    double typed = 0;
    const QDate shown = !isEmpty() && DateTimeValue::fromDisplayText(text(), typed)
                            ? DateTimeValue::toDate(typed)
                            : QDate::currentDate();
    calendar_->setSelectedDate(shown);
    popup_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Flips above the box when there is no room below: with the area ending at 1039, a 200
        // high popup at 900 would reach 1100, so it goes 200 above the box's top.
        if (at.y() + popup_->height() > area.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        }
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow, when the popup is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    // userLeaves() does not count the popup reason, so opening the calendar over a half-typed date
    // raises no complaint.
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool DateEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeCalendar();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

QCalendarWidget* DateEditor::openCalendar() const {
    return popup_ && popup_->isVisible() ? calendar_ : nullptr;
}

void DateEditor::pickFromCalendar(const QDate& day) {
    setText(day.toString(QStringLiteral("dd/MM/yyyy")));
    closeCalendar();
}

void DateEditor::closeCalendar() {
    if (popup_) {
        popup_->hide();
    }
    setFocus(Qt::PopupFocusReason);
}

} // namespace r208::ui
