#include "ErpdbCommand.h"

#include "platform/core/PlatformPaths.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    // A core application gives Qt its argument decoding; QImage needs no display.
    r208::PlatformPaths::provideRuntimeFolder();
    QCoreApplication application(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    r208::erpdb::ErpdbCommand command(in, out, err);
    const int status = command.run(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
