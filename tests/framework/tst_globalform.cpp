#include "framework/TCF_Global_Form7.h"
#include "platform/core/Error.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using namespace r208;
using namespace r208::framework;

namespace {

using Flags = db::ProviderFlags;
constexpr auto InUpdate = db::ProviderFlag::InUpdate;
constexpr auto InWhere = db::ProviderFlag::InWhere;
constexpr auto InKey = db::ProviderFlag::InKey;
constexpr auto Hidden = db::ProviderFlag::Hidden;

db::ResultSet threeColumns() {
    db::ResultSet rows(
        {{QStringLiteral("CODIGO"), db::DataType::Int32, 0, 0, db::DataType::Int32},
         {QStringLiteral("NOME"), db::DataType::WideString, 0, 0, db::DataType::WideString},
         {QStringLiteral("CIDADE"), db::DataType::WideString, 0, 0, db::DataType::WideString}});
    for (int row = 0; row < 2; ++row) {
        rows.appendCell(db::Value::integer(row));
        rows.appendCell(db::Value::text(QStringLiteral("nome")));
        rows.appendCell(db::Value::text(QStringLiteral("cidade")));
    }
    return rows;
}

// A screen with two edit boxes around a data grid.
struct Screen {
    TCF_Global_Form7 form;
    QLineEdit* first = new QLineEdit(&form);
    ui::DataGrid* grid = new ui::DataGrid(&form);
    QLineEdit* last = new QLineEdit(&form);
    db::ClientDataSet dataSet;

    Screen() {
        first->setGeometry(10, 50, 100, 22);
        grid->setGeometry(10, 80, 300, 120);
        last->setGeometry(10, 210, 100, 22);
        dataSet.openWith(threeColumns());
        grid->setDataSet(&dataSet);
        form.show();
    }
};

QString flagsText(Flags flags) {
    QStringList names;
    if (flags & InUpdate) {
        names << QStringLiteral("InUpdate");
    }
    if (flags & InWhere) {
        names << QStringLiteral("InWhere");
    }
    if (flags & InKey) {
        names << QStringLiteral("InKey");
    }
    if (flags & Hidden) {
        names << QStringLiteral("Hidden");
    }
    return names.join(u'+');
}

} // namespace

class TestGlobalForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowSettings();
    void enterInEditBoxMovesToNextControl();
    void enterOnLastControlWrapsToFirst();
    void enterInGridMovesTheSelectedColumn_data();
    void enterInGridMovesTheSelectedColumn();
    void otherKeysReachTheControl();
    void escapeDoesNotCloseTheScreen();
    void handlerCanChangeTheKey_data();
    void handlerCanChangeTheKey();
    void setFlagField();
    void setFlagFieldUnknownNameStopsThere();
    void setFlagKey_data();
    void setFlagKey();
};

void TestGlobalForm::windowSettings() {
    TCF_Global_Form7 form;
    QCOMPARE(form.objectName(), QStringLiteral("CF_Global_Form7"));
    QCOMPARE(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(form.size(), QSize(615, 335));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(form.font().styleHint(), QFont::SansSerif);
    for (const char* name :
         {"Panel_ToolBar", "Panel_TopToolBar", "Bevel_Panel", "Template_Separator1", "Panel_Separator_1"}) {
        QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)), name);
    }
    QCOMPARE(form.findChild<QToolBar*>(QStringLiteral("ToolBar1")), form.ToolBar1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    QCOMPARE(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestGlobalForm::enterInEditBoxMovesToNextControl() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    s.first->setFocus();
    QSignalSpy returnPressed(s.first, &QLineEdit::returnPressed);
    QTest::keyClick(s.first, Qt::Key_Return);
    QVERIFY(s.grid->hasFocus());
    QCOMPARE(returnPressed.count(), 0);
}

void TestGlobalForm::enterOnLastControlWrapsToFirst() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    s.last->setFocus();
    QTest::keyClick(s.last, Qt::Key_Enter);
    QVERIFY(s.first->hasFocus());
}

void TestGlobalForm::enterInGridMovesTheSelectedColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("next");
    QTest::newRow("first column") << 0 << 1;
    QTest::newRow("middle column") << 1 << 2;
    QTest::newRow("last column") << 2 << 0;
}

void TestGlobalForm::enterInGridMovesTheSelectedColumn() {
    QFETCH(int, column);
    QFETCH(int, next);
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    s.grid->setFocus();
    s.grid->setSelectedIndex(column);
    QSignalSpy activated(s.grid, &QAbstractItemView::activated);
    QTest::keyClick(s.grid, Qt::Key_Return);
    QVERIFY(s.grid->hasFocus());
    QCOMPARE(s.grid->selectedIndex(), next);
    QCOMPARE(activated.count(), 1); // the grid got the Enter itself
    QCOMPARE(activated.first().first().toModelIndex().column(), next);
}

void TestGlobalForm::otherKeysReachTheControl() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    s.first->setFocus();
    QTest::keyClicks(s.first, QStringLiteral("ab 1"));
    QTest::keyClick(s.first, Qt::Key_Backspace);
    QCOMPARE(s.first->text(), QStringLiteral("ab "));
    QVERIFY(s.first->hasFocus());
}

void TestGlobalForm::escapeDoesNotCloseTheScreen() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.form));
    s.first->setFocus();
    QTest::keyClick(s.first, Qt::Key_Escape);
    QVERIFY(s.form.isVisible());
}

