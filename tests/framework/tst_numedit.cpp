/*
 * Drives the number edit box TNumEdit as a real widget, with key and mouse events in an active
 * window, and checks text, caret, focus, signals, beeps and painted pixels. Two settings outside
 * the box affect it: the separators in NumberFormat and the sound in ui::Beep. init sets both
 * before a test or data row and cleanup puts them back, so a test starts with comma and full stop
 * and a beep count of 0. Key cases come from the table shared with the pipeline test, with
 * pressCharacter turning their characters into key events.
 */
#include "framework/NumberKeyPipeline.h"
#include "framework/NumberKeyTable.h"
#include "framework/TNumEdit.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/Beep.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace r208;
using namespace r208::framework;

namespace {

// A window with the box and a plain edit box after it to move the focus to.
struct Window {
    // The window is declared first because the two boxes take its address as parent, and it
    // deletes them. The number box is created before the plain one, so Tab leads from it to the
    // other and Shift+Tab leads back.
    QWidget window;
    TNumEdit* box = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        // A fixed width gives the painting tests a known space, wide enough for the longest number
        // they show.
        box->setFixedWidth(200);
        window.show();
    }
};

// Where the painted digits are: the horizontal extent of the pixels that differ from the
// box's fill inside its frame, and the colour of the strongest one.
struct PaintedText {
    // The value -1 means that no text pixel was found.
    int left = -1;
    int right = -1;
    QColor strongest;
};

// Renders the widget to an image and scans it, leaving out 3 pixels at each edge so that the frame
// is not taken for text. Positions are image pixels, which equal widget coordinates at a device
// pixel ratio of 1.
PaintedText paintedTextOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QColor fill = widget->palette().color(QPalette::Base);
    PaintedText found;
    int strongestDifference = 0;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::abs(pixel.lightness() - fill.lightness());
            // The threshold drops the faint edges of smoothed letters: on a white fill with
            // lightness 255, a pixel of 230 is ignored and one of 200 counts.
            if (difference > 40) {
                found.left = found.left < 0 ? x : std::min(found.left, x);
                found.right = std::max(found.right, x);
                if (difference > strongestDifference) {
                    strongestDifference = difference;
                    found.strongest = pixel;
                }
            }
        }
    }
    return found;
}

// Turns a character of the key table into the key event a user would cause. Backspace and Enter
// are handled first, because their codes 8 and 13 lie below 27 and would otherwise go out as
// Ctrl+H and Ctrl+M.
void pressCharacter(QWidget* widget, QChar key) {
    switch (key.unicode()) {
    case NumberKeyPipeline::BackspaceKey:
        QTest::keyClick(widget, Qt::Key_Backspace);
        return;
    case NumberKeyPipeline::EnterKey:
        QTest::keyClick(widget, Qt::Key_Return);
        return;
    default:
        break;
    }
    // Codes 1 to 26 are the control letters: 3 gives Key_A + 2, which is Ctrl+C.
    if (key.unicode() < 27) {
        QTest::keyClick(widget, static_cast<Qt::Key>(Qt::Key_A + key.unicode() - 1), Qt::ControlModifier);
        return;
    }
    QTest::keyClick(widget, key.toLatin1());
}

} // namespace

class TestNumEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keysThroughTheWidget_data() {
        r208::test::addNumberKeyColumns();
        r208::test::addNumberKeyRows();
    }
    void keysThroughTheWidget();
    void valueGoesThroughTheText();
    void entryNormalisesAndSelectsAll();
    void rangeAtExit_data();
    void rangeAtExit();
    void clickSelectsAllOnlyWhenUnfocused();
    void paintedDisplay_data();
    void paintedDisplay();
    void disabledBoxPaintsGrey();
    void boxTakesNoMoreThanFitsItsWidth();

private:
    // Beeps heard since init; Qt Test runs init before each data row too, so counts do not add up
    // over a table.
    int beeps_ = 0;
    ui::Beep::Sound previousSound_;
};

void TestNumEdit::init() {
    NumberFormat::setSeparators(QChar(u','), QChar(u'.'));
    beeps_ = 0;
    // The sound captures this object, so it must not stay installed beyond the test; cleanup
    // replaces it with the one kept here.
    previousSound_ = ui::Beep::setSound([this] { ++beeps_; });
}

void TestNumEdit::cleanup() {
    ui::Beep::setSound(previousSound_);
    NumberFormat::resetToSystem();
}

