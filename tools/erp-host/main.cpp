// A small ERP host: loads the module library, hands it the connection text block read from a
// file, and offers the report from a menu.
#include "HostWindow.h"
#include "ModuleLibrary.h"

#include "platform/core/PlatformPaths.h"
#include "platform/core/SystemErrorText.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>

int main(int argc, char** argv) {
    r208::PlatformPaths::provideRuntimeFolder();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hospedeiro ERP do módulo R208"));
    parser.addHelpOption();
    const QCommandLineOption connectionOption(QStringLiteral("connection"),
                                              QStringLiteral("Arquivo com o bloco de texto da conexão."),
                                              QStringLiteral("ARQUIVO"));
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("Caminho da biblioteca do módulo."),
                                          QStringLiteral("CAMINHO"), ModuleLibrary::defaultPath());
    const QCommandLineOption openReportOption(QStringLiteral("open-report"),
                                              QStringLiteral("Abre a tela do relatório ao iniciar."));
    parser.addOptions({connectionOption, moduleOption, openReportOption});
    parser.process(app);

    if (!parser.isSet(connectionOption)) {
        parser.showHelp(2);
    }
    QFile blockFile(parser.value(connectionOption));
    if (!blockFile.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        QMessageBox::critical(
            nullptr, QStringLiteral("ERP"),
            QStringLiteral("Não foi possível ler %1: %2")
                .arg(blockFile.fileName(), r208::SystemErrorText::ofFile(blockFile, cause)));
        return 1;
    }
    // The block is handed over as the 8-bit text the file holds.
    const QByteArray block = blockFile.readAll();

    ModuleLibrary module(parser.value(moduleOption));
    QString error;
    if (!module.load(error)) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), error);
        return 1;
    }
    error = module.connect(block);
    if (!error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), error);
    }

    HostWindow window(module);
    window.show();
    if (parser.isSet(openReportOption)) {
        QTimer::singleShot(0, &window, [&window] { window.openReport(true); });
    }
    const int status = app.exec();
    module.exit();
    return status;
}
