#include "framework/TNumEdit.h"

#include "framework/NumberKeyPipeline.h"
#include "framework/NumberText.h"
#include "platform/ui/Beep.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <optional>

namespace r208::framework {

namespace {

// The edit box's own space between its frame and the text.
constexpr int kEditBoxHorizontalMargin = 2;

Qt::Alignment toQtAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// The character a key press types, as the box's key filter sees it; none for keys that
// type nothing (arrows, Home, Delete, function keys).
std::optional<QChar> characterOf(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == Qt::Key_Backspace) {
        return QChar(NumberKeyPipeline::BackspaceKey);
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return QChar(NumberKeyPipeline::EnterKey);
    }
    if (key == Qt::Key_Escape) {
        return QChar(27);
    }
    const bool control = modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return QChar(static_cast<char16_t>(key - Qt::Key_A + 1)); // Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24
    }
    const QString text = event->text();
    if (!control && !modifiers.testFlag(Qt::AltModifier) && text.size() == 1 && text.front() >= u' ' &&
        text.front() != QChar(127)) {
        return text.front();
    }
    return std::nullopt;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    QLineEdit::setAlignment(toQtAlignment(FAlignment));
}

QString TNumEdit::fixedText(double value) const {
    return NumberText::fixed(value, FDecimals, NumberSeparators::module());
}

double TNumEdit::Value() const {
    return NumberText::numberFromText(text(), NumberSeparators::module().decimal);
}

void TNumEdit::selectAllWhenFocused() {
    if (hasFocus()) {
        selectAll();
    }
}

void TNumEdit::SetValue(double value) {
    setText(fixedText(value));
    selectAllWhenFocused();
    update();
}

void TNumEdit::SetAlignment(TAlignment alignment) {
    FAlignment = alignment;
    QLineEdit::setAlignment(toQtAlignment(alignment));
    selectAllWhenFocused();
    update();
}

void TNumEdit::SetDecimals(int decimals) {
    const double number = Value();
    FDecimals = std::clamp(decimals, 0, 255);
    setText(fixedText(number));
    selectAllWhenFocused();
    update();
}

void TNumEdit::SetShowSeparator(bool show) {
    if (show != FShowSeparator) {
        FShowSeparator = show;
        update();
    }
}

QString TNumEdit::paintedText() const {
    const NumberSeparators separators = NumberSeparators::module();
    return FShowSeparator ? NumberText::grouped(Value(), FDecimals, separators)
                          : NumberText::fixed(Value(), FDecimals, separators);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    focusedByMouse_ = event->reason() == Qt::MouseFocusReason;
    if (entered_) {
        // Back from another window, or the focus given back after a range failure.
        QLineEdit::focusInEvent(event);
        return;
    }
    entered_ = true;
    const QString normalised = fixedText(Value());
    if (normalised != text()) {
        setText(normalised);
    }
    QLineEdit::focusInEvent(event);
    Q_EMIT OnEnter(this);
    selectAll();
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    focusedByMouse_ = false;
    const bool windowChange =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (windowChange || !entered_) {
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    if (!RangeAllows()) {
        return;
    }
    entered_ = false;
    update();
    QLineEdit::focusOutEvent(event);
    Q_EMIT OnExit(this);
}

void TNumEdit::hideEvent(QHideEvent* event) {
    // A window shown again starts a new entry.
    entered_ = false;
    QLineEdit::hideEvent(event);
}

bool TNumEdit::RangeAllows() {
    if (FMinValue == 0 && FMaxValue == 0) {
        return true;
    }
    const double number = Value();
    if (FMinValue <= number && number <= FMaxValue) {
        return true;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange))) {
        Q_EMIT OnOutOfRange(this);
    } else {
        ui::Beep::sound();
    }
    selectAll();
    setFocus(Qt::OtherFocusReason);
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // The press that focused the box selects its whole text; later presses place the caret.
    const bool selectAfter = focusedByMouse_ && event->button() == Qt::LeftButton;
    focusedByMouse_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter) {
        selectAll();
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    Q_EMIT OnKeyDown(this, key, event->modifiers());
    const std::optional<QChar> character = characterOf(event);
    if (!character || isReadOnly()) {
        if (key != 0) {
            QLineEdit::keyPressEvent(event);
        }
        return;
    }
    event->accept();
    handleCharacterKey(*character);
}

void TNumEdit::handleCharacterKey(QChar key) {
    Q_EMIT OnKeyPress(this, key);
    if (key.isNull()) {
        return;
    }
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const NumberEditState before{text(), start, static_cast<int>(selectedText().size())};
    const NumberKeyOutcome outcome =
        NumberKeyPipeline::filter(before, key, FDecimals, NumberSeparators::module());
    if (outcome.beep) {
        ui::Beep::sound();
    }
    if (outcome.state != before) {
        if (outcome.state.text != text()) {
            setText(outcome.state.text);
        }
        if (outcome.state.selLength > 0) {
            setSelection(outcome.state.selStart, outcome.state.selLength);
        } else {
            setCursorPosition(outcome.state.selStart);
        }
    }
    if (!outcome.key.isNull()) {
        passKeyToEditBox(outcome.key);
    }
}

void TNumEdit::passKeyToEditBox(QChar key) {
    switch (key.unicode()) {
    case NumberKeyPipeline::BackspaceKey:
        backspace();
        return;
    case NumberKeyPipeline::CopyKey:
        copy();
        return;
    case NumberKeyPipeline::PasteKey:
        paste();
        return;
    case NumberKeyPipeline::CutKey:
        cut();
        return;
    default:
        break;
    }
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const NumberEditState state{text(), start, static_cast<int>(selectedText().size())};
    // Unless told to scroll, the box takes no more characters than fit its width.
    const QString typed = NumberKeyPipeline::typeKey(state, key).text;
    if (scrollsText_ || fitsWidth(typed)) {
        insert(QString(key));
    }
}

QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

int TNumEdit::widthToShow(const QString& candidate) const {
    const int caretWidth = 1;
    return width() - textArea().width() + 2 * EditTextMargins() + caretWidth +
           fontMetrics().horizontalAdvance(candidate);
}

int TNumEdit::EditTextMargins() const {
    return kEditBoxHorizontalMargin;
}

bool TNumEdit::fitsWidth(const QString& candidate) const {
    const int caretWidth = 1;
    return fontMetrics().horizontalAdvance(candidate) <=
           textArea().width() - 2 * EditTextMargins() - caretWidth;
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event); // the user sees and edits the raw text
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    painter.fillRect(area,
                     palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));

    const QString shown = paintedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    const int margin = EditTextMargins();
    const int areaRight = area.left() + area.width(); // one past the last pixel
    int x = area.left() + margin;
    const bool fits = !scrollsText_ || width <= area.width() - 2 * margin;
    if (FAlignment == taRightJustify && fits) {
        x = areaRight - width - margin - 1;
    } else if (FAlignment == taCenter && fits) {
        x = (area.left() + areaRight - width) / 2;
    }
    // A number wider than the box (a scrolling box) shows its leading digits.
    // Vertically where the edit box itself puts its text, so the number does not jump
    // when the box takes the focus.
    const int y = area.top() + (area.height() - metrics.height() + 1) / 2;
    painter.setClipRect(area);
    painter.drawText(x, y + metrics.ascent(), shown);
}

} // namespace r208::framework
