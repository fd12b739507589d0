#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModalMessageCatcher.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace r208;
using r208::db::Value;

namespace {

db::ResultSet companies() {
    db::ResultSet rows(
        {{QStringLiteral("CODIGO"), db::DataType::BCD, 38, 0, db::DataType::BCD},
         {QStringLiteral("EMPRESA"), db::DataType::WideString, 0, 0, db::DataType::WideString}});
    for (const auto& [code, name] :
         QList<QPair<int, QString>>{{0, "<Todas>"}, {1, "(1) Frigo A"}, {2, "(2) Frigo B"}}) {
        rows.appendCell(Value::integer(code));
        rows.appendCell(Value::text(name));
    }
    return rows;
}

} // namespace

class TestDataControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keyShowsItsRowAndMovesTheList();
    void unknownKeyShowsAnEmptyBoxAndStays();
    void choosingARowTakesItsKeyThenClosesUp();
    void closingWithoutChoiceStillClosesUp();
    void arrowKeysChangeTheRowWithoutCloseUp();
    void reopenedListKeepsTheKey();
    void dateEditor();
    void dateCheckedOnLeaving_data();
    void dateCheckedOnLeaving();
    void calendarPicksADate_data();
    void calendarPicksADate();

private:
    std::unique_ptr<db::ClientDataSet> list;
    std::unique_ptr<ui::LookupComboBox> box;
};

void TestDataControls::init() {
    list = std::make_unique<db::ClientDataSet>();
    list->openWith(companies());
    box = std::make_unique<ui::LookupComboBox>();
    box->setListSource(list.get(), QStringLiteral("CODIGO"), QStringLiteral("Empresa"));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
}

void TestDataControls::cleanup() {
    box.reset();
    list.reset();
}

void TestDataControls::keyShowsItsRowAndMovesTheList() {
    box->setKeyValue(Value::real(2.0));
    QCOMPARE(box->currentText(), QStringLiteral("(2) Frigo B"));
    QCOMPARE(list->recNo(), 3);
}

void TestDataControls::unknownKeyShowsAnEmptyBoxAndStays() {
    box->setKeyValue(Value::integer(1));
    box->setKeyValue(Value::integer(9));
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(box->keyValue().asInteger(), 9);
    QCOMPARE(list->recNo(), 2); // the list stays where it was
}

void TestDataControls::choosingARowTakesItsKeyThenClosesUp() {
    QSignalSpy closeUp(box.get(), &ui::LookupComboBox::closeUp);
    int rowSeenAtCloseUp = -1;
    connect(box.get(), &ui::LookupComboBox::closeUp, this, [&] { rowSeenAtCloseUp = list->recNo(); });
    box->setKeyValue(Value::integer(0));
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(closeUp.count(), 1);
    QCOMPARE(box->keyValue().asInteger(), 2);
    QCOMPARE(rowSeenAtCloseUp, 3);
}

void TestDataControls::closingWithoutChoiceStillClosesUp() {
    QSignalSpy closeUp(box.get(), &ui::LookupComboBox::closeUp);
    box->setKeyValue(Value::integer(1));
    box->showPopup();
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QTRY_COMPARE(closeUp.count(), 1);
    QCOMPARE(box->keyValue().asInteger(), 1);
}

void TestDataControls::arrowKeysChangeTheRowWithoutCloseUp() {
    QSignalSpy closeUp(box.get(), &ui::LookupComboBox::closeUp);
    box->setKeyValue(Value::integer(0));
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_Down);
    QCOMPARE(box->keyValue().asInteger(), 1);
    QCOMPARE(list->recNo(), 2);
    QTest::qWait(20);
    QCOMPARE(closeUp.count(), 0);
}

void TestDataControls::reopenedListKeepsTheKey() {
    box->setKeyValue(Value::integer(2));
    list->close();
    QCOMPARE(box->currentText(), QString());
    db::ResultSet fewer = companies();
    list->openWith(fewer);
    QCOMPARE(box->currentText(), QStringLiteral("(2) Frigo B"));
    QCOMPARE(box->keyValue().asInteger(), 2);
}

void TestDataControls::dateEditor() {
    ui::DateEditor editor;
    QVERIFY(editor.isEmpty());
    QCOMPARE(editor.date(), ui::DateEditor::nullDate());
    QVERIFY(ui::DateEditor::nullDate() < DateTimeValue::fromDate(QDate(1900, 1, 1)));
    editor.setDate(DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(15, 0))));
    QCOMPARE(editor.text(), QStringLiteral("05/03/2024"));
    QCOMPARE(editor.date(), DateTimeValue::fromDate(QDate(2024, 3, 5)));
    editor.clear();
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("31122023"));
    QCOMPARE(editor.text(), QStringLiteral("31/12/2023"));
    QCOMPARE(editor.date(), DateTimeValue::fromDate(QDate(2023, 12, 31)));
    editor.clear();
    QTest::keyClicks(&editor, QStringLiteral("ab3102"));
    QCOMPARE(editor.text(), QStringLiteral("31/02/"));
    QVERIFY_THROWS_EXCEPTION(r208::Error, editor.date());
}

