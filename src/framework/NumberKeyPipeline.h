#pragma once

#include "framework/NumberText.h"

namespace r208::framework {

// Text, caret and selection of a single-line edit box. The caret is the selection's start
// (the place a typed character goes); selLength 0 means nothing is selected.
struct NumberEditState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    bool wholeTextSelected() const { return selLength == text.size(); }
    bool operator==(const NumberEditState&) const = default;
};

// What the steps of the key pipeline leave: the edit box's state, the key that goes on to
// the box (a null QChar when the key was dropped), and whether a beep sounds.
struct NumberKeyOutcome {
    NumberEditState state;
    QChar key;
    bool beep = false;
};

// The result of a whole key press: the text and caret after the edit box has handled the
// key that was left.
struct NumberKeyResult {
    QString text;
    int caret = 0;
    bool beep = false;
};

// The numeric edit box's key handling, free of any widget so that it can be tested and
// fuzzed on its own. Keys are characters: printable ones, Backspace (8), Enter (13) and
// the clipboard controls Ctrl+C (3), Ctrl+V (22), Ctrl+X (24).
class NumberKeyPipeline {
public:
    static constexpr char16_t CopyKey = 3;
    static constexpr char16_t BackspaceKey = 8;
    static constexpr char16_t EnterKey = 13;
    static constexpr char16_t PasteKey = 22;
    static constexpr char16_t CutKey = 24;

    // FilterNumberKey, ToggleMinusSign, PlaceDecimalSeparator and KeepDecimalCount in order.
    static NumberKeyOutcome filter(const NumberEditState& state, QChar key, int decimals,
                                   const NumberSeparators& separators);
    // What a plain edit box does with a key: a printable character replaces the selection,
    // Backspace removes the selection or the character before the caret. The clipboard
    // keys leave the state as it is (the clipboard is the widget's business).
    static NumberEditState typeKey(const NumberEditState& state, QChar key);
    // filter, then typeKey with the key that is left.
    static NumberKeyResult press(const NumberEditState& state, QChar key, int decimals,
                                 const NumberSeparators& separators);

    static bool isClipboardKey(QChar key);
};

} // namespace r208::framework