void TestNumEdit::keysThroughTheWidget() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QChar, key);
    QFETCH(int, decimals);
    QFETCH(QChar, decimalSeparator);
    QFETCH(QChar, thousandSeparator);
    QFETCH(QString, resultText);
    QFETCH(int, resultCaret);
    QFETCH(bool, beep);
    // Overrides the separators from init with those of the row, before the box is created.
    NumberFormat::setSeparators(decimalSeparator, thousandSeparator);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->SetDecimals(decimals);
    // The focus comes before the text because entering the box rewrites its text and selects it
    // all. Set the other way round, a start text such as "12" would no longer be the raw text the
    // row asks for.
    w.box->setFocus();
    QVERIFY(w.box->hasFocus());
    w.box->setText(text);
    if (selLength > 0) {
        w.box->setSelection(selStart, selLength);
    } else {
        w.box->setCursorPosition(selStart);
    }
    pressCharacter(w.box, key);
    QCOMPARE(w.box->text(), resultText);
    QCOMPARE(w.box->cursorPosition(), resultCaret);
    // Comparing the count, not just whether it beeped, also catches a refused key that beeps
    // twice.
    QCOMPARE(beeps_, beep ? 1 : 0);
}

// The box keeps its number as text: an empty text reads as 0 and is painted as 0,00. SetValue
// writes the text without grouping, and the thousand separators appear only in the painted form.
void TestNumEdit::valueGoesThroughTheText() {
    TNumEdit box;
    QCOMPARE(box.Decimals(), 2);
    QCOMPARE(box.Alignment(), TNumEdit::taRightJustify);
    QVERIFY(box.ShowSeparator());
    QCOMPARE(box.text(), QString());
    QCOMPARE(box.Value(), 0.0);
    QCOMPARE(box.paintedText(), QStringLiteral("0,00"));

    box.SetValue(1234.5);
    QCOMPARE(box.text(), QStringLiteral("1234,50"));
    QCOMPARE(box.paintedText(), QStringLiteral("1.234,50"));
    box.SetShowSeparator(false);
    QCOMPARE(box.paintedText(), QStringLiteral("1234,50"));

    box.setText(QStringLiteral("-7.5x")); // pasted text lands as it is
    // The decimal separator is the comma here, so the full stop and the x are skipped and -75
    // remains.
    QCOMPARE(box.Value(), -75.0);
    // Changing the decimals writes the text anew from its value, which drops the stray characters.
    box.SetDecimals(0);
    QCOMPARE(box.text(), QStringLiteral("-75"));
}

void TestNumEdit::entryNormalisesAndSelectsAll() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The focus starts on the other box, so that the Shift+Tab below really enters the number box.
    w.other->setFocus();
    // With 0 decimals the rewritten text is plain "12", without a decimal part.
    w.box->SetDecimals(0);
    w.box->setText(QStringLiteral("0012"));
    QSignalSpy entered(w.box, &TNumEdit::OnEnter);
    QTest::keyClick(w.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->text(), QStringLiteral("12"));
    QCOMPARE(w.box->selectedText(), QStringLiteral("12"));
    QCOMPARE(entered.count(), 1);
}

void TestNumEdit::rangeAtExit_data() {
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("above the range") << 1.0 << 10.0 << "11" << false << false;
    QTest::newRow("upper bound") << 1.0 << 10.0 << "10" << false << true;
    QTest::newRow("lower bound") << 1.0 << 10.0 << "1" << false << true;
    QTest::newRow("below the range") << 1.0 << 10.0 << "0,5" << false << false;
    // Both limits at 0 switch the check off, so -99 may leave.
    QTest::newRow("no range") << 0.0 << 0.0 << "-99" << false << true;
    // The maximum stays 0 and still applies: 7 is above it, and a number below 5 would miss the
    // minimum.
    QTest::newRow("minimum alone rejects all") << 5.0 << 0.0 << "7" << false << false;
    QTest::newRow("handler instead of beep") << 1.0 << 10.0 << "11" << true << false;
}

// Presses Tab with a number in the box. An accepted number lets the focus go and emits OnExit
// once; a refused one keeps the focus, emits no OnExit and leaves the text selected for retyping.
void TestNumEdit::rangeAtExit() {
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, text);
    QFETCH(bool, withHandler);
    QFETCH(bool, leaves);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->SetMinValue(minValue);
    w.box->SetMaxValue(maxValue);
    w.box->setFocus();
    w.box->setText(text);
    QSignalSpy exited(w.box, &TNumEdit::OnExit);
    int handlerCalls = 0;
    if (withHandler) {
        // The connection ends with the box when w is destroyed, so the next row starts without a
        // handler.
        connect(w.box, &TNumEdit::OnOutOfRange, this, [&](QObject* sender) {
            QCOMPARE(sender, w.box);
            ++handlerCalls;
        });
    }
    QTest::keyClick(w.box, Qt::Key_Tab);
    QCOMPARE(w.other->hasFocus(), leaves);
    QCOMPARE(w.box->hasFocus(), !leaves);
    QCOMPARE(exited.count(), leaves ? 1 : 0);
    // Beep and handler exclude each other: 11 in a range of 1 to 10 gives one beep without a
    // handler, and one handler call and no beep with it.
    QCOMPARE(beeps_, !leaves && !withHandler ? 1 : 0);
    QCOMPARE(handlerCalls, !leaves && withHandler ? 1 : 0);
    if (!leaves) {
        QCOMPARE(w.box->selectedText(), text);
    }
}

