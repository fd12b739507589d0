#include "platform/ui/ModuleApplication.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <memory>

using r208::ui::ModuleApplication;

namespace {

// A host's own translator: answers one context of its own.
class HostTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        return qstrcmp(context, "Host") == 0 ? QStringLiteral("host: ") + QString::fromUtf8(sourceText)
                                             : QString();
    }
};

QStringList contextMenuTexts() {
    QLineEdit edit;
    edit.setText(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
    }
    return texts;
}

} // namespace

class TestModuleApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void buttonTextsArePortuguese_data();
    void buttonTextsArePortuguese();
    void editMenuIsPortuguese();
    void hostTranslatorsStayInstalled();

private:
    HostTranslator host_;
};

void TestModuleApplication::initTestCase() {
    QVERIFY(QCoreApplication::installTranslator(&host_));
    QVERIFY2(!ModuleApplication::qtTranslationsFile().isEmpty(), "qt6-translations-l10n is not installed");
    QVERIFY(ModuleApplication::installQtTranslations());
    // A second call (a host that loads the module again) installs nothing more.
    QVERIFY(ModuleApplication::installQtTranslations());
    QCOMPARE(
        QCoreApplication::instance()->findChildren<QTranslator*>(QStringLiteral("ModuleQtTranslator")).size(),
        1);
}

void TestModuleApplication::buttonTextsArePortuguese_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Cancelar");
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << QStringLiteral("Fechar");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("Salvar");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("&Sim");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("&Não");
}

void TestModuleApplication::buttonTextsArePortuguese() {
    QFETCH(int, button);
    QFETCH(QString, expected);
    const auto which = static_cast<QDialogButtonBox::StandardButton>(button);
    QDialogButtonBox box(which);
    QCOMPARE(box.button(which)->text(), expected);
}

void TestModuleApplication::editMenuIsPortuguese() {
    const QStringList texts = contextMenuTexts();
    QVERIFY2(texts.contains(QStringLiteral("&Desfazer")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("&Copiar")), qPrintable(texts.join(u'|')));
    QVERIFY2(!texts.contains(QStringLiteral("&Undo")), qPrintable(texts.join(u'|')));
}

void TestModuleApplication::hostTranslatorsStayInstalled() {
    QCOMPARE(QCoreApplication::translate("Host", "Arquivo"), QStringLiteral("host: Arquivo"));
}

QTEST_MAIN(TestModuleApplication)
#include "tst_moduleapplication.moc"