// A screen whose key-press handler turns keys into others, as a screen that upper-cases
// its input or turns a comma into a point would.
class KeyChangingForm : public TCF_Global_Form7 {
public:
    QChar from;
    QChar to;
    int calls = 0;
    void FormKeyPress(QObject* Sender, QChar& Key) override {
        ++calls;
        if (Key == from) {
            Key = to;
            return;
        }
        TCF_Global_Form7::FormKeyPress(Sender, Key);
    }
};

void TestGlobalForm::handlerCanChangeTheKey_data() {
    QTest::addColumn<QChar>("from");
    QTest::addColumn<QChar>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("lower to upper case") << QChar(u'a') << QChar(u'A') << "abca"
                                         << "AbcA";
    QTest::newRow("comma to point") << QChar(u',') << QChar(u'.') << "1,5"
                                    << "1.5";
    QTest::newRow("letter to accented")
        << QChar(u'c') << QChar(u'\u00e7') << "acao" << QStringLiteral("a\u00e7ao");
    QTest::newRow("Enter to a letter") << QChar(13) << QChar(u'x') << "ab\r"
                                       << "abx";
}

void TestGlobalForm::handlerCanChangeTheKey() {
    QFETCH(QChar, from);
    QFETCH(QChar, to);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    KeyChangingForm form;
    form.from = from;
    form.to = to;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 50, 100, 22);
    auto* other = new QLineEdit(&form);
    other->setGeometry(10, 80, 100, 22);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    for (const QChar c : typed) {
        if (c == u'\r') {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QTest::keyClicks(edit, QString(c));
        }
    }
    QCOMPARE(edit->text(), text);
    QVERIFY(edit->hasFocus());
    QCOMPARE(form.calls, typed.size()); // each key previewed once, the replacement not again
}

void TestGlobalForm::setFlagField() {
    db::ClientDataSet dataSet;
    dataSet.openWith(threeColumns());
    dataSet.field(0).setRequired(true);
    dataSet.field(1).setRequired(true);
    TCF_Global_Form7 form;
    form.SetFlagField(dataSet, {QStringLiteral("codigo"), QStringLiteral("Nome")}, Flags(Hidden) | InKey);
    QCOMPARE(flagsText(dataSet.field(0).providerFlags()), QStringLiteral("InKey+Hidden"));
    QCOMPARE(flagsText(dataSet.field(1).providerFlags()), QStringLiteral("InKey+Hidden"));
    QVERIFY(!dataSet.field(0).required());
    QVERIFY(!dataSet.field(1).required());
    QCOMPARE(flagsText(dataSet.field(2).providerFlags()), QStringLiteral("InUpdate+InWhere"));

    form.SetFlagField(dataSet, {}, Flags());
    QCOMPARE(flagsText(dataSet.field(0).providerFlags()), QStringLiteral("InKey+Hidden"));
}

void TestGlobalForm::setFlagFieldUnknownNameStopsThere() {
    db::ClientDataSet dataSet;
    dataSet.openWith(threeColumns());
    TCF_Global_Form7 form;
    try {
        form.SetFlagField(dataSet,
                          {QStringLiteral("CODIGO"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE")},
                          Flags(InWhere));
        QFAIL("an unknown field name must fail");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(QStringLiteral("BAIRRO")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("não encontrado")));
    }
    QCOMPARE(flagsText(dataSet.field(0).providerFlags()), QStringLiteral("InWhere"));
    QCOMPARE(flagsText(dataSet.field(2).providerFlags()), QStringLiteral("InUpdate+InWhere"));
}

void TestGlobalForm::setFlagKey_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected"); // flags of CODIGO, NOME, CIDADE afterwards
    QTest::newRow("two keys") << QStringList{QStringLiteral("CODIGO"), QStringLiteral("CIDADE")}
                              << QStringList{QStringLiteral("InUpdate+InWhere+InKey"),
                                             QStringLiteral("InUpdate+Hidden"),
                                             QStringLiteral("InUpdate+InWhere+InKey")};
    QTest::newRow("other letter case")
        << QStringList{QStringLiteral("codigo"), QStringLiteral("Cidade")}
        << QStringList{QStringLiteral("InUpdate"), QStringLiteral("InUpdate+Hidden"),
                       QStringLiteral("InUpdate")};
    QTest::newRow("empty list") << QStringList{}
                                << QStringList{QStringLiteral("InUpdate"), QStringLiteral("InUpdate+Hidden"),
                                               QStringLiteral("InUpdate")};
    QTest::newRow("unknown name") << QStringList{QStringLiteral("BAIRRO"), QStringLiteral("NOME")}
                                  << QStringList{QStringLiteral("InUpdate"),
                                                 QStringLiteral("InUpdate+InWhere+InKey"),
                                                 QStringLiteral("InUpdate")};
}

void TestGlobalForm::setFlagKey() {
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    db::ClientDataSet dataSet;
    dataSet.openWith(threeColumns());
    // NOME starts hidden: as a key it loses that flag, otherwise it keeps it.
    dataSet.field(1).setProviderFlags(Flags(InUpdate) | InWhere | Hidden);
    TCF_Global_Form7 form;
    form.SetFlagKey(dataSet, keys);
    QStringList actual;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        actual << flagsText(dataSet.field(i).providerFlags());
    }
    QCOMPARE(actual, expected);
}

QTEST_MAIN(TestGlobalForm)
#include "tst_globalform.moc"