void TestNumEdit::clickSelectsAllOnlyWhenUnfocused() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->SetValue(1234.5);
    // Left alignment puts the first digit under the click point near the left edge, so the second
    // click must set the caret before or after that digit.
    w.box->SetAlignment(TNumEdit::taLeftJustify);
    w.other->setFocus();
    const QPoint nearStart(8, w.box->height() / 2);
    QTest::mouseClick(w.box, Qt::LeftButton, {}, nearStart);
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->selectedText(), QStringLiteral("1234,50"));
    QTest::mouseClick(w.box, Qt::LeftButton, {}, nearStart);
    QVERIFY(!w.box->hasSelectedText());
    QVERIFY(w.box->cursorPosition() < 2);
}

void TestNumEdit::paintedDisplay_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("showSeparator");
    QTest::newRow("right, grouped") << int(TNumEdit::taRightJustify) << true;
    QTest::newRow("right, fixed") << int(TNumEdit::taRightJustify) << false;
    QTest::newRow("left, grouped") << int(TNumEdit::taLeftJustify) << true;
    QTest::newRow("centred, grouped") << int(TNumEdit::taCenter) << true;
}

void TestNumEdit::paintedDisplay() {
    QFETCH(int, alignment);
    QFETCH(bool, showSeparator);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->SetValue(1234567.5);
    w.box->SetAlignment(static_cast<TNumEdit::TAlignment>(alignment));
    w.box->SetShowSeparator(showSeparator);
    // The formatted number is painted only while the box lacks the focus.
    w.other->setFocus();
    const QString expected = showSeparator ? QStringLiteral("1.234.567,50") : QStringLiteral("1234567,50");
    QCOMPARE(w.box->paintedText(), expected);
    // Keeps a picture of each row in the temp folder for a look by eye. The result of save is not
    // checked, so a failed write does not fail the test.
    w.box->grab().save(
        QStringLiteral("%1/numedit-%2.png")
            .arg(QDir::tempPath(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));

    const PaintedText painted = paintedTextOf(w.box);
    const int inkWidth = painted.right - painted.left + 1;
    const int advance = w.box->fontMetrics().horizontalAdvance(expected);
    // A few pixels of difference are allowed because the advance includes the blank space beside
    // the outer glyphs, which leaves no ink.
    QVERIFY2(std::abs(inkWidth - advance) <= 3,
             qPrintable(QStringLiteral("ink %1, text %2").arg(inkWidth).arg(advance)));
    const int width = w.box->width();
    switch (alignment) {
    case TNumEdit::taRightJustify:
        // In a box 200 wide the last pixel is 199, so the ink must reach at least 191.
        QVERIFY2(width - 1 - painted.right <= 8, qPrintable(QString::number(painted.right)));
        break;
    case TNumEdit::taLeftJustify:
        QVERIFY2(painted.left <= 8, qPrintable(QString::number(painted.left)));
        break;
    default:
        // Equal margins make left + right + 1 equal the width: ink from 60 to 139 gives 200. An
        // offset of one pixel changes the sum by 2, so the centre may be off by 2 pixels.
        QVERIFY(std::abs((painted.left + painted.right + 1) - width) <= 4);
        break;
    }

    // With the focus the box shows the raw text for editing.
    w.box->setFocus();
    const PaintedText focused = paintedTextOf(w.box);
    QVERIFY(std::abs(focused.right - focused.left + 1 -
                     w.box->fontMetrics().horizontalAdvance(w.box->text())) <= 3);
}

void TestNumEdit::disabledBoxPaintsGrey() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->SetValue(88);
    const QColor enabledInk = paintedTextOf(w.box).strongest;
    w.box->setEnabled(false);
    const QColor disabledInk = paintedTextOf(w.box).strongest;
    // The strongest pixel is compared because smoothed edges are pale in both states. Greater
    // lightness means paler ink, and the margin of 40 rules out a difference too small to see.
    QVERIFY2(disabledInk.lightness() > enabledInk.lightness() + 40,
             qPrintable(QStringLiteral("%1 vs %2").arg(disabledInk.name(), enabledInk.name())));
}

void TestNumEdit::boxTakesNoMoreThanFitsItsWidth() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.box->setFixedWidth(40);
    w.box->SetDecimals(0);
    w.box->setFocus();
    // Twenty digits cannot fit into 40 pixels, so some must be refused; the checks below also
    // demand that the first ones were accepted.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(w.box, '9');
    }
    QVERIFY(!w.box->text().isEmpty());
    QVERIFY(w.box->text().size() < 20);
    QVERIFY(w.box->fontMetrics().horizontalAdvance(w.box->text()) <= 40);
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
