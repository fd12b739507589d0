#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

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

QTEST_MAIN(TestDataControls)
#include "tst_datacontrols.moc"
