#include "r208/ReportCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    r208::cli::ReportCommand command(out, err);
    const int status = command.run(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
