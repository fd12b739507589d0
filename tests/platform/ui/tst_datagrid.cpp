#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QTest>

using namespace r208;
using namespace r208::ui;

namespace {

// Three rows of ROWID, CODIGO, NOME.
db::ResultSet sampleRows() {
    db::ResultSet rows({{QStringLiteral("ROWID"), db::DataType::WideString, 0, 0, db::DataType::WideString},
                        {QStringLiteral("CODIGO"), db::DataType::Int32, 0, 0, db::DataType::Int32},
                        {QStringLiteral("NOME"), db::DataType::WideString, 0, 0, db::DataType::WideString}});
    const QStringList names{QStringLiteral("Matriz"), QStringLiteral("Filial Norte"),
                            QStringLiteral("Filial Sul")};
    for (int row = 0; row < names.size(); ++row) {
        rows.appendCell(db::Value::text(QStringLiteral("AAA%1").arg(row)));
        rows.appendCell(db::Value::integer(row + 1));
        rows.appendCell(db::Value::text(names[row]));
    }
    return rows;
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsFieldNamesAndValues();
    void currentRowFollowsTheDataSetBothWays();
    void selectedColumnCountsShownColumnsOnly();
    void readOnlyUnlessMadeEditable();
    void closingTheDataSetEmptiesTheGrid();
};

void TestDataGrid::showsFieldNamesAndValues() {
    db::ClientDataSet dataSet;
    dataSet.openWith(sampleRows());
    DataGrid grid;
    grid.setDataSet(&dataSet);
    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(grid.model()->rowCount(), 3);
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("CODIGO"));
    QCOMPARE(grid.model()->index(2, 2).data().toString(), QStringLiteral("Filial Sul"));
    QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("1"));
    QVERIFY(grid.model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    QVERIFY(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
}

void TestDataGrid::currentRowFollowsTheDataSetBothWays() {
    db::ClientDataSet dataSet;
    dataSet.openWith(sampleRows());
    DataGrid grid;
    grid.setDataSet(&dataSet);
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    QCOMPARE(grid.currentIndex().row(), 0);

    dataSet.last();
    QCOMPARE(grid.currentIndex().row(), 2);

    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(dataSet.recNo(), 2);
    QCOMPARE(dataSet.fieldByName(QStringLiteral("NOME")).asText(), QStringLiteral("Filial Norte"));

    // Reopening puts the grid on the first row again.
    dataSet.openWith(sampleRows());
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(grid.selectedIndex(), 0);
}

void TestDataGrid::selectedColumnCountsShownColumnsOnly() {
    db::ClientDataSet dataSet;
    dataSet.openWith(sampleRows());
    DataGrid grid;
    grid.setDataSet(&dataSet);
    grid.setColumnHidden(0, true);
    QCOMPARE(grid.columnCount(), 2);
    grid.setSelectedIndex(1);
    QCOMPARE(grid.selectedIndex(), 1);
    QCOMPARE(grid.currentIndex().column(), 2);
    grid.setSelectedIndex(0);
    QCOMPARE(grid.currentIndex().column(), 1);
    grid.setSelectedIndex(5); // no such column: nothing moves
    QCOMPARE(grid.selectedIndex(), 0);
}

void TestDataGrid::readOnlyUnlessMadeEditable() {
    db::ClientDataSet dataSet;
    dataSet.openWith(sampleRows());
    DataGrid grid;
    grid.setDataSet(&dataSet);
    QVERIFY(grid.readOnly());
    const QModelIndex name = grid.model()->index(1, 2);
    QVERIFY(!(grid.model()->flags(name) & Qt::ItemIsEditable));
    QVERIFY(!grid.model()->setData(name, QStringLiteral("Outra")));
    QCOMPARE(dataSet.valueAt(1, 2).asText(), QStringLiteral("Filial Norte"));

    grid.setReadOnly(false);
    QVERIFY(grid.model()->flags(name) & Qt::ItemIsEditable);
    QVERIFY(grid.model()->setData(name, QStringLiteral("Outra")));
    QCOMPARE(dataSet.valueAt(1, 2).asText(), QStringLiteral("Outra"));
    QCOMPARE(name.data().toString(), QStringLiteral("Outra"));
}

void TestDataGrid::closingTheDataSetEmptiesTheGrid() {
    db::ClientDataSet dataSet;
    dataSet.openWith(sampleRows());
    DataGrid grid;
    grid.setDataSet(&dataSet);
    dataSet.close();
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.model()->columnCount(), 0);
    QCOMPARE(grid.selectedIndex(), -1);
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