namespace {

// Two date boxes in a window, the first focused with a text typed into it.
struct TwoDateBoxes {
    QWidget window;
    ui::DateEditor* first = new ui::DateEditor(&window);
    ui::DateEditor* second = new ui::DateEditor(&window);

    TwoDateBoxes() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(first);
        column->addWidget(second);
        window.show();
        first->setFocus();
    }
};

} // namespace

void TestDataControls::dateCheckedOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<bool>("accepted");
    const QStringList ways{QStringLiteral("Tab"), QStringLiteral("Shift+Tab"), QStringLiteral("click")};
    struct Case {
        const char* name;
        const char* typed;
        bool accepted;
    };
    for (const Case& c : {Case{"31/02/2026", "31022026", false}, Case{"12/13/2026", "12132026", false},
                          Case{"29/02/2026, no leap year", "29022026", false},
                          Case{"00/01/2026", "00012026", false}, Case{"half typed", "0503", false},
                          Case{"day only", "05", false}, Case{"29/02/2024, leap year", "29022024", true},
                          Case{"31/12/2026", "31122026", true}, Case{"empty", "", true}}) {
        for (const QString& way : ways) {
            QTest::addRow("%s, %s", c.name, qPrintable(way))
                << QString::fromLatin1(c.typed) << way << c.accepted;
        }
    }
}

void TestDataControls::dateCheckedOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(QString, leaving);
    QFETCH(bool, accepted);
    test::ModalMessageCatcher catcher;
    TwoDateBoxes boxes;
    QVERIFY(QTest::qWaitForWindowActive(&boxes.window));
    QTest::keyClicks(boxes.first, typed);
    if (leaving == QLatin1String("click")) {
        QTest::mouseClick(boxes.second, Qt::LeftButton);
        boxes.second->setFocus(Qt::MouseFocusReason); // offscreen clicks do not move the focus
    } else {
        QTest::keyClick(boxes.first, Qt::Key_Tab,
                        leaving == QLatin1String("Tab") ? Qt::NoModifier : Qt::ShiftModifier);
    }
    QTest::qWait(30); // the message waits until the focus change has ended
    if (accepted) {
        QVERIFY(catcher.texts.isEmpty());
        QVERIFY(boxes.window.focusWidget() != boxes.first);
        return;
    }
    // Said at once, once, and the focus stays in the box with its text selected for mending.
    QTRY_COMPARE(catcher.texts, QStringList{boxes.first->invalidDateMessage()});
    QCOMPARE(catcher.texts.first(), QStringLiteral("'%1' não é uma data válida").arg(boxes.first->text()));
    QTRY_COMPARE(boxes.window.focusWidget(), boxes.first);
    QVERIFY(boxes.first->hasSelectedText());
    QVERIFY_THROWS_EXCEPTION(r208::Error, boxes.first->date());
}

void TestDataControls::calendarPicksADate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byKey"); // Alt+Down, else the button at the box's right
    QTest::addColumn<QDate>("shown");
    QTest::newRow("a date, Alt+Down") << "05032026" << true << QDate(2026, 3, 5);
    QTest::newRow("a date, button") << "05032026" << false << QDate(2026, 3, 5);
    QTest::newRow("empty, Alt+Down: today") << "" << true << QDate::currentDate();
    QTest::newRow("no date, button: today") << "31022026" << false << QDate::currentDate();
}

void TestDataControls::calendarPicksADate() {
    QFETCH(QString, typed);
    QFETCH(bool, byKey);
    QFETCH(QDate, shown);
    test::ModalMessageCatcher catcher;
    TwoDateBoxes boxes;
    QVERIFY(QTest::qWaitForWindowActive(&boxes.window));
    QTest::keyClicks(boxes.first, typed);
    if (byKey) {
        QTest::keyClick(boxes.first, Qt::Key_Down, Qt::AltModifier);
    } else {
        boxes.first->calendarButton()->trigger();
    }
    QCalendarWidget* calendar = boxes.first->openCalendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), shown);
    // Opening the calendar is no leaving of the box: no message even for a wrong date.
    QVERIFY(catcher.texts.isEmpty());
    // The next day, picked with the keyboard.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Right);
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QVERIFY(!boxes.first->openCalendar());
    QCOMPARE(boxes.first->text(), shown.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(boxes.first->date(), DateTimeValue::fromDate(shown.addDays(1)));
    QTRY_COMPARE(boxes.window.focusWidget(), boxes.first);
    QVERIFY(catcher.texts.isEmpty());
}

QTEST_MAIN(TestDataControls)
#include "tst_datacontrols.moc"
