// libFuzzer target: the numeric edit box's key pipeline as a pure function. The input is a
// session at the keyboard: the decimals, the separators, a starting text and selection,
// then keys and caret moves. Whatever arrives, the caret stays inside the text; and a
// session that starts from a well-formed number text keeps it well formed: at most one
// decimal separator, none when the box has no decimals, never more decimals than allowed.

#include "framework/NumberKeyPipeline.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using r208::framework::NumberEditState;
using r208::framework::NumberKeyPipeline;
using r208::framework::NumberSeparators;

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    uint8_t byte() { return atEnd() ? 0 : data_[pos_++]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Separator pairs seen in regional settings, plus a clash-free oddity.
NumberSeparators separatorsFor(uint8_t choice) {
    static const char16_t pairs[][2] = {{u',', u'.'},  {u'.', u','},      {u',', u' '},
                                        {u'.', u'\''}, {u',', u'\u00a0'}, {u'\u066b', u'\u066c'},
                                        {u'.', u'\0'}};
    const auto& pair = pairs[choice % (sizeof pairs / sizeof pairs[0])];
    NumberSeparators separators;
    separators.decimal = QChar(pair[0]);
    separators.thousands = QChar(pair[1]);
    return separators;
}

// The keys a user can press, the box's own control keys and characters it must refuse.
QChar keyFor(uint8_t code, const NumberSeparators& separators) {
    // clang-format off
    static const char16_t keys[] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u',', u'.', u'-',
                                    NumberKeyPipeline::BackspaceKey, NumberKeyPipeline::EnterKey,
                                    NumberKeyPipeline::CopyKey, NumberKeyPipeline::PasteKey,
                                    NumberKeyPipeline::CutKey, u'+', u'e', u'a', u' ', u'\u00e9', u'\u0660',
                                    u'\uff10', u'\t', u'\x7f', u'\u2212'};
    // clang-format on
    const size_t count = sizeof keys / sizeof keys[0];
    if (code % (count + 1) == count) {
        return separators.decimal;
    }
    return QChar(keys[code % (count + 1)]);
}

bool isNumberText(const QString& text, int decimals, QChar decimalSeparator) {
    const qsizetype separator = text.indexOf(decimalSeparator);
    if (separator < 0) {
        return true;
    }
    if (decimals == 0 || text.indexOf(decimalSeparator, separator + 1) >= 0) {
        return false;
    }
    return text.size() - separator - 1 <= decimals;
}

[[noreturn]] void fail(const char* what, const NumberEditState& state, int decimals) {
    std::fprintf(stderr, "%s: text \"%s\" caret %d selection %d decimals %d\n", what,
                 state.text.toUtf8().constData(), state.selStart, state.selLength, decimals);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int decimals = in.byte() % 7;
    const NumberSeparators separators = separatorsFor(in.byte());
    const uint8_t mode = in.byte();

    // Mode bit 0: start from raw text of the input (anything, even garbage and a selection
    // that lies outside the text); otherwise start from an empty box.
    NumberEditState state;
    const bool wellFormedStart = (mode & 1) == 0;
    if (!wellFormedStart) {
        const int length = in.byte() % 24;
        for (int i = 0; i < length; ++i) {
            state.text.append(QChar(char16_t(in.byte() | (in.byte() << 8))));
        }
        state.selStart = static_cast<int8_t>(in.byte());
        state.selLength = static_cast<int8_t>(in.byte());
    }

    while (!in.atEnd()) {
        const uint8_t code = in.byte();
        if (code >= 0xF0) {
            // Move the caret or select, as the mouse and arrow keys would.
            const int length = static_cast<int>(state.text.size());
            const int start = in.byte() % (length + 1);
            state.selStart = start;
            state.selLength = (code & 1) ? in.byte() % (length - start + 1) : 0;
            continue;
        }
        const auto result = NumberKeyPipeline::press(state, keyFor(code, separators), decimals, separators);
        state = NumberEditState{result.text, result.caret, 0};
        if (result.caret < 0 || result.caret > result.text.size()) {
            fail("caret outside the text", state, decimals);
        }
        if (wellFormedStart && !isNumberText(state.text, decimals, separators.decimal)) {
            fail("number text broken", state, decimals);
        }
    }
    return 0;
}
