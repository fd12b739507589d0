#include "framework/NumberKeyPipeline.h"

#include <algorithm>

namespace r208::framework {

namespace {

// One key on its way through the steps; a null key has been dropped.
struct KeyInFlight {
    NumberEditState state;
    QChar key;
    bool beep = false;
    int decimals = 0;
    NumberSeparators separators;

    double number() const { return NumberText::numberFromText(state.text, separators.decimal); }
    // 1-based position of the decimal separator; 0 when the text has none.
    int separatorPosition() const { return static_cast<int>(state.text.indexOf(separators.decimal)) + 1; }
    int length() const { return static_cast<int>(state.text.size()); }
    void drop() { key = QChar(); }
    void refuse() {
        beep = true;
        drop();
    }
    void setText(const QString& text, int caret) {
        state.text = text;
        state.selStart = std::clamp(caret, 0, length());
        state.selLength = 0;
    }
};

bool isAllowedKey(QChar key, QChar decimalSeparator) {
    return (key >= u'0' && key <= u'9') || key == u',' || key == u'-' || key == u'.' ||
           key == decimalSeparator || key == QChar(NumberKeyPipeline::BackspaceKey) ||
           NumberKeyPipeline::isClipboardKey(key);
}

void FilterNumberKey(KeyInFlight& k) {
    if (k.key == u',' || k.key == u'.') {
        k.key = k.separators.decimal;
    }
    if (!isAllowedKey(k.key, k.separators.decimal)) {
        k.refuse();
        return;
    }
    // Nothing may be typed in front of the minus sign.
    if (k.number() < 0 && k.state.selStart == 0 && k.state.selLength == 0 && k.key != u'-') {
        k.refuse();
        return;
    }
    if (k.key == k.separators.decimal && k.decimals == 0) {
        k.refuse();
    }
}

void ToggleMinusSign(KeyInFlight& k) {
    if (k.state.wholeTextSelected()) {
        return; // the key replaces the selection with a lone minus sign
    }
    const int caret = k.state.selStart;
    const int oldLength = k.length();
    const double number = k.number();
    QString text = k.state.text;
    if (number > 0) {
        text.prepend(u'-');
    } else if (number < 0) {
        text.remove(0, 1);
    }
    // The caret keeps its place among the digits.
    k.setText(text, static_cast<int>(text.size()) + caret - oldLength);
    k.drop();
}

void PlaceDecimalSeparator(KeyInFlight& k) {
    const int p = k.separatorPosition();
    if (p > 0 && !k.state.wholeTextSelected()) {
        k.setText(k.state.text, p); // just after the separator already there
        k.drop();
        return;
    }
    const int caret = k.state.selStart;
    if (!k.state.wholeTextSelected() && caret + k.decimals < k.length()) {
        // Keep at most `decimals` digits after the separator about to be inserted.
        k.setText(k.state.text.left(caret + k.decimals), caret);
    }
}

bool isExemptFromDecimalCount(QChar key) {
    // Backspace and the clipboard keys do not type a digit: cutting a decimal for them
    // would make Backspace remove two characters and Ctrl+C change the number.
    return key == QChar(NumberKeyPipeline::BackspaceKey) || NumberKeyPipeline::isClipboardKey(key);
}

void KeepDecimalCount(KeyInFlight& k) {
    if (isExemptFromDecimalCount(k.key)) {
        return;
    }
    const int p = k.separatorPosition();
    const bool decimalPartFull = p > 0 && k.state.selStart >= p && k.length() - p >= k.decimals;
    if (!decimalPartFull || k.state.selLength != 0) {
        return;
    }
    if (k.state.selStart != k.length()) {
        // The typed digit pushes the last decimal out.
        k.setText(k.state.text.left(k.length() - 1), k.state.selStart);
    } else {
        k.refuse();
    }
}

} // namespace

bool NumberKeyPipeline::isClipboardKey(QChar key) {
    return key == QChar(CopyKey) || key == QChar(PasteKey) || key == QChar(CutKey);
}

NumberKeyOutcome NumberKeyPipeline::filter(const NumberEditState& state, QChar key, int decimals,
                                           const NumberSeparators& separators) {
    KeyInFlight k{state, key, false, decimals, separators};
    k.state.selStart = std::clamp(k.state.selStart, 0, k.length());
    k.state.selLength = std::clamp(k.state.selLength, 0, k.length() - k.state.selStart);
    if (!k.key.isNull()) {
        FilterNumberKey(k);
    }
    if (k.key == u'-') {
        ToggleMinusSign(k);
    }
    if (!k.key.isNull() && k.key == k.separators.decimal) {
        PlaceDecimalSeparator(k);
    }
    if (!k.key.isNull()) {
        KeepDecimalCount(k);
    }
    return {k.state, k.key, k.beep};
}

NumberEditState NumberKeyPipeline::typeKey(const NumberEditState& state, QChar key) {
    NumberEditState result = state;
    if (key.isNull() || isClipboardKey(key)) {
        return result;
    }
    if (key == QChar(BackspaceKey)) {
        if (state.selLength > 0) {
            result.text.remove(state.selStart, state.selLength);
        } else if (state.selStart > 0) {
            result.text.remove(state.selStart - 1, 1);
            result.selStart = state.selStart - 1;
        }
        result.selLength = 0;
        return result;
    }
    if (key.unicode() < 0x20) {
        return result; // other control characters type nothing
    }
    result.text = state.text.left(state.selStart) + key + state.text.mid(state.selStart + state.selLength);
    result.selStart = state.selStart + 1;
    result.selLength = 0;
    return result;
}

NumberKeyResult NumberKeyPipeline::press(const NumberEditState& state, QChar key, int decimals,
                                         const NumberSeparators& separators) {
    const NumberKeyOutcome outcome = filter(state, key, decimals, separators);
    const NumberEditState typed = typeKey(outcome.state, outcome.key);
    return {typed.text, typed.selStart, outcome.beep};
}

} // namespace r208::framework
