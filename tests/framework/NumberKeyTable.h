/*
 * Fills a Qt Test data table with single key presses for a number box and their expected outcome.
 * A test's _data function must call addNumberKeyColumns before addNumberKeyRows, because Qt Test
 * needs the columns before it takes a row. The values then reach the test body one row at a time
 * through QFETCH, looked up by column name, so a renamed column must be renamed in the test bodies
 * too.
 */
#pragma once

#include <QString>
#include <QTest>

namespace r208::test {

// Part of the numeric edit box's behaviour as one table: start text, caret, selection,
// key, decimals and separators, and what the key leaves: text, caret and whether it beeps.
// The pure key pipeline and the real widget are both checked against it.
inline void addNumberKeyColumns() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // The key is a character, not a Qt key code, so control keys appear as their control codes.
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QChar>("thousandSeparator");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<int>("resultCaret");
    QTest::addColumn<bool>("beep");
}

inline void addNumberKeyRows() {
    const QChar comma(u','), stop(u'.');
    const QChar backspace(8), copy(3), enter(13), ctrlA(1);
    // Takes the expected result before the separators so that most rows can leave the separators
    // out, then streams everything in column order, which must stay in step with
    // addNumberKeyColumns.
    auto row = [&](const char* name, const QString& text, int selStart, int selLength, QChar key,
                   int decimals, const QString& resultText, int resultCaret, bool beep,
                   QChar decimal = QChar(u','), QChar thousands = QChar(u'.')) {
        QTest::newRow(name) << text << selStart << selLength << key << decimals << decimal << thousands
                            << resultText << resultCaret << beep;
    };
    // Separators and refused keys.
    row("full stop types the comma", "12", 2, 0, stop, 2, "12,", 3, false);
    row("comma types the full stop", "12", 2, 0, comma, 2, "12.", 3, false, stop, comma);
    row("separator with 0 decimals", "12", 2, 0, comma, 0, "12", 2, true);
    row("letter", "12", 2, 0, QChar(u'a'), 2, "12", 2, true);
    row("space", "12", 1, 0, QChar(u' '), 2, "12", 1, true);
    row("enter", "12", 2, 0, enter, 2, "12", 2, true);
    row("control letter", "12", 2, 0, ctrlA, 2, "12", 2, true);
    row("digit", "12", 1, 0, QChar(u'7'), 2, "172", 2, false);
    // Minus sign.
    row("minus in front of 15", "15", 2, 0, QChar(u'-'), 2, "-15", 3, false);
    row("minus again removes it", "-15", 3, 0, QChar(u'-'), 2, "15", 2, false);
    row("minus with caret inside", "1234", 2, 0, QChar(u'-'), 2, "-1234", 3, false);
    // Zero takes no sign, yet the key is not refused with a beep.
    row("minus on zero", "0", 1, 0, QChar(u'-'), 2, "0", 1, false);
    row("minus replaces whole selection", "123", 0, 3, QChar(u'-'), 2, "-", 1, false);
    row("minus in empty box", "", 0, 0, QChar(u'-'), 2, "-", 1, false);
    row("digit before minus sign", "-5", 0, 0, QChar(u'7'), 2, "-5", 0, true);
    row("backspace before minus sign", "-5", 0, 0, backspace, 2, "-5", 0, true);
    row("minus at start removes sign", "-5", 0, 0, QChar(u'-'), 2, "5", 0, false);
    row("digit after minus sign", "-5", 2, 0, QChar(u'3'), 2, "-53", 3, false);
    // Decimal places.
    row("full decimals, caret at end", "3,14", 4, 0, QChar(u'5'), 2, "3,14", 4, true);
    // With both decimals filled, a digit overwrites the one after the caret: at caret 3 the 5
    // replaces the 4 and the caret moves to 4.
    row("full decimals, caret before 4", "3,14", 3, 0, QChar(u'5'), 2, "3,15", 4, false);
    row("full decimals, caret after comma", "3,14", 2, 0, QChar(u'5'), 2, "3,51", 3, false);
    row("decimals not full yet", "3,1", 3, 0, QChar(u'4'), 2, "3,14", 4, false);
    row("digit in integer part", "3,14", 1, 0, QChar(u'2'), 2, "32,14", 2, false);
    // The comma at caret 1 would give 1,2345, and cutting to 2 decimals leaves 1,23.
    row("separator cuts to decimals", "12345", 1, 0, comma, 2, "1,23", 2, false);
    row("separator at end", "12345", 5, 0, comma, 2, "12345,", 6, false);
    // The text keeps its one comma at index 2, and the caret jumps just behind it, to 3.
    row("second separator moves caret", "12,5", 0, 0, comma, 2, "12,5", 3, false);
    row("separator replaces whole selection", "12,5", 0, 4, comma, 2, ",", 1, false);
    // Keys exempt from the decimal count.
    row("backspace inside full decimals", "3,14", 3, 0, backspace, 2, "3,4", 2, false);
    row("backspace at end of full decimals", "3,14", 4, 0, backspace, 2, "3,1", 3, false);
    row("copy inside full decimals", "3,14", 3, 0, copy, 2, "3,14", 3, false);
    row("backspace removes selection", "3,14", 1, 3, backspace, 2, "3", 1, false);
}

} // namespace r208::test
