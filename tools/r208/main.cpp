#include "r208/ReportCommand.h"
#include "r208/TerminalProgress.h"

#include "platform/core/PlatformPaths.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace {

// Pages are laid out with the system's fonts, which need a GUI application; CSV alone does not.
bool drawsPages(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QString option =
            QString::fromLocal8Bit(argv[i]).remove(QRegularExpression(QStringLiteral("^--?")));
        if (option.startsWith(QLatin1String("pdf")) || option.startsWith(QLatin1String("archive"))) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    r208::PlatformPaths::provideRuntimeFolder();
    std::unique_ptr<QCoreApplication> application;
    if (drawsPages(argc, argv)) {
        // The command shows no window, so it needs no display either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    r208::cli::ReportCommand command(out, err);
    command.setProgressLine(r208::cli::TerminalProgress::standardErrorIsTerminal());
    const int status = command.run(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
