// A small ERP host: loads the module library, hands it the connection text block read from a
// file, and offers the report from a menu.
#include "HostWindow.h"
#include "ModuleLibrary.h"

#include "platform/core/PlatformPaths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv) {
    r208::PlatformPaths::provideRuntimeFolder();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ERP host for the R208 module"));
    parser.addHelpOption();
    const QCommandLineOption connectionOption(QStringLiteral("connection"),
                                              QStringLiteral("File with the connection text block."),
                                              QStringLiteral("FILE"));
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("Path of the module library."),
                                          QStringLiteral("PATH"), ModuleLibrary::defaultPath());
    const QCommandLineOption openReportOption(QStringLiteral("open-report"),
                                              QStringLiteral("Open the report screen at start."));
    parser.addOptions({connectionOption, moduleOption, openReportOption});
    parser.process(app);

    if (!parser.isSet(connectionOption)) {
        parser.showHelp(2);
    }
    QFile blockFile(parser.value(connectionOption));
    if (!blockFile.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(
            nullptr, QStringLiteral("ERP"),
            QStringLiteral("Cannot read %1: %2").arg(blockFile.fileName(), blockFile.errorString()));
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
