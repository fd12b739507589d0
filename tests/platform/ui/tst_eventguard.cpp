#include "platform/core/Abort.h"
#include "platform/core/DatabaseError.h"
#include "platform/ui/Beep.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalMessageCatcher.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace r208;
using namespace r208::ui;

class TestEventGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorsAreShownAndStopThere_data();
    void errorsAreShownAndStopThere();
    void clickHandlerThatThrowsLeavesTheWindowOpen();
    void messageBoxesHaveOneOkButton();
    void beepGoesThroughTheReplacement();
};

void TestEventGuard::errorsAreShownAndStopThere_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown"); // empty: no message box
    QTest::addColumn<bool>("completed");
    QTest::newRow("no error") << 0 << QString() << true;
    QTest::newRow("silent abort") << 1 << QString() << false;
    QTest::newRow("module error") << 2 << QStringLiteral("ORA-00942: tabela ou visão não existe") << false;
    QTest::newRow("standard exception") << 3 << QStringLiteral("vector::at") << false;
    QTest::newRow("anything else") << 4 << QStringLiteral("Erro desconhecido.") << false;
}

void TestEventGuard::errorsAreShownAndStopThere() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(bool, completed);
    test::ModalMessageCatcher catcher;
    QDialog window;
    bool afterThrow = false;
    const bool result = EventGuard::run(&window, [&] {
        switch (kind) {
        case 1:
            throw Abort();
        case 2:
            throw DatabaseError(QStringLiteral("ORA-00942: tabela ou visão não existe"));
        case 3:
            throw std::out_of_range("vector::at");
        case 4:
            throw 42;
        default:
            break;
        }
        afterThrow = true;
    });
    QCOMPARE(result, completed);
    QCOMPARE(afterThrow, completed);
    QCOMPARE(catcher.texts, shown.isEmpty() ? QStringList() : QStringList{shown});
    if (!shown.isEmpty()) {
        QCOMPARE(catcher.icons.value(0), QMessageBox::Warning);
    }
}

void TestEventGuard::clickHandlerThatThrowsLeavesTheWindowOpen() {
    test::ModalMessageCatcher catcher;
    QDialog window;
    auto* button = new QPushButton(QStringLiteral("Run"), &window);
    int runs = 0;
    QObject::connect(button, &QPushButton::clicked, &window, EventGuard::guarded(&window, [&] {
                         ++runs;
                         throw Error(QStringLiteral("falhou"));
                     }));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 2);
    QCOMPARE(catcher.texts, (QStringList{QStringLiteral("falhou"), QStringLiteral("falhou")}));
    QVERIFY(window.isVisible());
}

void TestEventGuard::messageBoxesHaveOneOkButton() {
    test::ModalMessageCatcher catcher;
    MessageBoxes::warning(nullptr, QStringLiteral("Atenção! Data Inicial maior que Data Final!"));
    MessageBoxes::information(nullptr,
                              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    QCOMPARE(catcher.texts,
             (QStringList{QStringLiteral("Atenção! Data Inicial maior que Data Final!"),
                          QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")}));
    QCOMPARE(catcher.icons, (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Information}));
    QCOMPARE(catcher.buttonCounts, (QList<int>{1, 1}));
}

void TestEventGuard::beepGoesThroughTheReplacement() {
    int beeps = 0;
    const Beep::Sound previous = Beep::setSound([&] { ++beeps; });
    Beep::sound();
    Beep::sound();
    Beep::setSound(previous);
    QCOMPARE(beeps, 2);
}

QTEST_MAIN(TestEventGuard)
#include "tst_eventguard.moc"
